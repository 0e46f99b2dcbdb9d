/*
 * Turns folders on disk into member items and navigator nodes, and creates, renames and deletes
 * such folders on request. CreateRootNodes makes the library roots from the library entries; below
 * them HasChildren only probes a folder, while AskChildEntities lists it and stores the result as
 * the item's children. Changes arrive through OnNodeOperation, which refuses library roots and
 * compares real paths with KRUNAV__check_folder_change for native folders inside a library. Links
 * and shortcuts are followed when listing unless they lead back to an ancestor, but a change
 * applies to the link and not to its target. The exported functions at the end build member items
 * for single files and index entries, and hand them out as arrays the caller takes over.
 */
#include "libraries/folder/ToolingUI_KRUNAVFolderRules.hxx"

#include "libraries/drafting/Layout2dUI_DefinitionItem.hxx"
#include "libraries/drafting/ToolingUI_MemberViewDorvexFolderItem.hxx"
#include "libraries/drafting/ToolingUI_MemberViewDorvexSymbolItem.hxx"
#include "libraries/drafting/ToolingUI_MemberViewNativeFolderItem.hxx"
#include "libraries/drafting/ToolingUI_MemberViewNativeSymbolItem.hxx"
#include "libraries/folder/ToolingUI_KRUNAVFolderNode.hxx"
#include "libraries/folder/ToolingUI_KRUNAVFolderRootNode.hxx"
#include "libraries/folder/ToolingUI_KRUNAVUdfRootNode.hxx"
#include "libraries/folder/ToolingUI_MemberView2DSectionObjectItem.hxx"
#include "libraries/folder/ToolingUI_MemberViewBeamSectionObjectItem.hxx"
#include "libraries/folder/ToolingUI_MemberViewDiagrammingItem.hxx"
#include "libraries/folder/ToolingUI_MemberViewFastenerAssemItem.hxx"
#include "libraries/folder/ToolingUI_MemberViewFeatureObjectItem.hxx"
#include "libraries/folder/ToolingUI_MemberViewJaItem.hxx"
#include "libraries/folder/ToolingUI_MemberViewMaterialItem.hxx"
#include "libraries/folder/ToolingUI_MemberViewUdfItem.hxx"
#include "libraries/managed/ToolingUI_MemberViewCadenasItem.hxx"
#include "libraries/managed/ToolingUI_MemberViewClassificationItem.hxx"
#include "libraries/managed/ToolingUI_MemberViewDesignElementItem.hxx"
#include "libraries/managed/ToolingUI_MemberViewFolderClassificationItem.hxx"
#include "libraries/tooling/ToolingUI_FormavexStandardMemberViewItem.hxx"
#include "memberview/ToolingUI_MemberViewContainerItem.hxx"
#include "memberview/ToolingUI_MemberViewFolderItem.hxx"
#include "memberview/ToolingUI_MemberViewItem.hxx"
#include "memberview/pal_kru_library.hxx"
#include "navigator/ToolingUI_KRUNAVModuleRoot.hxx"
#include "navigator/ToolingUI_KRUNAVNav.hxx"
#include "navigator/ToolingUI_KRUNAVNavBase.hxx"
#include "navigator/ToolingUI_KRUNAVNode.hxx"
#include "navigator/ToolingUI_KRUNAVRootNode.hxx"
#include "navigator/krunav_rules.hxx"
#include "navigator/krunav_types.hxx"
#include "navigator/krunav_utils.hxx"
#include "search/ToolingUI_IndexSearchService.hxx"

#include <kvhost/files/cfi.hxx>
#include <kvhost/reuse/diagramming.hxx>
#include <kvhost/core/error.hxx>
#include <kvhost/core/l10n.hxx>
#include <kvhost/ui/menu.hxx>
#include <kvhost/reuse/rootentries.hxx>
#include <kvhost/search/client.hxx>
#include <kvhost/core/session.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/files/shelllink.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/core/user.hxx>
#include <kvhost/core/ustring.hxx>

#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace ZEV::ToolingUI {

namespace {

using ZEV::OM::Object;

constexpr const char* kSourceFile = "ToolingUI_KRUNAVFolderRules";
// Compared without regard to case in CreateRootNodes, where an entry of this name gets no folder
// root.
constexpr const char* kFastenerLibraryName = "Fastener Assembly Configuration Library";
// Materials, design elements and diagramming symbols carry rule type 1, whatever library shows them.
constexpr int kMemberRuleType = 1;

// Callers count on null for an object of another class: it ends the walks up the parent chain and
// makes the rule methods refuse the object.
MemberViewItem* ItemOf(Object* object) {
    return ZEV::OM::IsSubClass<MemberViewItem>(object) ? static_cast<MemberViewItem*>(object) : nullptr;
}

// An SM_alloc array of the objects (null when there are none).
void HandOut(const std::vector<Object*>& objects, int* count, Object*** array) {
    const int n = KRUNAV_copy_entities_to_array(objects, array);
    if (count) *count = n;
}

// Functions that run this first can return early at any point and still leave a zero count and a
// null array, rather than whatever the caller's variables held.
void Clear(int* count, Object*** array) {
    if (count) *count = 0;
    if (array) *array = nullptr;
}

// "Bolts.LNK" ends with ".lnk" here. The length test has to come first: for a shorter text the
// unsigned subtraction would wrap round and substr would throw.
bool EndsWithNoCase(std::string_view text, std::string_view tail) {
    if (text.size() < tail.size()) return false;
    return STR_compare_i(std::string(text.substr(text.size() - tail.size())).c_str(), std::string(tail).c_str()) == 0;
}

// Within the host's limits of a full path: 3469 bytes and 1156 characters.
bool WithinPathLimits(std::string_view path) {
    if (path.size() > CFI_MAX_PATH_BYTES) return false;
    if (path.size() <= CFI_MAX_PATH_CHARS) return true;   // never more characters than bytes
    std::size_t chars = 0;
    // In UTF-8 the bytes after the first of a character have the form 10xxxxxx, so leaving them
    // out counts characters. The two bytes 0xC3 0xA9 count once, since 0xA9 & 0xC0 is 0x80. A path
    // of 2000 bytes made of 600 three-byte and 200 one-byte characters counts as 800 and passes.
    for (unsigned char c : path)
        if ((c & 0xC0) != 0x80) ++chars;
    return chars <= CFI_MAX_PATH_CHARS;
}

// The directory, the separator unless it ends with one, and the name.
std::string JoinPath(const std::string& directory, std::string_view name) {
    std::string full;
    full.reserve(directory.size() + 1 + name.size());
    full = directory;
    // An empty directory also gets the separator, which puts the name at the root.
    // RenameNativeFolder and EntryRealPath deal with an empty directory before they call.
    if (full.empty() || full.back() != CFI_DIRECTORY_SEPARATOR_CHAR) full += CFI_DIRECTORY_SEPARATOR;
    full.append(name);
    return full;
}

// The last separated component (trailing separators ignored).
std::string LastComponent(std::string_view path) {
    while (path.size() > 1 && path.back() == CFI_DIRECTORY_SEPARATOR_CHAR) path.remove_suffix(1);
    // With "/" as the separator, "/libs/bolts/" has been cut to "/libs/bolts" and gives "bolts". A
    // lone separator survives the loop and gives an empty string; a name without separators comes
    // back whole.
    const std::size_t at = path.rfind(CFI_DIRECTORY_SEPARATOR_CHAR);
    return std::string(at == std::string_view::npos ? path : path.substr(at + 1));
}

// The path as the file services write it: no repeated separators, "." components or
// trailing separator. Empty when it cannot be normalised.
std::string Normalised(const std::string& path) {
    // An empty result means no comparison is possible. Callers test for it, because two paths that
    // both failed would otherwise look equal.
    std::string out;
    if (path.empty() || CFI_merge_filespec(path.c_str(), nullptr, -1, &out) != 0) return {};
    return out;
}

// Resolves links and "." or ".." components, which needs the whole path to exist. Errors come back
// as an empty string instead of an exception, so test for empty before comparing two results.
std::string RealPath(const std::string& path) {
    std::error_code ec;
    std::filesystem::path real = std::filesystem::canonical(path, ec);
    return ec ? std::string() : real.string();
}

// Where the directory entry itself lies: its folder resolved, its own name kept, so
// a link stays the link. Empty when the folder cannot be resolved.
std::string EntryRealPath(const std::string& path) {
    // If "/lib" really is "/data/lib" and "/lib/ext" is a link to "/other/ext", this gives
    // "/data/lib/ext", whereas RealPath would give "/other/ext". That difference lets a caller
    // judge the link by where it lies and not by where it leads.
    std::string directory, name;
    const std::string normalised = Normalised(path);
    if (normalised.empty() || CFI_split_filespec(normalised.c_str(), &directory, &name) != 0 || name.empty())
        return {};
    // A bare name has no directory part and is taken relative to the current working directory.
    const std::string real = RealPath(directory.empty() ? std::string(".") : directory);
    return real.empty() ? std::string() : JoinPath(real, name);
}

// An error, such as a path that does not exist, counts as no link.
bool IsLink(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_symlink(path, ec);
}

// Whether the real path `inner` is `outer` or lies below it.
bool IsSameOrBelow(const std::string& inner, const std::string& outer) {
    if (inner == outer) return true;
    // The root needs a case of its own: it ends with the separator, so for "/a" the character
    // after the prefix is "a" and the test below would fail.
    if (outer == CFI_DIRECTORY_SEPARATOR) return !inner.empty() && inner.front() == CFI_DIRECTORY_SEPARATOR_CHAR;
    // The character after the prefix must be a separator. "/lib/bolts" therefore lies below
    // "/lib", but "/library" does not, although it starts with the same text.
    return inner.size() > outer.size() && inner.compare(0, outer.size(), outer) == 0 &&
           inner[outer.size()] == CFI_DIRECTORY_SEPARATOR_CHAR;
}

// Listings of the folder libraries sort by byte order: upper/lower-case processing
// is off while one is open, and comes back as it was however the scan ends.
class CaseProcessingOff {
public:
    // The old value is read before the switch-off because the destructor puts back that value, not
    // simply true. Scopes that nest therefore unwind correctly.
    CaseProcessingOff() : m_previous(CFI_ask_case_processing()) { CFI_set_case_processing(false); }
    ~CaseProcessingOff() { CFI_set_case_processing(m_previous); }
    // A copy would restore the setting a second time, possibly while another scan still needs it
    // off.
    CaseProcessingOff(const CaseProcessingOff&) = delete;
    CaseProcessingOff& operator=(const CaseProcessingOff&) = delete;

private:
    bool m_previous;
};

// Owns one open directory handle for the length of a scan. The constructor reports nothing itself,
// so Opened must be asked before Next is called; the handle is closed however the scan ends, and
// copying is barred so that it is closed once.
class Listing {
public:
    Listing(const std::string& directory, int mode) {
        m_status = CFI_open_directory(directory.c_str(), mode, &m_handle);
    }
    ~Listing() { CFI_close_directory(m_handle); }
    Listing(const Listing&) = delete;
    Listing& operator=(const Listing&) = delete;
    bool Opened() const { return m_status == 0 && m_handle; }
    bool Next(CFI_directory_entry_s* entry) { return CFI_read_directory(m_handle, entry); }

private:
    CFI_directory_p m_handle = nullptr;
    int m_status = 0;
};

// The real paths a listed sub-folder must not lead back to, made only when a link
// or shortcut needs them.
class AncestorGuard {
public:
    // The item takes precedence: its parent chain supplies the ancestors, and the given list is
    // used only without an item. Both are kept as plain pointers and must outlive the guard; the
    // directory is copied.
    AncestorGuard(const std::string& directory, MemberViewItem* item, const std::vector<std::string>* given)
        : m_directory(directory), m_item(item), m_given(given) {}

    // False, with a log line, for a folder that is the listed one or one above it.
    bool Admits(const std::string& folder) {
        if (!m_made) Make();
        const std::string real = RealPath(folder);
        if (real.empty()) return true;   // a folder that cannot be resolved leads nowhere
        // One above the library holds the library again.
        for (const std::string& seen : m_paths) {
            // The question is whether a known ancestor lies in the candidate, not the reverse.
            // While "/lib/a" is listed, links to "/lib/a", "/lib" or "/" are refused, but one to
            // "/lib/c" or "/lib/a/b" is admitted, as neither of those contains the listed folder.
            if (!IsSameOrBelow(seen, real)) continue;
            ERROR_lprintf(" Skipped folder %s of %s: it leads back to %s.\n", folder.c_str(), m_directory.c_str(),
                          real.c_str());
            return false;
        }
        return true;
    }

private:
    void Make() {
        // Set before the work, so that a result without any paths is not worked out again for the
        // next link.
        m_made = true;
        if (m_item)
            m_paths = KRUNAV__ask_folder_real_paths(m_item);
        else if (m_given)
            m_paths = *m_given;
        // The listed directory belongs in the list in both cases. With an item it may already be
        // there, and the duplicate costs one more comparison.
        if (std::string self = RealPath(m_directory); !self.empty()) m_paths.push_back(std::move(self));
    }

    std::string m_directory;
    MemberViewItem* m_item;
    const std::vector<std::string>* m_given;
    std::vector<std::string> m_paths;
    bool m_made = false;
};

// These types are listed on sight. Diagram files are left out on purpose of this test, since
// ListFolder must first ask the diagramming application about them.
bool IsMemberFileType(int type) {
    return type == CFI_TYPE_PART || type == CFI_TYPE_PART_LIKE || type == CFI_TYPE_JOURNAL_PY ||
           type == CFI_TYPE_JOURNAL_VB || type == CFI_TYPE_JOURNAL_CS;
}

// The current diagramming application decides which files of code 181 are its symbols.
bool IsDiagrammingSymbolFile(const std::string& path) {
    // Without a current application no file counts as a symbol.
    ZEV::DiagrammingKRU::IApplication* app = ZEV::DiagrammingKRU::GetCurrentApplication();
    return app && app->IsSymbolFile(path);
}

// Appends to both lists without clearing them: KRUNAV__list_folder_entries empties them beforehand
// and KRUNAV__ask_native_folder_children passes a fresh structure. A directory that cannot be
// opened adds nothing and leaves a log line.
void ListFolder(const std::string& directory, KRUNAV_folder_entries_s* entries, AncestorGuard& guard) {
    // Declared before the listing, so it is destroyed after it: the directory is closed first and
    // the case setting comes back last.
    CaseProcessingOff caseOff;
    Listing listing(directory, CFI_LIST_WITH_KIND);
    if (!listing.Opened()) {
        ERROR_lprintf(" Failed to open directory: %s.\n", directory.c_str());
        return;
    }
    CFI_directory_entry_s entry;
    while (listing.Next(&entry)) {
        std::string full = JoinPath(directory, entry.name);
        if (!WithinPathLimits(full)) continue;
        // The listing follows links to tell a directory, as CFI_is_directory does.
        if (entry.isDirectory) {
            // An ordinary sub-directory cannot lead back up the tree, so only links pay for
            // resolving real paths. A refused link is dropped and the scan goes on.
            if (!entry.isLink || guard.Admits(full)) entries->subFolders.push_back(std::move(full));
            continue;
        }
        int type = CFI_TYPE_UNKNOWN;
        // An entry whose type cannot be read is passed over, and one unreadable file does not end
        // the listing.
        if (CFI_get_file_type(full.c_str(), &type) != 0) continue;
        std::string target;
        // Resolving a shortcut also replaces the type with that of its target. When the target
        // cannot be used, the shortcut's own path comes back and the type stays unknown, so none
        // of the branches below takes the entry.
        if (type == CFI_TYPE_UNKNOWN && EndsWithNoCase(full, ".lnk"))
            target = KRUNAV_get_linked_path_from_shortcut(full.c_str(), &type).str();
        else
            target = std::move(full);
        // Real directories were dealt with above, so a directory type here can only come from a
        // shortcut. From this point use target and not full, which may have been moved from.
        if (type == CFI_TYPE_DIRECTORY) {
            if (guard.Admits(target)) entries->subFolders.push_back(std::move(target));
        } else if (IsMemberFileType(type)) {
            entries->files.push_back(std::move(target));
        } else if (type == CFI_TYPE_DIAGRAM) {
            if (ZEV::DiagrammingKRU::GetCurrentApplication() && IsDiagrammingSymbolFile(target))
                entries->files.push_back(std::move(target));
        }
    }
}

// Whether the listing holds a sub-folder (shortcuts to folders included).
bool HasSubFolder(const std::string& directory, MemberViewItem* item) {
    // Stops at the first sub-folder instead of collecting them. What counts as a folder must stay
    // in step with ListFolder, or a node could offer to expand and then show nothing.
    CaseProcessingOff caseOff;
    Listing listing(directory, CFI_LIST_WITH_KIND | CFI_LIST_WITH_DETAILS);
    if (!listing.Opened()) {
        ERROR_lprintf(" Failed to open directory: %s.\n", directory.c_str());
        return false;
    }
    AncestorGuard guard(directory, item, nullptr);
    CFI_directory_entry_s entry;
    while (listing.Next(&entry)) {
        std::string full = JoinPath(directory, entry.name);
        if (!WithinPathLimits(full)) continue;
        if (entry.isDirectory) {
            if (!entry.isLink || guard.Admits(full)) return true;
            continue;
        }
        // Only a shortcut can still turn out to be a folder.
        if (!EndsWithNoCase(full, ".lnk")) continue;
        int type = CFI_TYPE_UNKNOWN;
        // The shortcut is resolved only while the type is unknown, so a file already recognised as
        // something else is left out before the call.
        if (CFI_get_file_type(full.c_str(), &type) != 0 || type != CFI_TYPE_UNKNOWN) continue;
        const ZEV::UString target = KRUNAV_get_linked_path_from_shortcut(full.c_str(), &type);
        if (type == CFI_TYPE_DIRECTORY && guard.Admits(target.str())) return true;
    }
    return false;
}

// Without an active manager every item is treated as native. With one, only items marked as
// root-native are. The item must not be null, as it is asked once the manager is active.
bool IsManaged(MemberViewItem* item) { return RTENV_ask_kvmanager_active() && !item->IsRootNativeItem(); }

ZEV::UString Loc(const char* key, const char* text, const char* context) {
    return ZEV::System::L10N::Localize(kSourceFile, key, text, context);
}

void ShowCreateFolderError(const std::string& text) {
    UCM_show_message("CreateNewFolderError", 0,
                     Loc("ReuseNavigatorCreateNewFolder", "Create Folder Error", "Reuse library->Create Folder").c_str(),
                     text.c_str());
}
void ShowRenameFolderError(const std::string& text) {
    UCM_show_message("RenameFolderError", 0,
                     Loc("ReuseNavigatorRenameFolder", "Rename Folder Error", "Reuse library->Folder Rename").c_str(),
                     text.c_str());
}
void ShowDeleteFolderError(const std::string& text) {
    UCM_show_message("DeleteFolderError", 0,
                     Loc("ReuseNavigatorDeleteFolder", "Delete Folder Error", "Reuse library->Folder Delete").c_str(),
                     text.c_str());
}

// A name that stays inside the folder it is made in.
bool IsSafeFolderName(const std::string& name) {
    // "." and ".." name the folder itself and the one above it, not something new inside it. Both
    // kinds of slash are refused whatever the platform's separator is, so "a/b" and "a\b" fail
    // alike; the file services judge what remains.
    if (name.empty() || name == "." || name == "..") return false;
    if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos) return false;
    return CFI_validate_file_specification(name.c_str()) == 0;
}

// The text is copied, so a temporary string may be passed in and still reach the caller of
// OnNodeOperation intact.
char* HandBackText(const std::string& text) { return SM_string_copy(text.c_str()); }

// An item whose path is not inside its parent folder's directory was reached
// through a shortcut in that folder. *shortcut is the shortcut file (empty when
// none of the parent's shortcuts leads to it any more).
bool ReachedThroughShortcut(MemberViewItem* item, std::string* shortcut) {
    // Emptied first, so that a result of true with no shortcut can only mean that none was found.
    shortcut->clear();
    MemberViewItem* parent = ItemOf(item->GetParent());
    if (!parent) return false;
    // Both paths are normalised before they are compared. A trailing separator or a "." component
    // would otherwise make an ordinary child look as if it lay outside its parent.
    const std::string path = Normalised(item->GetPathId().GetLocaleText());
    const std::string parentPath = Normalised(parent->GetPathId().GetLocaleText());
    std::string directory, name;
    if (path.empty() || parentPath.empty() || CFI_split_filespec(path.c_str(), &directory, &name) != 0) return false;
    // A parent that is no folder (the user-defined-feature root) holds no shortcuts.
    if (directory == parentPath || !CFI_is_directory(parentPath.c_str())) return false;
    // Reached only when the item's directory differs from the parent's path, for example
    // "/elsewhere/a" under "/lib". The scan looks for the shortcut in the parent that still
    // resolves to the item's path.
    CaseProcessingOff caseOff;
    Listing listing(parentPath, CFI_LIST_WITH_KIND);
    CFI_directory_entry_s entry;
    while (listing.Opened() && listing.Next(&entry)) {
        if (entry.isDirectory || !EndsWithNoCase(entry.name, ".lnk")) continue;
        int type = CFI_TYPE_UNKNOWN;
        const std::string full = JoinPath(parentPath, entry.name);
        if (CFI_get_file_type(full.c_str(), &type) != 0 || type != CFI_TYPE_UNKNOWN) continue;
        const ZEV::UString target = KRUNAV_get_linked_path_from_shortcut(full.c_str(), &type);
        if (Normalised(target.str()) == path) {
            *shortcut = full;
            return true;
        }
    }
    // The item lies outside its parent although no shortcut explains it any more. It still counts
    // as reached through one, so the directory itself is neither renamed nor deleted.
    return true;
}

// An item with a parent is no library root here, whatever its marks say. CreateRootNodes sets both
// marks on the items it makes.
bool IsLibraryRootItem(MemberViewItem* item) {
    return !item->GetParent() && (item->IsRootItem() || item->HasStatusFlag(MemberViewItem::LibraryRootItem));
}

// The top of the item's parent chain: its library. Below the user-defined-feature
// root (a name, not a folder) each library folder is a library of its own.
MemberViewItem* LibraryOf(MemberViewItem* item) {
    int guard = 0;
    while (MemberViewItem* parent = ItemOf(item->GetParent())) {
        // The cap ends the walk if the parent links ever form a loop.
        if (++guard > 4096) break;
        // Stops below the user-defined-feature root instead of stepping onto it. For that root
        // with "Clamps" under it and "Large" under that, starting from "Large" moves to "Clamps",
        // finds the root above it and returns "Clamps".
        if (parent->IsRootItem() && parent->GetRuleType() == KRUNAV_ROOT_NODE_UDF) break;
        item = parent;
    }
    return item;
}

std::string OutsideLibraryText(MemberViewItem* item, MemberViewItem* library) {
    return KRUNAV__fill_in(Loc("ReuseNavigatorOutsideLibrary", "'%s' does not lie inside the library '%s' on disk.",
                               "Reuse library->Folder")
                               .str(),
                           {item->GetDescriptiveName().GetLocaleText(), library->GetDescriptiveName().GetLocaleText()});
}

// ---- folder operations ---------------------------------------------------------------

bool NewNativeFolder(MemberViewItem* item, KRUNAVNode** newNode) {
    // The item is the folder that receives the new one, so its contents are what changes. The
    // library folder itself is allowed as the place.
    if (std::string why; KRUNAV__check_folder_change(item, KRUNAV_folder_change::Contents, &why) != 0) {
        ShowCreateFolderError(why);
        return false;
    }
    const std::string folder = item->GetPathId().GetLocaleText();
    const std::string base = "New Folder";
    std::string name = base, candidate;
    int rc = CFI_merge_filespec(folder.c_str(), name.c_str(), -1, &candidate);
    // The existence checks return 0 when something is found, so the loop runs while the name is
    // taken by a directory or a file. With "New Folder" and "New Folder (2)" present it tries both
    // and ends with "New Folder (3)".
    for (int n = 2; rc == 0 && (CFI_ask_directory_exist(candidate.c_str()) == 0 ||
                                CFI_ask_file_exist(candidate.c_str()) == 0);
         ++n) {
        // The highest number is still tried; only after it is taken as well does the loop give up,
        // with EEXIST as the reason shown.
        if (n > KRUNAV_NEW_FOLDER_MAX_NUMBER) {
            rc = EEXIST;
            break;
        }
        name = base + " (" + std::to_string(n) + ")";
        rc = CFI_merge_filespec(folder.c_str(), name.c_str(), -1, &candidate);
    }
    std::string created;
    if (rc == 0 && !IsSafeFolderName(name)) rc = EINVAL;
    // Each step runs only while rc is 0, so the first failure supplies the message. The path
    // written to created is the one that is made on disk and stored in the item, not the
    // candidate.
    if (rc == 0) rc = CFI_ask_directory_creatable(candidate.c_str(), &created);
    if (rc == 0) rc = CFI_create_directory(created.c_str());
    if (rc != 0) {
        ShowCreateFolderError(CFI_ask_error_text(rc));
        return false;
    }

    MemberViewFolderItem* newItem = nullptr;
    // A caller that already has a node with a folder item gets that item filled in. Otherwise an
    // item and its node are made here, and the node is passed back if the caller gave a place for
    // it.
    if (newNode && *newNode && ZEV::OM::IsSubClass<MemberViewFolderItem>((*newNode)->AskObject())) {
        newItem = static_cast<MemberViewFolderItem*>((*newNode)->AskObject());
    } else {
        newItem = MemberViewFolderItemFactory::Create(NULL_TAG);
        // The new folder takes over the rule type of the folder it lies in, and with it the rules
        // that apply, since CanApplyRule goes by that value.
        newItem->SetRuleType(item->GetRuleType());
        KRUNAVNode* node = KRUNAVFolderNodeFactory::Object(ZEV::OM::OM_ask_object_tag(newItem));
        if (newNode) *newNode = node;
    }
    newItem->SetDescriptiveName(ZEV::UString::FromLocale(name.c_str()));
    newItem->SetPathId(ZEV::UString::FromLocale(created.c_str()));
    return true;
}

bool RenameNativeFolder(MemberViewItem* item, char** text) {
    // On entry the item already carries the new name as its descriptive name, while its path id
    // still holds the old path. The path id changes only after the rename on disk has succeeded.
    const std::string oldPath = item->GetPathId().GetLocaleText();
    const std::string newName = item->GetDescriptiveName().GetLocaleText();
    std::string directory, oldName;
    if (oldPath.empty() || CFI_split_filespec(oldPath.c_str(), &directory, &oldName) != 0) return false;
    const std::string newPath = directory.empty() ? newName : JoinPath(directory, newName);
    if (newPath == oldPath) return false;
    // A change of case alone, "Bolts" to "bolts", may find the old folder under the new name where
    // the file system ignores case. Such a match is no conflict and the rename goes ahead.
    if (CFI_ask_directory_exist(newPath.c_str()) == 0 && STR_compare_i(newPath.c_str(), oldPath.c_str()) != 0) {
        if (text) *text = HandBackText(newPath + "\n already does exist.");
        return false;
    }
    if (const int rc = CFI_rename_file(oldPath.c_str(), newPath.c_str()); rc != 0) {
        ShowRenameFolderError(CFI_ask_error_text(rc));
        return false;
    }
    // The old path id is saved before it is overwritten, because the index service is given the
    // old path together with the item that already has the new one.
    const ZEV::UString oldPathId = item->GetPathId();
    item->SetPathId(ZEV::UString::FromLocale(newPath.c_str()));
    IndexSearchService::GetInstance()->RenameFolderName(oldPathId, item);
    return true;
}

// wholeLibrary: the item is a user-defined-feature library the user added, going
// with its library entry; otherwise only what lies inside a library may go.
bool DeleteNativeFolder(MemberViewItem* item, bool wholeLibrary = false) {
    // Checked before the question, so the user is not asked to confirm a deletion that would then
    // be refused.
    if (std::string why;
        !wholeLibrary && KRUNAV__check_folder_change(item, KRUNAV_folder_change::Entry, &why) != 0) {
        ShowDeleteFolderError(why);
        return false;
    }
    const std::string path = item->GetPathId().GetLocaleText();
    std::string shortcut;
    const bool throughShortcut = ReachedThroughShortcut(item, &shortcut);
    // A link goes as the link: what it leads to is kept.
    const bool link = throughShortcut || IsLink(path);
    const std::string name = item->GetDescriptiveName().GetLocaleText();
    const std::string question =
        link
            ? KRUNAV__fill_in(
                  nat110("Are you sure you want to remove the shortcut to the folder '%s'? The folder itself is kept."),
                  {name})
            : KRUNAV__fill_in(nat110("Are you sure you want to delete the folder '%s' and delete all its contents?"),
                              {name});
    const kvhost::user::Answer answer = kvhost::user::Ask("Confirm Folder Delete", kvhost::user::Kind::Question,
                                                          "Confirm Folder Delete", question, {"&Yes", "&No"});
    // An answer with any other code leaves the disk untouched and returns false, just as a failed
    // deletion does.
    if (kvhost::user::ButtonCode(answer.value) != -2) return false;

    // Stays 0 when there is nothing left to delete, be it the shortcut file or the directory. The
    // folder then counts as deleted, and the caller can go on to drop what still refers to it.
    int rc = 0;
    if (throughShortcut) {
        // Never the directory the shortcut leads to: it is not the library's.
        if (shortcut.empty())
            rc = ENOENT;
        else if (CFI_ask_file_exist(shortcut.c_str()) == 0)
            rc = CFI_delete_file(shortcut.c_str());
    } else if (CFI_ask_directory_exist(path.c_str()) == 0 || CFI_is_access_permitted(path.c_str(), 0)) {
        rc = CFI_delete_directory_recursively(path.c_str());
    }
    if (rc != 0) {
        ShowDeleteFolderError(CFI_ask_error_text(rc));
        return false;
    }
    return true;
}

// The library entry of a user-defined-feature library folder; null when none.
ZEV::Tooling::ReuseLibraryRootNodeEntry* UdfLibraryEntry(KRUNAVNavBase* navigator, MemberViewItem* item) {
    // An entry must match in both the path and the name, without regard to case, and the first
    // match is returned. Both paths are expanded before the comparison, so an entry stored in
    // unexpanded form still matches.
    ZEV::Tooling::ReuseLibraryRootNodeEntryCollection* collection =
        navigator ? navigator->GetLibraryEntrySet() : nullptr;
    if (!collection) return nullptr;
    const ZEV::UString path = KRU_expand_library_path(item->GetPathId());
    for (int i = 0; i < collection->GetRootNodeEntryCount(); ++i) {
        ZEV::Tooling::ReuseLibraryRootNodeEntry* entry = collection->GetRootNodeEntry(i);
        if (!entry) continue;
        if (STR_compare_i(KRU_expand_library_path(entry->GetLibraryPath()).c_str(), path.c_str()) == 0 &&
            STR_compare_i(entry->GetLibraryName().c_str(), item->GetDescriptiveName().c_str()) == 0)
            return entry;
    }
    return nullptr;
}

// Only libraries the user added may go; a default one is refused before anything
// is deleted.
bool IsRemovableLibrary(const ZEV::Tooling::ReuseLibraryRootNodeEntry& entry) {
    return entry.GetLibraryOrigin() == 2 || entry.GetLibraryOrigin() == 5;
}

void ShowDefaultLibraryRefusal() {
    kvhost::user::Ask("Warning", kvhost::user::Kind::Notice, "Warning",
                      nat110("The library cannot be removed since it is a default library."), {"OK"});
}

// A deleted user-defined-feature library leaves the library entries too.
void ForgetUdfLibraryEntry(KRUNAVNavBase* navigator, ZEV::Tooling::ReuseLibraryRootNodeEntry* entry) {
    ZEV::Tooling::ReuseLibraryRootNodeEntryCollection* collection =
        navigator ? navigator->GetLibraryEntrySet() : nullptr;
    if (!collection || !entry) return;
    // Removing the entry changes the collection in memory; the export that follows writes it to
    // the collection's own XML file, which would otherwise still list the library.
    collection->RemoveLibrary(entry);
    collection->ExportXmlFile(collection->GetXmlFileName());
}

// The host of this build has no product-data-management services: server folders
// can be neither made, renamed nor deleted.
bool NoManagedServices(const char* operation, MemberViewItem* item) {
    // Returns false so that callers can use the call itself as the result of the failed operation.
    // The item's path goes into the log, so it must not be null.
    ERROR_lprintf(" %s of %s: the host has no product-data-management service.\n", operation,
                  item->GetPathId().c_str());
    return false;
}

void RefreshNodeOf(KRUNAVNode* node) {
    // A node that has no tree or no row in it has nothing to redraw.
    if (node->GetTree() && node->GetItem()) node->RefreshNode(node->GetTree(), node->GetItem());
}

// ---- member items of one library file ----------------------------------------------------

void SetUp(MemberViewItem* item, Object* parent, const char* name, const char* path, int partType, int ruleType,
           std::vector<Object*>& made) {
    // The items join the list in the order they are set up, which becomes the order of the array
    // handed out. A null parent leaves the item without one, for the caller to set later.
    item->SetDescriptiveName(ZEV::UString::FromLocale(name));
    item->SetPathId(ZEV::UString::FromLocale(path));
    item->SetPartType(partType);
    item->SetRuleType(ruleType);
    if (parent) item->SetParent(parent);
    made.push_back(item);
}

// A null or empty companion leaves the item as it was created.
void SetCompanion(MemberViewItem* item, const char* companion) {
    if (companion && *companion) item->SetKrxFile(ZEV::UString::FromLocale(companion));
}

// The path id of a classification entry under its classes, from the host's
// classification parent lookup (the classes root first, then the entry); false when
// the lookup knows no classes above it.
bool ClassificationParentPathId(int classificationType, const char* path, const char* name, std::string* parentPath) {
    std::vector<ZEV::UString> parents;
    if (!Tooling_search_get_classification_parent_path_id(classificationType, ZEV::UString::FromLocale(path),
                                                          ZEV::UString::FromLocale(name), &parents) ||
        parents.empty())
        return false;
    // Parents "A" and "B" with the path "c" give "A/B/c". When the lookup fails, the output is
    // left alone and the caller uses the plain path instead.
    std::string joined;
    for (const ZEV::UString& p : parents) joined += p.str() + "/";
    *parentPath = joined + path;
    return true;
}

}  // namespace

// ---- the rules --------------------------------------------------------------------------

bool KRUNAVFolderRules::CanApplyRule(Object* object, KRUNAVNode* /*node*/) {
    // Two conditions must hold: this object is of the folder rules class itself, and the item
    // carries the folder rule type that CreateRootNodes and the native listing give their items.
    if (!ZEV::OM::IsOfClass<KRUNAVFolderRules>(this)) return false;
    MemberViewItem* item = ItemOf(object);
    return item && item->GetRuleType() == KRUNAV_ROOT_NODE_FOLDER;
}

KRUNAVNode* KRUNAVFolderRules::AskRootNode(KRUNAVNav* navigator, Object* /*object*/) {
    return KRUNAV__ask_root_node_of_class<KRUNAVFolderRootNode>(navigator);
}

KRUNAVNode* KRUNAVFolderRules::AddRootNode(int /*option*/, ZEV::OM::Set* /*rootNodes*/, Object* /*object*/) {
    // This root node has no object behind it, whereas CreateRootNode ties the node to the tag of
    // an existing item.
    return KRUNAVFolderRootNodeFactory::Object(NULL_TAG);
}

KRUNAVNode* KRUNAVFolderRules::CreateObjectNode(Object* object, int /*option*/) {
    // Files get null here, so of the members found in a folder only the sub-folders become nodes.
    if (!ZEV::OM::IsSubClass<MemberViewFolderItem>(object)) return nullptr;
    return KRUNAVFolderNodeFactory::Object(ZEV::OM::OM_ask_object_tag(object));
}

KRUNAVNode* KRUNAVFolderRules::CreateRootNode(Object* object, int /*option*/, ZEV::OM::Set* /*rootNodes*/) {
    if (!object) return nullptr;
    return KRUNAVFolderRootNodeFactory::Object(ZEV::OM::OM_ask_object_tag(object));
}

void KRUNAVFolderRules::CreateRootNodes(int option, ZEV::OM::Set* rootNodes) {
    if (!rootNodes || !ZEV::OM::IsOfClass<KRUNAVFolderRules>(this)) return;
    {
        // One folder root in the set is taken as proof that the roots were made before. Without
        // this test a repeated call would add each library a second time.
        ZEV::OM::SetIterator it(rootNodes);
        while (Object* o = it.Next())
            if (KRUNAV__is_folder_root_node(o, nullptr)) return;
    }
    KRUNAVNavBase* navigator = GetNavigator();
    ZEV::Tooling::ReuseLibraryRootNodeEntryCollection* collection =
        ZEV::OM::OM_valid_pointer(navigator) ? navigator->GetLibraryEntrySet() : nullptr;
    if (!collection) return;
    const std::vector<ZEV::Tooling::ReuseLibraryRootNodeEntry*> entries =
        collection->GetRootNodeEntryByCategory(KRUNAV_CATEGORY_FOLDER, false);
    for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
        ZEV::Tooling::ReuseLibraryRootNodeEntry* entry = entries[static_cast<std::size_t>(i)];
        // Skipped entries still use up their index. If the second of three entries is hidden, the
        // third gets sub-id 3 and order index 2, so both values follow the position in the
        // collection and may have gaps.
        if (!entry || entry->IsHide() || STR_compare_i(entry->GetLibraryName().c_str(), kFastenerLibraryName) == 0)
            continue;
        ZEV::UString path = KRU_expand_library_path(entry->GetLibraryPath());
        // Root items are shared by path. A library that already has one keeps it, along with its
        // children and flag, and only the node is new; otherwise the item is built and registered
        // for the next call.
        MemberViewItem* item = KRUNAV_RootNodeService_GetRootNodeItem(path);
        if (!item) {
            MemberViewFolderItem* folder = MemberViewFolderItemFactory::Create(NULL_TAG);
            folder->SetDescriptiveName(entry->GetLibraryName());
            folder->SetPathId(path);
            folder->SetRuleType(KRUNAV_ROOT_NODE_FOLDER);
            folder->SetIsRootItem(true);
            folder->SetRootObjectSubId(i + 1);
            folder->AddStatusFlag(MemberViewItem::LibraryRootItem);
            if (entry->GetRunEnvironment() & KRUNAV_RUN_ENVIRONMENT_NATIVE)
                folder->AddStatusFlag(MemberViewItem::NativeItem);
            // The value 2 marks a library built by index data. AskChildEntities then reads the
            // children from the index instead of the disk, and the root node's UpdateIcon picks
            // the icon by the same value.
            folder->SetMemberViewItemFlag(entry->GetBuildByIndexData() ? 2 : 0);
            KRUNAV_RootNodeService_AddRootNodeItem(path, folder);
            item = folder;
        }
        KRUNAVNode* node = CreateRootNode(item, option, rootNodes);
        // Takes charge of the node, which either enters the set or is deleted. Do not use the
        // pointer after this call.
        KRUNAV__keep_library_root_node(node, ZEV::OM::IsSubClass<KRUNAVRootNode>(node), rootNodes, *entry, i);
    }
}

bool KRUNAVFolderRules::HasChildren(Object* object, ZEV::NAV_node* /*node*/, unsigned char /*flag*/) {
    if (!ZEV::OM::IsSubClass<MemberViewFolderItem>(object)) return false;
    auto* item = static_cast<MemberViewFolderItem*>(object);
    // An item without a parent is offered as expandable without a look at the disk, so an empty or
    // unreachable library root can still be opened.
    if (!item->GetParent()) return true;
    if (IsManaged(item)) return false;   // no navigator service to ask in this host
    const std::string path = item->GetPathId().GetLocaleText();
    // A folder that has gone or been replaced by a file has no children; testing this first also
    // avoids the log line about a directory that cannot be opened.
    if (path.empty() || !CFI_is_directory(path.c_str())) return false;
    return HasSubFolder(path, item);
}

void KRUNAVFolderRules::AskChildEntities(Object* object, ZEV::NAV_node* node, unsigned char /*flag*/, int* count,
                                         Object*** entities) {
    Clear(count, entities);
    MemberViewItem* item = ItemOf(object);
    // Children stored by an earlier call are the answer when there are any, and the disk or index
    // is then not read again.
    if (!item || KRUNAV__answer_cached_children(item, count, entities)) return;

    int folderCount = 0, allCount = 0;
    Object** folders = nullptr;
    Object** all = nullptr;
    if (item->GetMemberViewItemFlag() != 2) {
        if (IsManaged(item))
            KRUNAV__ask_managed_folder_children(item, &folderCount, &folders, &allCount, &all);
        else
            KRUNAV__ask_native_folder_children(item, &folderCount, &folders, &allCount, &all);
    } else {
        // A managed library root first asks the server for its folder (keeps its cache
        // warm); this host has no server to ask.
        KRUNAV_ask_index_object_children(item, node, &folderCount, &folders, &allCount, &all);
    }
    // The item receives the full list, files included, while the caller gets the folders alone.
    // The array is released straight afterwards; the objects in it live on as the item's children.
    item->SetChildren(allCount, all);
    SM_free(all);
    if (count) *count = folderCount;
    // Ownership of the folder array passes to the caller. If no place was given for it, it is
    // released here.
    if (entities)
        *entities = folders;
    else
        SM_free(folders);
}

bool KRUNAVFolderRules::OnNodeOperation(KRUNAVNavBase* navigator, KRUNAVNode* node, int operation,
                                        KRUNAVNode** newNode, char** text) {
    // Cleared at the start, so a caller that finds text afterwards knows it belongs to this call.
    if (text) *text = nullptr;
    if (!node) return false;
    MemberViewItem* item = ItemOf(node->AskObject());
    if (!item) return false;
    const bool managed = IsManaged(item);

    switch (operation) {
    case KRUNAV_FOLDER_NEW_OPERATION:
        return managed ? NoManagedServices("New Folder", item) : NewNativeFolder(item, newNode);

    case KRUNAV_FOLDER_RENAME_OPERATION: {
        // The refusals run in a fixed order: library root, bad name, shortcut, then location. The
        // first that applies gives its message and returns, so nothing on disk has changed by
        // then.
        if (IsLibraryRootItem(item)) {
            if (text) *text = HandBackText("Rename of Root Folders is not allowed");
            return false;
        }
        // The name must not lead out of the folder, whoever asks for the rename.
        if (!IsSafeFolderName(item->GetDescriptiveName().GetLocaleText())) {
            ShowRenameFolderError(
                Loc("ReuseNavigatorInvalidFolderName", "Invalid name", "Reuse library->Folder Rename").str());
            return false;
        }
        std::string shortcut;
        if (!managed && ReachedThroughShortcut(item, &shortcut)) {
            // Renaming would move a directory outside the library.
            ShowRenameFolderError(
                KRUNAV__fill_in(nat110("The folder '%s' is reached through a shortcut and is not renamed."),
                                {LastComponent(item->GetPathId().GetLocaleText())}));
            return false;
        }
        // By now the item is known to lie directly in its parent or to have no shortcut to account
        // for. What remains is whether its own directory entry really lies inside the library.
        if (std::string why;
            !managed && KRUNAV__check_folder_change(item, KRUNAV_folder_change::Entry, &why) != 0) {
            ShowRenameFolderError(why);
            return false;
        }
        const bool done = managed ? NoManagedServices("Rename", item) : RenameNativeFolder(item, text);
        // Runs whether or not the rename succeeded, since the item's descriptive name was changed
        // before this call. The refusals above return without it.
        RefreshNodeOf(node);
        return done;
    }

    case KRUNAV_FOLDER_DELETE_OPERATION: {
        if (IsLibraryRootItem(item)) {
            if (text) *text = HandBackText("Delete of Root Folders is not allowed");
            return false;
        }
        // Looked up before anything is deleted, because the entry's origin decides whether the
        // deletion may begin. Only items directly under the user-defined-feature root are looked
        // up.
        ZEV::Tooling::ReuseLibraryRootNodeEntry* udfEntry =
            ZEV::OM::IsSubClass<KRUNAVUdfRootNode>(node->GetParentNode()) ? UdfLibraryEntry(navigator, item) : nullptr;
        if (udfEntry && !IsRemovableLibrary(*udfEntry)) {
            ShowDefaultLibraryRefusal();
            return false;
        }
        // An item with such an entry is a library in its own right, which
        // KRUNAV__check_folder_change would refuse as the library folder. The flag tells
        // DeleteNativeFolder to skip that check.
        const bool done = managed ? NoManagedServices("Delete", item) : DeleteNativeFolder(item, udfEntry != nullptr);
        // The entry goes only once the folder has gone. If the user declines or the deletion
        // fails, the library stays listed.
        if (done && udfEntry) ForgetUdfLibraryEntry(navigator, udfEntry);
        return done;
    }

    default:
        return false;
    }
}

// ---- listing and children ------------------------------------------------------------------

bool KRUNAV__answer_cached_children(MemberViewItem* item, int* count, Object*** entities) {
    int cachedCount = 0;
    Object** cached = nullptr;
    item->AskChildren(&cachedCount, &cached);
    // The check can make the stored children invalid. The array is then released, the children are
    // deleted and false tells the caller to build them afresh.
    if (KRUNAV_check_items_units_with_work_part_for_index_tree(item)) {
        SM_free(cached);
        item->DeleteAllChildrenItems();
        return false;
    }
    // No stored children and an empty folder look the same here, so an empty folder is listed
    // again on each request.
    if (cachedCount == 0) {
        SM_free(cached);
        return false;
    }
    // Returning true hands the array to the caller, who then must not fill the outputs again.
    if (count) *count = cachedCount;
    if (entities)
        *entities = cached;
    else
        SM_free(cached);
    return true;
}

std::vector<std::string> KRUNAV__ask_folder_real_paths(MemberViewItem* item) {
    std::vector<std::string> paths;
    int guard = 0;
    // Starts with the item itself and goes up, innermost folder first. Paths that are empty or
    // cannot be resolved are left out, so the list may be shorter than the chain; the cap guards
    // against a loop of parents.
    for (MemberViewItem* at = item; at && guard < 4096; at = ItemOf(at->GetParent()), ++guard) {
        const std::string path = at->GetPathId().GetLocaleText();
        if (path.empty()) continue;
        if (std::string real = RealPath(path); !real.empty()) paths.push_back(std::move(real));
    }
    return paths;
}

// Gives the path of what actually sits in the library: the shortcut file for a folder reached
// through one, otherwise the folder. An empty path with the flag set means that the shortcut is no
// longer there.
std::string KRUNAV__ask_entry_path(MemberViewItem* item, bool* throughShortcut) {
    if (throughShortcut) *throughShortcut = false;
    if (!item) return {};
    std::string shortcut;
    if (ReachedThroughShortcut(item, &shortcut)) {
        if (throughShortcut) *throughShortcut = true;
        return shortcut;
    }
    return item->GetPathId().GetLocaleText();
}

// Returns 0 when the change may go ahead, otherwise an error code with its text in *why. A change
// of contents follows links, because new files land where the folder really is; a change of the
// entry does not, because only the link is touched.
int KRUNAV__check_folder_change(MemberViewItem* item, KRUNAV_folder_change change, std::string* why) {
    std::string ignored;
    // Lets the rest of the function write the text without testing for null each time.
    if (!why) why = &ignored;
    why->clear();
    if (!item) return EINVAL;
    // Managed items have no folder on disk to compare, so they pass; OnNodeOperation turns their
    // operations down by itself.
    if (IsManaged(item)) return 0;
    MemberViewItem* library = LibraryOf(item);
    const std::string libraryPath = library->GetPathId().GetLocaleText();
    // Only a library that is a folder on disk has one to keep the change in.
    if (!ZEV::OM::IsSubClass<MemberViewFolderItem>(library) || libraryPath.empty()) return 0;
    auto fail = [&](int rc, std::string text) {
        *why = std::move(text);
        return rc;
    };
    const std::string libraryReal = RealPath(libraryPath);
    if (libraryReal.empty()) return fail(ENOENT, CFI_ask_error_text(ENOENT));

    // Take the library "/lib" and a link "/lib/ext" to "/data/ext". Creating inside it is refused
    // with EPERM, since its real path is "/data/ext", while removing the link is allowed, since
    // the entry itself lies at "/lib/ext".
    if (change == KRUNAV_folder_change::Contents) {
        const std::string real = RealPath(item->GetPathId().GetLocaleText());
        if (real.empty()) return fail(ENOENT, CFI_ask_error_text(ENOENT));
        if (!IsSameOrBelow(real, libraryReal)) return fail(EPERM, OutsideLibraryText(item, library));
        return 0;
    }
    // The entry itself changes: never the library folder, one above it or one elsewhere.
    if (item == library) return fail(EPERM, OutsideLibraryText(item, library));
    // For a folder reached through a shortcut, the .lnk file is tested in place of the directory
    // it leads to.
    const std::string entry = KRUNAV__ask_entry_path(item, nullptr);
    if (entry.empty()) return fail(ENOENT, CFI_ask_error_text(ENOENT));
    std::error_code ec;
    // symlink_status does not follow the link, so a link whose target has gone still counts as
    // present and is checked below.
    if (!std::filesystem::exists(std::filesystem::symlink_status(entry, ec))) return 0;   // nothing there to change
    const std::string real = EntryRealPath(entry);
    if (real.empty()) return fail(ENOENT, CFI_ask_error_text(ENOENT));
    if (real == libraryReal || !IsSameOrBelow(real, libraryReal)) return fail(EPERM, OutsideLibraryText(item, library));
    // Not a link: the entry is what it names, so it cannot hold the library either.
    return 0;
}

// The yes-or-no form of the entry check, for a file. It is stricter in one case: where the library
// is no folder on disk this says no, whereas KRUNAV__check_folder_change lets the change pass. The
// library folder itself does not count as a file in it.
bool KRUNAV__is_file_in_library(MemberViewItem* item, const std::string& path) {
    if (!item || path.empty()) return false;
    if (IsManaged(item)) return true;
    MemberViewItem* library = LibraryOf(item);
    const std::string libraryPath = library->GetPathId().GetLocaleText();
    if (!ZEV::OM::IsSubClass<MemberViewFolderItem>(library) || libraryPath.empty()) return false;
    const std::string libraryReal = RealPath(libraryPath);
    const std::string real = EntryRealPath(path);
    return !libraryReal.empty() && !real.empty() && real != libraryReal && IsSameOrBelow(real, libraryReal);
}

void KRUNAV__list_folder_entries(const char* directory, KRUNAV_folder_entries_s* entries,
                                 const std::vector<std::string>* ancestors) {
    if (!entries) return;
    // Emptied before the directory is tested, so a null or empty directory gives empty lists
    // instead of leftovers from an earlier call.
    entries->subFolders.clear();
    entries->files.clear();
    if (!directory || !*directory) return;
    const std::string dir(directory);
    // With no item to ask, the guard relies on the given ancestors. If these are null too, it
    // knows the listed directory alone.
    AncestorGuard guard(dir, nullptr, ancestors);
    ListFolder(dir, entries, guard);
}

void KRUNAV__ask_native_folder_children(MemberViewItem* item, int* folderCount, Object*** folders, int* allCount,
                                        Object*** all) {
    Clear(folderCount, folders);
    Clear(allCount, all);
    if (!item) return;
    const std::string path = item->GetPathId().GetLocaleText();
    if (path.empty()) return;

    KRUNAV_folder_entries_s entries;
    AncestorGuard guard(path, item, nullptr);
    ListFolder(path, &entries, guard);

    std::vector<Object*> folderItems, allItems;
    folderItems.reserve(entries.subFolders.size());
    allItems.reserve(entries.subFolders.size() + entries.files.size());
    for (const std::string& folder : entries.subFolders) {
        MemberViewFolderItem* child = MemberViewFolderItemFactory::Create(NULL_TAG);
        // For a shortcut the listing holds the target, so the child takes the name and path of the
        // folder it leads to. That foreign path is what ReachedThroughShortcut later recognises.
        child->SetDescriptiveName(ZEV::UString::FromLocale(LastComponent(folder).c_str()));
        child->SetPathId(ZEV::UString::FromLocale(folder.c_str()));
        child->SetRuleType(KRUNAV_ROOT_NODE_FOLDER);
        child->SetParent(item);
        // The same child goes into both lists, and files go into the second alone. Two sub-folders
        // and three files give a folder count of 2 and a full count of 5, with the folders first.
        folderItems.push_back(child);
        allItems.push_back(child);
    }
    for (const std::string& file : entries.files) {
        const std::string name = CFI_remove_extension(CFI_get_simple_name(file.c_str(), -1).c_str());
        MemberViewContainerItem* child = MemberViewContainerItemFactory::Create(NULL_TAG);
        child->SetPathId(ZEV::UString::FromLocale(file.c_str()));
        child->SetDescriptiveName(ZEV::UString::FromLocale(name.c_str()));
        // The file's real type is not worked out during listing, which keeps opening a large
        // folder cheap.
        child->SetPartType(KRUNAV_FILE_TYPE_NOT_RECOGNISED);
        child->SetParent(item);
        allItems.push_back(child);
    }
    HandOut(folderItems, folderCount, folders);
    HandOut(allItems, allCount, all);
}

void KRUNAV__ask_managed_folder_children(MemberViewItem* item, int* folderCount, Object*** folders, int* allCount,
                                         Object*** all) {
    Clear(folderCount, folders);
    Clear(allCount, all);
    if (!item) return;
    NoManagedServices("Listing", item);
}

// Deletes nothing: it logs the request and returns a fixed code other than 0, so a caller that
// tests for 0 sees a failure.
int KRUNAV__delete_managed_folder(tag_t folder) {
    ERROR_lprintf(" Delete of server folder %u: the host has no product-data-management service.\n", folder);
    return 920000;
}

bool KRUNAV__is_folder_root_node(Object* member, void* /*data*/) {
    return ZEV::OM::IsSubClass<KRUNAVFolderRootNode>(member);
}

}  // namespace ZEV::ToolingUI

using ZEV::OM::Object;
using namespace ZEV::ToolingUI;

// ---- exported functions ---------------------------------------------------------------------

int KRUNAV_ask_application_id_from_name(ZEV::UString name) {
    struct Row {
        const char* name;
        int id;
    };
    static constexpr Row kRows[] = {
        {"KV_APP_FORMAVEX", 100001},
        {"KV_APP_ZORPAL", 100002},
        {"KV_APP_QUENTAR", 100005},
        {"KV_APP_DIEDESIGN", 100006},
        {"KV_APP_ELECTRODE_DESIGN", 100004},
        {"KV_APP_MIRLOX", 100008},
        {"KV_APP_PMI", 100003},
        {"Classification", 100000},
        {"KV_APP_VQ_LAYOUT", 100007},
        {"KV_APP_SHIP_BASICDESIGN", 98},
        {"KV_APP_SHIP_DETAILSDESIGN", 99},
        {"KV_APP_SHIP_MANUFACTURE", 100},
    };
    // An empty name gives -1 before any lookup. The table comes next and is matched exactly, case
    // included, so "KV_APP_PMI" gives 100003; only names it does not hold are passed on to the
    // host.
    if (name.IsEmpty()) return -1;
    for (const Row& row : kRows)
        if (name.str() == row.name) return row.id;
    return APP_get_id(name.c_str());
}

// Resolves a shortcut only when *fileType comes in as unknown. In all other cases, and when the
// target cannot be used, the path comes back as given and the type is left alone, so a caller can
// tell success by the changed type. A null path gives an empty string.
ZEV::UString KRUNAV_get_linked_path_from_shortcut(const char* path, int* fileType) {
    std::string result;
    if (path && *path && fileType && *fileType == CFI_TYPE_UNKNOWN) {
        const std::string_view p(path);
        if (p.size() >= 4 && STR_compare_i(std::string(p.substr(p.size() - 4)).c_str(), ".lnk") == 0) {
            const kvhost::shelllink::Target target = kvhost::shelllink::Resolve(path);
            // A target of another machine, or one that is not there, cannot be read here.
            if (!target.path.empty() && !target.foreign && target.exists && WithinPathLimits(target.path))
                result = target.path;
        }
    }
    // Beyond this line fileType is known not to be null, since a result exists only if it was
    // tested above.
    if (result.empty()) return ZEV::UString(path ? path : "");
    int type = CFI_TYPE_UNKNOWN;
    // If the target's type cannot be read, the target's path is still returned but the type stays
    // unknown.
    if (CFI_get_file_type(result.c_str(), &type) == 0) *fileType = type;
    return ZEV::UString(std::move(result));
}

// Takes over the node: a root enters the set, and anything else is deleted. The caller must have
// established isRoot from the node's class, because the cast below relies on it.
void KRUNAV__keep_library_root_node(KRUNAVNode* node, bool isRoot, ZEV::OM::Set* rootNodes,
                                    const ZEV::Tooling::ReuseLibraryRootNodeEntry& entry, int index) {
    if (!isRoot) {
        if (node) ZEV::OM::OM_delete_object(node);
        return;
    }
    auto* root = static_cast<KRUNAVRootNode*>(node);
    ZEV::OM::OM_insert_into_set(rootNodes, root);
    for (const ZEV::UString& task : entry.GetApplicationTaskNames())
        root->AddApplication(KRUNAV_ask_application_id_from_name(task));
    // The entry may name no icon; the folder root's UpdateIcon then falls back to "library".
    root->SetRootNodeIcon(entry.GetLibraryIcon().c_str());
    root->SetRootNodeOrderIndex(index);
}

// Goes by the root mark alone, so unlike IsLibraryRootItem it ignores the parent and the status
// flag.
bool KRUNAV_is_root_level_node(Object* object) {
    MemberViewItem* item = ItemOf(object);
    return item && item->IsRootItem();
}

// Makes the items for one file according to its part type: none for an unresolved type, several
// for a file that stores several reusable objects, otherwise one. A null name or path gives none.
void KRUNAV_create_object_item(Object* parent, const char* name, const char* path, const char* companion,
                               int partType, int* count, Object*** items) {
    Clear(count, items);
    if (!name || !path) return;
    std::vector<Object*> made;
    // While the token is not registered its id is -1, which must not catch unresolved members.
    const int journal = KRUNAV_ask_file_type_id(ZEV::UString("Journal_Script"));
    // The journal type's id is known only at run time, so it cannot be a case label and is
    // compared ahead of the switch.
    if (journal >= 0 && partType == journal) {
        SetUp(MemberViewJaItemFactory::Create(NULL_TAG), parent, name, path, partType, KRUNAV_ROOT_NODE_FOLDER, made);
    } else {
        switch (partType) {
        case KRUNAV_FILE_TYPE_RECOGNITION_FAILED:
        case KRUNAV_FILE_TYPE_NOT_RECOGNISED:
            break;
        case KRUNAV_FILE_TYPE_UDF: {
            MemberViewUdfItem* item = MemberViewUdfItemFactory::Create(NULL_TAG);
            SetUp(item, parent, name, path, partType, KRUNAV_ROOT_NODE_UDF, made);
            SetCompanion(item, companion);
            break;
        }
        case KRUNAV_FILE_TYPE_REUSABLE_OBJECT:
        case KRUNAV_FILE_TYPE_2D_SECTION:
        case KRUNAV_FILE_TYPE_BEAM_SECTION: {
            // One item per stored reusable object, in stored order.
            const char* stored = companion && *companion && CFI_ask_file_exist(companion) == 0 ? companion : path;
            // The objects are read from the companion file when it exists and otherwise from the
            // file itself. The items keep the file's own path either way.
            std::vector<ZEV::Tooling::ReusableObject> objects;
            KRU_read_reusable_objects_info(stored, &objects);
            for (const ZEV::Tooling::ReusableObject& object : objects) {
                const std::string objectName = object.GetDescriptiveName().GetLocaleText();
                MemberViewFeatureObjectItem* item =
                    partType == KRUNAV_FILE_TYPE_2D_SECTION
                        ? MemberView2DSectionObjectItemFactory::Create(NULL_TAG)
                    : partType == KRUNAV_FILE_TYPE_BEAM_SECTION
                        ? static_cast<MemberViewFeatureObjectItem*>(MemberViewBeamSectionObjectItemFactory::Create(NULL_TAG))
                        : MemberViewFeatureObjectItemFactory::Create(NULL_TAG);
                // An object without a name takes that of the file. A file "Plate" storing "Boss"
                // and an unnamed object gives two items, "Boss" and "Plate", with the same path.
                SetUp(item, parent, objectName.empty() ? name : objectName.c_str(), path, partType,
                      KRUNAV_ROOT_NODE_FOLDER, made);
                // Items from one file share its path, so the stored object is what tells them
                // apart.
                item->SetReusableObject(ZEV::Tooling::ReusableObjectOM::Create(object));
            }
            break;
        }
        case KRUNAV_FILE_TYPE_MATERIAL:
            SetUp(MemberViewMaterialItemFactory::Create(NULL_TAG), parent, name, path, partType, kMemberRuleType,
                  made);
            break;
        case KRUNAV_FILE_TYPE_DESIGN_ELEMENT:
            SetUp(MemberViewDesignElementItemFactory::Create(NULL_TAG), parent, name, path, partType,
                  kMemberRuleType, made);
            break;
        case KRUNAV_FILE_TYPE_DIAGRAMMING_SYMBOL:
            SetUp(MemberViewDiagrammingItemFactory::Create(NULL_TAG), parent, name, path, partType,
                  kMemberRuleType, made);
            break;
        // Other part types become plain container items under the folder rule.
        default: {
            MemberViewContainerItem* item = MemberViewContainerItemFactory::Create(NULL_TAG);
            SetUp(item, parent, name, path, partType, KRUNAV_ROOT_NODE_FOLDER, made);
            SetCompanion(item, companion);
            break;
        }
        }
    }
    HandOut(made, count, items);
}

// Builds the items for one index entry. A classification type of 0 or more decides alone, and the
// part type is then ignored; otherwise the part type picks the item, and types without a case here
// go to the shorter overload. The parent and the attribute lists are attached at the end, the same
// way for every item made.
void KRUNAV_create_object_item(Object* parent, const char* name, const char* path, const char* companion,
                               int partType, int wizardType, int libraryDataType, int nodeType, int classificationType,
                               ZEV::UString iconName, ZEV::UString imageFile, KRUNAV_index_folder_type_t folderType,
                               std::vector<ZEV::UString> partAttrTitles, std::vector<ZEV::UString> partAttrValues,
                               std::vector<ZEV::UString> partExpTitles, std::vector<ZEV::UString> partExpValues,
                               int* count, Object*** items) {
    Clear(count, items);
    if (!name || !path) return;
    std::vector<Object*> made;
    // Sets no parent, as the closing loop does that for the items of all branches.
    auto base = [&](MemberViewItem* item, int ruleType, int type, const ZEV::UString& itemName,
                    const ZEV::UString& itemPath) {
        item->SetDescriptiveName(itemName);
        item->SetPathId(itemPath);
        item->SetPartType(type);
        item->SetRuleType(ruleType);
        made.push_back(item);
    };
    // These two are converted from the locale's encoding. Some branches below build their strings
    // straight from the bytes instead, so the two forms are not interchangeable.
    const ZEV::UString localeName = ZEV::UString::FromLocale(name);
    const ZEV::UString localePath = ZEV::UString::FromLocale(path);

    if (classificationType >= 0) {
        std::string parentPath;
        // An entry the lookup does not know keeps its plain path as path id.
        if (!ClassificationParentPathId(classificationType, path, name, &parentPath)) parentPath = path;
        const ZEV::UString parentPathId = ZEV::UString::FromLocale(parentPath.c_str());
        // Type 3 gets a classification item with an icon name. Other types, 0 included, get a
        // classification folder item that also stores its type.
        if (classificationType == 3) {
            MemberViewClassificationItem* item = MemberViewClassificationItemFactory::Create(NULL_TAG);
            item->SetDescriptiveName(localeName);
            item->SetPathId(parentPathId);
            item->SetRuleType(KRUNAV_ROOT_NODE_CLASSIFICATION);
            item->SetClassifiedIconName(iconName);
            item->SetImageFile(imageFile.c_str());
            made.push_back(item);
        } else {
            MemberViewFolderClassificationItem* item = MemberViewFolderClassificationItemFactory::Create(NULL_TAG);
            item->SetDescriptiveName(localeName);
            item->SetPathId(parentPathId);
            item->SetRuleType(KRUNAV_ROOT_NODE_CLASSIFICATION);
            item->SetClassificationType(classificationType);
            item->SetIconFile(iconName.c_str());
            item->SetImageFile(imageFile.c_str());
            made.push_back(item);
        }
    } else {
        switch (partType) {
        case KRUNAV_FILE_TYPE_CUSTOM_SYMBOL: {
            MemberViewItem* item = nullptr;
            // The form of the path alone decides between the two symbol items, which then share
            // the same rule type.
            if (KRUNAV_is_native_path(localePath))
                item = MemberViewNativeSymbolItemFactory::Create(NULL_TAG);
            else
                item = MemberViewDorvexSymbolItemFactory::Create(NULL_TAG);
            base(item, KRUNAV_ROOT_NODE_CUSTOM_SYMBOL, partType, localeName, localePath);
            break;
        }
        case KRUNAV_FILE_TYPE_FASTENER_ASSEMBLY: {
            // The fastener configuration's name serves as its path.
            const ZEV::UString utf8Name(name);
            base(MemberViewFastenerAssemItemFactory::Create(NULL_TAG), KRUNAV_ROOT_NODE_FASTENER_ASSEMBLY, partType,
                 utf8Name, utf8Name);
            break;
        }
        case KRUNAV_FILE_TYPE_FOLDER:
            // A wizard type of -1 makes an ordinary folder. From 0 up, control falls through to
            // the standard parts, where 0 makes nothing and 4, for example, makes a standard item
            // under the electrode rule.
            if (wizardType < 0) {
                MemberViewItem* item =
                    folderType == KRUNAV_INDEX_NATIVE_SYMBOL_FOLDER
                        ? static_cast<MemberViewItem*>(MemberViewNativeFolderItemFactory::Create(NULL_TAG))
                    : folderType == KRUNAV_INDEX_DORVEX_SYMBOL_FOLDER
                        ? static_cast<MemberViewItem*>(MemberViewDorvexFolderItemFactory::Create(NULL_TAG))
                        : static_cast<MemberViewItem*>(MemberViewFolderItemFactory::Create(NULL_TAG));
                base(item, KRUNAV_ROOT_NODE_FOLDER, partType, localeName, localePath);
                break;
            }
            [[fallthrough]];
        case KRUNAV_FILE_TYPE_STANDARD_PART:
        case KRUNAV_FILE_TYPE_ELECTRODE_STANDARD_PART: {
            if (wizardType <= 0) break;   // no standard-part wizard: nothing
            int ruleType = 0;
            switch (wizardType) {
            case 1: ruleType = KRUNAV_ROOT_NODE_MOLD_STANDARD; break;
            case 2: ruleType = KRUNAV_ROOT_NODE_PROGRESSIVE_DIE; break;
            case 3: ruleType = KRUNAV_ROOT_NODE_STAMPING_DIE; break;
            case 4: ruleType = KRUNAV_ROOT_NODE_ELECTRODE; break;
            case 5: ruleType = KRUNAV_ROOT_NODE_ENGINEERING_DIE; break;
            case 6: ruleType = KRUNAV_ROOT_NODE_PRESSURE_DIE_CASTING; break;
            // An unlisted wizard type such as 7 still gives an item, with rule type 0.
            default: ruleType = 0; break;
            }
            FormavexStandardMemberViewItem* item = FormavexStandardMemberViewItemFactory::Create(NULL_TAG);
            base(item, ruleType, partType, localeName, localePath);
            item->SetNodeType(nodeType);
            item->SetWizardType(wizardType);
            item->SetLibraryDataType(libraryDataType);
            // Node type 3 is the end of a branch: it shows an image, with "emptyImage" standing in
            // when none is given, and cannot be expanded. Other node types are offered as
            // expandable without checking for children.
            if (nodeType == 3) {
                item->SetImageFile(imageFile.IsEmpty() ? "emptyImage" : imageFile.c_str());
                item->SetHasChildren(false);
            } else {
                item->SetHasChildren(true);
            }
            break;
        }
        case KRUNAV_FILE_TYPE_2D_COMPONENT: {
            ZEV::Layout2dUI::DefinitionItem* item = ZEV::Layout2dUI::DefinitionItemFactory::Create(NULL_TAG);
            base(item, KRUNAV_ROOT_NODE_2D_COMPONENT, partType, ZEV::UString(name), localePath);
            // For this part type the library data type carries the definition's location.
            item->SetLocation(static_cast<JA_LAYOUT2D_DEFINITION_LOCATION>(libraryDataType));
            break;
        }
        case KRUNAV_FILE_TYPE_CADENAS_PART: {
            MemberViewCadenasItem* item = MemberViewCadenasItemFactory::Create(NULL_TAG);
            base(item, KRUNAV_ROOT_NODE_CADENAS, partType, ZEV::UString(name), ZEV::UString(path));
            item->SetImageFile(imageFile.c_str());
            break;
        }
        default: {
            int n = 0;
            Object** fileItems = nullptr;
            KRUNAV_create_object_item(parent, name, path, companion, partType, &n, &fileItems);
            // The pointers are copied out before the array is released; the items themselves live
            // on. With no items, the range from null to null is empty and nothing is added.
            made.assign(fileItems, fileItems + n);
            SM_free(fileItems);
            break;
        }
        }
    }

    // Only as many values as there are titles, and none past the end of the values.
    for (Object* o : made) {
        MemberViewItem* item = ItemOf(o);
        if (!item) continue;
        if (parent) item->SetParent(parent);
        // Without titles the item's attribute counts are not touched. The title count sets both
        // sizes: three titles with two values give an empty third value, and a fourth value would
        // be dropped.
        if (!partAttrTitles.empty()) {
            const int n = static_cast<int>(partAttrTitles.size());
            item->SetNumPartAttrTitle(n);
            item->SetNumPartAttrValue(n);
            for (int i = 0; i < n; ++i) {
                item->SetNthPartAttrTitle(i, partAttrTitles[static_cast<std::size_t>(i)]);
                item->SetNthPartAttrValue(i, static_cast<std::size_t>(i) < partAttrValues.size()
                                                 ? partAttrValues[static_cast<std::size_t>(i)]
                                                 : ZEV::UString());
            }
        }
        // Follows the same rule as the attributes above, with its own pair of lists.
        if (!partExpTitles.empty()) {
            const int n = static_cast<int>(partExpTitles.size());
            item->SetNumPartExpTitle(n);
            item->SetNumPartExpValue(n);
            for (int i = 0; i < n; ++i) {
                item->SetNthPartExpTitle(i, partExpTitles[static_cast<std::size_t>(i)]);
                item->SetNthPartExpValue(i, static_cast<std::size_t>(i) < partExpValues.size()
                                               ? partExpValues[static_cast<std::size_t>(i)]
                                               : ZEV::UString());
            }
        }
    }
    // An entry that matched no item still gets a definite answer here, a count of 0.
    HandOut(made, count, items);
}

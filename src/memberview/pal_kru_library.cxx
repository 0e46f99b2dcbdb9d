/*
 * Implements the library display calls on top of the current navigator, its set of root-node
 * entries in effect and a saved copy of that set. Push copies the entries and records the tree
 * state; the narrowing show calls cut the copy down and let the tree follow it; pop lets the tree
 * follow the entries in effect again and then applies the recorded state. Repeated narrowing
 * therefore works on what the previous call left, until the next push. Expansion down to a file
 * takes another route: the path becomes a chain of temporary folder items for the navigator to
 * expand, and the children of the resulting node are searched for the file.
 */
#include "memberview/pal_kru_library.hxx"

#include "libraries/folder/ToolingUI_KRUNAVFolderRules.hxx"
#include "memberview/ToolingUI_MemberViewApp.hxx"
#include "memberview/ToolingUI_MemberViewFolderItem.hxx"
#include "memberview/ToolingUI_MemberViewItem.hxx"
#include "memberview/pal_kru.hxx"
#include "navigator/ToolingUI_KRUNAVNav.hxx"
#include "navigator/ToolingUI_KRUNAVNavRules.hxx"
#include "navigator/ToolingUI_KRUNAVNode.hxx"
#include "navigator/krunav_startup.hxx"

#include <kvhost/core/error.hxx>
#include <kvhost/core/l10n.hxx>
#include <kvhost/core/session.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/files/cfi.hxx>
#include <kvhost/model/unjournalled.hxx>

#include <algorithm>
#include <exception>
#include <string>

using ZEV::Tooling::ReuseLibraryRootNodeEntry;
using ZEV::Tooling::ReuseLibraryRootNodeEntryCollection;
using ZEV::ToolingUI::KRUNAVNav;
using ZEV::ToolingUI::KRUNAVNode;
using ZEV::ToolingUI::MemberViewApp;
using ZEV::ToolingUI::MemberViewFolderItem;
using ZEV::ToolingUI::MemberViewItem;
using ZEV::UString;

namespace {

// Serves both as the source name in error reports and as the first argument of the undo mark's
// text lookup, so changing it affects both.
constexpr const char* kSourceFile = "pal_kru";
// The type CFI_get_file_type gives for a folder; with any other type the folder part is first
// split off the path.
constexpr int kDirectoryFileType = 100;

// The shown navigator, opened when there is none; null when it cannot be.
KRUNAVNav* Navigator() {
    if (KRUNAVNav* navigator = KRUNAV__get_current_navigator()) return navigator;
    // A failed opening is reported here and becomes null, so callers need one null test and no
    // handler of their own.
    try {
        return KRUNAV_open();
    } catch (const std::exception& e) {
        ZEV::Error::Severe(e, kSourceFile, __LINE__).Report();
        return nullptr;
    }
}

// The navigator is forced to select for the program's own selection; the flag it
// had is put back (both writes undo-logged) however the expansion ends.
class ForcedSelection {
public:
    // Holds the navigator by tag and not by pointer, because the destructor runs after the
    // expansion and has to find out whether the navigator still exists.
    explicit ForcedSelection(KRUNAVNav* navigator)
        : m_navigator(navigator->Tag()), m_remembered(navigator->IsForcedToSelectNode()) {
        if (!m_remembered) navigator->SetForceToSelectNode(true);
    }
    // A tag that no longer leads to a navigator means there is no flag left to restore.
    ~ForcedSelection() {
        if (auto* navigator = ZEV::OM::TagToTypedPointer<KRUNAVNav>(m_navigator))
            navigator->SetForceToSelectNode(m_remembered);
    }
    // A copy would write the remembered flag back a second time, possibly while the other scope
    // still needs it forced.
    ForcedSelection(const ForcedSelection&) = delete;
    ForcedSelection& operator=(const ForcedSelection&) = delete;

private:
    tag_t m_navigator;
    bool m_remembered;
};

// A temporary chain of folder items, from the start folder up to the library;
// deleted from the start upwards, each detached from its parent first, however
// the expansion ends.
class TemporaryChain {
public:
    TemporaryChain() = default;
    TemporaryChain(const TemporaryChain&) = delete;
    TemporaryChain& operator=(const TemporaryChain&) = delete;
    ~TemporaryChain() {
        // The list runs from the deepest folder to the library, so for /lib/a/b the items go in
        // the order b, a, lib. Each tag is resolved afresh, and an item that has gone meanwhile is
        // skipped.
        for (tag_t tag : m_items) {
            auto* item = ZEV::OM::TagToTypedPointer<MemberViewItem>(tag);
            if (!item) continue;
            item->SetParent(nullptr);
            ZEV::OM::OM_delete_object(item);
        }
    }
    // Appends an item above the last one.
    void Add(MemberViewItem* item) {
        // Must run before the push: back() is still the folder below, which gets the new item as
        // its parent.
        if (!m_items.empty())
            if (auto* below = ZEV::OM::TagToTypedPointer<MemberViewItem>(m_items.back())) below->SetParent(item);
        m_items.push_back(item->Tag());
    }
    // The deepest folder, whose parent links lead up to the library; null for an empty chain.
    MemberViewItem* Start() const {
        return m_items.empty() ? nullptr : ZEV::OM::TagToTypedPointer<MemberViewItem>(m_items.front());
    }

private:
    std::vector<tag_t> m_items;
};

// The path without trailing separators (the root keeps its one).
std::string WithoutTrailingSeparator(std::string path) {
    while (path.size() > 1 && path.back() == CFI_DIRECTORY_SEPARATOR_CHAR) path.pop_back();
    // With / as the separator, "/lib/parts//" becomes "/lib/parts"; an empty path comes back
    // empty.
    return path;
}

// Entries of the kept copy that stay are un-hidden and shown in the current
// application; the others leave the copy. Then the tree shows the copy.
template <typename Keeps>
int NarrowSavedCopy(Keeps keeps) {
    KRUNAVNav* navigator = Navigator();
    if (!navigator) return -1;
    ReuseLibraryRootNodeEntryCollection* saved = navigator->GetSavedLibraryEntrySet();
    // The result is -1 here as well as after success, so callers cannot tell from it whether a
    // copy existed.
    if (!saved) return -1;
    const UString application = APP_ask_current_app_name();
    // Walks from the end because a removal shifts the later entries down: when entry 1 of 3 goes,
    // the old entry 2 moves to index 1, but it has been handled already and entry 0 keeps its
    // place.
    for (int i = saved->GetRootNodeEntryCount() - 1; i >= 0; --i) {
        ReuseLibraryRootNodeEntry* entry = saved->GetRootNodeEntry(i);
        if (!entry) continue;
        if (keeps(*entry)) {
            entry->SetHide(false);
            entry->AddApplicationTaskName(application);
        } else {
            saved->RemoveRootNodeEntry(i);
        }
    }
    // The argument picks the set the tree follows: true for the saved copy, false, as in
    // KRUNAV_PopLibraryEnvironment, for the entries in effect.
    navigator->HideShowRootNodesOnNavigator(true);
    return -1;
}

// Brings the child of the node's member item that matches into view in the
// member view (its page shown, selected with select).
template <typename Matches>
void ShowChild(KRUNAVNav* navigator, KRUNAVNode* node, bool select, Matches matches) {
    ZEV::OM::Object* object = node ? node->AskObject() : nullptr;
    if (!object || !ZEV::OM::OM_valid_pointer(object) || !ZEV::OM::IsSubClass<MemberViewItem>(object)) return;
    int count = 0;
    ZEV::OM::Object** children = nullptr;
    // The child array has to be released with SM_free below, so the loop is left with break and
    // never with return.
    static_cast<MemberViewItem*>(object)->AskChildren(&count, &children);
    for (int k = 0; k < count; ++k) {
        ZEV::OM::Object* child = children[k];
        if (!child || !ZEV::OM::IsSubClass<MemberViewItem>(child) || !matches(static_cast<MemberViewItem*>(child)))
            continue;
        if (MemberViewApp* view = KRUNAV_get_member_view_app(navigator)) {
            // Pages count from 1 and cover all children, also those skipped above: a match at
            // index 4 is on page 5.
            view->GoToItemPage(k + 1);
            if (select) view->SelectItem(static_cast<MemberViewItem*>(child));
        }
        // Only the first match is shown, and the search ends there even when there is no member
        // view.
        break;
    }
    SM_free(children);
}

}  // namespace

void KRUNAV_PushLibraryEnvironment() {
    KRUNAVNav* navigator = Navigator();
    if (!navigator) return;
    const UString name =
        ZEV::System::L10N::Localize(kSourceFile, "HiddenReuseNavigatorNodes", "Switch Reuse Library", "Reuse library");
    auto* session = dynamic_cast<ZEV::VQOpen::JournalledSession*>(JA_ask_journalled_interface("VQOpen.Session"));
    // A missing session, one of another type and a mark id of 0 all end in the same error. The
    // mark comes first, so the changes that follow fall under it.
    if (!session || session->SetUndoMark(0, name.c_str()) == 0)
        ERROR_internal(kSourceFile, __LINE__, "Cannot set undo mark");
    // Without a set in effect, a copy saved earlier stays as it was.
    if (ReuseLibraryRootNodeEntryCollection* inEffect = navigator->GetLibraryEntrySet())
        navigator->SetSavedLibraryEntrySet(*inEffect);
    if (ZEV::UITools::TreeListState* state = navigator->GetNavigatorTreeListState(); state && navigator->AskTree())
        state->RecordTreeState(navigator->AskTree());
}

// The -1 switches the data type test off, so the category alone decides.
int KRUNAV_ShowLibrary(int category) { return KRUNAV_ShowLibrary(category, -1); }

int KRUNAV_ShowLibrary(int category, int dataType) {
    return NarrowSavedCopy([&](const ReuseLibraryRootNodeEntry& entry) {
        // Only negative data types mean "any": 0 is a real filter and keeps just the entries whose
        // type is 0.
        return entry.GetCategoryType() == category && (dataType < 0 || entry.GetLibraryDataType() == dataType);
    });
}

int KRUNAV_ShowLibrary(int category, int matchBy, const std::vector<UString>& keys) {
    // Every entry stays here, whatever its category or the keys, but each is still un-hidden and
    // gets the current application.
    if (matchBy != 0 && matchBy != 1) return NarrowSavedCopy([](const ReuseLibraryRootNodeEntry&) { return true; });
    // The texts compared exactly, letter case included.
    return NarrowSavedCopy([&](const ReuseLibraryRootNodeEntry& entry) {
        const UString& text = matchBy == 0 ? entry.GetLibraryName() : entry.GetLibraryPath();
        // Both tests must hold, so an empty key list matches nothing and empties the saved copy.
        return entry.GetCategoryType() == category && std::find(keys.begin(), keys.end(), text) != keys.end();
    });
}

void KRUNAV_PopLibraryEnvironment() {
    KRUNAVNav* navigator = Navigator();
    if (!navigator) return;
    // An empty set in effect leaves the root nodes as they are; the tree state below is still
    // applied.
    if (const ReuseLibraryRootNodeEntryCollection* inEffect = navigator->GetLibraryEntrySet();
        inEffect && inEffect->GetRootNodeEntryCount() > 0) {
        // The root nodes have to be back before the tree state is applied, since the state was
        // recorded with them in the tree.
        navigator->HideShowRootNodesOnNavigator(false);
        navigator->ReorderLibraryRootNodes();
    }
    ZEV::UITools::TreeListState* state = navigator->GetNavigatorTreeListState();
    if (!state || !navigator->AskTree()) return;
    // Lives to the end of the function, so the flag is forced during the whole of ApplyTreeState.
    ForcedSelection forced(navigator);
    state->ApplyTreeState(navigator->AskTree());
}

int KRUNAV_AddAndShowLibrary(int category, const std::vector<UString>& names, const std::vector<UString>& paths) {
    KRUNAVNav* navigator = Navigator();
    if (!navigator) return -1;
    ReuseLibraryRootNodeEntryCollection* inEffect = navigator->GetLibraryEntrySet();
    if (!inEffect) return -1;
    // What is in effect now comes back afterwards: the kept copy may have been
    // narrowed meanwhile, and whatever is in effect is what the root-entry file
    // gets when it is next written.
    const ReuseLibraryRootNodeEntryCollection before(*inEffect);
    // With the set emptied, the duplicate test below sees only entries added by this call, so a
    // library the user already has still gets its node.
    inEffect->Empty();
    const std::vector<UString> applications{APP_ask_current_app_name()};
    const int runEnvironment = RTENV_ask_kvmanager_active() ? 2 : 1;
    // Names and paths pair up by index, and the surplus of the longer list is ignored: 3 names
    // with 2 paths give 2 pairs.
    const std::size_t count = std::min(names.size(), paths.size());
    for (std::size_t i = 0; i < count; ++i) {
        if (names[i].empty() || paths[i].empty()) continue;
        UString message;
        // The run environment, the origin 2 and the icon "library" are the values given to the new
        // entry below; change them in both places, or repeated pairs may no longer be recognised.
        if (KRUNAV_is_same_library(inEffect, paths[i], names[i], category, applications, runEnvironment, 2, "library",
                                   false, false, UString(), &message))
            continue;
        ReuseLibraryRootNodeEntry entry;
        entry.SetLibraryName(names[i]);
        entry.SetLibraryPath(paths[i]);
        entry.SetLibraryIcon(UString("library"));
        entry.SetCategoryType(category);
        entry.SetRunEnvironment(runEnvironment);
        entry.SetLibraryOrigin(2);
        for (const UString& application : applications) entry.AddApplicationTaskName(application);
        entry.SetHide(false);
        inEffect->SetDialogDataType(-1);
        inEffect->AddRootNodeEntry(entry);
    }
    // The set in effect now holds just the new entries, and these are what the tree is made to
    // follow.
    navigator->HideShowRootNodesOnNavigator(false);
    if (ZEV::ToolingUI::KRUNAVNavRules* rules = navigator->AskRules()) rules->RefreshNavigator(navigator);
    // Has to come last: the hide/show call and the refresh above must still see the new entries.
    navigator->SetLibraryEntrySet(before);
    return -1;
}

int KRUNAV_ExpandLibrary(UString /*libraryName*/, UString /*libraryPath*/, const MemberViewItem* item, int mode) {
    KRUNAVNav* navigator = Navigator();
    if (!navigator) return -1;
    // The navigator takes a non-const item, hence the cast. The resulting node is not needed, as
    // nothing is brought into view in the member view.
    navigator->ExpandTreeByRule(const_cast<MemberViewItem*>(item), mode);
    return -1;
}

void KRUNAV_ExpandNativeLibrary(UString libraryPath, UString filePath, bool select, int mode) {
    if (RTENV_ask_kvmanager_active() || libraryPath.empty() || filePath.empty()) return;
    KRUNAVNav* navigator = Navigator();
    if (!navigator) return;
    const std::string file = filePath.str();
    int fileType = 0;
    if (CFI_get_file_type(file.c_str(), &fileType) != 0) return;
    // A folder is its own starting point; for a file, the split below replaces this with the
    // folder that holds it.
    std::string start = file;
    if (fileType != kDirectoryFileType) {
        std::string name;
        if (CFI_split_filespec(file.c_str(), &start, &name) != 0) return;
    }
    const std::string library = WithoutTrailingSeparator(libraryPath.str());

    // Filled from the deepest folder upwards: library /lib and file /lib/a/b/x give /lib/a/b,
    // /lib/a and /lib. TemporaryChain expects this order.
    std::vector<std::string> folders;
    bool found = false;
    for (std::string folder = WithoutTrailingSeparator(start); !folder.empty();) {
        if (CFI_ask_directory_exist(folder.c_str()) != 0) break;
        folders.push_back(folder);
        // The comparison is textual, so a library path spelled differently from the file's own
        // path is not found.
        if (folder == library) {
            found = true;
            break;
        }
        const std::size_t cut = folder.find_last_of(CFI_DIRECTORY_SEPARATOR_CHAR);
        // A folder directly under the root has its last separator at index 0; stopping there keeps
        // the path from being cut to nothing.
        if (cut == std::string::npos || cut == 0) break;
        // In "/lib/a/b" the last separator is at index 6, which leaves "/lib/a" for the next
        // round.
        folder.resize(cut);
    }
    // No temporary item has been made up to here, so a file outside the library leaves nothing to
    // tidy up.
    if (!found) return;

    // Declared before the forced selection and therefore destroyed after it: the flag is restored
    // first, then the items are deleted. Both outlive the expansion and the search for the child.
    TemporaryChain chain;
    for (const std::string& folder : folders) {
        MemberViewFolderItem* item = ZEV::ToolingUI::MemberViewFolderItemFactory::Create(NULL_TAG);
        item->SetPathId(UString(folder));
        item->SetRuleType(KRUNAV_ROOT_NODE_FOLDER);
        chain.Add(item);
    }
    ForcedSelection forced(navigator);
    KRUNAVNode* node = navigator->ExpandTreeByRule(chain.Start(), mode);
    // Children are matched by their path id against the path exactly as the caller passed it. For
    // a folder, the expansion alone is enough.
    if (node && fileType != kDirectoryFileType)
        ShowChild(navigator, node, select, [&](MemberViewItem* child) { return child->GetPathId() == filePath; });
}

void KRUNAV_ExpandClassificationLibrary(UString rootClassId, UString classId, UString /*objectId*/, bool /*select*/,
                                        int /*mode*/) {
    // An incomplete request, or one outside managed mode, ends silently; only one that passes
    // every check gets the message.
    if (!RTENV_ask_kvmanager_active() || rootClassId.empty() || classId.empty() ||
        !ZEV::DataManagement::Services::ServiceFactory::GetClassificationService())
        return;
    ERROR_lprintf("Reuse Library: classification class %s not shown: no classification library on this host\n",
                  classId.c_str());
}

void KRUNAV_SetMemberSelectViewType(int viewType) {
    // Tested before the navigator is asked for, so a bad value does not open one.
    if (viewType < 1 || viewType > 5) return;
    KRUNAVNav* navigator = Navigator();
    if (!navigator) return;
    if (MemberViewApp* view = KRUNAV_get_member_view_app(navigator)) view->SetViewType(viewType);
}

bool KRUNAV_ask_root_entry_applications(ReuseLibraryRootNodeEntryCollection* entries, int category, UString name,
                                        std::vector<int>& applicationIds) {
    if (!entries) return false;
    const ReuseLibraryRootNodeEntry* entry = nullptr;
    // The name alone decides here; the category matters only when no entry has the name.
    for (int i = 0; i < entries->GetRootNodeEntryCount() && !entry; ++i)
        if (const ReuseLibraryRootNodeEntry* e = entries->GetRootNodeEntry(i); e && e->GetLibraryName() == name)
            entry = e;
    if (entry) {
        // A hidden entry of that name ends the search with false and does not fall back to the
        // category.
        if (entry->IsHide()) return false;
    } else {
        const std::vector<ReuseLibraryRootNodeEntry*> ofCategory = entries->GetRootNodeEntryByCategory(category, false);
        if (ofCategory.empty()) return false;
        entry = ofCategory.front();
    }
    for (const UString& application : entry->GetApplicationTaskNames()) {
        const int id = KRUNAV_ask_application_id_from_name(application);
        // Ids are appended: what the caller's vector already holds stays in front.
        if (id >= 0) applicationIds.push_back(id);
    }
    // True means an entry was found, even if none of its applications gave an id.
    return true;
}

int KRUNAV_copy_entities_to_array(const std::vector<ZEV::OM::Object*>& entities, ZEV::OM::Object*** array) {
    const int count = static_cast<int>(entities.size());
    // With a null array the caller only learns the count, and nothing is allocated.
    if (!array) return count;
    *array = nullptr;
    if (count == 0) return 0;
    *array = static_cast<ZEV::OM::Object**>(SM_alloc(sizeof(ZEV::OM::Object*) * entities.size()));
    // Copies the pointers only; freeing the array does not touch the entities.
    std::copy(entities.begin(), entities.end(), *array);
    return count;
}

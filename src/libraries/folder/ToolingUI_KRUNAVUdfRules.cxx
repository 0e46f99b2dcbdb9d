/*
 * Lists the libraries of user-defined features for the navigator tree and inserts a dropped UDF
 * part. The navigator's root entries decide whether there is a root and which libraries hang under
 * it. Root and library items are registered under their name or path, so a later pass finds them
 * again instead of making new ones. Below a library the children come from index data or from the
 * directory on disk, and are kept on the parent item. The drop function does not use the tree: it
 * works from the drag record, finds the feature or template, and hands name, file and help URL to
 * the modelling interface.
 */
#include "libraries/folder/ToolingUI_KRUNAVUdfRules.hxx"

#include "libraries/folder/ToolingUI_KRUNAVUdfNode.hxx"
#include "libraries/folder/ToolingUI_KRUNAVUdfRootNode.hxx"
#include "libraries/folder/ToolingUI_MemberViewUdfItem.hxx"
#include "memberview/ToolingUI_MemberViewApp.hxx"
#include "memberview/ToolingUI_MemberViewFolderItem.hxx"
#include "memberview/krunav_dragdrop.hxx"
#include "memberview/pal_kru.hxx"
#include "memberview/pal_kru_library.hxx"
#include "navigator/ToolingUI_KRUNAVModuleRoot.hxx"
#include "navigator/ToolingUI_KRUNAVNav.hxx"
#include "navigator/ToolingUI_KRUNAVNavBase.hxx"
#include "navigator/krunav_types.hxx"
#include "search/ToolingUI_IndexSearchService.hxx"

#include <kvhost/core/error.hxx>
#include <kvhost/core/l10n.hxx>
#include <kvhost/core/session.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/files/cfi.hxx>
#include <kvhost/model/assembly.hxx>
#include <kvhost/model/modeling.hxx>
#include <kvhost/model/udf.hxx>
#include <kvhost/reuse/kruutils.hxx>
#include <kvhost/reuse/rootentries.hxx>
#include <kvhost/ui/menubar.hxx>
#include <kvhost/ui/treelist.hxx>
#include <kvhost/ui/working.hxx>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

using ZEV::OM::Object;
using ZEV::ToolingUI::MemberViewItem;

constexpr const char* kSourceFile = "ToolingUI_KRUNAVUdfRules";
constexpr const char* kRootEntryName = "UDF Library";
constexpr int kUdfCategory = KRUNAV_CATEGORY_UDF;
constexpr int kUdfRuleType = KRUNAV_ROOT_NODE_UDF;
constexpr int kInsertButton = 33794;
constexpr int kInsertUnavailable = 670532;
constexpr int kPartMissing = kvhost::udf::kInsertFailed;   // also the failed insert's status
constexpr int kIndexStateImage = 1000;
// "DB_PART_DESC" texts are read into this many bytes.
constexpr std::size_t kPartDescriptionBytes = 397;

// Gives null for an object of another class; the callers use that as their type test.
MemberViewItem* ItemOf(Object* object) {
    return ZEV::OM::IsSubClass<MemberViewItem>(object) ? static_cast<MemberViewItem*>(object) : nullptr;
}

// Either pointer may be null. Called first, it leaves a caller with zero and null on each early
// return.
void Clear(int* count, Object*** array) {
    if (count) *count = 0;
    if (array) *array = nullptr;
}

// Each call makes an array of its own, so two calls with the same objects give two arrays that are
// freed separately. The count pointer may be null.
void HandOut(const std::vector<Object*>& objects, int* count, Object*** array) {
    const int n = KRUNAV_copy_entities_to_array(objects, array);
    if (count) *count = n;
}

// True only while the manager is active and the item is not under a native root. A native item is
// read from the file system even with the manager running.
bool Managed(MemberViewItem* item) { return RTENV_ask_kvmanager_active() && !item->IsRootNativeItem(); }

// With "/" as the separator, "/lib/ribs/" is cut to "/lib/ribs" and gives "ribs". A path without a
// separator comes back whole, and a lone "/" gives an empty string, since the loop leaves the last
// character in place.
std::string LastComponent(std::string_view path) {
    while (path.size() > 1 && path.back() == CFI_DIRECTORY_SEPARATOR_CHAR) path.remove_suffix(1);
    const std::size_t at = path.rfind(CFI_DIRECTORY_SEPARATOR_CHAR);
    return std::string(at == std::string_view::npos ? path : path.substr(at + 1));
}

// The translated name is what the root item shows, and also its path id and its key in the root
// node service. RootEntry compares library names with the untranslated constant instead.
ZEV::UString RootName() {
    return ZEV::System::L10N::Localize(kSourceFile, "VQUDFLibraryRootName", kRootEntryName,
                                       "Reuse Library->UDF Node Name");
}

// A null or no longer valid navigator gives null, which the callers treat as having no entries.
ZEV::Tooling::ReuseLibraryRootNodeEntryCollection* EntriesOf(ZEV::ToolingUI::KRUNAVNavBase* navigator) {
    return navigator && ZEV::OM::OM_valid_pointer(navigator) ? navigator->GetLibraryEntrySet() : nullptr;
}

// The entry whose applications the root node takes: the one named "UDF Library",
// else the first shown UDF library. Null when there is none, or when the named one
// is hidden (it hides the whole root).
ZEV::Tooling::ReuseLibraryRootNodeEntry* RootEntry(ZEV::Tooling::ReuseLibraryRootNodeEntryCollection* collection) {
    if (!collection) return nullptr;
    const std::vector<ZEV::Tooling::ReuseLibraryRootNodeEntry*> entries =
        collection->GetRootNodeEntryByCategory(kUdfCategory, false);
    // The comparison ignores case. The first match returns either way, so a hidden one ends the
    // search and the loop below is not reached.
    for (ZEV::Tooling::ReuseLibraryRootNodeEntry* e : entries)
        if (e && STR_compare_i(e->GetLibraryName().c_str(), kRootEntryName) == 0) return e->IsHide() ? nullptr : e;
    // Reached only when no entry bears the name: with "Ribs" hidden and "Bosses" shown, the result
    // is "Bosses".
    for (ZEV::Tooling::ReuseLibraryRootNodeEntry* e : entries)
        if (e && !e->IsHide()) return e;
    return nullptr;
}

// ---- the host's user-defined-template and modelling interfaces --------------------------

namespace UserDefinedTemplate_Utilities {

constexpr const char* kWho = "UserDefinedTemplate_Utilities";

// Asked for again at each use rather than kept, and may be null; the wrappers below test it
// through Check.
ZEV::Features::IUserDefinedTemplateUtils* Templates() {
    return ZEV::System::LibraryCallbackRegistrant::GetInterface<ZEV::Features::IUserDefinedTemplateUtils>(
        kvhost::udf::kTemplateLibrary, kvhost::udf::kTemplateInterfaceType);
}
// There are no wrappers for this one: the caller must test the result for null.
ZEV::Modeling::IModelingUtils* Modeling() {
    return ZEV::System::LibraryCallbackRegistrant::GetInterface<ZEV::Modeling::IModelingUtils>(
        kvhost::udf::kModelingLibrary, kvhost::udf::kModelingInterfaceType);
}

// A broken call is an assertion of the host's checking levels above 0.
bool Check(bool holds, const char* condition) {
    // The result is passed through so that a wrapper can put Check in front of "&&" and reach the
    // interface only when the condition holds. At level 0 a failure is silent and the wrapper just
    // returns its empty value. The line reported is this one, so the condition text tells the
    // cases apart.
    if (!holds && ERROR_ask_checking_level() > 0) ERROR_assertion_failed(kWho, __LINE__, condition);
    return holds;
}

// A missing interface gives the same answer as a lookup that is switched off.
bool IsTemplateLookupEnabled() {
    auto* interf = Templates();
    return Check(interf != nullptr, "interf != NULL") && interf->IsTemplateLookupEnabled();
}
bool IsUdfCheckSkipped() {
    auto* interf = Templates();
    return Check(interf != nullptr, "interf != NULL") && interf->IsUdfCheckSkipped();
}
// Without the interface the output tags are not touched, so the caller has to set them to NULL_TAG
// beforehand.
bool FindTemplate(const char* file, bool native, tag_t* part, tag_t* templateObject) {
    auto* interf = Templates();
    return Check(interf != nullptr, "interf != NULL") && interf->FindTemplate(file, native, part, templateObject);
}
ZEV::UString AskTemplateName(tag_t templateObject) {
    auto* interf = Templates();
    if (!Check(interf != nullptr && templateObject != NULL_TAG, "interf != NULL && templateObject != NULL"))
        return {};
    return interf->AskTemplateName(templateObject);
}
// NULL_TAG stands both for a failed check and for a template without a definition; the drop then
// inserts a template instead of a UDF.
tag_t AskUdfDefinition(tag_t userDefinedTemplate) {
    auto* interf = Templates();
    if (!Check(interf != nullptr && userDefinedTemplate != NULL_TAG, "interf != NULL && userDefinedTemplate != NULL"))
        return NULL_TAG;
    return interf->AskUdfDefinition(userDefinedTemplate);
}
ZEV::UString AskHelpUrl(tag_t definitionTag) {
    auto* interf = Templates();
    if (!Check(interf != nullptr && definitionTag != NULL_TAG, "interf != NULL && definitionTag != NULL_TAG"))
        return {};
    return interf->AskHelpUrl(definitionTag);
}

}  // namespace UserDefinedTemplate_Utilities

// ---- the help URL of a user-defined feature ----------------------------------------------

// The URL of the part's entry in a UDF information file; empty when it has none.
std::string UrlFromInfoFile(const std::string& file, const std::string& partName) {
    // An unset file name is normal and is not logged.
    if (file.empty()) return {};
    if (CFI_ask_file_exist(file.c_str()) != 0) {
        ERROR_lprintf(" UDF information file %s is not there.\n", file.c_str());
        return {};
    }
    char name[kvhost::udf::kInfoFieldSize], description[kvhost::udf::kInfoFieldSize], url[kvhost::udf::kInfoFieldSize];
    // Only result 0 yields a URL. The other results come back as an empty string, which sends
    // UdfHelpUrl on to its next file; a missing entry (1) is silent, while an unreadable file or
    // one over the limits is logged.
    switch (UDFS_findUDFInfoFrmDBFileByPrtName(file.c_str(), partName.c_str(), name, description, url)) {
    case 0:
        // strnlen keeps the read inside the buffer even if no terminator was written.
        return std::string(url, strnlen(url, sizeof url));
    case 1:
        return {};
    case 3:
        ERROR_lprintf(" UDF information file %s is too long, or its entry of %s does not fit: not read.\n",
                      file.c_str(), partName.c_str());
        return {};
    default:
        ERROR_lprintf(" UDF information file %s cannot be read.\n", file.c_str());
        return {};
    }
}

// A managed part carries the URL in its own description. For other parts up to three information
// files are tried, and the first one with a URL wins: the configured database file,
// "library_dir.txt" in the library directory, then "library_dir.txt" beside the part. An empty
// result means that there is no help, not that the insert fails.
std::string UdfHelpUrl(tag_t part, const std::string& file, bool native) {
    UDFS_enter_function();
    if (RTENV_ask_kvmanager_active() && !native) {
        char description[kPartDescriptionBytes];
        const int r = ATTR_ask_string_attribute(part, "DB_PART_DESC", description, sizeof description);
        // Result 2 means that the text did not fit. With 397 bytes, terminator included, at most
        // 396 bytes of text can be read; a cut text could hold half a URL, so none is taken.
        if (r == 2) {
            ERROR_lprintf(" DB_PART_DESC of %s is longer than %zu bytes: no help URL taken from it.\n", file.c_str(),
                          kPartDescriptionBytes - 1);
            return {};
        }
        if (r != 0) return {};
        const std::string text(description);
        // The search is case-sensitive and takes everything after the mark: in "Rib URL:rib.htm"
        // the mark is found at 4, so the text from 8 on, "rib.htm", is returned.
        const std::size_t at = text.find("URL:");
        return at == std::string::npos ? std::string() : text.substr(at + 4);
    }
    std::string directory, name;
    CFI_split_filespec(file.c_str(), &directory, &name);
    // The information files are searched by the bare part name, without directory or extension.
    const std::string partName = CFI_remove_extension(name.c_str(), CFI_TYPE_PART);
    std::string databaseFile, libraryDirectory;
    UDFS_get_config(&databaseFile, &libraryDirectory);
    std::string url = UrlFromInfoFile(databaseFile, partName);
    std::string candidate;
    // Tried only while no URL has been found; a path that cannot be merged skips the file.
    if (url.empty() && !libraryDirectory.empty() &&
        CFI_merge_filespec(libraryDirectory.c_str(), "library_dir.txt", -1, &candidate) == 0)
        url = UrlFromInfoFile(candidate, partName);
    // For a part lying directly in the library directory this would be the file just read, so
    // equal directories are skipped. The comparison ignores case.
    if (url.empty() && !directory.empty() && STR_compare_i(directory.c_str(), libraryDirectory.c_str()) != 0 &&
        CFI_merge_filespec(directory.c_str(), "library_dir.txt", -1, &candidate) == 0)
        url = UrlFromInfoFile(candidate, partName);
    return url;
}

}  // namespace

namespace ZEV::ToolingUI {

// ---- the rules ------------------------------------------------------------------------------

bool KRUNAVUdfRules::CanApplyRule(Object* object, KRUNAVNode*) {
    MemberViewItem* item = ItemOf(object);
    // The root, library, folder and UDF items made in this file are all given this rule type. An
    // item created without it would not be accepted here.
    return item && item->GetRuleType() == kUdfRuleType;
}

KRUNAVNode* KRUNAVUdfRules::AskRootNode(KRUNAVNav* navigator, Object*) {
    return KRUNAV__ask_root_node_of_class<KRUNAVUdfRootNode>(navigator);
}

KRUNAVNode* KRUNAVUdfRules::CreateObjectNode(Object* object, int) {
    if (!ZEV::OM::IsSubClass<MemberViewFolderItem>(object)) return nullptr;
    return KRUNAVUdfNodeFactory::Object(ZEV::OM::OM_ask_object_tag(object));
}

// With an object the node is made for it as it stands. Without one the root item is looked up by
// name, and either emptied or created.
KRUNAVNode* KRUNAVUdfRules::CreateRootNode(Object* object, int, ZEV::OM::Set*) {
    KRUNAVNavBase* navigator = GetNavigator();
    ZEV::Tooling::ReuseLibraryRootNodeEntry* entry = RootEntry(EntriesOf(navigator));
    // Tested before any item is touched, so a missing or hidden library leaves neither a new root
    // item nor an emptied one.
    if (!entry) return nullptr;
    if (!object) {
        ZEV::UString name = RootName();
        MemberViewItem* root = KRUNAV_RootNodeService_GetRootNodeItem(name);
        if (root) {
            // The libraries are read again: whatever the member view shows of them goes first.
            if (MemberViewApp* view = KRUNAV_get_member_view_app(navigator)) view->Clear();
            // Without its old children the root has to be listed again, which picks up changed
            // entries.
            root->DeleteAllChildrenItems();
        } else {
            // The same name serves as path id and as the key given to the service. They must
            // agree, or the lookup above would miss the item next time and a second root would be
            // made.
            MemberViewFolderItem* folder = MemberViewFolderItemFactory::Create(NULL_TAG);
            folder->SetDescriptiveName(name);
            folder->SetPathId(name);
            folder->SetRuleType(kUdfRuleType);
            folder->SetIsRootItem(true);
            folder->AddStatusFlag(MemberViewItem::LibraryRootItem);
            KRUNAV_RootNodeService_AddRootNodeItem(name, folder);
            root = folder;
        }
        object = root;
    }
    KRUNAVUdfRootNode* node = KRUNAVUdfRootNodeFactory::Object(ZEV::OM::OM_ask_object_tag(object));
    if (!node) return nullptr;
    // The applications come from the one entry that RootEntry chose, not from all the libraries
    // under the root.
    for (const ZEV::UString& task : entry->GetApplicationTaskNames())
        node->AddApplication(KRUNAV_ask_application_id_from_name(task));
    return node;
}

void KRUNAVUdfRules::CreateRootNodes(int option, ZEV::OM::Set* rootNodes) {
    // The setting defaults to off, so without it no root appears.
    if (!rootNodes || !KRU_ask_bool_default("KRU_DISPLAY_UDF_LIB", false)) return;
    {
        // The inner block ends the iterator before the insertion below changes the set.
        ZEV::OM::SetIterator it(rootNodes);
        while (Object* o = it.Next())
            if (KRUNAV__is_udf_root_node(o, nullptr)) return;
    }
    if (KRUNAVNode* node = CreateRootNode(nullptr, option, rootNodes)) ZEV::OM::OM_insert_into_set(rootNodes, node);
}

// Answers without building items: it reads the directory only up to the first sub-folder. Files do
// not count, so a folder holding nothing but UDF parts has no children in the tree.
bool KRUNAVUdfRules::HasChildren(Object* object, ZEV::NAV_node*, unsigned char) {
    MemberViewItem* item = ItemOf(object);
    if (!item) return false;
    // Not checked against the entries: the root counts as having children even if none of its
    // libraries is shown.
    if (KRUNAV_is_root_level_node(item)) return true;
    if (Managed(item)) return false;   // the host has no navigator service to ask
    const std::string path = item->GetPathId().GetLocaleText();
    if (path.empty() || !CFI_is_directory(path.c_str())) return false;
    // The case setting is not local to this function. It is saved, switched off for the listing
    // and put back at the end, so no return may be added in between.
    const bool caseProcessing = CFI_ask_case_processing();
    CFI_set_case_processing(false);
    CFI_directory_p handle = nullptr;
    bool found = false;
    if (CFI_open_directory(path.c_str(), CFI_LIST_WITH_KIND | CFI_LIST_WITH_DETAILS, &handle) != 0 || !handle) {
        ERROR_lprintf(" Failed to open directory: %s.\n", path.c_str());
    } else {
        CFI_directory_entry_s entry;
        while (!found && CFI_read_directory(handle, &entry)) {
            // An entry may come without its full path, which is then put together from the folder
            // and the name.
            const std::string full = entry.path.empty() ? path + CFI_DIRECTORY_SEPARATOR + entry.name : entry.path;
            // Paths over either limit, bytes or characters, are passed over; a folder whose
            // sub-folders are all too long reports none.
            if (full.size() > CFI_MAX_PATH_BYTES || kvhost::utf8::Length(full) > CFI_MAX_PATH_CHARS) continue;
            found = entry.isDirectory;
        }
    }
    // Also reached when opening failed, so that both ways end by restoring the case setting.
    CFI_close_directory(handle);
    CFI_set_case_processing(caseProcessing);
    return found;
}

// Builds two lists: the folders, which go to the caller for the tree, and all the children, which
// are stored on the item. For a directory with 2 sub-folders and 3 part files the caller gets 2
// and the item gets 5. The source is chosen in order: root entries, index data, managed folder
// (nothing is listed), then the native directory.
void KRUNAVUdfRules::AskChildEntities(Object* object, ZEV::NAV_node* node, unsigned char, int* count,
                                      Object*** entities) {
    Clear(count, entities);
    MemberViewItem* item = ItemOf(object);
    // Children that are already cached answer the call, and nothing is read.
    if (!item || KRUNAV__answer_cached_children(item, count, entities)) return;

    int folderCount = 0, allCount = 0;
    Object** folders = nullptr;
    Object** all = nullptr;
    if (KRUNAV_is_root_level_node(item)) {
        std::vector<Object*> libraries;
        ZEV::Tooling::ReuseLibraryRootNodeEntryCollection* collection = EntriesOf(GetNavigator());
        const std::vector<ZEV::Tooling::ReuseLibraryRootNodeEntry*> entries =
            collection ? collection->GetRootNodeEntryByCategory(kUdfCategory, false)
                       : std::vector<ZEV::Tooling::ReuseLibraryRootNodeEntry*>();
        for (ZEV::Tooling::ReuseLibraryRootNodeEntry* entry : entries) {
            if (!entry || entry->IsHide()) continue;
            // The expanded path is both the library's path id and its key in the service, so the
            // lookup must use it rather than the raw entry path.
            ZEV::UString path = KRU_expand_library_path(entry->GetLibraryPath());
            MemberViewItem* library = KRUNAV_RootNodeService_GetRootNodeItem(path);
            // A library that is already registered is taken as it is: name and flags are not read
            // from the entry again, only its parent is set below.
            if (!library) {
                MemberViewFolderItem* folder = MemberViewFolderItemFactory::Create(NULL_TAG);
                folder->SetDescriptiveName(entry->GetLibraryName());
                folder->SetPathId(path);
                folder->SetRuleType(kUdfRuleType);
                // Must come before the next test, which reads the flag to keep native libraries
                // from getting a database object.
                if (entry->GetRunEnvironment() & KRUNAV_RUN_ENVIRONMENT_NATIVE)
                    folder->AddStatusFlag(MemberViewItem::NativeItem);
                if (RTENV_ask_kvmanager_active() && !folder->HasStatusFlag(MemberViewItem::NativeItem)) {
                    folder->SetDorvexUid(KRU_AskUidOfFolderPath(path).c_str());
                    // The uid is resolved only when the item has no database object yet.
                    if (!folder->GetDatabaseObjectPtr()) folder->SetDatabaseObjectFromUid(folder->GetDorvexUid());
                }
                KRUNAV_RootNodeService_AddRootNodeItem(path, folder);
                // The value 2 marks a library built by index data. The branch below and the node's
                // UpdateIcon both test for exactly this value.
                folder->SetMemberViewItemFlag(entry->GetBuildByIndexData() ? 2 : 0);
                folder->AddStatusFlag(MemberViewItem::LibraryRootItem);
                library = folder;
            }
            // UpdateIcon recognises a library by its parent being the root item, so the link is
            // set for reused items too.
            library->SetParent(item);
            libraries.push_back(library);
        }
        // At this level all children are folders, so both lists hold the same objects. They still
        // need separate arrays: one is freed below while the other goes to the caller.
        HandOut(libraries, &folderCount, &folders);
        HandOut(libraries, &allCount, &all);
    } else if (item->GetMemberViewItemFlag() == 2) {
        KRUNAV_ask_index_object_children(item, node, &folderCount, &folders, &allCount, &all);
    } else if (Managed(item)) {
        // Server folders are listed by the host's navigator service, which this host lacks.
        ERROR_lprintf(" Listing of %s: the host has no product-data-management service.\n", item->GetPathId().c_str());
    } else {
        KRUNAV__ask_native_udf_children(item, &folderCount, &folders, &allCount, &all);
    }
    item->SetChildren(allCount, all);
    SM_free(all);
    if (count) *count = folderCount;
    // The folder array passes to the caller. If the caller did not ask for it, nobody else would
    // own it, so it is freed here.
    if (entities)
        *entities = folders;
    else
        SM_free(folders);
}

// Lists one level only; a sub-folder's own children are read when that folder is asked for. An
// item without a path gives empty lists.
void KRUNAV__ask_native_udf_children(MemberViewItem* item, int* folderCount, Object*** folders, int* allCount,
                                     Object*** all) {
    Clear(folderCount, folders);
    Clear(allCount, all);
    if (!item) return;
    const std::string directory = item->GetPathId().GetLocaleText();
    if (directory.empty()) return;
    KRUNAV_folder_entries_s entries;
    const std::vector<std::string> ancestors = KRUNAV__ask_folder_real_paths(item);
    KRUNAV__list_folder_entries(directory.c_str(), &entries, &ancestors);

    std::vector<Object*> folderItems, allItems;
    // Sub-folders go into both lists and come before the files, which fixes the order of the
    // item's children.
    for (const std::string& path : entries.subFolders) {
        MemberViewFolderItem* child = MemberViewFolderItemFactory::Create(NULL_TAG);
        child->SetDescriptiveName(ZEV::UString::FromLocale(LastComponent(path).c_str()));
        child->SetPathId(ZEV::UString::FromLocale(path.c_str()));
        child->SetRuleType(kUdfRuleType);
        child->SetParent(item);
        folderItems.push_back(child);
        allItems.push_back(child);
    }
    for (const std::string& path : entries.files) {
        int type = CFI_TYPE_UNKNOWN;
        // The file type decides, and a file whose type cannot be found is passed over without a
        // message. Whether the part really holds a user-defined feature is not asked here; that
        // comes out at the drop.
        if (CFI_get_file_type(path.c_str(), &type) != 0 || type != CFI_TYPE_PART) continue;
        std::string dir, file;
        if (CFI_split_filespec(path.c_str(), &dir, &file) != 0) continue;
        MemberViewUdfItem* udf = MemberViewUdfItemFactory::Create(NULL_TAG);
        udf->SetDescriptiveName(ZEV::UString::FromLocale(CFI_remove_extension(file.c_str(), CFI_TYPE_PART).c_str()));
        udf->SetPathId(ZEV::UString::FromLocale(path.c_str()));
        udf->SetRuleType(kUdfRuleType);
        udf->SetPartType(KRUNAV_FILE_TYPE_UDF);
        udf->SetParent(item);
        // The companion file is looked for beside the part, under the same base name with the KRX
        // extension, and is set only if it exists.
        std::string krx;
        if (CFI_add_extension(CFI_remove_extension(path.c_str(), CFI_TYPE_PART).c_str(), CFI_TYPE_KRX, &krx) == 0 &&
            CFI_ask_file_exist(krx.c_str()) == 0)
            udf->SetKrxFile(ZEV::UString::FromLocale(krx.c_str()));
        allItems.push_back(udf);
    }
    HandOut(folderItems, folderCount, folders);
    HandOut(allItems, allCount, all);
}

bool KRUNAV__is_udf_root_node(Object* member, void*) { return ZEV::OM::IsSubClass<KRUNAVUdfRootNode>(member); }

// ---- nodes ------------------------------------------------------------------------------------

void KRUNAVUdfNode::UpdateIcon() {
    TL_tree_list* tree = GetTree();
    TL_item_s* item = GetItem();
    if (!tree || !item) return;
    const char* icon = TL_ask_item_state(tree, item, TL_state_expanded) ? "folder" : "folder_closed";
    TL_set_item_icons(tree, item, icon, icon);
    MemberViewItem* member = ItemOf(AskObject());
    // Only libraries directly under the root go on from here; deeper folders keep their state
    // image untouched.
    if (!member || !KRUNAV_is_root_level_node(member->GetParent())) return;
    if (member->GetMemberViewItemFlag() == 2) {
        TL_set_item_state(tree, item, TL_state_image, kIndexStateImage);
    } else {
        // For a library any flag other than 2 is put back to 0, and a state image left from
        // earlier is removed. The image is written only when there is one to clear.
        if (member->GetMemberViewItemFlag() != 0) member->SetMemberViewItemFlag(0);
        if (TL_ask_item_state(tree, item, TL_state_image) != 0) TL_set_item_state(tree, item, TL_state_image, 0);
    }
}

void KRUNAVUdfRootNode::UpdateIcon() {
    TL_tree_list* tree = GetTree();
    TL_item_s* item = GetItem();
    if (tree && item) TL_set_item_icons(tree, item, "library", "library");
}

}  // namespace ZEV::ToolingUI

using namespace ZEV::ToolingUI;

// Refusals come first, then the lookup in the part, then the insert. Tag and position arguments
// are not used: name, file and help URL are what the modelling interface is given.
bool KRUNAV_udf_part_drop(KRUNAV_drag_data_s* record, tag_t, double*, tag_t) {
    if (!MB_ask_sensitivity(kInsertButton)) {
        CMERR_print_error(kInsertUnavailable);
        return false;
    }
    if (!record) return false;
    // Placed after the first two refusals, so those leave the redo setting alone.
    UNDO_KV_enable_redo_for_command(false);
    const bool native = record->native_root == 1;
    const std::string file = KRUNAV_field_text(record->part_name);
    // Nothing named is nothing inserted.
    if (file.empty()) return KRUNAV__tell_drop_not_handled(KRUNAV_FILE_TYPE_UDF, "no part is named");
    if (!UI_PAL_check_safe_to_open_part()) return false;
    // A managed part is named by an encoded string that must be decoded for the manager's check; a
    // native one is a plain path even while the manager is active. Both checks return 0 when the
    // file exists.
    const bool exists = RTENV_ask_kvmanager_active() && !native
                            ? KVMGR_check_file_existence(KVMGR_decode_cli_part_file(file.c_str()).c_str()) == 0
                            : CFI_ask_file_exist(file.c_str()) == 0;
    if (!exists) {
        CMERR_print_error(kPartMissing);
        return false;
    }

    namespace udt = UserDefinedTemplate_Utilities;
    // Just one of the two lookups below runs, so feature and templateObject are not both set.
    // Starting from NULL_TAG lets a lookup that finds nothing be recognised by its empty name.
    tag_t part = NULL_TAG, templateObject = NULL_TAG, feature = NULL_TAG;
    ZEV::UString name, helpUrl;
    try {
        // The interface is tested here first, so that its absence leads to the lookup by file name
        // without raising the assertion in Check.
        if (udt::Templates() && udt::IsTemplateLookupEnabled())
            udt::FindTemplate(file.c_str(), native, &part, &templateObject);
        else
            KRU_get_udf_feat_from_filename(file.c_str(), native, &part, &feature);
    } catch (const std::exception& e) {
        ZEV::Error::Severe(e, kSourceFile, __LINE__).Report();
        return false;
    }
    // A feature's help URL has to be searched for in the description or the information files,
    // while a template's comes from the interface. If neither was found, the name stays empty and
    // the drop is refused below.
    if (feature != NULL_TAG) {
        name = UserObjectName::Get(feature);
        helpUrl = ZEV::UString(UdfHelpUrl(part, file, native));
    } else if (templateObject != NULL_TAG) {
        name = udt::AskTemplateName(templateObject);
        helpUrl = udt::AskHelpUrl(templateObject);
    }

    if (UDFS_dumpDebugData()) {
        ERROR_lprintf("\n\n******************UDF_debug(URL)(KRUNAV_udf_part_drop in ToolingUI_KRUNAVUdfRules.cxx):\n");
        ERROR_lprintf("  udfname = %s\n", name.c_str());
        ERROR_lprintf("file_name = %s\n", file.c_str());
        ERROR_lprintf(" cgm_file = %s\n", "");
        ERROR_lprintf("  helpurl = %s\n", helpUrl.c_str());
        ERROR_lprintf("UDF_debug(URL)(KRUNAV_udf_part_drop in ToolingUI_KRUNAVUdfRules.cxx) ****************** end!\n\n");
    }

    if (name.IsEmpty())
        return KRUNAV__tell_drop_not_handled(KRUNAV_FILE_TYPE_UDF, "the part holds no user-defined feature");
    ZEV::Modeling::IModelingUtils* modeling = udt::Modeling();
    if (!modeling) return KRUNAV__tell_drop_not_handled(KRUNAV_FILE_TYPE_UDF, "the modelling library is not loaded");
    // A feature found by file name goes in as a UDF. A template does so only if the UDF check is
    // not skipped and it has a definition; otherwise it is inserted as a template. The name test
    // above ensures that templateObject is set when feature is not.
    const bool asUdf = feature != NULL_TAG ||
                       (!udt::IsUdfCheckSkipped() && udt::AskUdfDefinition(templateObject) != NULL_TAG);
    // Starting with the failure status makes an exception end like a failed insert: it is
    // reported, then the error is printed and false returned.
    int status = kPartMissing;
    kvUIbeginException();
    try {
        status = asUdf ? modeling->InsertUdf(name.c_str(), file.c_str(), 0, helpUrl.c_str())
                       : modeling->InsertTemplate(name.c_str(), file.c_str(), 0, helpUrl.c_str());
    } catch (const std::exception& e) {
        ZEV::Error::Severe(e, kSourceFile, __LINE__).Report();
    }
    // Pairs with kvUIbeginException. The handler above does not return, so this also runs after a
    // caught exception.
    kvUIendException();
    if (status == kPartMissing) {
        CMERR_print_error(kPartMissing);
        return false;
    }
    return true;
}

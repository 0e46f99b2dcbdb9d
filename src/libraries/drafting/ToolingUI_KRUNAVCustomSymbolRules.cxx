/*
 * Builds the custom symbol tree for a navigator and fills it level by level as nodes are opened.
 * CreateRootNode finds or makes a root item and wraps it in a node; AskChildEntities then answers
 * from the item's cached children or, when there are none, from the index or CreateChildren, which
 * reads part folders, Dorvex folders or disk directories. A level read from disk gives two sets:
 * folders for the tree, and folders plus symbols, which become the item's cache. Library items are
 * shared through the root node service under their path, and the dialog type stored with the root
 * later decides which libraries appear.
 */
#include "libraries/drafting/ToolingUI_KRUNAVCustomSymbolRules.hxx"

#include "libraries/drafting/ToolingUI_KRUNAVCustomSymbolNode.hxx"
#include "libraries/drafting/ToolingUI_KRUNAVCustomSymbolRootNode.hxx"
#include "libraries/drafting/ToolingUI_KRUNAVDorvexSymbolNode.hxx"
#include "libraries/drafting/ToolingUI_KRUNAVNativeSymbolNode.hxx"
#include "libraries/drafting/ToolingUI_KRUNAVPDSymbolNode.hxx"
#include "libraries/drafting/ToolingUI_KRUNAVPartSymbolNode.hxx"
#include "libraries/drafting/ToolingUI_MemberViewDorvexFolderItem.hxx"
#include "libraries/drafting/ToolingUI_MemberViewNativeFolderItem.hxx"
#include "libraries/drafting/ToolingUI_MemberViewNativeSymbolItem.hxx"
#include "libraries/drafting/ToolingUI_MemberViewPDFolderItem.hxx"
#include "libraries/drafting/ToolingUI_MemberViewPDSymbolItem.hxx"
#include "libraries/drafting/ToolingUI_MemberViewPartFolderItem.hxx"
#include "libraries/drafting/ToolingUI_MemberViewPartSymbolItem.hxx"
#include "memberview/ToolingUI_MemberViewApp.hxx"
#include "memberview/ToolingUI_MemberViewFolderItem.hxx"
#include "memberview/pal_kru.hxx"
#include "memberview/pal_kru_library.hxx"
#include "navigator/ToolingUI_KRUNAVModuleRoot.hxx"
#include "navigator/ToolingUI_KRUNAVNav.hxx"
#include "navigator/ToolingUI_KRUNAVNavBase.hxx"
#include "navigator/ToolingUI_KRUNAVNode.hxx"
#include "navigator/krunav_types.hxx"
#include "search/ToolingUI_IndexSearchService.hxx"

#include <kvhost/annot/annot.hxx>
#include <kvhost/core/error.hxx>
#include <kvhost/core/l10n.hxx>
#include <kvhost/core/session.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/files/cfi.hxx>
#include <kvhost/model/assembly.hxx>
#include <kvhost/reuse/kruutils.hxx>
#include <kvhost/reuse/rootentries.hxx>
#include <kvhost/ui/menu.hxx>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using ZEV::OM::Object;
using namespace ZEV::ToolingUI;

constexpr int kRuleType = KRUNAV_ROOT_NODE_CUSTOM_SYMBOL;
constexpr int kCategory = KRUNAV_CATEGORY_CUSTOM_SYMBOL;
constexpr int kSymbolFileType = KRUNAV_FILE_TYPE_CUSTOM_SYMBOL;
constexpr int kAppPmi = 100003;
constexpr int kAppVqLayout = 100007;
constexpr const char* kRootName = "Custom Symbol Library";
// Stands in for the part folder's own name when the work part offers no symbol manager or root
// folder.
constexpr const char* kPartStorageName = "Part Symbols";
constexpr const char* kPmiRootName = "PMI Symbols";
// The directory name as it stands on disk; users see kPmiSpecialLabel in its place.
constexpr const char* kPmiSpecialFolder = "VQ_PMI_Symbols";
constexpr const char* kPmiSpecialLabel = "VQ PMI Symbols";

// Gives null for an object of another class, so the rule methods test the result once and then
// work with the typed pointer.
MemberViewItem* ItemOf(Object* object) {
    return ZEV::OM::IsSubClass<MemberViewItem>(object) ? static_cast<MemberViewItem*>(object) : nullptr;
}
template <class T>
T* As(Object* object) {
    return ZEV::OM::IsSubClass<T>(object) ? static_cast<T*>(object) : nullptr;
}

// Either pointer may be null. Callers run this first, so that an early return leaves a count of 0
// and a null array.
void Clear(int* count, Object*** array) {
    if (count) *count = 0;
    if (array) *array = nullptr;
}

// With an array pointer, the flattened block passes to the caller, who must free it; without one
// it is freed here and just the count is returned. The set itself stays with the caller, and a
// null set gives 0 and null.
void HandOutSet(ZEV::OM::Set* set, int* count, Object*** array) {
    Clear(count, array);
    if (!set) return;
    int n = 0;
    Object** members = nullptr;
    OM_flatten_set(set, &n, &members);
    if (count) *count = n;
    if (array)
        *array = members;
    else
        SM_free(members);
}

// Null stands for both an unusable navigator and one without entries, so callers check the
// collection alone.
ZEV::Tooling::ReuseLibraryRootNodeEntryCollection* EntriesOf(KRUNAVNavBase* navigator) {
    return navigator && ZEV::OM::OM_valid_pointer(navigator) ? navigator->GetLibraryEntrySet() : nullptr;
}

bool IsMainNavigator(KRUNAVNavBase* navigator) { return ZEV::OM::IsSubClass<KRUNAVNav>(navigator); }

// The PMI storage shows only in a dialog navigator of the PMI symbol dialog (type 2).
bool ShowsPmiOnly(KRUNAVNavBase* navigator) {
    // A null navigator and the main navigator both give false and so get the part and disk
    // libraries.
    return navigator && !IsMainNavigator(navigator) && navigator->GetDraftingSymbolDialogType() == 2;
}

// With '/' as the separator, "/lib/bolts/" is first trimmed to "/lib/bolts" and then gives
// "bolts"; without the trim the text after the last separator would be empty. A path with no
// separator comes back whole.
std::string LastComponent(const std::string& path) {
    std::string p = path;
    while (p.size() > 1 && p.back() == CFI_DIRECTORY_SEPARATOR_CHAR) p.pop_back();
    const std::size_t at = p.rfind(CFI_DIRECTORY_SEPARATOR_CHAR);
    return at == std::string::npos ? p : p.substr(at + 1);
}

// A symbol file's name: the one in its preview's symbol data, else (an empty name
// there) the one of its master symbol, the master symbol part closed again.
bool SymbolName(const std::string& file, ZEV::UString* name) {
    ZEV::Annot::CustomSymbolData data;
    // Unreadable symbol data ends the lookup here. The master symbol is tried just for data that
    // was read but holds an empty name.
    if (!ZEV::Annot::CustomSymbolUtil::GetSymbolDataFromQaf(file.c_str(), "CustomSymbol", data)) return false;
    if (!data.name.empty()) {
        *name = data.name;
        return true;
    }
    tag_t part = NULL_TAG;
    ZEV::UString master;
    if (ZEV::Annot::GetMasterSymbolFromPartName(file.c_str(), &part, &master) != 0) return false;
    // Closed before the name is judged, so a part opened for an empty name is closed as well.
    ANN_SYMBOL__close_master_symbol_part(part);
    *name = master;
    return !master.empty();
}

// The path as a directory specification: normalised, no trailing separator.
std::string DirectorySpec(const std::string& path) {
    // An empty path, or one that cannot be merged, comes back unchanged, so callers still have to
    // test for empty. The result also serves as a library's key in the root node service, where
    // two spellings of one directory would otherwise give two items.
    std::string out;
    if (path.empty() || CFI_merge_filespec(path.c_str(), nullptr, CFI_TYPE_DIRECTORY, &out) != 0) return path;
    return out;
}

}  // namespace

namespace ZEV::ToolingUI {

// Decides whether a library entry tied to a task name is shown: the task must be the base
// application, have its menu toggle switched on, or be the layout application while that is the
// base.
bool KRUNAV__symbol_application_accepted(const ZEV::UString& taskName) {
    const int id = KRUNAV_ask_application_id_from_name(taskName);
    const int base = APP_ask_base_application();
    // An id of -1 counts as accepted, so a task name that maps to no application id does not hide
    // its library.
    if (id == base || id == -1) return true;
    struct Toggle {
        int application, toggle;
    };
    static constexpr Toggle kToggles[] = {{kAppPmi, 12328},  {100001, 12320}, {100002, 12319},
                                          {100004, 12330},   {100005, 12321}, {100006, 12323}};
    // These applications can be active on top of another base. For example, id 100003 differs from
    // the base yet passes while toggle 12328 is on.
    for (const Toggle& t : kToggles)
        if (t.application == id && MB_ask_toggle_state(MB_ask_main_menubar(), t.toggle)) return true;
    return id == kAppVqLayout && base == APP_get_id("KV_APP_VQ_LAYOUT");
}

// True for the one item whose root flag CreateRootNode sets. Library folders below it carry the
// LibraryRootItem status flag instead and are not root level here.
bool KRUNAVCustomSymbolRules::IsRootLevelNode(Object* object) {
    MemberViewItem* item = ItemOf(object);
    return item && item->IsRootItem();
}

// Works because the items created here are stamped with kRuleType; an item made without it would
// not be claimed by this rule.
bool KRUNAVCustomSymbolRules::CanApplyRule(Object* object, KRUNAVNode*) {
    MemberViewItem* item = ItemOf(object);
    return item && item->GetRuleType() == kRuleType;
}

KRUNAVNode* KRUNAVCustomSymbolRules::AskRootNode(KRUNAVNav* navigator, Object*) {
    return KRUNAV__ask_root_node_of_class<KRUNAVCustomSymbolRootNode>(navigator);
}

// Wraps the tag of an existing object, whereas CreateRootNode starts from NULL_TAG and attaches
// its item with SetObject.
KRUNAVNode* KRUNAVCustomSymbolRules::AddRootNode(int, ZEV::OM::Set*, Object* object) {
    return KRUNAVCustomSymbolRootNodeFactory::Object(ZEV::OM::OM_ask_object_tag(object));
}

// A null node gives false with newNode and message untouched; otherwise the node's own override
// decides.
bool KRUNAVCustomSymbolRules::OnNodeOperation(KRUNAVNavBase* navigator, KRUNAVNode* node, int operation,
                                              KRUNAVNode** newNode, char** message) {
    return node && node->OnNodeOperation(navigator, operation, newNode, message);
}

// Adds at most one custom symbol root to the set. The setting can keep it out of the main
// navigator only; dialog navigators get it regardless.
void KRUNAVCustomSymbolRules::CreateRootNodes(int option, ZEV::OM::Set* rootNodes) {
    if (!rootNodes) return;
    if (IsMainNavigator(GetNavigator()) && !KRU_ask_bool_default(KRUNAV_SYMBOL_LIBRARY_DEFAULT, false)) return;
    {
        ZEV::OM::SetIterator it(rootNodes);
        while (Object* o = it.Next())
            if (ZEV::OM::IsSubClass<KRUNAVCustomSymbolRootNode>(o)) return;
    }
    // Null is a normal answer here: the navigator may have entries of which none calls for this
    // root.
    if (KRUNAVNode* node = CreateRootNode(nullptr, option, rootNodes)) ZEV::OM::OM_insert_into_set(rootNodes, node);
}

// Reuses the root item registered under the path id or registers a new one, then returns a fresh
// node around it. The three arguments are ignored; the navigator supplies the input.
KRUNAVNode* KRUNAVCustomSymbolRules::CreateRootNode(Object*, int, ZEV::OM::Set*) {
    KRUNAVNavBase* navigator = GetNavigator();
    ZEV::Tooling::ReuseLibraryRootNodeEntryCollection* collection = EntriesOf(navigator);
    std::vector<int> applications;
    // Configured entries decide both whether the root exists and which applications it serves.
    // With no collection or an empty one, the root is still made, for applications 1 and 100003.
    if (collection && collection->GetRootNodeEntryCount() > 0) {
        if (!KRUNAV_ask_root_entry_applications(collection, kCategory, ZEV::UString(kRootName), applications))
            return nullptr;
    } else {
        applications = {1, kAppPmi};
    }
    // Has to be stored before any expansion, since ShowsPmiOnly reads it back when CreateChildren
    // picks the libraries. A type of 0 or less leaves the navigator's present value alone.
    if (collection && collection->GetDialogDataType() > 0 && navigator)
        navigator->SetDraftingSymbolDialogType(collection->GetDialogDataType());

    const ZEV::UString name(nat110(kRootName));
    // The path id is the sharing key. A dialog of type 2 gets a key of its own, because its root
    // holds the PMI storage instead of the part and disk libraries; under a common key each
    // navigator would pick up the other's children. The displayed name stays the same.
    ZEV::UString pathId = name;
    if (navigator && !IsMainNavigator(navigator) && collection && collection->GetDialogDataType() == 2)
        pathId = ZEV::System::L10N::Localize("ToolingUI_KRUNAVCustomSymbolRules", "VQPMISymbolRoot", kPmiSpecialLabel,
                                             "Reuse Library->PMI Symbol->Library root");

    MemberViewItem* root = As<MemberViewFolderItem>(KRUNAV_RootNodeService_GetRootNodeItem(pathId));
    if (root) {
        if (IsMainNavigator(navigator))
            if (MemberViewApp* view = KRUNAV_get_member_view_app(navigator)) view->Clear();
        // Every navigator sharing the root item is rebuilt from it: no one keeps its old children.
        root->DeleteAllChildrenItems();
    } else {
        // Registered below, so the next call with this path id takes the branch above.
        MemberViewFolderItem* folder = MemberViewFolderItemFactory::Create(NULL_TAG);
        folder->SetDescriptiveName(name);
        folder->SetPathId(pathId);
        folder->SetRuleType(kRuleType);
        // This flag makes IsRootLevelNode true, on which HasChildren, AskChildEntities and
        // CreateChildren base their handling of the top level.
        folder->SetIsRootItem(true);
        folder->AddStatusFlag(MemberViewItem::LibraryRootItem);
        KRUNAV_RootNodeService_AddRootNodeItem(pathId, folder);
        root = folder;
    }
    KRUNAVCustomSymbolRootNode* node = KRUNAVCustomSymbolRootNodeFactory::Object(NULL_TAG);
    if (!node) return nullptr;
    node->SetObject(root);
    for (int a : applications) node->AddApplication(a);
    return node;
}

// Chooses the node class from the folder item's class. Whatever is not a folder, a symbol item for
// instance, gets null and so no tree node.
KRUNAVNode* KRUNAVCustomSymbolRules::CreateObjectNode(Object* object, int) {
    if (!ZEV::OM::IsSubClass<MemberViewFolderItem>(object)) return nullptr;
    KRUNAVNode* node = nullptr;
    if (ZEV::OM::IsSubClass<MemberViewNativeFolderItem>(object)) {
        node = KRUNAVNativeSymbolNodeFactory::Object(NULL_TAG);
    } else if (auto* part = As<MemberViewPartFolderItem>(object)) {
        node = KRUNAVPartSymbolNodeFactory::Object(NULL_TAG);
        // Registers just the part storage directly under the root, which depends on the current
        // work part; nested part folders are not registered one by one.
        if (IsRootLevelNode(part->GetParent())) KRUNAV_register_auto_refresh_node_on_work_part_change(part);
    } else if (ZEV::OM::IsSubClass<MemberViewDorvexFolderItem>(object)) {
        node = KRUNAVDorvexSymbolNodeFactory::Object(NULL_TAG);
    } else if (ZEV::OM::IsSubClass<MemberViewPDFolderItem>(object)) {
        node = KRUNAVPDSymbolNodeFactory::Object(NULL_TAG);
    } else {
        // Plain folder items end up here, such as the disk libraries that CreateChildren makes
        // from the entries.
        node = KRUNAVCustomSymbolNodeFactory::Object(NULL_TAG);
    }
    if (node) node->SetObject(object);
    return node;
}

// Tells whether a node can be expanded, so only subfolders count: a directory with twelve symbol
// files and no subdirectory gives false. The root answers true without looking, and other items
// use their cached children before the source is read.
bool KRUNAVCustomSymbolRules::HasChildren(Object* object, ZEV::NAV_node*, unsigned char) {
    MemberViewItem* item = ItemOf(object);
    if (!item) return false;
    if (IsRootLevelNode(item)) return true;
    if (item->GetNumChildren() > 0) {
        for (Object* child : item->GetChildrenRange())
            if (ZEV::OM::IsSubClass<MemberViewPartFolderItem>(child) ||
                ZEV::OM::IsSubClass<MemberViewNativeFolderItem>(child) ||
                ZEV::OM::IsSubClass<MemberViewDorvexFolderItem>(child) || ZEV::OM::IsSubClass<MemberViewPDFolderItem>(child))
                return true;
        // The cache is filled but holds symbols alone, so the source need not be asked again.
        return false;
    }
    if (auto* part = As<MemberViewPartFolderItem>(item)) {
        std::vector<unsigned> folders, symbols;
        GetPartSymbolFolderContents(static_cast<unsigned>(part->GetPartSymbolFolder()), folders, symbols);
        return !folders.empty();
    }
    if (auto* dorvex = As<MemberViewDorvexFolderItem>(item)) return KRUNAV__dorvex_folder_has_child_folders(dorvex);
    // Remaining folder kinds carry a disk path as their path id. The files are collected too but
    // play no part in the answer.
    std::vector<ZEV::UString> directories, files;
    GetFolderContents(item->GetPathId().GetLocaleText().c_str(), directories, files);
    return !directories.empty();
}

// Returns the children for an expansion and fills the item's cache on first use. The caller owns
// the returned array; if no array pointer is passed, it is freed here.
void KRUNAVCustomSymbolRules::AskChildEntities(Object* object, ZEV::NAV_node* node, unsigned char, int* count,
                                               Object*** entities) {
    Clear(count, entities);
    MemberViewItem* item = ItemOf(object);
    if (!item) return;
    int cached = 0;
    Object** children = nullptr;
    item->AskChildren(&cached, &children);
    // A positive check drops the cached children. Setting the count to 0 then sends the call past
    // the cached branch, so that the level is built anew.
    if (KRUNAV_check_items_units_with_work_part_for_index_tree(item)) {
        item->DeleteAllChildrenItems();
        cached = 0;
    }
    // The cache holds members, so this array can include symbol items as well as folders;
    // CreateObjectNode answers null for those that are not folder items.
    if (cached > 0) {
        if (count) *count = cached;
        if (entities)
            *entities = children;
        else
            SM_free(children);
        return;
    }
    SM_free(children);
    int nodeCount = 0, memberCount = 0;
    Object** nodes = nullptr;
    Object** members = nullptr;
    // Flag 2 is set on libraries configured to be built from index data. The root is excluded
    // since its children come from the configured entries.
    if (item->GetMemberViewItemFlag() == 2 && !IsRootLevelNode(item))
        KRUNAV_ask_index_object_children(item, node, &nodeCount, &nodes, &memberCount, &members);
    else
        CreateChildren(item, node, &nodeCount, &nodes, &memberCount, &members);
    // Members, not nodes, are stored, so the symbols are kept along with the folders for later
    // calls.
    item->SetChildren(memberCount, members);
    SM_free(members);
    if (count) *count = nodeCount;
    if (entities)
        *entities = nodes;
    else
        SM_free(nodes);
}

// Produces one level in two arrays, nodes for the tree and members for the cache, both owned by
// the caller. At the root it lists the libraries; below that, the item's class selects the reader.
void KRUNAVCustomSymbolRules::CreateChildren(Object* object, ZEV::NAV_node*, int* nodeCount, Object*** nodeChildren,
                                             int* memberCount, Object*** memberChildren) {
    Clear(nodeCount, nodeChildren);
    Clear(memberCount, memberChildren);
    MemberViewItem* item = ItemOf(object);
    if (!item) return;
    ZEV::OM::Set* nodeSet = ZEV::OM::OM_create_set(nullptr);
    ZEV::OM::Set* memberSet = ZEV::OM::OM_create_set(nullptr);
    KRUNAVNavBase* navigator = GetNavigator();
    const bool pmi = ShowsPmiOnly(navigator);
    const bool others = !pmi;

    if (IsRootLevelNode(item)) {
        if (others) {
            ZEV::Annot::PartSymbolManager* manager = ZEV::Annot::PartSymbolManager::Get(CONTEXT_ask_work_part());
            ZEV::Annot::PartSymbolFolder* rootFolder = manager ? manager->GetRootFolder() : nullptr;
            // Made anew on each build, unlike the libraries below, which are looked up in the root
            // node service first.
            MemberViewPartFolderItem* partRoot = MemberViewPartFolderItemFactory::Create(NULL_TAG);
            const ZEV::UString name = rootFolder ? ZEV::UString(rootFolder->GetName()) : ZEV::UString(kPartStorageName);
            partRoot->SetDescriptiveName(name);
            partRoot->SetPathId(name);
            partRoot->SetRuleType(kRuleType);
            // Tag 0 marks a missing root folder, for which GetPartSymbolFolderContents returns
            // empty lists.
            partRoot->SetPartSymbolFolder(rootFolder ? static_cast<int>(rootFolder->Tag()) : 0);
            partRoot->SetParent(item);
            // The item still goes into both sets, but is marked as filtered out.
            if (!rootFolder) partRoot->SetIsFilterOut(true);
            ZEV::OM::OM_insert_into_set(nodeSet, partRoot);
            ZEV::OM::OM_insert_into_set(memberSet, partRoot);

            ZEV::Tooling::ReuseLibraryRootNodeEntryCollection* collection = EntriesOf(navigator);
            const std::vector<ZEV::Tooling::ReuseLibraryRootNodeEntry*> entries =
                collection ? collection->GetRootNodeEntryByCategory(kCategory, false)
                           : std::vector<ZEV::Tooling::ReuseLibraryRootNodeEntry*>();
            // Here the entries are handed over as a whole, and the disk checks in the other branch
            // do not apply.
            if (KRU_is_symbol_in_dorvex()) {
                KRUNAV__add_dorvex_symbol_libraries(item, entries, memberSet, nodeSet);
            } else {
                for (ZEV::Tooling::ReuseLibraryRootNodeEntry* entry : entries) {
                    if (!entry || entry->IsHide()) continue;
                    // An entry without task names is shown everywhere; with several, one accepted
                    // task is enough. With tasks A rejected and B accepted, the value goes false,
                    // false, true.
                    bool accepted = entry->GetApplicationTaskNames().empty();
                    for (const ZEV::UString& task : entry->GetApplicationTaskNames())
                        accepted = accepted || KRUNAV__symbol_application_accepted(task);
                    if (!accepted) continue;
                    // One normalised path is used both for the directory test and as the lookup
                    // key. Entries whose directory does not exist are left out without a message.
                    const ZEV::UString path(DirectorySpec(KRU_expand_library_path(entry->GetLibraryPath()).str()));
                    if (path.empty() || !CFI_is_directory(path.GetLocaleText().c_str())) continue;
                    MemberViewItem* library = As<MemberViewFolderItem>(KRUNAV_RootNodeService_GetRootNodeItem(path));
                    if (!library) {
                        MemberViewFolderItem* folder = MemberViewFolderItemFactory::Create(NULL_TAG);
                        folder->SetDescriptiveName(entry->GetLibraryName());
                        folder->SetPathId(path);
                        folder->SetRuleType(kRuleType);
                        folder->AddStatusFlag(MemberViewItem::NativeItem);
                        folder->AddStatusFlag(MemberViewItem::LibraryRootItem);
                        ZEV::UString key = path;
                        KRUNAV_RootNodeService_AddRootNodeItem(key, folder);
                        // The 2 makes AskChildEntities read this library from the index on
                        // expansion; 0 leads it to CreateChildren.
                        folder->SetMemberViewItemFlag(entry->GetBuildByIndexData() ? 2 : 0);
                        library = folder;
                    }
                    // Also done for a reused item, so that its parent is the root being expanded
                    // now.
                    library->SetParent(item);
                    ZEV::OM::OM_insert_into_set(nodeSet, library);
                    ZEV::OM::OM_insert_into_set(memberSet, library);
                }
            }
        }
        if (pmi) {
            std::string path;
            if (ZEV::Annot::CustomSymbolUtil::AskPMISymbolLibraryPath(path) && CFI_is_directory(path.c_str())) {
                const ZEV::UString pathId = ZEV::UString::FromLocale(path.c_str());
                // The PD folder class matters beyond the icon: PopulateSymbolObjectsFromDisc tests
                // for it and creates PD children, so the whole branch below keeps that class.
                MemberViewItem* library = As<MemberViewPDFolderItem>(KRUNAV_RootNodeService_GetRootNodeItem(pathId));
                if (!library) {
                    MemberViewPDFolderItem* folder = MemberViewPDFolderItemFactory::Create(NULL_TAG);
                    folder->SetDescriptiveName(ZEV::System::L10N::Localize("ToolingUI_KRUNAVCustomSymbolRules",
                                                                           "PMISymbolsRoot", kPmiRootName,
                                                                           "Reuse Library->PMI Symbol->PMI root"));
                    folder->SetPathId(pathId);
                    folder->SetRuleType(kRuleType);
                    folder->AddStatusFlag(MemberViewItem::NativeItem);
                    folder->AddStatusFlag(MemberViewItem::LibraryRootItem);
                    ZEV::UString key = pathId;
                    KRUNAV_RootNodeService_AddRootNodeItem(key, folder);
                    library = folder;
                }
                library->SetParent(item);
                ZEV::OM::OM_insert_into_set(nodeSet, library);
                ZEV::OM::OM_insert_into_set(memberSet, library);
            }
        }
    }

    if (ZEV::OM::IsSubClass<MemberViewPartFolderItem>(item)) {
        // In a PMI dialog a part folder is left with empty sets.
        if (others) PopulatePartSymbolObjects(item, memberSet, nodeSet);
    } else if (ZEV::OM::IsSubClass<MemberViewDorvexFolderItem>(item)) {
        PopulateSymbolObjectsFromDorvex(item, memberSet, nodeSet);
    } else {
        PopulateSymbolObjectsFromDisc(item, memberSet, nodeSet);
    }
    // Both sets must be flattened before they are deleted; the arrays handed out are separate
    // blocks.
    HandOutSet(nodeSet, nodeCount, nodeChildren);
    HandOutSet(memberSet, memberCount, memberChildren);
    ZEV::OM::OM_delete_object(nodeSet);
    ZEV::OM::OM_delete_object(memberSet);
}

// Sorts the entries of one directory, without descending, into subdirectories and part files.
// Results are appended and the vectors are not cleared, so callers pass empty ones. A null or
// unopenable directory adds nothing.
void KRUNAVCustomSymbolRules::GetFolderContents(const char* directory, std::vector<ZEV::UString>& directories,
                                                std::vector<ZEV::UString>& files) {
    if (!directory) return;
    const bool caseProcessing = CFI_ask_case_processing();
    CFI_set_case_processing(false);
    // The destructor puts the former setting back on every way out, including the early return
    // when the directory cannot be opened.
    struct Restore {
        bool on;
        ~Restore() { CFI_set_case_processing(on); }
    } restore{caseProcessing};
    CFI_directory_p handle = nullptr;
    if (CFI_open_directory(directory, CFI_LIST_WITH_KIND, &handle) != 0 || !handle) {
        ERROR_lprintf(" Failed to open directory: %s.\n", directory);
        return;
    }
    std::string base = directory;
    // Gives "/lib/a" for directory "/lib" or "/lib/" and entry "a", with '/' as the separator.
    if (base.empty() || base.back() != CFI_DIRECTORY_SEPARATOR_CHAR) base += CFI_DIRECTORY_SEPARATOR;
    CFI_directory_entry_s entry;
    while (CFI_read_directory(handle, &entry)) {
        const std::string full = base + entry.name;
        // Bytes and characters are limited separately because a non-ASCII character takes several
        // bytes in UTF-8: a name can pass the character limit and still exceed the byte limit.
        // Entries over either are skipped.
        if (full.size() > CFI_MAX_PATH_BYTES || kvhost::utf8::Length(full) > CFI_MAX_PATH_CHARS) continue;
        int type = 0;
        if (CFI_get_file_type(full.c_str(), &type) != 0) continue;
        ZEV::UString path = ZEV::UString::FromLocale(full.c_str());
        // Type 0 is tried as a shortcut, where both path and type are replaced by the target's. A
        // linked directory is therefore listed under its real location; if the type still is
        // neither directory nor part, the entry is dropped.
        if (type == 0) path = KRUNAV_get_linked_path_from_shortcut(full.c_str(), &type);
        if (type == CFI_TYPE_DIRECTORY)
            directories.push_back(path);
        else if (type == CFI_TYPE_PART)
            files.push_back(path);
    }
    CFI_close_directory(handle);
}

// Clears both vectors first, so each early return means an empty folder to the caller.
void KRUNAVCustomSymbolRules::GetPartSymbolFolderContents(unsigned int folderTag, std::vector<unsigned int>& folders,
                                                          std::vector<unsigned int>& symbols) {
    folders.clear();
    symbols.clear();
    ZEV::Annot::PartSymbolManager* manager = ZEV::Annot::PartSymbolManager::Get(CONTEXT_ask_work_part());
    if (!manager || folderTag == 0) return;
    auto* folder = ZEV::OM::TagToTypedPointer<ZEV::Annot::PartSymbolFolder>(folderTag);
    // Folders of a part other than the manager's are refused, so a tag kept from before a change
    // of work part lists nothing.
    if (!folder || folder->part != manager->Part()) return;
    std::vector<tag_t> f, s;
    folder->GetTags(f, s);
    folders.assign(f.begin(), f.end());
    symbols.assign(s.begin(), s.end());
}

// Creates the child items of a disk folder. Directories go into both sets, symbol files into the
// member set only, which keeps symbols out of the tree; either set may be null.
void KRUNAVCustomSymbolRules::PopulateSymbolObjectsFromDisc(Object* folder, ZEV::OM::Set* memberSet,
                                                            ZEV::OM::Set* nodeSet) {
    MemberViewItem* item = ItemOf(folder);
    if (!item || item->GetPathId().empty()) return;
    std::vector<ZEV::UString> directories, files;
    GetFolderContents(item->GetPathId().GetLocaleText().c_str(), directories, files);
    const bool pmi = ZEV::OM::IsSubClass<MemberViewPDFolderItem>(item);
    std::string special;
    if (pmi) {
        std::string library;
        if (ZEV::Annot::CustomSymbolUtil::AskPMISymbolLibraryPath(library))
            CFI_merge_filespec(library.c_str(), kPmiSpecialFolder, -1, &special);
    }
    bool relabelled = false;
    for (const ZEV::UString& dir : directories) {
        MemberViewFolderItem* child = pmi ? static_cast<MemberViewFolderItem*>(MemberViewPDFolderItemFactory::Create(NULL_TAG))
                                          : MemberViewNativeFolderItemFactory::Create(NULL_TAG);
        const std::string local = dir.GetLocaleText();
        // Compares the full path, so a folder of the same name deeper down keeps its own name. An
        // empty special path, left when no PMI library path is found, turns the relabelling off.
        if (pmi && !relabelled && !special.empty() && local == special) {
            relabelled = true;
            child->SetDescriptiveName(ZEV::UString(kPmiSpecialLabel));
        } else {
            // The label is the last component alone, so "/lib/welds" shows as "welds".
            child->SetDescriptiveName(ZEV::UString::FromLocale(LastComponent(local).c_str()));
        }
        child->SetPathId(dir);
        child->SetRuleType(kRuleType);
        child->SetParent(item);
        if (nodeSet) ZEV::OM::OM_insert_into_set(nodeSet, child);
        if (memberSet) ZEV::OM::OM_insert_into_set(memberSet, child);
    }
    for (const ZEV::UString& file : files) {
        ZEV::UString name;
        const bool named = SymbolName(file.GetLocaleText(), &name);
        // Outside the PMI library a part file without a symbol name is taken as no symbol and left
        // out. PMI files are listed even then, with an empty name.
        if (!pmi && !named) continue;
        MemberViewNativeSymbolItem* symbol = pmi ? MemberViewPDSymbolItemFactory::Create(NULL_TAG)
                                                 : MemberViewNativeSymbolItemFactory::Create(NULL_TAG);
        symbol->SetDescriptiveName(named ? name : ZEV::UString());
        symbol->SetPathId(file);
        symbol->SetRuleType(kRuleType);
        symbol->SetPartType(kSymbolFileType);
        symbol->SetParent(item);
        if (memberSet) ZEV::OM::OM_insert_into_set(memberSet, symbol);
    }
}

// Splits an entry of the form name|path into one library. "Welds|/lib/welds" gives count 1 with
// the path expanded, while "A|B|C" or a lone name gives count 0. The result is true in each case,
// so callers must look at the count. Arrays and strings come from the SM allocator and belong to
// the caller.
bool KRUNAVCustomSymbolRules::GetLibraries(char* entry, int* count, char*** names, char*** paths) {
    if (count) *count = 0;
    // Allocated even when nothing is found, so that the caller gets an array whose single slot is
    // null.
    if (names) *names = static_cast<char**>(SM_alloc(sizeof(char*)));
    if (paths) *paths = static_cast<char**>(SM_alloc(sizeof(char*)));
    if (names && *names) (*names)[0] = nullptr;
    if (paths && *paths) (*paths)[0] = nullptr;
    if (!entry) return true;
    // Reads at most 99 characters, so the entry need not be terminated within that length.
    const std::string text(entry, strnlen(entry, 99));
    std::vector<std::string> parts;
    std::size_t from = 0;
    // Ends after the piece behind the last '|', which is why the exit test follows the push. Empty
    // pieces are dropped, so "A||B" still counts as two parts.
    for (std::size_t at = text.find('|'); ; at = text.find('|', from)) {
        const std::string part = text.substr(from, at == std::string::npos ? std::string::npos : at - from);
        if (!part.empty()) parts.push_back(part);
        if (at == std::string::npos) break;
        from = at + 1;
    }
    if (parts.size() == 2 && names && paths && *names && *paths) {
        (*names)[0] = SM_string_copy(parts[0].c_str());
        (*paths)[0] = SM_string_copy(KRU_expand_library_path(ZEV::UString(parts[1])).c_str());
        if (count) *count = 1;
    }
    return true;
}

}  // namespace ZEV::ToolingUI

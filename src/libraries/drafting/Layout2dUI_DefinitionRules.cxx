/*
 * Builds and caches the item tree behind the 2D component library and gives its folders their
 * navigator nodes. CreateRootNodes puts a root node into a navigator's set through CreateRootNode,
 * which keeps one root item in the root-node service under the localised label. When a level is
 * opened, AskChildEntities returns what the item already holds, or has CreateChildren gather it
 * and stores the full list on the item. Rule type and location tie the items together:
 * CanApplyRule tests the first, while the second passes from a top folder to everything below it
 * and picks the library manager to ask.
 */
#include "libraries/drafting/Layout2dUI_DefinitionRules.hxx"

#include "libraries/drafting/Layout2dUI_DefinitionFolderItem.hxx"
#include "libraries/drafting/Layout2dUI_DefinitionItem.hxx"
#include "libraries/drafting/Layout2dUI_DefinitionNode.hxx"
#include "libraries/drafting/Layout2dUI_DefinitionRootNode.hxx"
#include "memberview/ToolingUI_MemberViewFolderItem.hxx"
#include "memberview/pal_kru_library.hxx"
#include "navigator/ToolingUI_KRUNAVModuleRoot.hxx"
#include "navigator/ToolingUI_KRUNAVNav.hxx"
#include "navigator/ToolingUI_KRUNAVNavBase.hxx"
#include "navigator/krunav_types.hxx"

#include <kvhost/core/error.hxx>
#include <kvhost/core/l10n.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/files/cfi.hxx>
#include <kvhost/model/layout2d.hxx>
#include <kvhost/model/placement.hxx>
#include <kvhost/reuse/kruutils.hxx>
#include <kvhost/reuse/rootentries.hxx>

#include <memory>
#include <vector>

namespace {

using ZEV::OM::Object;
using ZEV::ToolingUI::MemberViewFolderItem;
using ZEV::ToolingUI::MemberViewItem;
using namespace ZEV::Layout2dUI;

constexpr const char* kSourceFile = "Layout2dUI_DefinitionRules";
constexpr int kCategory = KRUNAV_CATEGORY_2D_COMPONENT;
constexpr int kRuleType = KRUNAV_ROOT_NODE_2D_COMPONENT;
constexpr int kPartType = KRUNAV_FILE_TYPE_2D_COMPONENT;
constexpr int kManagedRunEnvironment = 3;
constexpr int kMergeSpecType = 100;

// Gives null for an object of another class, so one pointer test is enough for the rules below to
// turn away what they cannot handle.
MemberViewItem* ItemOf(Object* object) {
    return ZEV::OM::IsSubClass<MemberViewItem>(object) ? static_cast<MemberViewItem*>(object) : nullptr;
}

// Copies the list into an array that its taker releases with SM_free. count may be null.
void HandOut(const std::vector<Object*>& objects, int* count, Object*** array) {
    const int n = KRUNAV_copy_entities_to_array(objects, array);
    if (count) *count = n;
}

// Run before any check, so that an early return reports zero entities instead of whatever the
// caller's variables held.
void Clear(int* count, Object*** array) { HandOut({}, count, array); }

// A navigator that is null or no longer a valid object yields null, which ShownEntries turns into
// an empty list.
ZEV::Tooling::ReuseLibraryRootNodeEntryCollection* EntriesOf(ZEV::ToolingUI::KRUNAVNavBase* navigator) {
    return navigator && ZEV::OM::OM_valid_pointer(navigator) ? navigator->GetLibraryEntrySet() : nullptr;
}

// Hidden entries are left out, as every other library kind leaves them out.
std::vector<ZEV::Tooling::ReuseLibraryRootNodeEntry*> ShownEntries(ZEV::ToolingUI::KRUNAVNavBase* navigator) {
    ZEV::Tooling::ReuseLibraryRootNodeEntryCollection* collection = EntriesOf(navigator);
    if (!collection) return {};
    return collection->GetRootNodeEntryByCategory(kCategory, true);
}

// Sets what a folder needs later on: the rule type for CanApplyRule, and the path id and location
// with which its contents are looked up. Status flags and registration are left to the caller,
// since only the library folders directly below the root get them.
DefinitionFolderItem* NewFolderItem(const ZEV::UString& name, const ZEV::UString& pathId, MemberViewItem* parent,
                                    JA_LAYOUT2D_DEFINITION_LOCATION location) {
    DefinitionFolderItem* folder = DefinitionFolderItemFactory::Create(NULL_TAG);
    folder->SetDescriptiveName(name);
    folder->SetPathId(pathId);
    folder->SetRuleType(kRuleType);
    folder->SetParent(parent);
    folder->SetLocation(location);
    return folder;
}

// The location an entry's folder is shown from; Unspecified to skip it.
JA_LAYOUT2D_DEFINITION_LOCATION LocationOf(const ZEV::Tooling::ReuseLibraryRootNodeEntry& entry,
                                           const ZEV::UString& path) {
    const bool directory = CFI_is_directory(path.GetLocaleText().c_str());
    // Without the DX component library the file system alone decides: an existing directory is
    // shown, anything else is skipped.
    if (!ZEV::Layout2d::IComponentAPI::IsDXComponent2DLibrary())
        return directory ? JA_LAYOUT2D_DEFINITION_LOCATION_Folder : JA_LAYOUT2D_DEFINITION_LOCATION_Unspecified;
    // Asked before the directory test, so a path that has a folder UID counts as DxEng even if a
    // directory of that name exists too.
    if (!KRU_AskUidOfFolderPath(path).empty()) return JA_LAYOUT2D_DEFINITION_LOCATION_DxEng;
    // With the DX library on, being a directory is not enough. A directory without a UID whose
    // entry has run environment 2 ends as Unspecified, and CreateChildren skips it.
    if (directory && entry.GetRunEnvironment() == kManagedRunEnvironment) return JA_LAYOUT2D_DEFINITION_LOCATION_Folder;
    return JA_LAYOUT2D_DEFINITION_LOCATION_Unspecified;
}

}  // namespace

namespace ZEV::Layout2dUI {

// The text is also a lookup key: CreateRootNode registers the root item under it and
// KRUNAVPublishComponent searches for it with another sourceFile. The lookup succeeds only if both
// calls yield the same text.
ZEV::UString Component2dLibraryLabel(const char* sourceFile) {
    return ZEV::System::L10N::Localize(sourceFile, "Component2dLibraryLabel", "2D Component Library",
                                       "Reuse Library -> 2D Component Library");
}

// The format is handed to a printf-style call with a single argument, so it must hold exactly one
// "%s".
void ReportCondition(const char* format, const char* condition) {
    // Reported to the host, never fatal: the caller answers null or false.
    ERROR_lprintf(format, condition);
    ERROR_lprintf("\n");
}

// Every item created in this class is given kRuleType for this test; an item without it would not
// be handled by these rules.
bool DefinitionRules::CanApplyRule(Object* object, ZEV::ToolingUI::KRUNAVNode*) {
    MemberViewItem* item = ItemOf(object);
    return item && item->GetRuleType() == kRuleType;
}

bool DefinitionRules::IsRootItem(Object* object) {
    MemberViewItem* item = ItemOf(object);
    return item && item->IsRootItem();
}

ZEV::ToolingUI::KRUNAVNode* DefinitionRules::AskRootNode(ZEV::ToolingUI::KRUNAVNav* navigator, Object*) {
    if (!navigator) {
        ReportCondition("Always condition false: %s", "part_nav != nullptr");
        return nullptr;
    }
    return ZEV::ToolingUI::KRUNAV__ask_root_node_of_class<DefinitionRootNode>(navigator);
}

// Wraps an item that already exists. Unlike CreateRootNode it neither looks at the library entries
// nor registers anything or adds applications.
ZEV::ToolingUI::KRUNAVNode* DefinitionRules::AddRootNode(int, ZEV::OM::Set*, Object* object) {
    if (!object) {
        ReportCondition("Always condition false: %s", "node_obj != nullptr");
        return nullptr;
    }
    return DefinitionRootNodeFactory::Object(ZEV::OM::OM_ask_object_tag(object));
}

ZEV::ToolingUI::KRUNAVNode* DefinitionRules::CreateObjectNode(Object* object, int) {
    if (!ZEV::OM::IsSubClass<DefinitionFolderItem>(object)) return nullptr;
    auto* folder = static_cast<DefinitionFolderItem*>(object);
    DefinitionNode* node = DefinitionNodeFactory::Object(ZEV::OM::OM_ask_object_tag(object));
    // The node gets its own copy of the location, taken from the folder item at this moment.
    if (node) node->SetLocation(folder->GetLocation());
    return node;
}

ZEV::ToolingUI::KRUNAVNode* DefinitionRules::CreateRootNode(Object*, int, ZEV::OM::Set*) {
    ZEV::ToolingUI::KRUNAVNavBase* navigator = GetNavigator();
    // The library entries decide alone: with none shown there is no root, even if the part could
    // offer a local folder.
    if (ShownEntries(navigator).empty()) return nullptr;
    ZEV::UString label = Component2dLibraryLabel(kSourceFile);
    MemberViewItem* root = KRUNAV_RootNodeService_GetRootNodeItem(label);
    // A root item registered earlier is reused, so later calls wrap the same item and the refresh
    // registration below is made just once for it.
    if (!ZEV::OM::IsSubClass<MemberViewFolderItem>(root)) {
        MemberViewFolderItem* folder = ZEV::ToolingUI::MemberViewFolderItemFactory::Create(NULL_TAG);
        folder->SetDescriptiveName(label);
        folder->SetPathId(label);
        folder->SetRuleType(kRuleType);
        folder->SetIsRootItem(true);
        folder->AddStatusFlag(MemberViewItem::LibraryRootItem);
        KRUNAV_RootNodeService_AddRootNodeItem(label, folder);
        KRUNAV_RegisterRefreshLocalComponentFolderOnPartChange(folder);
        root = folder;
    }
    DefinitionRootNode* node = DefinitionRootNodeFactory::Object(ZEV::OM::OM_ask_object_tag(root));
    if (!node) return nullptr;
    node->AddApplication(1);
    node->AddApplication(100007);
    return node;
}

void DefinitionRules::CreateRootNodes(int option, ZEV::OM::Set* rootNodes) {
    if (!rootNodes) return;
    // Only a KRUNAVNav depends on the setting, which counts as off when it is not defined. Other
    // navigators go straight on to the duplicate check.
    if (ZEV::OM::IsSubClass<ZEV::ToolingUI::KRUNAVNav>(GetNavigator()) &&
        !KRU_ask_bool_default("KRU_DISPLAY_2D_Component_LIB", false))
        return;
    {
        // A root node already in the set ends the call, so repeating it adds no second one. The
        // inner block also ends the iterator before the set is changed below.
        ZEV::OM::SetIterator it(rootNodes);
        while (Object* o = it.Next())
            if (ZEV::OM::IsSubClass<DefinitionRootNode>(o)) return;
    }
    if (ZEV::ToolingUI::KRUNAVNode* node = CreateRootNode(nullptr, option, rootNodes))
        ZEV::OM::OM_insert_into_set(rootNodes, node);
}

// Caches per item. A held list goes out as it is, definitions included, and CreateObjectNode
// answers null for those. An item that holds nothing, such as an empty folder, is asked afresh on
// each call.
void DefinitionRules::AskChildEntities(Object* object, ZEV::NAV_node* node, unsigned char, int* count,
                                       Object*** children) {
    Clear(count, children);
    MemberViewItem* item = ItemOf(object);
    if (!item) return;
    int cachedCount = 0;
    Object** cached = nullptr;
    item->AskChildren(&cachedCount, &cached);
    if (cachedCount > 0) {
        if (count) *count = cachedCount;
        // Ownership of the array passes to the caller; when no one takes it, it has to be freed
        // here.
        if (children)
            *children = cached;
        else
            SM_free(cached);
        return;
    }
    SM_free(cached);
    int folderCount = 0, allCount = 0;
    Object** folders = nullptr;
    Object** all = nullptr;
    CreateChildren(object, node, &folderCount, &folders, &allCount, &all);
    // Both arrays made by CreateChildren belong to this method: the full one is released after the
    // item has been given it, the folder one goes to the caller or is freed.
    item->SetChildren(allCount, all);
    SM_free(all);
    if (count) *count = folderCount;
    if (children)
        *children = folders;
    else
        SM_free(folders);
}

// Handles two kinds of parent: the root, whose children come from the part and the library
// entries, and a definition folder, whose children come from its location's manager. Without a
// root part, or for any other item, both lists stay empty.
void DefinitionRules::CreateChildren(Object* object, ZEV::NAV_node*, int* count, Object*** children, int* count2,
                                     Object*** children2) {
    Clear(count, children);
    Clear(count2, children2);
    MemberViewItem* item = ItemOf(object);
    const tag_t part = GetCoreRootPartTag();
    if (!item || part == NULL_TAG) return;
    std::vector<Object*> folders, all;
    if (IsRootItem(item)) {
        // As the host's library does: browsing makes the part's local folder when it has none.
        if (ZEV::Layout2d::IComponentAPI::AreLocalComponentsAllowed(part)) {
            if (ZEV::Layout2d::LocalDefinitionFolder* local =
                    ZEV::Layout2d::IComponentAPI::CreateLocalDefinitionRootFolder(part)) {
                DefinitionFolderItem* folder =
                    NewFolderItem(local->GetName(), local->GetPathId(), item, JA_LAYOUT2D_DEFINITION_LOCATION_Part);
                folders.push_back(folder);
                all.push_back(folder);
            }
        }
        for (ZEV::Tooling::ReuseLibraryRootNodeEntry* entry : ShownEntries(GetNavigator())) {
            if (!entry) continue;
            ZEV::UString path;
            KRU_ask_full_path_of_env(entry->GetLibraryPath(), &path);
            if (path.empty()) continue;
            const JA_LAYOUT2D_DEFINITION_LOCATION location = LocationOf(*entry, path);
            if (location == JA_LAYOUT2D_DEFINITION_LOCATION_Unspecified) continue;
            // Library folders are registered under their full path, so building the root's
            // children again finds the same item instead of making a second one for that path.
            MemberViewItem* registered = KRUNAV_RootNodeService_GetRootNodeItem(path);
            DefinitionFolderItem* folder = ZEV::OM::IsSubClass<DefinitionFolderItem>(registered)
                                               ? static_cast<DefinitionFolderItem*>(registered)
                                               : nullptr;
            if (!folder) {
                // The path id may differ from the registration key: for a directory it is the
                // merged file specification, and the plain path remains if merging fails.
                ZEV::UString pathId = path;
                if (location == JA_LAYOUT2D_DEFINITION_LOCATION_Folder) {
                    std::string merged;
                    if (CFI_merge_filespec(path.GetLocaleText().c_str(), nullptr, kMergeSpecType, &merged) == 0)
                        pathId = ZEV::UString::FromLocale(merged.c_str());
                }
                folder = NewFolderItem(entry->GetLibraryName(), pathId, item, location);
                folder->AddStatusFlag(MemberViewItem::LibraryRootItem);
                KRUNAV_RootNodeService_AddRootNodeItem(path, folder);
            }
            // A registered folder may stem from an earlier build, so location and parent are
            // brought up to date on every pass.
            folder->SetLocation(location);
            folder->SetParent(item);
            folders.push_back(folder);
            all.push_back(folder);
        }
    } else if (ZEV::OM::IsSubClass<DefinitionFolderItem>(item)) {
        auto* parent = static_cast<DefinitionFolderItem*>(item);
        // Sub-folders and definitions inherit this location, so the value set on a top folder
        // selects the manager for its whole branch.
        const JA_LAYOUT2D_DEFINITION_LOCATION location = parent->GetLocation();
        std::shared_ptr<ZEV::Layout2d::IDefinitionLibraryManager> manager =
            ZEV::Layout2d::IComponentAPI::GetIDefinitionLibraryManager(location, part);
        std::vector<ZEV::Layout2d::FolderEntry> folderEntries;
        std::vector<ZEV::Layout2d::DefinitionEntry> definitionEntries;
        // With no manager for the location both entry lists stay empty and the folder simply has
        // no children.
        if (manager) manager->GetFolderContents(parent->GetPathId(), &folderEntries, &definitionEntries);
        for (const ZEV::Layout2d::FolderEntry& e : folderEntries) {
            DefinitionFolderItem* folder = NewFolderItem(e.name, e.pathId, parent, location);
            folders.push_back(folder);
            all.push_back(folder);
        }
        // Definitions join only the full list. Three sub-folders and four definitions give count 3
        // and count2 7, with the folders first.
        for (const ZEV::Layout2d::DefinitionEntry& e : definitionEntries) {
            DefinitionItem* definition = DefinitionItemFactory::Create(NULL_TAG);
            definition->SetDescriptiveName(e.name);
            definition->SetPathId(e.pathId);
            definition->SetUniqueId(e.uniqueId);
            definition->SetRuleType(kRuleType);
            definition->SetParent(parent);
            definition->SetLocation(location);
            definition->SetPartType(kPartType);
            all.push_back(definition);
        }
    }
    HandOut(folders, count, children);
    HandOut(all, count2, children2);
}

bool DefinitionRules::HasChildren(Object* object, ZEV::NAV_node*, unsigned char) {
    MemberViewItem* item = ItemOf(object);
    if (!item) return false;
    // The root answers true without looking, so it counts as having children even before they are
    // built.
    if (IsRootItem(item)) return true;
    int n = 0;
    Object** cached = nullptr;
    item->AskChildren(&n, &cached);
    bool folder = false;
    // Held definitions alone do not settle the answer: without a folder among them the manager is
    // still asked below.
    for (int i = 0; i < n && !folder; ++i) folder = ZEV::OM::IsSubClass<DefinitionFolderItem>(cached[i]);
    SM_free(cached);
    if (folder) return true;
    if (!ZEV::OM::IsSubClass<DefinitionFolderItem>(item)) return false;
    auto* definitionFolder = static_cast<DefinitionFolderItem*>(item);
    std::shared_ptr<ZEV::Layout2d::IDefinitionLibraryManager> manager =
        ZEV::Layout2d::IComponentAPI::GetIDefinitionLibraryManager(definitionFolder->GetLocation(), GetCoreRootPartTag());
    return manager && manager->HasSubFolders(definitionFolder->GetPathId());
}

// The operation is decided by the parent node's class; for a library folder that is
// DefinitionNode's override.
bool DefinitionRules::OnNodeOperation(ZEV::ToolingUI::KRUNAVNavBase* navigator, ZEV::ToolingUI::KRUNAVNode* parentNode,
                                      int operation, ZEV::ToolingUI::KRUNAVNode** node, char** name) {
    if (!parentNode) {
        ReportCondition("Always condition false: %s", "parentNode != nullptr");
        return false;
    }
    return parentNode->OnNodeOperation(navigator, operation, node, name);
}

}  // namespace ZEV::Layout2dUI

/*
 * Builds the tree of the product-data-management libraries from the server's library service.
 * CreateRootNodes matches the configured entries with the server's libraries and makes or reuses
 * one folder item per match. Deeper levels are made on demand: AskChildEntities hands out the
 * children an item already holds and otherwise calls FetchDXLibraryChildren, which picks the
 * service call by the item's place in the tree. The service pointers and the node type stored on
 * an item at one level are what the fetch of the next level and HasChildren work from, so they
 * must be set when the item is made.
 */
#include "libraries/managed/ToolingUI_KRUNAVDXLibraryRules.hxx"

#include "libraries/folder/ToolingUI_KRUNAVFolderRules.hxx"
#include "libraries/managed/ToolingUI_KRUNAVDXLibraryNode.hxx"
#include "libraries/managed/ToolingUI_KRUNAVDXLibraryRootNode.hxx"
#include "libraries/managed/ToolingUI_MemberViewDXLibraryFolderItem.hxx"
#include "navigator/ToolingUI_KRUNAVModuleRoot.hxx"
#include "navigator/ToolingUI_KRUNAVNav.hxx"
#include "navigator/ToolingUI_KRUNAVNavBase.hxx"
#include "navigator/krunav_types.hxx"

#include <kvhost/core/session.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/model/library.hxx>
#include <kvhost/reuse/rootentries.hxx>

#include <vector>

namespace ZEV::ToolingUI {

namespace {

using ZEV::OM::Object;
using LbrService = ZEV::DataManagement::Services::ILibraryManagementService;

LbrService* Lbr() { return ZEV::DataManagement::Services::ServiceFactory::GetLibraryManagementService(); }

// Null for a null, invalid or foreign object; the rules below call this before reading an item.
MemberViewItem* ItemOf(Object* object) {
    return object && ZEV::OM::OM_valid_pointer(object) && ZEV::OM::IsSubClass<MemberViewItem>(object)
               ? static_cast<MemberViewItem*>(object)
               : nullptr;
}
MemberViewDXLibraryFolderItem* FolderOf(Object* object) {
    return object && ZEV::OM::OM_valid_pointer(object) && ZEV::OM::IsSubClass<MemberViewDXLibraryFolderItem>(object)
               ? static_cast<MemberViewDXLibraryFolderItem*>(object)
               : nullptr;
}

// Both out parameters may be null. Clearing them first means that an early return leaves the
// caller with a count of 0 and a null list.
void Clear(int* count, Object*** list) {
    if (count) *count = 0;
    if (list) *list = nullptr;
}

// The items in an SM_alloc'd array of their own; null when there are none.
void HandOut(const std::vector<Object*>& items, int* count, Object*** list) {
    Clear(count, list);
    if (items.empty()) return;
    // Through an object-model set, as the navigator takes its lists.
    ZEV::OM::Set* set = ZEV::OM::OM_create_set(nullptr);
    for (Object* o : items) ZEV::OM::OM_insert_into_set(set, o);
    int n = 0;
    Object** flat = nullptr;
    ZEV::OM::OM_flatten_set(set, &n, &flat);
    ZEV::OM::OM_delete_object(set);
    // The flattened array goes to the caller, who frees it with SM_free; it is freed here when no
    // list was asked for.
    if (count) *count = n;
    if (list) *list = flat;
    else SM_free(flat);
}

// The rule type set here is what CanApplyRule looks for, and the path id is needed for the next
// level: FetchDXLibraryChildren gives nothing for an item with an empty one. The caller still has
// to set the service pointers and the node type.
MemberViewDXLibraryFolderItem* NewLevelItem(MemberViewItem* parent, const ZEV::UString& name, const ZEV::UString& id,
                                            const ZEV::UString& description) {
    MemberViewDXLibraryFolderItem* item = MemberViewDXLibraryFolderItemFactory::Create(NULL_TAG);
    item->SetParent(parent);
    item->SetRuleType(KRUNAV_ROOT_NODE_PDM_LIBRARY);
    item->SetDescriptiveName(name);
    item->SetPathId(id);
    item->SetDescription(description);
    return item;
}

}  // namespace

// A root item lists the hierarchies of its library. Below it, type 0 (a hierarchy) lists the top
// nodes and a type above 0 lists the child nodes of its own node. A missing service, path id or
// service pointer leaves both lists empty.
void FetchDXLibraryChildren(Object* object, ZEV::NAV_node*, int* count, Object*** children, int* count2,
                            Object*** children2) {
    Clear(count, children);
    Clear(count2, children2);
    LbrService* service = Lbr();
    MemberViewDXLibraryFolderItem* item = FolderOf(object);
    if (!service || !item || item->GetPathId().empty()) return;
    std::vector<Object*> made;
    if (item->IsRootItem()) {
        auto library = item->GetLibraryPtr();
        if (!library) return;
        std::vector<LbrService::Hierarchy> hierarchies;
        service->GetHierarchies(library, hierarchies);
        for (const auto& h : hierarchies) {
            if (!h) continue;
            MemberViewDXLibraryFolderItem* child = NewLevelItem(item, h->GetName(), h->GetId(), h->GetDescription());
            child->SetHierarchyPtr(h);
            child->SetLibraryNodeType(0);
            child->SetClassificationType(0);
            made.push_back(child);
        }
    } else {
        auto hierarchy = item->GetHierarchyPtr();
        if (!hierarchy) return;
        const int kind = item->GetLibraryNodeType();
        std::vector<LbrService::Node> nodes;
        // A negative type matches neither branch, so no node is requested and both lists come out
        // empty.
        if (kind == 0) {
            service->GetTopNodes(hierarchy, nodes);
        } else if (kind > 0) {
            auto node = item->GetHierarchyNodePtr();
            if (!node) return;
            service->GetChildNodes(node, nodes);
        }
        for (const auto& n : nodes) {
            if (!n) continue;
            MemberViewDXLibraryFolderItem* child = NewLevelItem(item, n->GetName(), n->GetId(), n->GetDescription());
            child->SetHierarchyNodePtr(n);
            // The hierarchy is passed down to node items as well: the check above gives up without
            // one, even on deeper levels where the children come from the node pointer.
            child->SetHierarchyPtr(hierarchy);
            // Type 1 is a node without a class. With a referenced class it becomes 2 when the
            // class is abstract and 3 when it is not, and only then are the counts stored. A node
            // of a concrete class with 4 children gets type 3 and child count 4, for example, and
            // HasChildren then answers true.
            child->SetLibraryNodeType(1);
            if (!n->GetReferencedClassId().empty()) {
                child->SetRefrencedClassId(n->GetReferencedClassId());
                child->SetLibraryNodeType(n->IsClassAbstract() ? 2 : 3);
                child->SetChildCount(n->GetChildCount());
                child->SetInstanceCount(n->GetInstanceCount());
            }
            made.push_back(child);
        }
    }
    // Both lists hold the same items but are separate arrays, so the navigator and
    // AskChildEntities can free theirs independently.
    HandOut(made, count, children);
    HandOut(made, count2, children2);
}

// Adds nothing outside an integrated session with an active manager, or when the set already holds
// a root node of this kind, so a repeated call on the same set does not double the libraries.
void KRUNAVDXLibraryRules::CreateRootNodes(int option, ZEV::OM::Set* rootNodes) {
    if (!KVMGR_is_integrated() || !RTENV_ask_kvmanager_active() || !rootNodes) return;
    {
        ZEV::OM::SetIterator it(rootNodes);
        while (Object* o = it.Next())
            if (ZEV::OM::IsSubClass<KRUNAVDXLibraryRootNode>(o)) return;
    }
    LbrService* service = Lbr();
    if (!service) return;
    KRUNAVNavBase* navigator = GetNavigator();
    ZEV::Tooling::ReuseLibraryRootNodeEntryCollection* collection =
        navigator && ZEV::OM::OM_valid_pointer(navigator) ? navigator->GetLibraryEntrySet() : nullptr;
    if (!collection) return;
    const std::vector<ZEV::Tooling::ReuseLibraryRootNodeEntry*> entries =
        collection->GetRootNodeEntryByCategory(KRUNAV_CATEGORY_PDM_LIBRARY, false);
    if (entries.empty()) return;
    // The one hidden placeholder entry says there is no library.
    if (entries.size() == 1 && entries[0] && entries[0]->IsHide() &&
        entries[0]->GetLibraryName() == ZEV::UString("dx library name") &&
        entries[0]->GetLibraryPath() == ZEV::UString("dx library id"))
        return;
    // The server is asked once, before the loop, and the entries are then matched by comparing a
    // library's id with the entry's library path. An entry without a match is skipped and gets no
    // root node.
    std::vector<LbrService::Library> libraries;
    service->FindLibraries(ZEV::UString("mdl0model_id"), ZEV::UString("*"), libraries);
    for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
        ZEV::Tooling::ReuseLibraryRootNodeEntry* entry = entries[static_cast<std::size_t>(i)];
        if (!entry || entry->IsHide()) continue;
        LbrService::Library library;
        for (const auto& l : libraries)
            if (l && l->GetId() == entry->GetLibraryPath()) {
                library = l;
                break;
            }
        if (!library) continue;
        ZEV::UString id = library->GetId();
        // The item registered for this library id is reused, together with the children it already
        // holds. Its name, description and sub id are therefore set only when it is first made.
        MemberViewDXLibraryFolderItem* item = FolderOf(KRUNAV_RootNodeService_GetRootNodeItem(id));
        if (!item) {
            item = MemberViewDXLibraryFolderItemFactory::Create(NULL_TAG);
            item->SetRuleType(KRUNAV_ROOT_NODE_PDM_LIBRARY);
            item->SetDescriptiveName(entry->GetLibraryName());
            item->SetPathId(id);
            item->SetDescription(library->GetDescription());
            item->SetLibraryPtr(library);
            // The sub id counts from 1 over the list of entries, with hidden and unmatched ones
            // included: the entry at index 2 gets 3 even when the first two are skipped.
            item->SetRootObjectSubId(i + 1);
            item->SetIsRootItem(true);
            item->AddStatusFlag(MemberViewItem::LibraryRootItem);
            KRUNAV_RootNodeService_AddRootNodeItem(id, item);
        }
        KRUNAVNode* node = CreateRootNode(item, option, nullptr);
        KRUNAV__keep_library_root_node(node, ZEV::OM::IsSubClass<KRUNAVRootNode>(node), rootNodes, *entry, i);
    }
}

// Takes a folder item and creates the node from the object's tag. CreateObjectNode applies the
// same test but makes the plain level node, whose menu and commands differ.
KRUNAVNode* KRUNAVDXLibraryRules::CreateRootNode(Object* object, int, ZEV::OM::Set*) {
    if (!ZEV::OM::IsSubClass<MemberViewFolderItem>(ItemOf(object))) return nullptr;
    return KRUNAVDXLibraryRootNodeFactory::Object(ZEV::OM::OM_ask_object_tag(object));
}

KRUNAVNode* KRUNAVDXLibraryRules::CreateObjectNode(Object* object, int) {
    if (!ZEV::OM::IsSubClass<MemberViewFolderItem>(ItemOf(object))) return nullptr;
    return KRUNAVDXLibraryNodeFactory::Object(ZEV::OM::OM_ask_object_tag(object));
}

// Root items and level items both carry this rule type, so one test covers the whole tree.
bool KRUNAVDXLibraryRules::CanApplyRule(Object* object, KRUNAVNode*) {
    MemberViewItem* item = ItemOf(object);
    return item && item->GetRuleType() == KRUNAV_ROOT_NODE_PDM_LIBRARY;
}

// Answers the first root node of exactly this class, or null without one. With several libraries
// shown, the object passed in does not influence which root is found.
KRUNAVNode* KRUNAVDXLibraryRules::AskRootNode(KRUNAVNav* navigator, Object*) {
    if (!navigator) return nullptr;
    int n = 0;
    KRUNAVNode** roots = nullptr;
    navigator->AskRootNodes(&n, &roots);
    KRUNAVNode* found = nullptr;
    for (int i = 0; i < n && !found; ++i)
        if (roots[i] && ZEV::OM::IsOfClass<KRUNAVDXLibraryRootNode>(roots[i])) found = roots[i];
    SM_free(roots);
    return found;
}

void KRUNAVDXLibraryRules::AskChildEntities(Object* object, ZEV::NAV_node* node, unsigned char, int* count,
                                            Object*** children) {
    Clear(count, children);
    MemberViewItem* item = ItemOf(object);
    if (!item) return;
    int kept = 0;
    Object** keptChildren = nullptr;
    // Children kept from an earlier fetch are handed out without asking the server. The array from
    // AskChildren is owned here, so it is either passed on to the caller or freed.
    item->AskChildren(&kept, &keptChildren);
    if (kept > 0) {
        if (count) *count = kept;
        if (children) *children = keptChildren;
        else SM_free(keptChildren);
        return;
    }
    SM_free(keptChildren);
    int own = 0;
    Object** ownChildren = nullptr;
    FetchDXLibraryChildren(item, node, count, children, &own, &ownChildren);
    // The items belong to the item's children; the navigator's array is a view of them.
    if (own > 0) item->SetChildren(own, ownChildren);
    SM_free(ownChildren);
}

// Answers from the item alone, without a server call. Types 0 and 1 have no stored child count and
// answer true, so such a node may turn out empty when expanded; types 2 and 3 use the count stored
// by the fetch.
bool KRUNAVDXLibraryRules::HasChildren(Object* object, ZEV::NAV_node*, unsigned char) {
    MemberViewDXLibraryFolderItem* folder = FolderOf(object);
    if (!folder) return false;
    if (!folder->GetParent()) return true;
    const int kind = folder->GetLibraryNodeType();
    if (kind == 0 || kind == 1) return true;
    if (kind == 2 || kind == 3) return folder->GetChildCount() >= 1;
    return false;
}

}  // namespace ZEV::ToolingUI

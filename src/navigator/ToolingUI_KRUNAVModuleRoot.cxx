/*
 * Keeps the navigator's shared records on one module root: the current navigator, sets of nodes
 * and member items made on first use, and two maps from path id to root item. Root items are
 * added, found, renamed and removed by path id. Removal by path id moves the entry to the second
 * map, from which it is later restored or dropped. A stored object may have been deleted
 * meanwhile, so lookups check it before handing it out.
 */
#include "navigator/ToolingUI_KRUNAVModuleRoot.hxx"

#include "memberview/ToolingUI_MemberViewItem.hxx"
#include "navigator/ToolingUI_KRUNAVNav.hxx"
#include "navigator/krunav_startup.hxx"

#include <kvhost/core/error.hxx>

#include <string>
#include <utility>
#include <vector>

namespace ZEV::ToolingUI {

void KRUNAVModuleRoot::InitCreate() {
    SetLibraryMemberItemMap(ZEV::OM_string_object_mapFactory::create(nullptr));
    SetDeleteLibraryMemberItemMap(ZEV::OM_string_object_mapFactory::create(nullptr));
    // The event manager is obtained and not made here, so implement_destroy leaves it alone.
    SetEventManager(ReuseLibrary::EventManager::GetEventManager());
}

void KRUNAVModuleRoot::implement_destroy() {
    // The maps were made without an owner, so nothing else deletes them.
    ZEV::OM::OM_delete_object(GetLibraryMemberItemMap());
    ZEV::OM::OM_delete_object(GetDeleteLibraryMemberItemMap());
}

// A navigator deleted without unregistering itself must not be handed out.
KRUNAVNav* KRUNAVModuleRoot::GetCurrentNavigator() {
    // Validity comes first, because asking the class of a deleted object would read freed memory.
    if (!ZEV::OM::OM_valid_pointer(m_navigator) || !ZEV::OM::IsSubClass<KRUNAVNav>(m_navigator)) return nullptr;
    return static_cast<KRUNAVNav*>(m_navigator);
}

void KRUNAVModuleRoot::RegisterNavigator(KRUNAVNav* navigator) {
    if (!navigator) ERROR_assertion_failed(__FILE__, __LINE__, "navigator != NULL");
    // A registered navigator that has since been deleted counts as none, so it does not block a
    // new one.
    if (GetCurrentNavigator()) ERROR_internal(__FILE__, __LINE__, "Currently only support registering of one navigator");
    ZEV::OM::SetReferencedObject(this, m_navigatorAttId, navigator);
}

void KRUNAVModuleRoot::UnregisterNavigator(KRUNAVNav* navigator) {
    if (!navigator) ERROR_assertion_failed(__FILE__, __LINE__, "navigator != NULL");
    if (GetCurrentNavigator() != navigator)
        ERROR_internal(__FILE__, __LINE__, "Navigator &%p isn't registered with module root &%p",
                       static_cast<void*>(navigator), static_cast<void*>(this));
    ZEV::OM::SetReferencedObject(this, m_navigatorAttId, nullptr);
}

// Logged before the set is made, so undoing the first call forgets the set again.
ZEV::OM::Set* KRUNAVModuleRoot::LazySet(ZEV::OM::Object* KRUNAVModuleRoot::*member, const ZEV::OM::AttributeId& att) {
    // The member pointer and the attribute id must name the same field: the first is read for the
    // test, the second is used to store the new set.
    if (!(this->*member)) {
        if (!(Status() & 4)) ZEV::OM::OM__log(this);
        ZEV::OM::SetReferencedObject(this, att, ZEV::OM::OM_create_set(this));
    }
    return static_cast<ZEV::OM::Set*>(this->*member);
}

ZEV::OM::Set* KRUNAVModuleRoot::GetAllNodes() { return LazySet(&KRUNAVModuleRoot::m_allNodes, m_allNodesAttId); }

ZEV::OM::Set* KRUNAVModuleRoot::GetMemberItemSet() {
    return LazySet(&KRUNAVModuleRoot::m_allMemberItems, m_allMemberItemsAttId);
}

void KRUNAVModuleRoot::SetInTerminateProcess(bool terminating) {
    // Logged before the write, so that undo can bring back the old value.
    if (!(Status() & 4)) ZEV::OM::OM__log(this);
    m_isInTerminateProcess = terminating;
}

// Selecting, finding and refreshing nodes are the navigator's; without a current
// navigator no node shows the object.
void KRUNAVModuleRoot::RefreshCurrentNode(ZEV::OM::Object* /*object*/) {
    if (!GetCurrentNavigator()) return;
}

void KRUNAV__delete_children_items(MemberViewItem* item) {
    if (!item || !ZEV::OM::OM_valid_pointer(item)) return;
    item->DeleteAllChildrenItems();
}

}  // namespace ZEV::ToolingUI

using ZEV::ToolingUI::KRUNAVModuleRoot;
using ZEV::ToolingUI::MemberViewItem;

namespace {
// A snapshot of the map's entries in list order; the map may change while it is walked.
std::vector<std::pair<std::string, ZEV::OM::Object*>> ListAll(const ZEV::OM_string_object_map* map) {
    if (!map) return {};
    // Returned by value, which is what makes the list independent of later removals.
    return map->m_entries;
}

// Gives null for a null pointer, a deleted object and an object of another class alike, so callers
// need a single test.
MemberViewItem* AsLiveItem(ZEV::OM::Object* object) {
    if (!object || !ZEV::OM::OM_valid_pointer(object) || !ZEV::OM::IsSubClass<MemberViewItem>(object)) return nullptr;
    return static_cast<MemberViewItem*>(object);
}
}  // namespace

void KRUNAV_RootNodeService_AddRootNodeItem(ZEV::UString& pathId, MemberViewItem* item) {
    KRUNAVModuleRoot* root = KRUNAV__ask_module_root();
    if (!item) return;
    if (ZEV::OM_string_object_map* map = root->GetLibraryMemberItemMap()) map->Insert(pathId.c_str(), item);
    // The item is recorded in the set as well as the map; the removal functions below work on the
    // maps only.
    ZEV::OM::OM_insert_into_set(root->GetMemberItemSet(), item);
}

MemberViewItem* KRUNAV_RootNodeService_GetRootNodeItem(const ZEV::UString& pathId) {
    KRUNAVModuleRoot* root = KRUNAV__ask_module_root();
    ZEV::OM_string_object_map* map = root->GetLibraryMemberItemMap();
    return map ? AsLiveItem(map->Find(pathId.c_str())) : nullptr;
}

void KRUNAV_RootNodeService_RemoveRootNodeItem(const ZEV::UString& pathId, MemberViewItem* item) {
    KRUNAVModuleRoot* root = KRUNAV__ask_module_root();
    ZEV::OM_string_object_map* map = root->GetLibraryMemberItemMap();
    if (!map) return;
    ZEV::OM::Object* found = map->Find(pathId.c_str());
    // A known path id decides alone: its entry moves to the second map whatever item was passed,
    // and can be restored from there.
    if (!pathId.empty() && found) {
        map->Remove(pathId.c_str());
        if (ZEV::OM_string_object_map* deleted = root->GetDeleteLibraryMemberItemMap()) deleted->Insert(pathId.c_str(), found);
        return;
    }
    // Reached when the path id is empty or not in the map. The entry is then looked up by its
    // object and dropped without being kept for a restore.
    if (!item) return;
    for (const auto& [key, object] : ListAll(map))
        if (object == item) {
            // The key belongs to the copied list, so it stays valid while the map loses its entry.
            map->Remove(key.c_str());
            return;
        }
}

// The second map ends up empty either way; the flag only decides whether live items first return
// to the main map. The items themselves are not deleted.
void KRUNAV_RootNodeService_ClearDeleteLibraryItem(bool restore) {
    KRUNAVModuleRoot* root = KRUNAV__ask_module_root();
    ZEV::OM_string_object_map* deleted = root->GetDeleteLibraryMemberItemMap();
    if (!deleted) return;
    ZEV::OM_string_object_map* map = root->GetLibraryMemberItemMap();
    for (const auto& [key, object] : ListAll(deleted)) {
        // Only a live item goes back: a dead one would be answered by every later lookup.
        if (restore && map && AsLiveItem(object)) map->Insert(key.c_str(), object);
        deleted->Remove(key.c_str());
    }
}

void KRUNAV_RootNodeService_UpdateRootNodeItem(ZEV::UString oldPathId, ZEV::UString newPathId) {
    KRUNAVModuleRoot* root = KRUNAV__ask_module_root();
    ZEV::OM_string_object_map* map = root->GetLibraryMemberItemMap();
    if (!map) return;
    // An unknown old path id or a deleted item ends the update before anything changes.
    MemberViewItem* item = AsLiveItem(map->Find(oldPathId.c_str()));
    if (!item) return;
    map->Insert(newPathId.c_str(), item);
    // The item's own path id has to agree with the key it was just filed under.
    item->SetPathId(newPathId);
    // The children were made under the old path, so they are deleted once the item has its new
    // one.
    ZEV::ToolingUI::KRUNAV__delete_children_items(item);
}

void KRUNAV_RootNodeService_RefreshCurrentNode(ZEV::OM::Object* object) {
    KRUNAV__ask_module_root()->RefreshCurrentNode(object);
}

// Object-model root of the navigator: reaches the navigator, its nodes and the library root items.
#pragma once
#include "ToolingUI_KRUNAV_om.hxx"
#include "navigator/ToolingUI_ReuseLibrary_EventManager.hxx"
#include <kvhost/ui/nav.hxx>
#include <kvhost/core/om.hxx>
#include <kvhost/ui/uitools.hxx>
#include <kvhost/core/ustring.hxx>

namespace ZEV::ToolingUI {

class MemberViewItem;

class KRUNAVModuleRoot : public ZEV::NAV_module_root {
#include "ToolingUI_KRUNAV/KRUNAVModuleRoot.om.inc"
public:
    // Slot order matters: other host libraries call these through the vtable.
    virtual KRUNAVNav* GetCurrentNavigator();
    virtual void RegisterNavigator(KRUNAVNav* navigator);
    virtual void UnregisterNavigator(KRUNAVNav* navigator);
    // Every node ever initialised; the set is made on the first call.
    virtual ZEV::OM::Set* GetAllNodes();

    // Every library root item registered with the root-node service; made on the first call.
    ZEV::OM::Set* GetMemberItemSet();
    // Refreshes the navigator node that shows the object after its contents changed.
    void RefreshCurrentNode(ZEV::OM::Object* object);
    void SetInTerminateProcess(bool terminating);

protected:
    void InitCreate();

private:
    ZEV::OM::Set* LazySet(ZEV::OM::Object* KRUNAVModuleRoot::*member, const ZEV::OM::AttributeId& att);
};
#include "ToolingUI_KRUNAV/KRUNAVModuleRoot.om.factory.inc"

// Deletes the item's children with their own children and empties its child list.
void KRUNAV__delete_children_items(MemberViewItem* item);

}  // namespace ZEV::ToolingUI

// Root-node service: library path id (UTF-8) to the library's root member item.
void KRUNAV_RootNodeService_AddRootNodeItem(ZEV::UString& pathId, ZEV::ToolingUI::MemberViewItem* item);
// Null for an unknown path id or an item that is no longer a valid object.
ZEV::ToolingUI::MemberViewItem* KRUNAV_RootNodeService_GetRootNodeItem(const ZEV::UString& pathId);
// By a known path id: the entry moves to the delete map. Otherwise the first entry of
// the item is dropped.
void KRUNAV_RootNodeService_RemoveRootNodeItem(const ZEV::UString& pathId, ZEV::ToolingUI::MemberViewItem* item);
// The item of the old path id is also mapped under the new one, takes the new path id
// and loses its children.
void KRUNAV_RootNodeService_UpdateRootNodeItem(ZEV::UString oldPathId, ZEV::UString newPathId);
// Empties the delete map, putting its entries back first when restore is true.
void KRUNAV_RootNodeService_ClearDeleteLibraryItem(bool restore);
// The module root's RefreshCurrentNode.
void KRUNAV_RootNodeService_RefreshCurrentNode(ZEV::OM::Object* object);

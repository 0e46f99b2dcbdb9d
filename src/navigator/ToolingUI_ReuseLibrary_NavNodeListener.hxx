// Keeps library nodes up to date when the work or displayed part changes.
#pragma once
#include "ToolingUI_ReuseLibrary_NavNodeListener_om.hxx"
#include "navigator/ToolingUI_ReuseLibrary_IListener.hxx"
#include <kvhost/core/om.hxx>

#include <functional>

namespace ZEV::ToolingUI {
class MemberViewItem;
}

namespace ZEV::ToolingUI::ReuseLibrary {
class NavNodeListener : public ZEV::OM::MethodicObject, public IListener {
#include "ToolingUI_ReuseLibrary_NavNodeListener/NavNodeListener.om.inc"
public:
    ZEV::OM::Set* GetObservedItemSet() const { return static_cast<ZEV::OM::Set*>(m_observedItems); }
    void AddObservedItem(ZEV::OM::Object* item);
    void AddPostponeItem(ZEV::OM::Object* item);
    void RemovePostponeItem(ZEV::OM::Object* item);
    void ObjectDelete(const ZEV::OM::Object* object) override;

protected:
    void InitCreate();

    // Answers whether the item's node was refreshed.
    using RefreshFn = std::function<bool(MemberViewItem* item)>;
    // A part change: refreshes every observed item; those not refreshed wait for
    // the next application change.
    void RefreshObservedItems(const RefreshFn& refresh);
    // An application change: retries the postponed items; those refreshed leave
    // the postponed set once the walk is over.
    void RetryPostponedItems(const RefreshFn& refresh);
};
#include "ToolingUI_ReuseLibrary_NavNodeListener/NavNodeListener.om.factory.inc"
}  // namespace ZEV::ToolingUI::ReuseLibrary

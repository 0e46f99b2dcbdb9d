// Refreshes the part-symbol nodes when the work part changes.
#pragma once
#include "ToolingUI_ReuseLibrary_NavNodeListener_om.hxx"
#include "navigator/ToolingUI_ReuseLibrary_NavNodeListener.hxx"
#include <kvhost/core/om.hxx>

namespace ZEV::ToolingUI::ReuseLibrary {
class PartSymbolNodeListener : public NavNodeListener {
#include "ToolingUI_ReuseLibrary_NavNodeListener/PartSymbolNodeListener.om.inc"
public:
    void OnPostActiveWorkPartChanged(unsigned int newWorkPart) override;
    void OnPostponeApplicationChanged() override;

protected:
    // Refreshes the item's node; answers whether it was refreshed.
    virtual bool RefreshItemNode(MemberViewItem* item);
};
#include "ToolingUI_ReuseLibrary_NavNodeListener/PartSymbolNodeListener.om.factory.inc"
}  // namespace ZEV::ToolingUI::ReuseLibrary

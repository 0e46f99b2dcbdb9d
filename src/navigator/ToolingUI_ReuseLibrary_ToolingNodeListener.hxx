// Refreshes the tooling library nodes when the displayed part changes.
#pragma once
#include "ToolingUI_ReuseLibrary_NavNodeListener_om.hxx"
#include "navigator/ToolingUI_ReuseLibrary_NavNodeListener.hxx"
#include <kvhost/core/om.hxx>

namespace ZEV::ToolingUI::ReuseLibrary {
class ToolingNodeListener : public NavNodeListener {
#include "ToolingUI_ReuseLibrary_NavNodeListener/ToolingNodeListener.om.inc"
public:
    void OnPostActiveRootPartChanged(unsigned int oldRootPart, unsigned int newRootPart) override;
    void OnPostponeApplicationChanged() override;

protected:
    // Refreshes the item's node for the part; answers whether it was refreshed.
    virtual bool RefreshItemNode(unsigned int part, MemberViewItem* item);
};
#include "ToolingUI_ReuseLibrary_NavNodeListener/ToolingNodeListener.om.factory.inc"
}  // namespace ZEV::ToolingUI::ReuseLibrary

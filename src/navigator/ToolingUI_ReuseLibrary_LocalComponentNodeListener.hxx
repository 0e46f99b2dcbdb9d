// Refreshes the local 2D component folders when the work part changes.
#pragma once
#include "ToolingUI_ReuseLibrary_NavNodeListener_om.hxx"
#include "navigator/ToolingUI_ReuseLibrary_NavNodeListener.hxx"
#include <kvhost/core/om.hxx>

namespace ZEV::ToolingUI::ReuseLibrary {
class LocalComponentNodeListener : public NavNodeListener {
#include "ToolingUI_ReuseLibrary_NavNodeListener/LocalComponentNodeListener.om.inc"
public:
    // A standard exception of a walk leaves as the host's severe error, after the walk.
    void OnPostActiveWorkPartChanged(unsigned int newWorkPart) override;
    void OnPostponeApplicationChanged() override;

protected:
    // Refreshes the item's node for the part; answers whether it was refreshed.
    virtual bool RefreshItemNode(MemberViewItem* item, unsigned int part);
};
#include "ToolingUI_ReuseLibrary_NavNodeListener/LocalComponentNodeListener.om.factory.inc"
}  // namespace ZEV::ToolingUI::ReuseLibrary

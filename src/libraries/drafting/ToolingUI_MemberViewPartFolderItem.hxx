// Member folder of the part symbols of the work part.
#pragma once
#include "ToolingUI_MemberViewApp_om.hxx"
#include "memberview/ToolingUI_MemberViewFolderItem.hxx"
#include <kvhost/core/om.hxx>

namespace ZEV::ToolingUI {

class MemberViewPartFolderItem : public MemberViewFolderItem {
#include "ToolingUI_MemberViewApp/MemberViewPartFolderItem.om.inc"
public:
    char* AskItemText(ZEV::NAV_column* column) override;
    // Filtered out while there is no work part.
    bool ApplyFilter() override;
};
#include "ToolingUI_MemberViewApp/MemberViewPartFolderItem.om.factory.inc"

}  // namespace ZEV::ToolingUI

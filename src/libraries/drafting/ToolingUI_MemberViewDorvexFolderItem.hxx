// Member folder of a custom symbol library on the product-data-management server.
#pragma once
#include "ToolingUI_MemberViewApp_om.hxx"
#include "memberview/ToolingUI_MemberViewFolderItem.hxx"
#include <kvhost/core/om.hxx>

namespace ZEV::ToolingUI {

class MemberViewDorvexFolderItem : public MemberViewFolderItem {
#include "ToolingUI_MemberViewApp/MemberViewDorvexFolderItem.om.inc"
public:
    char* AskItemText(ZEV::NAV_column* column) override;
};
#include "ToolingUI_MemberViewApp/MemberViewDorvexFolderItem.om.factory.inc"

}  // namespace ZEV::ToolingUI

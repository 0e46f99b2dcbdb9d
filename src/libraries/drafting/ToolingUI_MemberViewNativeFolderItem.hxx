// Member folder of a custom symbol library on disk.
#pragma once
#include "ToolingUI_MemberViewApp_om.hxx"
#include "memberview/ToolingUI_MemberViewFolderItem.hxx"
#include <kvhost/core/om.hxx>

namespace ZEV::ToolingUI {

class MemberViewNativeFolderItem : public MemberViewFolderItem {
#include "ToolingUI_MemberViewApp/MemberViewNativeFolderItem.om.inc"
public:
    char* AskItemText(ZEV::NAV_column* column) override;
};
#include "ToolingUI_MemberViewApp/MemberViewNativeFolderItem.om.factory.inc"

}  // namespace ZEV::ToolingUI

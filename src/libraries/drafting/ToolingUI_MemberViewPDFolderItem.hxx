// Member folder of the PMI symbol library.
#pragma once
#include "ToolingUI_MemberViewApp_om.hxx"
#include "memberview/ToolingUI_MemberViewFolderItem.hxx"
#include <kvhost/core/om.hxx>

namespace ZEV::ToolingUI {

// Only the column text is overridden in the declarations written here; other folder behaviour,
// such as filtering, comes from MemberViewFolderItem, so changes there apply here too.
class MemberViewPDFolderItem : public MemberViewFolderItem {
#include "ToolingUI_MemberViewApp/MemberViewPDFolderItem.om.inc"
public:
    char* AskItemText(ZEV::NAV_column* column) override;
};
#include "ToolingUI_MemberViewApp/MemberViewPDFolderItem.om.factory.inc"

}  // namespace ZEV::ToolingUI

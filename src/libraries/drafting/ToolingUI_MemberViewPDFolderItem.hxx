// Member folder of the product-data-management symbol library.
#pragma once
#include "ToolingUI_MemberViewApp_om.hxx"
#include "memberview/ToolingUI_MemberViewFolderItem.hxx"
#include <kvhost/core/om.hxx>

namespace ZEV::ToolingUI {

class MemberViewPDFolderItem : public MemberViewFolderItem {
#include "ToolingUI_MemberViewApp/MemberViewPDFolderItem.om.inc"
public:
};
#include "ToolingUI_MemberViewApp/MemberViewPDFolderItem.om.factory.inc"

}  // namespace ZEV::ToolingUI

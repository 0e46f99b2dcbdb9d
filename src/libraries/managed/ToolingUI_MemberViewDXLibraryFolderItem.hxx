// Member folder of a product-data-management library, hierarchy or hierarchy node.
#pragma once
#include "ToolingUI_MemberViewApp_om.hxx"
#include "memberview/ToolingUI_MemberViewFolderItem.hxx"
#include <kvhost/core/om.hxx>

namespace ZEV::ToolingUI {

class MemberViewDXLibraryFolderItem : public MemberViewFolderItem {
#include "ToolingUI_MemberViewApp/MemberViewDXLibraryFolderItem.om.inc"
public:
};
#include "ToolingUI_MemberViewApp/MemberViewDXLibraryFolderItem.om.factory.inc"

}  // namespace ZEV::ToolingUI

// Member item of a sub-folder of a library.
#pragma once
#include "ToolingUI_MemberViewApp_om.hxx"
#include "memberview/ToolingUI_MemberViewContainerItem.hxx"
#include <kvhost/om.hxx>

namespace ZEV::ToolingUI {

class MemberViewFolderItem : public MemberViewContainerItem {
#include "ToolingUI_MemberViewApp/MemberViewFolderItem.om.inc"
public:
};
#include "ToolingUI_MemberViewApp/MemberViewFolderItem.om.factory.inc"

}  // namespace ZEV::ToolingUI

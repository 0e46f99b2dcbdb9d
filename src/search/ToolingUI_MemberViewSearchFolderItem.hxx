// Member item of saved and recent searches and their folders.
#pragma once
#include "ToolingUI_MemberViewApp_om.hxx"
#include "memberview/ToolingUI_MemberViewFolderItem.hxx"
#include <kvhost/core/om.hxx>

namespace ZEV::ToolingUI {

class MemberViewSearchFolderItem : public MemberViewFolderItem {
#include "ToolingUI_MemberViewApp/MemberViewSearchFolderItem.om.inc"
public:
};
#include "ToolingUI_MemberViewApp/MemberViewSearchFolderItem.om.factory.inc"

}  // namespace ZEV::ToolingUI

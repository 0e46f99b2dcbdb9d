// Member folder of the outside parts catalog.
#pragma once
#include "ToolingUI_MemberViewApp_om.hxx"
#include "memberview/ToolingUI_MemberViewFolderItem.hxx"
#include <kvhost/core/om.hxx>

namespace ZEV::ToolingUI {

class MemberViewFolderCadenasItem : public MemberViewFolderItem {
#include "ToolingUI_MemberViewApp/MemberViewFolderCadenasItem.om.inc"
public:
};
#include "ToolingUI_MemberViewApp/MemberViewFolderCadenasItem.om.factory.inc"

}  // namespace ZEV::ToolingUI

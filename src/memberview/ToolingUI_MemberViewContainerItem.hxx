// Member item of one reusable part file.
#pragma once
#include "ToolingUI_MemberViewApp_om.hxx"
#include "memberview/ToolingUI_MemberViewItem.hxx"
#include <kvhost/om.hxx>

namespace ZEV::ToolingUI {

class MemberViewContainerItem : public MemberViewItem {
#include "ToolingUI_MemberViewApp/MemberViewContainerItem.om.inc"
public:
};
#include "ToolingUI_MemberViewApp/MemberViewContainerItem.om.factory.inc"

}  // namespace ZEV::ToolingUI

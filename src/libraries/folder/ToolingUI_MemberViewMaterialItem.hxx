// Member item of a material.
#pragma once
#include "ToolingUI_MemberViewApp_om.hxx"
#include "memberview/ToolingUI_MemberViewItem.hxx"
#include <kvhost/om.hxx>

namespace ZEV::ToolingUI {

class MemberViewMaterialItem : public MemberViewItem {
#include "ToolingUI_MemberViewApp/MemberViewMaterialItem.om.inc"
public:
};
#include "ToolingUI_MemberViewApp/MemberViewMaterialItem.om.factory.inc"

}  // namespace ZEV::ToolingUI

// Member item of a design element of a library element.
#pragma once
#include "ToolingUI_MemberViewApp_om.hxx"
#include "memberview/ToolingUI_MemberViewItem.hxx"
#include <kvhost/core/om.hxx>

namespace ZEV::ToolingUI {

class MemberViewDesignElementItem : public MemberViewItem {
#include "ToolingUI_MemberViewApp/MemberViewDesignElementItem.om.inc"
public:
};
#include "ToolingUI_MemberViewApp/MemberViewDesignElementItem.om.factory.inc"

}  // namespace ZEV::ToolingUI

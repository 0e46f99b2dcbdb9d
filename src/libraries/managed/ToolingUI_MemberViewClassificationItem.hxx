// Member item of a classified object.
#pragma once
#include "ToolingUI_MemberViewApp_om.hxx"
#include "memberview/ToolingUI_MemberViewContainerItem.hxx"
#include <kvhost/core/om.hxx>

namespace ZEV::ToolingUI {

class MemberViewClassificationItem : public MemberViewContainerItem {
#include "ToolingUI_MemberViewApp/MemberViewClassificationItem.om.inc"
public:
};
#include "ToolingUI_MemberViewApp/MemberViewClassificationItem.om.factory.inc"

}  // namespace ZEV::ToolingUI

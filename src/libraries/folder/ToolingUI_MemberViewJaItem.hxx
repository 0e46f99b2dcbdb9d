// Member item of a journal script.
#pragma once
#include "ToolingUI_MemberViewApp_om.hxx"
#include "memberview/ToolingUI_MemberViewContainerItem.hxx"
#include <kvhost/core/om.hxx>

namespace ZEV::ToolingUI {

class MemberViewJaItem : public MemberViewContainerItem {
#include "ToolingUI_MemberViewApp/MemberViewJaItem.om.inc"
public:
};
#include "ToolingUI_MemberViewApp/MemberViewJaItem.om.factory.inc"

}  // namespace ZEV::ToolingUI

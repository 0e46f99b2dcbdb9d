// Member item of a feature/object template.
#pragma once
#include "ToolingUI_MemberViewApp_om.hxx"
#include "memberview/ToolingUI_MemberViewContainerItem.hxx"
#include <kvhost/hosttypes.hxx>
#include <kvhost/om.hxx>

namespace ZEV::ToolingUI {

class MemberViewFeatureObjectItem : public MemberViewContainerItem {
#include "ToolingUI_MemberViewApp/MemberViewFeatureObjectItem.om.inc"
public:
};
#include "ToolingUI_MemberViewApp/MemberViewFeatureObjectItem.om.factory.inc"

}  // namespace ZEV::ToolingUI

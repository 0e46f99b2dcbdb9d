// Member item of a 2D-section template.
#pragma once
#include "ToolingUI_MemberViewApp_om.hxx"
#include "libraries/folder/ToolingUI_MemberViewFeatureObjectItem.hxx"
#include <kvhost/core/om.hxx>

namespace ZEV::ToolingUI {

class MemberView2DSectionObjectItem : public MemberViewFeatureObjectItem {
#include "ToolingUI_MemberViewApp/MemberView2DSectionObjectItem.om.inc"
public:
};
#include "ToolingUI_MemberViewApp/MemberView2DSectionObjectItem.om.factory.inc"

}  // namespace ZEV::ToolingUI

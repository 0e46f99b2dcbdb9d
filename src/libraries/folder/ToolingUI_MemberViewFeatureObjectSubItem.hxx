// Feature/object template member found inside a part.
#pragma once
#include "ToolingUI_MemberViewApp_om.hxx"
#include "libraries/folder/ToolingUI_MemberViewFeatureObjectItem.hxx"
#include <kvhost/core/om.hxx>

namespace ZEV::ToolingUI {

class MemberViewFeatureObjectSubItem : public MemberViewFeatureObjectItem {
#include "ToolingUI_MemberViewApp/MemberViewFeatureObjectSubItem.om.inc"
public:
};
#include "ToolingUI_MemberViewApp/MemberViewFeatureObjectSubItem.om.factory.inc"

}  // namespace ZEV::ToolingUI

// Member item of a beam-section template.
#pragma once
#include "ToolingUI_MemberViewApp_om.hxx"
#include "libraries/folder/ToolingUI_MemberViewFeatureObjectItem.hxx"
#include <kvhost/core/om.hxx>

namespace ZEV::ToolingUI {

class MemberViewBeamSectionObjectItem : public MemberViewFeatureObjectItem {
#include "ToolingUI_MemberViewApp/MemberViewBeamSectionObjectItem.om.inc"
public:
};
#include "ToolingUI_MemberViewApp/MemberViewBeamSectionObjectItem.om.factory.inc"

}  // namespace ZEV::ToolingUI

// Custom symbol member stored in the part.
#pragma once
#include "ToolingUI_MemberViewApp_om.hxx"
#include "libraries/drafting/ToolingUI_MemberViewCustomSymbolItem.hxx"
#include <kvhost/core/om.hxx>

namespace ZEV::ToolingUI {

class MemberViewPartSymbolItem : public MemberViewCustomSymbolItem {
#include "ToolingUI_MemberViewApp/MemberViewPartSymbolItem.om.inc"
public:
};
#include "ToolingUI_MemberViewApp/MemberViewPartSymbolItem.om.factory.inc"

}  // namespace ZEV::ToolingUI

// Base of the custom symbol members; made only as its subclasses.
#pragma once
#include "ToolingUI_MemberViewApp_om.hxx"
#include "libraries/drafting/ToolingUI_MemberViewAnnotationItem.hxx"
#include <kvhost/core/hosttypes.hxx>
#include <kvhost/core/om.hxx>

namespace ZEV::ToolingUI {

class MemberViewCustomSymbolItem : public MemberViewAnnotationItem {
#include "ToolingUI_MemberViewApp/MemberViewCustomSymbolItem.om.inc"
public:
};
#include "ToolingUI_MemberViewApp/MemberViewCustomSymbolItem.om.factory.inc"

}  // namespace ZEV::ToolingUI

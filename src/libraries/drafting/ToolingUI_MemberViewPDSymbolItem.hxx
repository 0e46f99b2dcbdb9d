// Native custom symbol member of the product-data-management library.
#pragma once
#include "ToolingUI_MemberViewApp_om.hxx"
#include "libraries/drafting/ToolingUI_MemberViewNativeSymbolItem.hxx"
#include <kvhost/core/om.hxx>

namespace ZEV::ToolingUI {

class MemberViewPDSymbolItem : public MemberViewNativeSymbolItem {
#include "ToolingUI_MemberViewApp/MemberViewPDSymbolItem.om.inc"
public:
};
#include "ToolingUI_MemberViewApp/MemberViewPDSymbolItem.om.factory.inc"

}  // namespace ZEV::ToolingUI

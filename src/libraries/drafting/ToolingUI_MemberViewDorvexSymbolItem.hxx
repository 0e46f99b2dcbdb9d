// Custom symbol member held on the product-data-management server.
#pragma once
#include "ToolingUI_MemberViewApp_om.hxx"
#include "libraries/drafting/ToolingUI_MemberViewCustomSymbolItem.hxx"
#include <kvhost/core/om.hxx>

namespace ZEV::ToolingUI {

class MemberViewDorvexSymbolItem : public MemberViewCustomSymbolItem {
#include "ToolingUI_MemberViewApp/MemberViewDorvexSymbolItem.om.inc"
public:
};
#include "ToolingUI_MemberViewApp/MemberViewDorvexSymbolItem.om.factory.inc"

}  // namespace ZEV::ToolingUI

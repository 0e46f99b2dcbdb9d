// Custom symbol member held in a library on disk.
#pragma once
#include "ToolingUI_MemberViewApp_om.hxx"
#include "libraries/drafting/ToolingUI_MemberViewCustomSymbolItem.hxx"
#include <kvhost/core/om.hxx>

namespace ZEV::ToolingUI {

class MemberViewNativeSymbolItem : public MemberViewCustomSymbolItem {
#include "ToolingUI_MemberViewApp/MemberViewNativeSymbolItem.om.inc"
public:
};
#include "ToolingUI_MemberViewApp/MemberViewNativeSymbolItem.om.factory.inc"

}  // namespace ZEV::ToolingUI

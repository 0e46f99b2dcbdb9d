#include "libraries/drafting/ToolingUI_MemberViewCustomSymbolItem.hxx"

namespace ZEV::ToolingUI {

void MemberViewCustomSymbolItem::implement_destroy() {}

}  // namespace ZEV::ToolingUI

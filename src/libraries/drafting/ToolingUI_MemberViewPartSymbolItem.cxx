/*
 * Gives the part symbol its destroy hook, which releases nothing.
 */
#include "libraries/drafting/ToolingUI_MemberViewPartSymbolItem.hxx"

namespace ZEV::ToolingUI {

void MemberViewPartSymbolItem::implement_destroy() {}

}  // namespace ZEV::ToolingUI

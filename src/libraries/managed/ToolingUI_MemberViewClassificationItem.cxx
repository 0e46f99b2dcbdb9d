#include "libraries/managed/ToolingUI_MemberViewClassificationItem.hxx"

namespace ZEV::ToolingUI {

void MemberViewClassificationItem::implement_destroy() {}

}  // namespace ZEV::ToolingUI

#include "libraries/managed/ToolingUI_MemberViewDesignElementItem.hxx"

namespace ZEV::ToolingUI {

void MemberViewDesignElementItem::implement_destroy() {}

}  // namespace ZEV::ToolingUI

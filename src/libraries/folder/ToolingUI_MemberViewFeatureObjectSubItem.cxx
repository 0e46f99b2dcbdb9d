#include "libraries/folder/ToolingUI_MemberViewFeatureObjectSubItem.hxx"

namespace ZEV::ToolingUI {

void MemberViewFeatureObjectSubItem::implement_destroy() {}

}  // namespace ZEV::ToolingUI

#include "libraries/folder/ToolingUI_MemberViewFeatureObjectItem.hxx"

namespace ZEV::ToolingUI {

void MemberViewFeatureObjectItem::implement_destroy() {}

}  // namespace ZEV::ToolingUI

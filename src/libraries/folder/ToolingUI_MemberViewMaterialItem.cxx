#include "libraries/folder/ToolingUI_MemberViewMaterialItem.hxx"

namespace ZEV::ToolingUI {

void MemberViewMaterialItem::implement_destroy() {}

}  // namespace ZEV::ToolingUI

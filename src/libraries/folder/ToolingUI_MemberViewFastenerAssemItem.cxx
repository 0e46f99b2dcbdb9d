#include "libraries/folder/ToolingUI_MemberViewFastenerAssemItem.hxx"

namespace ZEV::ToolingUI {

void MemberViewFastenerAssemItem::InitCreate(tag_t tag) { MemberViewItem::InitCreate(tag); }

}  // namespace ZEV::ToolingUI

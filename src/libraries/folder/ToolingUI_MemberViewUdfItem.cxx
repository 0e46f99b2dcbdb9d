#include "libraries/folder/ToolingUI_MemberViewUdfItem.hxx"

namespace ZEV::ToolingUI {

void MemberViewUdfItem::InitCreate(tag_t tag) { MemberViewItem::InitCreate(tag); }

}  // namespace ZEV::ToolingUI

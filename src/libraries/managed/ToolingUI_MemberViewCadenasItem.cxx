#include "libraries/managed/ToolingUI_MemberViewCadenasItem.hxx"

namespace ZEV::ToolingUI {

void MemberViewCadenasItem::InitCreate(tag_t tag) { MemberViewItem::InitCreate(tag); }

}  // namespace ZEV::ToolingUI

#include "memberview/ToolingUI_MemberViewItem.hxx"

namespace ZEV::ToolingUI {

void MemberViewItem::InitCreate(tag_t tag) { SetObjectTag(tag); }

void MemberViewItem::implement_disconnect() {}

}  // namespace ZEV::ToolingUI

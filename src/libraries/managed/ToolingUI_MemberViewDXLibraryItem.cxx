#include "libraries/managed/ToolingUI_MemberViewDXLibraryItem.hxx"

namespace ZEV::ToolingUI {

void MemberViewDXLibraryItem::InitCreate(tag_t tag) { MemberViewItem::InitCreate(tag); }

void MemberViewDXLibraryItem::implement_destroy() {}

}  // namespace ZEV::ToolingUI

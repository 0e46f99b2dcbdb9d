#include "libraries/managed/ToolingUI_MemberViewDXLibraryFolderItem.hxx"

namespace ZEV::ToolingUI {

void MemberViewDXLibraryFolderItem::implement_destroy() {}

}  // namespace ZEV::ToolingUI

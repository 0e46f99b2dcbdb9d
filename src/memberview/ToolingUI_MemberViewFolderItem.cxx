#include "memberview/ToolingUI_MemberViewFolderItem.hxx"

#include "navigator/krunav_types.hxx"

namespace ZEV::ToolingUI {

void MemberViewFolderItem::InitCreate(tag_t tag) {
    MemberViewItem::InitCreate(tag);
    SetPartType(KRUNAV_FILE_TYPE_FOLDER);
}

}  // namespace ZEV::ToolingUI

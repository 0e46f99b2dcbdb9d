#include "memberview/ToolingUI_MemberViewFolderItem.hxx"

#include "navigator/krunav_types.hxx"

namespace ZEV::ToolingUI {

void MemberViewFolderItem::InitCreate(tag_t tag) {
    MemberViewItem::InitCreate(tag);
    SetPartType(KRUNAV_FILE_TYPE_FOLDER);
}

DDM_droptype_t MemberViewFolderItem::OnDragStart(MemberView_cell_t, int* count, char*** formats, int** sizes,
                                                 void*** data) {
    if (count) *count = 0;
    if (formats) *formats = nullptr;
    if (sizes) *sizes = nullptr;
    if (data) *data = nullptr;
    return DDM_droptype_none;
}

}  // namespace ZEV::ToolingUI

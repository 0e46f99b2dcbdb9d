// Member item of a sub-folder of a library.
#pragma once
#include "ToolingUI_MemberViewApp_om.hxx"
#include "memberview/ToolingUI_MemberViewContainerItem.hxx"
#include <kvhost/core/om.hxx>

namespace ZEV::ToolingUI {

class MemberViewFolderItem : public MemberViewContainerItem {
#include "ToolingUI_MemberViewApp/MemberViewFolderItem.om.inc"
public:
    // The item set-up, then the folder's own file type: a folder is never recognised
    // like a scanned file, so it never stays untyped.
    void InitCreate(tag_t tag);
    // A folder is never dragged.
    DDM_droptype_t OnDragStart(MemberView_cell_t cell, int* count, char*** formats, int** sizes,
                               void*** data) override;
};
#include "ToolingUI_MemberViewApp/MemberViewFolderItem.om.factory.inc"

}  // namespace ZEV::ToolingUI

// Member item of a sub-folder of a library; base of the folder-like kinds of the
// other libraries.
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

    const char* GetPaletteTitle() override;
    char* GetPaletteImage(int index) override;
    ZEV::UString GetIconName() override;
    // Opens the folder in the navigator (a saved search: its pending item).
    void OnDefaultAction(MemberViewApp* app, MemberView_cell_t cell) override;
    // A folder is never dragged.
    DDM_droptype_t OnDragStart(MemberView_cell_t cell, int* count, char*** formats, int** sizes,
                               void*** data) override;
    // Open, Paste, Add to Saved Search and Delete (from a saved search).
    TL_menu_entry_s* GetContextMenu(MemberViewApp* app, MemberView_cell_t cell, MemberView_point_t point) override;
    TL_menu_entry_s* GetMultiObjectContextMenu() override;
    // 56331 opens the folder, 56362 pastes the navigator's cut members into it.
    void OnMenuCommand(MemberViewApp* app, MemberView_cell_t cell, int id, void* data) override;

private:
    // The member view's navigator shows a dialog that takes no folder commands now.
    bool RefusesCommands(MemberViewApp* app);
    void Open(MemberViewApp* app);
    void ExpandSavedSearch(MemberViewApp* app);
    void Paste(MemberViewApp* app);
};
#include "ToolingUI_MemberViewApp/MemberViewFolderItem.om.factory.inc"

}  // namespace ZEV::ToolingUI

// The translated folder-item menu: Open (the default entry), Paste, Add to Saved
// Search and Delete; the caller frees it with KRUNAV_free_menu.
TL_menu_entry_s* KRUNAV_build_folder_item_menu();

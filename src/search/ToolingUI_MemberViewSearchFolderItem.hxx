// Member item of saved and recent searches and their folders.
#pragma once
#include "ToolingUI_MemberViewApp_om.hxx"
#include "memberview/ToolingUI_MemberViewFolderItem.hxx"
#include <kvhost/core/om.hxx>

namespace ZEV::ToolingUI {

class MemberViewSearchFolderItem : public MemberViewFolderItem {
#include "ToolingUI_MemberViewApp/MemberViewSearchFolderItem.om.inc"
public:
    // Folder types.
    static constexpr int kSavedFolder = 0;
    static constexpr int kRecentFolder = 1;
    static constexpr int kSavedEntry = 2;
    static constexpr int kRecentEntry = 3;

    const char* GetPaletteTitle() override;
    char* GetPaletteImage(int index) override;
    char* AskItemText(ZEV::NAV_column* column) override;
    ZEV::UString GetIconName() override;
    void OnDefaultAction(MemberViewApp* app, MemberView_cell_t cell) override;
    // Removes the entry's saved or recent search and shows its folder again.
    void OnDelete() override;
    TL_menu_entry_s* GetContextMenu(MemberViewApp* app, MemberView_cell_t cell, MemberView_point_t point) override;
    void OnMenuCommand(MemberViewApp* app, MemberView_cell_t cell, int id, void* data) override;
    // A recent search becomes a saved one through the host's define dialog.
    void AddToSavedSearch();
    // Runs the entry's criteria and shows it in the search field.
    void DoSearch();
};

// The rows of the two menus with those of the folder type hidden (state 64);
// forNode: the tree node's menu, else the member view's.
void KRUNAV_hide_search_menu_rows(TL_menu_entry_s* menu, int folderType, bool forNode);
#include "ToolingUI_MemberViewApp/MemberViewSearchFolderItem.om.factory.inc"

}  // namespace ZEV::ToolingUI

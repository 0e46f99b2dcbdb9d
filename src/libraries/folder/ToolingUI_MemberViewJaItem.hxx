// Member item of a journal script (Python, C# or Visual Basic) in a library folder:
// a double click plays it, Edit opens it in the host's journal editor, Edit Icon
// gives it an image, and it is cut, copied, pasted and deleted as a file.
#pragma once
#include "ToolingUI_MemberViewApp_om.hxx"
#include "memberview/ToolingUI_MemberViewContainerItem.hxx"
#include <kvhost/core/om.hxx>

namespace ZEV::ToolingUI {

class MemberViewJaItem : public MemberViewContainerItem {
#include "ToolingUI_MemberViewApp/MemberViewJaItem.om.inc"
public:
    const char* GetPaletteTitle() override;
    char* GetPaletteImage(int index) override;
    char* AskItemText(ZEV::NAV_column* column) override;
    ZEV::UString GetIconName() override;
    void OnDefaultAction(MemberViewApp* app, MemberView_cell_t cell) override;
    void OnSelected(MemberViewApp* app, MemberView_cell_t cell, bool selected) override;
    void OnDelete() override;
    int OnPaste(MemberViewItem* pasted, MemberViewItem* target, int mode) override;
    TL_menu_entry_s* GetContextMenu(MemberViewApp* app, MemberView_cell_t cell, MemberView_point_t point) override;
    TL_menu_entry_s* GetMultiObjectContextMenu() override;
    void OnMenuCommand(MemberViewApp* app, MemberView_cell_t cell, int id, void* data) override;
    void OnMultiMenuCommand(int id, std::vector<MemberViewItem*> items) override;

private:
    // The script's replay language (-1 for a file that is no script).
    int Language();
    // Edit Icon: the record dialog gives the script an image; the shown folder is refreshed.
    void EditIcon();
};
#include "ToolingUI_MemberViewApp/MemberViewJaItem.om.factory.inc"

}  // namespace ZEV::ToolingUI

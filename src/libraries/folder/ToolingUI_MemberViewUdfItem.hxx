// Member item of one user-defined-feature part: inserted into the work part
// through the host's UDF insert (drag type 3), opened, cut and copied like a part.
#pragma once
#include "ToolingUI_MemberViewApp_om.hxx"
#include "memberview/ToolingUI_MemberViewItem.hxx"
#include <kvhost/core/om.hxx>

namespace ZEV::ToolingUI {

class MemberViewUdfItem : public MemberViewItem {
#include "ToolingUI_MemberViewApp/MemberViewUdfItem.om.inc"
public:
    void InitCreate(tag_t tag);

    const char* GetPaletteTitle() override;
    // The preview of the part (a copy for the caller), also kept as the item's image.
    char* GetPaletteImage(int index) override;
    char* AskItemText(ZEV::NAV_column* column) override;
    ZEV::UString GetIconName() override;
    void OnDefaultAction(MemberViewApp* app, MemberView_cell_t cell) override;
    int OnPaste(MemberViewItem* pasted, MemberViewItem* target, int mode) override;
    TL_menu_entry_s* GetContextMenu(MemberViewApp* app, MemberView_cell_t cell, MemberView_point_t point) override;
    TL_menu_entry_s* GetMultiObjectContextMenu() override;
    void OnMenuCommand(MemberViewApp* app, MemberView_cell_t cell, int id, void* data) override;
};
#include "ToolingUI_MemberViewApp/MemberViewUdfItem.om.factory.inc"

}  // namespace ZEV::ToolingUI

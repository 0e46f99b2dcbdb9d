// Custom symbol member stored in the part.
#pragma once
#include "ToolingUI_MemberViewApp_om.hxx"
#include "libraries/drafting/ToolingUI_MemberViewCustomSymbolItem.hxx"
#include <kvhost/core/om.hxx>

namespace ZEV::ToolingUI {

class MemberViewPartSymbolItem : public MemberViewCustomSymbolItem {
#include "ToolingUI_MemberViewApp/MemberViewPartSymbolItem.om.inc"
public:
    char* GetPaletteImage(int index) override;
    char* AskItemText(ZEV::NAV_column* column) override;
    ZEV::UString GetIconName() override;
    TL_menu_entry_s* GetContextMenu(MemberViewApp* app, MemberView_cell_t cell, MemberView_point_t point) override;
    void OnMenuCommand(MemberViewApp* app, MemberView_cell_t cell, int id, void* data) override;
    // Deletes the symbol from the part under the undo mark "Delete Part Symbol".
    void OnDeleteSymbol();

private:
    void DeleteImageFile();
};
#include "ToolingUI_MemberViewApp/MemberViewPartSymbolItem.om.factory.inc"

}  // namespace ZEV::ToolingUI

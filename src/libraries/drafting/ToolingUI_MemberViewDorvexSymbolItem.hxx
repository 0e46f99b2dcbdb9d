// Custom symbol member held on the product-data-management server.
#pragma once
#include "ToolingUI_MemberViewApp_om.hxx"
#include "libraries/drafting/ToolingUI_MemberViewNativeSymbolItem.hxx"
#include <kvhost/core/om.hxx>

namespace ZEV::ToolingUI {

class MemberViewDorvexSymbolItem : public MemberViewCustomSymbolItem {
#include "ToolingUI_MemberViewApp/MemberViewDorvexSymbolItem.om.inc"
public:
    char* AskItemText(ZEV::NAV_column* column) override;
    ZEV::UString GetIconName() override;
    char* GetPaletteImage(int index) override;
    // Write access to the symbol's folder; a symbol outside a folder (a search
    // result) asks its own.
    bool HasWritableSymbol() override;
    TL_menu_entry_s* GetContextMenu(MemberViewApp* app, MemberView_cell_t cell, MemberView_point_t point) override;
    void OnMenuCommand(MemberViewApp* app, MemberView_cell_t cell, int id, void* data) override;
    // Takes the symbol out of its folder, then deletes its application data.
    void OnDelete() override;
    int OnPaste(MemberViewItem* source, MemberViewItem* targetFolder, int mode) override;
};
#include "ToolingUI_MemberViewApp/MemberViewDorvexSymbolItem.om.factory.inc"

}  // namespace ZEV::ToolingUI

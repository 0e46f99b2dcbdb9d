// Custom symbol member held in a library on disk.
#pragma once
#include "ToolingUI_MemberViewApp_om.hxx"
#include "libraries/drafting/ToolingUI_MemberViewCustomSymbolItem.hxx"
#include <kvhost/core/om.hxx>

namespace ZEV::ToolingUI {

class MemberViewNativeSymbolItem : public MemberViewCustomSymbolItem {
#include "ToolingUI_MemberViewApp/MemberViewNativeSymbolItem.om.inc"
public:
    char* GetPaletteImage(int index) override;
    char* AskItemText(ZEV::NAV_column* column) override;
    ZEV::UString GetIconName() override;
    // Deletes the symbol file and, when it is another file, its preview image.
    void OnDelete() override;
    int OnPaste(MemberViewItem* source, MemberViewItem* targetFolder, int mode) override;
    TL_menu_entry_s* GetContextMenu(MemberViewApp* app, MemberView_cell_t cell, MemberView_point_t point) override;
    void OnMenuCommand(MemberViewApp* app, MemberView_cell_t cell, int id, void* data) override;
    bool HasWritableSymbol() override;
};
#include "ToolingUI_MemberViewApp/MemberViewNativeSymbolItem.om.factory.inc"

}  // namespace ZEV::ToolingUI

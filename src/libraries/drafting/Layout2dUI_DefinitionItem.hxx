// Member item of one 2D component definition.
#pragma once
#include "Layout2dUI_DefinitionItem_om.hxx"
#include "memberview/ToolingUI_MemberViewItem.hxx"
#include <kvhost/core/hosttypes.hxx>
#include <kvhost/core/om.hxx>

namespace ZEV::Layout2dUI {
// Owns at most one preview holder together with its temporary file. Code that replaces the holder
// must call CleanPreview first, or the old file and holder are left behind.
class DefinitionItem : public ZEV::ToolingUI::MemberViewItem {
#include "Layout2dUI_DefinitionItem/DefinitionItem.om.inc"
public:
    // Deletes the preview file and frees its holder.
    virtual void CleanPreview();
    const char* GetPaletteTitle() override;
    // Returns a newly allocated path that the caller must free, or null without a root part,
    // manager or image; the index is ignored.
    char* GetPaletteImage(int index) override;
    // No column or type 0 gives the name, type 1 the library label, other types null.
    char* AskItemText(ZEV::NAV_column* column) override;
    ZEV::UString GetIconName() override;
    void OnDefaultAction(ZEV::ToolingUI::MemberViewApp* app, MemberView_cell_t cell) override;
    TL_menu_entry_s* GetContextMenu(ZEV::ToolingUI::MemberViewApp* app, MemberView_cell_t cell,
                                    MemberView_point_t point) override;
    void OnMenuCommand(ZEV::ToolingUI::MemberViewApp* app, MemberView_cell_t cell, int id,
                       void* data) override;
    void UpdateItem(ZEV::ToolingUI::MemberViewApp* app) override;
};
#include "Layout2dUI_DefinitionItem/DefinitionItem.om.factory.inc"
}  // namespace ZEV::Layout2dUI

// Member item of one fastener assembly configuration: its name is its path id,
// its tool tip the configuration's description. Adding, editing and deleting go
// to the companion design library.
#pragma once
#include "ToolingUI_MemberViewApp_om.hxx"
#include "memberview/ToolingUI_MemberViewItem.hxx"
#include <kvhost/core/om.hxx>

namespace ZEV::ToolingUI {

class MemberViewFastenerAssemItem : public MemberViewItem {
#include "ToolingUI_MemberViewApp/MemberViewFastenerAssemItem.om.inc"
public:
    void InitCreate(tag_t tag);

    const char* GetPaletteTitle() override;
    char* GetPaletteImage(int index) override;
    char* AskItemText(ZEV::NAV_column* column) override;
    ZEV::UString GetIconName() override;
    void OnDefaultAction(MemberViewApp* app, MemberView_cell_t cell) override;
    void OnSelected(MemberViewApp* app, MemberView_cell_t cell, bool selected) override;
    DDM_droptype_t OnDragStart(MemberView_cell_t cell, int* count, char*** formats, int** sizes,
                               void*** data) override;
    TL_menu_entry_s* GetContextMenu(MemberViewApp* app, MemberView_cell_t cell, MemberView_point_t point) override;
    TL_menu_entry_s* GetMultiObjectContextMenu() override;
    void OnMenuCommand(MemberViewApp* app, MemberView_cell_t cell, int id, void* data) override;
    void OnMultiMenuCommand(int id, std::vector<MemberViewItem*> items) override;

    // The name the design library knows the configuration by: the untranslated
    // descriptive name when there is one.
    ZEV::UString LookupName();

protected:
    // Refreshes the navigator node the member view shows.
    virtual void RefreshMemberView();

private:
    // The image file of the configuration, when it is set and exists; empty otherwise.
    ZEV::UString ConfigurationImage();
};
#include "ToolingUI_MemberViewApp/MemberViewFastenerAssemItem.om.factory.inc"

}  // namespace ZEV::ToolingUI

// Deletes the configurations of the items through the design library; -2 when deleted.
int KRUNAV__delete_fastener_configurations(std::vector<ZEV::ToolingUI::MemberViewItem*> items);

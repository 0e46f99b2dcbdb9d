// Member item of a material: its image, its specification documents as auxiliary
// files, and the material commands. Here neither the commands nor a drop apply
// the material: they show the host's warning that it cannot be loaded.
#pragma once
#include "ToolingUI_MemberViewApp_om.hxx"
#include "memberview/ToolingUI_MemberViewItem.hxx"
#include <kvhost/core/om.hxx>

namespace ZEV::ToolingUI {

class MemberViewMaterialItem : public MemberViewItem {
#include "ToolingUI_MemberViewApp/MemberViewMaterialItem.om.inc"
public:
    const char* GetPaletteTitle() override;
    char* GetPaletteImage(int index) override;
    char* AskItemText(ZEV::NAV_column* column) override;
    ZEV::UString GetIconName() override;
    DDM_droptype_t OnDragStart(MemberView_cell_t cell, int* count, char*** formats, int** sizes,
                               void*** data) override;
    TL_menu_entry_s* GetContextMenu(MemberViewApp* app, MemberView_cell_t cell, MemberView_point_t point) override;
    void OnMenuCommand(MemberViewApp* app, MemberView_cell_t cell, int id, void* data) override;

    // Collects the datasheet documents of the material's server revision.
    void ReadReference();
};
#include "ToolingUI_MemberViewApp/MemberViewMaterialItem.om.factory.inc"

}  // namespace ZEV::ToolingUI

struct KRUNAV_drag_data_s;
// A dropped material: never applied here. False in every case; a drop on a
// modelling part shows the host's warning 3940037.
bool KRUNAV_material_item_drop(KRUNAV_drag_data_s* record, tag_t target, double* position, tag_t targetPart);

// Appends the specification files of one dataset type of the item's server
// revision (itemId, revision), exported into the host's temporary directory, to
// the item's auxiliary files. Nothing for a null argument or a folder item.
void KRUNAV_material_get_spec_file(char* itemId, char* revision, char* datasetType, const char* namedReferenceType,
                                   ZEV::ToolingUI::MemberViewItem* item);

// The specification files exported for items and still listed by one: a file is
// deleted from disk only when the last item that exported it goes.
int KRUNAV__exported_spec_file_users(const std::string& path);

// Member item of a 2D-section template: a sketch section stored as a reusable
// object (file type 9). Its drag copies the section's feature into the host copy
// buffer for the sketch paste of the drop; a section part with a spreadsheet is
// placed by the companion design library instead.
#pragma once
#include "ToolingUI_MemberViewApp_om.hxx"
#include "libraries/folder/ToolingUI_MemberViewFeatureObjectItem.hxx"
#include <kvhost/core/om.hxx>

namespace ZEV::ToolingUI {

class MemberView2DSectionObjectItem : public MemberViewFeatureObjectItem {
#include "ToolingUI_MemberViewApp/MemberView2DSectionObjectItem.om.inc"
public:
    const char* GetPaletteTitle() override;
    DDM_droptype_t OnDragStart(MemberView_cell_t cell, int* count, char*** formats, int** sizes,
                               void*** data) override;
    TL_menu_entry_s* GetContextMenu(MemberViewApp* app, MemberView_cell_t cell, MemberView_point_t point) override;
    void OnMenuCommand(MemberViewApp* app, MemberView_cell_t cell, int id, void* data) override;
};
#include "ToolingUI_MemberViewApp/MemberView2DSectionObjectItem.om.factory.inc"

}  // namespace ZEV::ToolingUI

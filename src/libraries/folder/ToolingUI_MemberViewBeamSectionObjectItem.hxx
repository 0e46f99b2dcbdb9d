// Member item of a beam-section template (file type 10): inserted only into a
// simulation work part, through the simulation application's section interface.
#pragma once
#include "ToolingUI_MemberViewApp_om.hxx"
#include "libraries/folder/ToolingUI_MemberViewFeatureObjectItem.hxx"
#include <kvhost/core/om.hxx>

namespace ZEV::ToolingUI {

class MemberViewBeamSectionObjectItem : public MemberViewFeatureObjectItem {
#include "ToolingUI_MemberViewApp/MemberViewBeamSectionObjectItem.om.inc"
public:
    const char* GetPaletteTitle() override;
    DDM_droptype_t OnDragStart(MemberView_cell_t cell, int* count, char*** formats, int** sizes,
                               void*** data) override;
    TL_menu_entry_s* GetContextMenu(MemberViewApp* app, MemberView_cell_t cell, MemberView_point_t point) override;
    void OnMenuCommand(MemberViewApp* app, MemberView_cell_t cell, int id, void* data) override;
};
#include "ToolingUI_MemberViewApp/MemberViewBeamSectionObjectItem.om.factory.inc"

}  // namespace ZEV::ToolingUI

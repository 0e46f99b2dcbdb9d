// Member folder of a classification class.
#pragma once
#include "ToolingUI_MemberViewApp_om.hxx"
#include "memberview/ToolingUI_MemberViewFolderItem.hxx"
#include <kvhost/core/om.hxx>

#include <string>

namespace ZEV::ToolingUI {

class MemberViewFolderClassificationItem : public MemberViewFolderItem {
#include "ToolingUI_MemberViewApp/MemberViewFolderClassificationItem.om.inc"
public:
    const char* GetPaletteTitle() override;
    char* GetPaletteImage(int index) override;
    char* AskItemText(ZEV::NAV_column* column) override;
    ZEV::UString GetIconName() override;
    void OnDefaultAction(MemberViewApp* app, MemberView_cell_t cell) override;
    void OnSelected(MemberViewApp* app, MemberView_cell_t cell, bool selected) override;
    TL_menu_entry_s* GetContextMenu(MemberViewApp* app, MemberView_cell_t cell, MemberView_point_t point) override;
    void OnMenuCommand(MemberViewApp* app, MemberView_cell_t cell, int id, void* data) override;
    bool ApplyFilter() override;
};
#include "ToolingUI_MemberViewApp/MemberViewFolderClassificationItem.om.factory.inc"

// A class label with the count the diagramming application's filter matched:
// the name before the label's first '[' (less its space) and " [count]"; a label
// that starts with '[' stays as it is, one without any gets the count added.
std::string KRUNAV__label_with_filter_count(const std::string& label, int count);

}  // namespace ZEV::ToolingUI

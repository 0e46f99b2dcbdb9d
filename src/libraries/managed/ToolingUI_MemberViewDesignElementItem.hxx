// Member item of a design element of a library element: shown and dragged only
// (no menu, no commands; a drop of its drag type places nothing).
#pragma once
#include "ToolingUI_MemberViewApp_om.hxx"
#include "memberview/ToolingUI_MemberViewItem.hxx"
#include <kvhost/core/om.hxx>
#include <kvhost/model/library.hxx>

namespace ZEV::ToolingUI {

class MemberViewDesignElementItem : public MemberViewItem {
#include "ToolingUI_MemberViewApp/MemberViewDesignElementItem.om.inc"
public:
    using Element = ZEV::DataManagement::Services::ILibraryManagementService::Element;

    // Empty when no element was set or it no longer lives.
    virtual Element GetLibraryElementPtr();
    // A new handle of the element replaces (and releases) the one held. The design
    // element pointer (SetDesignElement) stays the setter's: the item never frees it.
    void SetLibraryElementPtr(const Element& element);

    const char* GetPaletteTitle() override;
    char* GetPaletteImage(int kind) override;
    char* AskItemText(ZEV::NAV_column* column) override;
    DDM_droptype_t OnDragStart(MemberView_cell_t cell, int* count, char*** formats, int** sizes, void*** data) override;
    TL_menu_entry_s* GetContextMenu(MemberViewApp* app, MemberView_cell_t cell, MemberView_point_t point) override;
    void OnMenuCommand(MemberViewApp* app, MemberView_cell_t cell, int id, void* data) override;
};
#include "ToolingUI_MemberViewApp/MemberViewDesignElementItem.om.factory.inc"

}  // namespace ZEV::ToolingUI

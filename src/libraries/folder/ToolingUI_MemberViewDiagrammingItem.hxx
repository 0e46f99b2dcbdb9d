// Member item of a diagramming symbol: its text, image, filter verdict and what
// its selection does come from the host's current diagramming application, which
// knows the symbol by its symbol id. Without an application the item falls back
// to its descriptive name and shows no image.
#pragma once
#include "ToolingUI_MemberViewApp_om.hxx"
#include "memberview/ToolingUI_MemberViewItem.hxx"
#include <kvhost/core/om.hxx>

namespace ZEV::ToolingUI {

class MemberViewDiagrammingItem : public MemberViewItem {
#include "ToolingUI_MemberViewApp/MemberViewDiagrammingItem.om.inc"
public:
    const char* GetPaletteTitle() override;
    char* GetPaletteImage(int index) override;
    char* AskItemText(ZEV::NAV_column* column) override;
    void OnSelected(MemberViewApp* app, MemberView_cell_t cell, bool selected) override;
    TL_menu_entry_s* GetContextMenu(MemberViewApp* app, MemberView_cell_t cell, MemberView_point_t point) override;
    void OnMenuCommand(MemberViewApp* app, MemberView_cell_t cell, int id, void* data) override;
    bool ApplyFilter() override;

    // Worked out on first need and kept; empty without an application.
    ZEV::UString GetSymbolId();
    // The classification object behind the item (managed mode only); null when none.
    std::shared_ptr<ZEV::Classification::IClassificationObject> GetClassificationObjectPtr();
    // The application drops what it cached for the symbol.
    void ClearCacheData();
};
#include "ToolingUI_MemberViewApp/MemberViewDiagrammingItem.om.factory.inc"

}  // namespace ZEV::ToolingUI

// Root node of the outside parts catalog.
#pragma once
#include "ToolingUI_KRUNAV_om.hxx"
#include "navigator/ToolingUI_KRUNAVRootNode.hxx"
#include <kvhost/core/om.hxx>

namespace ZEV::ToolingUI {

class KRUNAVCadenasRootNode : public KRUNAVRootNode {
#include "ToolingUI_KRUNAV/KRUNAVCadenasRootNode.om.inc"
public:
    // "library", closed and open.
    void UpdateIcon() override;
    void OnSelected(TL_tree_list* tree, TL_cell_t cell, bool selected) override;
    // The root rows with Search in Web, Open Web Page and Vendor Configuration.
    TL_menu_entry_s* GetContextMenu(TL_tree_list* tree, TL_cell_t cell, TL_point_t point) override;
    void OnMenuCommand(TL_tree_list* tree, TL_item_s* item, int id, void* data) override;
    void ExecuteCommand(TL_tree_list* tree, TL_item_s* item, int id, void* data) override;
};
#include "ToolingUI_KRUNAV/KRUNAVCadenasRootNode.om.factory.inc"

}  // namespace ZEV::ToolingUI

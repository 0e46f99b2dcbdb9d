// Root node of the 2D component library.
#pragma once
#include "Layout2dUI_DefinitionRootNode_om.hxx"
#include "navigator/ToolingUI_KRUNAVRootNode.hxx"
#include <kvhost/core/om.hxx>

namespace ZEV::Layout2dUI {
class DefinitionRootNode : public ZEV::ToolingUI::KRUNAVRootNode {
#include "Layout2dUI_DefinitionRootNode/DefinitionRootNode.om.inc"
public:
    // Refresh and Search Nodes Below Here...
    TL_menu_entry_s* GetContextMenu(TL_tree_list* tree, TL_cell_t cell, TL_point_t point) override;
    // No tooltip.
    char* GetTooltipText(TL_tree_list* tree, TL_cell_t cell) override;
    void UpdateIcon() override;
};
#include "Layout2dUI_DefinitionRootNode/DefinitionRootNode.om.factory.inc"
}  // namespace ZEV::Layout2dUI

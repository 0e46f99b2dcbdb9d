// Root node of the custom symbol library.
#pragma once
#include "ToolingUI_KRUNAV_om.hxx"
#include "navigator/ToolingUI_KRUNAVRootNode.hxx"
#include <kvhost/core/om.hxx>

namespace ZEV::ToolingUI {

// Node type for the top of the custom symbol library, which replaces the general root node's
// context menu, the icon name it gives per state and its icon refresh.
class KRUNAVCustomSymbolRootNode : public KRUNAVRootNode {
#include "ToolingUI_KRUNAV/KRUNAVCustomSymbolRootNode.om.inc"
public:
    TL_menu_entry_s* GetContextMenu(TL_tree_list* tree, TL_cell_t cell, TL_point_t point) override;
    char* GetStateIconName(int state) override;
    void UpdateIcon() override;
};
#include "ToolingUI_KRUNAV/KRUNAVCustomSymbolRootNode.om.factory.inc"

}  // namespace ZEV::ToolingUI

// Root node of a search library.
#pragma once
#include "ToolingUI_KRUNAV_om.hxx"
#include "navigator/ToolingUI_KRUNAVRootNode.hxx"
#include <kvhost/core/om.hxx>

namespace ZEV::ToolingUI {

class KRUNAVSearchRootNode : public KRUNAVRootNode {
#include "ToolingUI_KRUNAV/KRUNAVSearchRootNode.om.inc"
public:
    // The library root menu without "Search Nodes Below Here..." and "Remove Library".
    TL_menu_entry_s* GetContextMenu(TL_tree_list* tree, TL_cell_t cell, TL_point_t point) override;
    void UpdateIcon() override;
};
#include "ToolingUI_KRUNAV/KRUNAVSearchRootNode.om.factory.inc"

}  // namespace ZEV::ToolingUI

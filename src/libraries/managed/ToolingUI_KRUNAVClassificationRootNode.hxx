// Root node of a classification library.
#pragma once
#include "ToolingUI_KRUNAV_om.hxx"
#include "navigator/ToolingUI_KRUNAVRootNode.hxx"
#include <kvhost/core/om.hxx>

namespace ZEV::ToolingUI {

class KRUNAVClassificationRootNode : public KRUNAVRootNode {
#include "ToolingUI_KRUNAV/KRUNAVClassificationRootNode.om.inc"
public:
    void UpdateIcon() override;
    TL_menu_entry_s* GetContextMenu(TL_tree_list* tree, TL_cell_t cell, TL_point_t point) override;
    void OnMenuCommand(TL_tree_list* tree, TL_item_s* item, int id, void* data) override;
    void ExecuteCommand(TL_tree_list* tree, TL_item_s* item, int id, void* data) override;
};
#include "ToolingUI_KRUNAV/KRUNAVClassificationRootNode.om.factory.inc"

}  // namespace ZEV::ToolingUI

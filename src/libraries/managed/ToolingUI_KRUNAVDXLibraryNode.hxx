// Node of a hierarchy or hierarchy node of a product-data-management library; its
// object is that level's folder item.
#pragma once
#include "ToolingUI_KRUNAV_om.hxx"
#include "navigator/ToolingUI_KRUNAVNode.hxx"
#include <kvhost/core/om.hxx>

namespace ZEV::ToolingUI {

class KRUNAVDXLibraryNode : public KRUNAVNode {
#include "ToolingUI_KRUNAV/KRUNAVDXLibraryNode.om.inc"
public:
    TL_menu_entry_s* GetContextMenu(TL_tree_list* tree, TL_cell_t cell, TL_point_t point) override;
    void ExecuteCommand(TL_tree_list* tree, TL_item_s* item, int id, void* data) override;
    void OnMenuCommand(TL_tree_list* tree, TL_item_s* item, int id, void* data) override;
    int IsDragAllowed(TL_tree_list* tree, TL_cell_t cell) override;
    void UpdateIcon() override;
    char* AskNameLabel() override;
    void FreeMenu(TL_menu_entry_s* menu) override;
};
#include "ToolingUI_KRUNAV/KRUNAVDXLibraryNode.om.factory.inc"

// Starts the host's publish dialog on the folder item (null allowed) between the
// special-state brackets; its result.
int KRUNAV__run_publish_dialog(ZEV::OM::Object* item);

}  // namespace ZEV::ToolingUI

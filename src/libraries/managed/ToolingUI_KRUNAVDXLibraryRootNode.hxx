// Root node of a product-data-management library; its object is the library's
// folder item.
#pragma once
#include "ToolingUI_KRUNAV_om.hxx"
#include "navigator/ToolingUI_KRUNAVRootNode.hxx"
#include <kvhost/core/om.hxx>

namespace ZEV::ToolingUI {

class KRUNAVDXLibraryRootNode : public KRUNAVRootNode {
#include "ToolingUI_KRUNAV/KRUNAVDXLibraryRootNode.om.inc"
public:
    TL_menu_entry_s* GetContextMenu(TL_tree_list* tree, TL_cell_t cell, TL_point_t point) override;
    void ExecuteCommand(TL_tree_list* tree, TL_item_s* item, int id, void* data) override;
    void OnMenuCommand(TL_tree_list* tree, TL_item_s* item, int id, void* data) override;
    void UpdateIcon() override;
};
#include "ToolingUI_KRUNAV/KRUNAVDXLibraryRootNode.om.factory.inc"

}  // namespace ZEV::ToolingUI

// Node of a search library.
#pragma once
#include "ToolingUI_KRUNAV_om.hxx"
#include "libraries/folder/ToolingUI_KRUNAVFolderNode.hxx"
#include <kvhost/core/om.hxx>

namespace ZEV::ToolingUI {

class KRUNAVSearchNode : public KRUNAVFolderNode {
#include "ToolingUI_KRUNAV/KRUNAVSearchNode.om.inc"
public:
    // A folder is rebuilt from the lists; an entry runs its search.
    void OnSelected(TL_tree_list* tree, TL_cell_t cell, bool selected) override;
    // Refresh, Clear, Delete, Add to Saved Search, hidden by the folder type.
    TL_menu_entry_s* GetContextMenu(TL_tree_list* tree, TL_cell_t cell, TL_point_t point) override;
    void OnMenuCommand(TL_tree_list* tree, TL_item_s* item, int id, void* data) override;
    void UpdateIcon() override;
    void ExecuteCommand(TL_tree_list* tree, TL_item_s* item, int id, void* data) override;
};
#include "ToolingUI_KRUNAV/KRUNAVSearchNode.om.factory.inc"

}  // namespace ZEV::ToolingUI

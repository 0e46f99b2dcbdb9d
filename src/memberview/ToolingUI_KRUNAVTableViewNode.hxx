// A row of the palette's table view: one member item, previewed when selected;
// its menu is the palette's (for parts and reusable components) or its file type's.
#pragma once
#include "ToolingUI_KRUNAV_om.hxx"
#include "navigator/ToolingUI_KRUNAVNode.hxx"
#include <kvhost/core/om.hxx>

namespace ZEV::ToolingUI {

class KRUNAVTableViewNode : public KRUNAVNode {
#include "ToolingUI_KRUNAV/KRUNAVTableViewNode.om.inc"
public:
    void OnInsertIntoTree(TL_tree_list* tree, TL_item_s* item) override;
    // The row leaves with its tree item: it deletes itself.
    void OnRemoveFromTree(TL_tree_list* tree, TL_item_s* item) override;
    void OnSelected(TL_tree_list* tree, TL_cell_t cell, bool selected) override;
    // A copy of the palette's rows (parts and reusable components) that the caller
    // frees with FreeMenu, or the file type's menu.
    TL_menu_entry_s* GetContextMenu(TL_tree_list* tree, TL_cell_t cell, TL_point_t point) override;
    void ExecuteCommand(TL_tree_list* tree, TL_item_s* item, int id, void* data) override;

    void InitObject(tag_t tag);
};
#include "ToolingUI_KRUNAV/KRUNAVTableViewNode.om.factory.inc"

}  // namespace ZEV::ToolingUI

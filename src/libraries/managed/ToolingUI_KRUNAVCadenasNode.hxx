// Node of a catalog vendor or folder.
#pragma once
#include "ToolingUI_KRUNAV_om.hxx"
#include "libraries/folder/ToolingUI_KRUNAVFolderNode.hxx"
#include <kvhost/core/om.hxx>

namespace ZEV::ToolingUI {

class KRUNAVCadenasNode : public KRUNAVFolderNode {
#include "ToolingUI_KRUNAV/KRUNAVCadenasNode.om.inc"
public:
    // Only while the tree item has no child item yet.
    void OnExpand(TL_tree_list* tree, TL_item_s* item) override;
    void OnSelected(TL_tree_list* tree, TL_cell_t cell, bool selected) override;
    // The node shows its popup itself: the answer is null.
    TL_menu_entry_s* GetContextMenu(TL_tree_list* tree, TL_cell_t cell, TL_point_t point) override;
    void OnMenuCommand(TL_tree_list* tree, TL_item_s* item, int id, void* data) override;
    // The folder's catalog preview as a bitmap, else "folder" / "folder_closed".
    void UpdateIcon() override;
    // Refresh, Open Source Folder and Hide Vendor; others as a folder node.
    void ExecuteCommand(TL_tree_list* tree, TL_item_s* item, int id, void* data) override;

private:
    void HideVendor(TL_tree_list* tree, TL_item_s* item);
};
#include "ToolingUI_KRUNAV/KRUNAVCadenasNode.om.factory.inc"

}  // namespace ZEV::ToolingUI

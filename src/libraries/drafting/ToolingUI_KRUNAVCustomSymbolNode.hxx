// Common folder node of the custom symbol library: a disk library's top folder, and
// the base of the disk, PMI, part and server folder nodes.
#pragma once
#include "ToolingUI_KRUNAV_om.hxx"
#include "libraries/drafting/ToolingUI_AnnotationNode.hxx"
#include <kvhost/core/om.hxx>

namespace ZEV::ToolingUI {

class KRUNAVCustomSymbolNode : public AnnotationNode {
#include "ToolingUI_KRUNAV/KRUNAVCustomSymbolNode.om.inc"
public:
    TL_menu_entry_s* GetContextMenu(TL_tree_list* tree, TL_cell_t cell, TL_point_t point) override;
    void OnMenuCommand(TL_tree_list* tree, TL_item_s* item, int id, void* data) override;
    void ExecuteCommand(TL_tree_list* tree, TL_item_s* item, int id, void* data) override;
    void UpdateIcon() override;
    bool OnNodeOperation(KRUNAVNavBase* navigator, int operation, KRUNAVNode** newNode, char** message) override;
    // New Folder, Rename and Delete of a folder on disk; a message handed back is SM_alloc'd.
    virtual bool ExecuteNodeOperation(KRUNAVNavBase* navigator, int operation, KRUNAVNode** newNode, char** message);

protected:
    // The folder menu with its flags; the caller frees it.
    TL_menu_entry_s* BuildMenu(TL_tree_list* tree, TL_cell_t cell);
    // Shows the rows as the node's popup at the point (none for x -1) and frees them.
    void ShowPopup(TL_menu_entry_s* rows, TL_tree_list* tree, TL_cell_t cell, TL_point_t point);
};
#include "ToolingUI_KRUNAV/KRUNAVCustomSymbolNode.om.factory.inc"

}  // namespace ZEV::ToolingUI

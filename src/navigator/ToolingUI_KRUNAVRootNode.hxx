// Base of every library root node: the library's applications, icon, place in the
// library order and its key (library type id, sub id) among the roots; the library
// menu (Build by Index Data, Remove Library) and reordering by drag and drop.
#pragma once
#include "ToolingUI_KRUNAV_om.hxx"
#include "navigator/ToolingUI_KRUNAVNode.hxx"
#include "navigator/krunav_types.hxx"
#include <kvhost/core/om.hxx>
#include <kvhost/ui/treelist.hxx>

namespace ZEV::ToolingUI {

class KRUNAVRootNode : public KRUNAVNode {
#include "ToolingUI_KRUNAV/KRUNAVRootNode.om.inc"
public:
    // No menu while a dialog is active.
    TL_menu_entry_s* GetContextMenu(TL_tree_list* tree, TL_cell_t cell, TL_point_t point) override;
    // Every id goes to ExecuteCommand, 0 and negative ones too.
    void OnMenuCommand(TL_tree_list* tree, TL_item_s* item, int id, void* data) override;
    int IsDragAllowed(TL_tree_list* tree, TL_cell_t cell) override;
    // Above or below another root.
    int IsValidDropSite(TL_tree_list* tree, TL_cell_t target, TL_cell_t dragged) override;
    // "index_tree" for 1000; null (with a log line) for others.
    char* GetStateIconName(int state) override;
    void ExecuteCommand(TL_tree_list* tree, TL_item_s* item, int id, void* data) override;
    void OnNodeDrop(KRUNAVNode* node, int where) override;

    // The member item's rule type, 22 (none) above 22 or without member item.
    virtual KRUNAV_root_node_id_t AskRootNodeId();
    // The member folder item's root sub id; 0 for other items.
    virtual int GetRootNodeSubId();

    // Appends the application id unless present.
    void AddApplication(int application);
    // Removes its first occurrence; nothing when absent.
    void RemoveApplication(int application);

private:
    void ToggleBuildByIndexData(TL_tree_list* tree, TL_item_s* item);
    void RemoveLibrary(TL_tree_list* tree);
};
#include "ToolingUI_KRUNAV/KRUNAVRootNode.om.factory.inc"

}  // namespace ZEV::ToolingUI

// Moves the dragged root's item directly above (where 16) or below (32) the target
// root and follows it in the navigator's library order; the new item, null when
// nothing moved (a missing tree, node or item, the same node, another where).
TL_item_s* KRUNAV_change_library_sequence(TL_tree_list* tree, ZEV::ToolingUI::KRUNAVNode* dragged,
                                          ZEV::ToolingUI::KRUNAVNode* target, int where);

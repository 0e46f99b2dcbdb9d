// Node of a class of a classification library; its object is the class's folder item.
#pragma once
#include "ToolingUI_KRUNAV_om.hxx"
#include "navigator/ToolingUI_KRUNAVNode.hxx"
#include <kvhost/core/om.hxx>

namespace ZEV::ToolingUI {

class MemberViewFolderClassificationItem;

class KRUNAVClassificationNode : public KRUNAVNode {
#include "ToolingUI_KRUNAV/KRUNAVClassificationNode.om.inc"
public:
    char* AskNameLabel() override;
    void UpdateIcon() override;
    int IsDragAllowed(TL_tree_list* tree, TL_cell_t cell) override;
    void OnSelected(TL_tree_list* tree, TL_cell_t cell, bool selected) override;
    void FreeMenu(TL_menu_entry_s* menu) override;
    TL_menu_entry_s* GetContextMenu(TL_tree_list* tree, TL_cell_t cell, TL_point_t point) override;
    void OnMenuCommand(TL_tree_list* tree, TL_item_s* item, int id, void* data) override;
    void ExecuteCommand(TL_tree_list* tree, TL_item_s* item, int id, void* data) override;
    void RefreshNode(TL_tree_list* tree, TL_item_s* item) override;

    // Pastes the navigator's cut classified objects into the folder: 0, or the last
    // status that was not 0.
    int OnICOPaste(MemberViewFolderClassificationItem* folder, TL_tree_list* tree, TL_item_s* item);
    // With attribute search first, the node is refreshed from the index server and
    // the folder indexed; true when so.
    bool UpdateIndexForSearchView(TL_tree_list* tree, TL_item_s* item, MemberViewFolderClassificationItem* folder);
    // The counts of the label and of the ancestors' labels from the service.
    void UpdateNodeText(TL_tree_list* tree);
    // The labels less the objects a member filter took away.
    void UpdateNodeTextAfterFilter(TL_tree_list* tree);

protected:
    void AskColumnIcon(KRUNAVNavBase* navigator, char*** icons) override;

private:
    void ClassifyPart(TL_tree_list* tree, TL_item_s* item);
};
#include "ToolingUI_KRUNAV/KRUNAVClassificationNode.om.factory.inc"

// The classification filter of the node: returns 0 in every case.
int KRUNAV_set_filter_to_classification_node(KRUNAVNode* node, bool hideLeafNode, bool filterWhenSelectOn,
                                             KRUNAVNavBase* navigator);
class MemberViewItem;
int KRUNAV_set_filter_to_classification_node(MemberViewItem* item, bool hideLeafNode, bool filterWhenSelectOn,
                                             KRUNAVNavBase* navigator);

// Rows of a classification node's menu the current application registered, run
// before the node's own; shared with the root node.
TL_menu_entry_s* KRUNAV__classification_extend_menu(TL_menu_entry_s* menu, KRUNAVNode* node);
void KRUNAV__classification_registered_command(int id, KRUNAVNode* node);

}  // namespace ZEV::ToolingUI

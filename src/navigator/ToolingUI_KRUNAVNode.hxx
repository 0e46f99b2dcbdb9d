// Base of every navigator node; a node shows one member item.
#pragma once
#include "ToolingUI_KRUNAV_om.hxx"
#include <kvhost/nav.hxx>
#include <kvhost/om.hxx>
#include <kvhost/treelist.hxx>
#include <kvhost/ustring.hxx>

namespace ZEV::ToolingUI {

class KRUNAVNode : public ZEV::NAV_node {
#include "ToolingUI_KRUNAV/KRUNAVNode.om.inc"
public:
    // Host node hooks.
    bool ItemHasChildren() override;
    void OnInsertIntoTree(TL_tree_list* tree, TL_item_s* item) override;
    // With m_destroyFlag set the node goes, and its member item when that may be deleted.
    void OnRemoveFromTree(TL_tree_list* tree, TL_item_s* item) override;
    void OnExpand(TL_tree_list* tree, TL_item_s* item) override;

    // The application of the tree list the node is in; null outside a tree.
    virtual ZEV::KVTL_tree_list_application* AskNavigator();
    virtual TL_item_s* AskItem();
    virtual void UpdateNode(TL_tree_list* tree);
    // Rebuilds the node's children, then selects it again unless another node is selected.
    virtual void RefreshNode(TL_tree_list* tree, TL_item_s* item);
    // Drops the children (items, hidden nodes, the member item's children) and lets
    // them be made again, keeping the expansion.
    virtual void RefreshNodeWithoutSelect(TL_tree_list* tree, TL_item_s* item);
    // The registry that made the node; null when it has none (or it is gone).
    virtual ZEV::NAV_rules* AskRules();
    virtual void UpdateIcon();
    virtual ZEV::OM::Object* AskObject();
    virtual tag_t AskObjectTag();
    // SM_alloc copy of the member item's descriptive name; null without member item.
    virtual char* AskNameLabel();
    virtual ZEV::UString GetPathLabel();
    // The item has had its children made (state bit 64).
    virtual bool NodeHasBeenExpanded();

protected:
    // Set-up of the node factories.
    void InitObject(tag_t tag);
    virtual tag_t SetObjectTag(tag_t tag);
    virtual void SetLabel(ZEV::NAV_column* column);
    virtual void UpdateLabel(TL_tree_list* tree);

private:
    void CleanUp();
};
#include "ToolingUI_KRUNAV/KRUNAVNode.om.factory.inc"

}  // namespace ZEV::ToolingUI

// The index-search dialog (one at a time): shown anew, closed when shown.
void ToolingUI_DisplayIndexSearchDialog();
void ToolingUI_CloseIndexSearchDialog();
bool ToolingUI_IsIndexSearchDialogOpen();

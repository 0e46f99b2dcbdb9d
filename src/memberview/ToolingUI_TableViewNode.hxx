// One row of the member view's table mode: it shows one member item in the cells
// of the table's columns and hands selection, double click, context menu, tooltip
// and child queries to that item, with the table's member view as the item's view.
#pragma once
#include "ToolingUI_MemberViewApp_om.hxx"
#include <kvhost/ui/nav.hxx>
#include <kvhost/core/om.hxx>

namespace ZEV::ToolingUI {

class TableViewNode : public ZEV::NAV_node {
#include "ToolingUI_MemberViewApp/TableViewNode.om.inc"
public:
    void InitCreate(tag_t tag);

    bool ItemHasChildren() override;
    void OnInsertIntoTree(TL_tree_list* tree, TL_item_s* item) override;
    // The row leaves with its tree item: it deletes itself.
    void OnRemoveFromTree(TL_tree_list* tree, TL_item_s* item) override;
    void OnExpand(TL_tree_list* tree, TL_item_s* item) override;
    void OnSelected(TL_tree_list* tree, TL_cell_t cell, bool selected) override;
    void OnDefaultAction(TL_tree_list* tree, TL_cell_t cell) override;
    // Shows the item's menu as a popup itself (at a point whose x is not -1) and
    // answers null.
    TL_menu_entry_s* GetContextMenu(TL_tree_list* tree, TL_cell_t cell, TL_point_t point) override;
    void OnMenuCommand(TL_tree_list*, TL_item_s*, int, void*) override {}
    int IsDragAllowed(TL_tree_list*, TL_cell_t) override { return 1; }
    int IsValidDropSite(TL_tree_list*, TL_cell_t, TL_cell_t) override { return 0; }
    void OnDrop(TL_tree_list*, TL_cell_t, int, TL_item_s**, int) override {}
    void FreeMenu(TL_menu_entry_s* menu) override;
    TL_begin_edit_answer OnBeginLabelEdit(TL_tree_list*, TL_cell_t) override { return TL_begin_edit_answer::None(); }
    TL_end_edit_answer OnEndLabelEdit(TL_tree_list*, TL_cell_t, const char*) override {
        return TL_end_edit_answer::KeepOld();
    }
    // SM_alloc'd, freed by the caller; null without item.
    char* GetTooltipText(TL_tree_list* tree, TL_cell_t cell) override;

    virtual ZEV::OM::Object* AskObject();
    virtual unsigned AskObjectTag();
    virtual const char* AskNameLabel() { return nullptr; }
    // Fills the row's cells from its member item.
    virtual void UpdateNode(TL_tree_list* tree);

protected:
    virtual bool SetObjectTag(unsigned tag);
    virtual void SetLabel(ZEV::NAV_column* column);

private:
    virtual void CleanUp();
};
#include "ToolingUI_MemberViewApp/TableViewNode.om.factory.inc"

}  // namespace ZEV::ToolingUI

// The palette's table view: a tree list titled "Reuse Browser Table View" whose
// rows are KRUNAVTableViewNodes wrapping member items, mapped by object tag.
#pragma once
#include "ToolingUI_KRUNAV_om.hxx"
#include <kvhost/ui/nav.hxx>
#include <kvhost/core/om.hxx>
#include <kvhost/ui/treelist.hxx>

namespace ZEV::ToolingUI {

class KRUNAVTableView : public ZEV::KVTL_tree_list_application {
#include "ToolingUI_KRUNAV/KRUNAVTableView.om.inc"
public:
    bool OnNotify(int, void*) override { return false; }
    TL_menu_entry_s* GetContextMenu(TL_tree_list*, TL_cell_t, TL_point_t) override { return nullptr; }
    // Only command 56322 is taken (it does nothing); any other is an internal error.
    void OnMenuCommand(TL_tree_list* tree, TL_cell_t cell, int id, void* data) override;
    void FreeMenu(TL_menu_entry_s* menu) override;
    // Each dropped row's node takes the drop on the target row's node.
    bool OnDrop(TL_tree_list* tree, int count, TL_item_s** items, int keyState, TL_cell_t target, int operation,
                int second, void* data) override;
    DDM_droptype_t OnExtDragStart(TL_tree_list*, int, TL_item_s**, long, int*, char***, int**, void***) override {
        return DDM_droptype_none;
    }
    const char* Identifier() override { return "KRUNAVTableView"; }
    const char* LongName() override;
    const char* ShortName() override { return "KRUNAVTableView"; }

    // The nodes of the root items: a new SM_alloc array.
    virtual void AskRootNodes(int* count, KRUNAVNode*** nodes);
    // A new set of the nodes of the root items.
    virtual ZEV::OM::Set* AskRootNodeSet();
    virtual TL_tree_list* AskTree();
    virtual KRUNAVPalette* AskMemberSelectArea();
    // A new SM_alloc array of the columns and their count.
    virtual int AskColumnData(ZEV::NAV_column*** columns);
    virtual void SetColumnData(ZEV::NAV_column** columns, int count);
    // The widths of the tree's first columns, at most four: a new SM_alloc array.
    virtual void AskColumnWidths(int* count, int** widths);
    virtual void InsertNode(KRUNAVNode* parent, KRUNAVNode* after, KRUNAVNode* node);
    virtual void DeleteNode(KRUNAVNode* node);
    virtual void Clear();
    virtual TL_item_s* FindNodeByTag(tag_t tag);
    virtual void SetNodeIcon(tag_t tag, const char* icon);
    // A new row of the object, at the root level (sorted with flag 4); text goes
    // to its first column.
    virtual KRUNAVTableViewNode* AddNode(tag_t tag, tag_t parentTag, const char* text, int flags);
    virtual void SetNodeColumnText(tag_t tag, int column, const char* text);
    virtual KRUNAVModuleRoot* AskModuleRoot();
    virtual void CleanUp();

    bool IsDisplayedOnce() const { return m_displayedOnce; }
    void SetDisplayedOnce(bool once);

    void InitCreate(KRUNAVPalette* palette, TL_tree_list* tree);
};
#include "ToolingUI_KRUNAV/KRUNAVTableView.om.factory.inc"

}  // namespace ZEV::ToolingUI

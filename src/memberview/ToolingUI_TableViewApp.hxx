// Tree-list application of the member view's table mode: it owns the table's
// column set and a map from object tags to rows, lays the member view's columns
// out on the tree list with their sort comparators, starts drags out of the table
// and hands menu commands to the member view. The host's member-view widget drives
// it: member view, then columns, UpdateColumns, then the rows.
#pragma once
#include "ToolingUI_MemberViewApp_om.hxx"
#include <kvhost/ui/treelist.hxx>
#include <kvhost/ui/nav.hxx>
#include <kvhost/core/om.hxx>
#include <kvhost/core/ustring.hxx>

namespace ZEV::ToolingUI {

class TableViewApp : public ZEV::KVTL_tree_list_application {
#include "ToolingUI_MemberViewApp/TableViewApp.om.inc"
public:
    bool OnNotify(int, void*) override { return false; }
    TL_menu_entry_s* GetContextMenu(TL_tree_list*, TL_cell_t, TL_point_t) override { return nullptr; }
    void OnMenuCommand(TL_tree_list* tree, TL_cell_t cell, int id, void* data) override;
    void FreeMenu(TL_menu_entry_s* menu) override;
    DDM_droptype_t OnExtDragStart(TL_tree_list* tree, int count, TL_item_s** items, long column, int* n,
                                  char*** formats, int** sizes, void*** data) override;
    const char* Identifier() override { return "TableViewApp"; }
    const char* LongName() override;
    const char* ShortName() override { return "TableViewApp"; }

    virtual void InsertNode(TableViewNode* parent, TableViewNode* node, const char* label, int flags);
    virtual void AddNode(unsigned tag, TableViewNode* node, const char* label, int flags);
    virtual void UpdateColumns();
    // A new SM_alloc array of the column objects (none for an empty set) and their count.
    virtual int AskColumnData(ZEV::NAV_column*** columns);
    // Only with a member view: the column set becomes the given objects, in order.
    virtual void SetColumnData(ZEV::NAV_column** columns, int count);
    virtual void Clear();
    // Reads the widths of the first two columns; with store, writes them to the registry.
    virtual void SaveColumnWidth(bool store);
    // The width of the first column titled so (any letter case); -1 when none.
    virtual int AskColumnWidth(const ZEV::UString& title);

    void InitCreate(TL_tree_list* tree, int flags, void* data);

private:
    virtual void CleanUp();
    // The member view when it is set and still there.
    MemberViewApp* View() const;
    void AddRow(TL_parent parent, TableViewNode* node, const char* label, int flags);
    void LayOutColumns();
};
#include "ToolingUI_MemberViewApp/TableViewApp.om.factory.inc"

}  // namespace ZEV::ToolingUI

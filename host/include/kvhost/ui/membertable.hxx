// The member-view widget's table: while the member view sets the widget's list
// flag (view type 1) the widget shows its page as a tree list whose application is
// the loaded library's table application, one row per shown member, with the
// columns Name (type 0), Type (1), Revision (2; shown in managed mode only), then
// the widget's columns the member view set (MemberViewWidget::Columns), or while
// it set none one column per part attribute ("TITLE (a)", type 1000) and part
// expression ("NAME (e)", type 1001) the shown members carry, in the order first met.
//
// Headless: the table is made, and brought up to date with the widget's page, when
// someone looks (Table). It is window state: nothing of it is recorded for undo.
// The column set goes to the application, which owns and deletes it.
#pragma once
#include <kvhost/core/om.hxx>
#include <kvhost/ui/treelist.hxx>

#include <string>
#include <utility>
#include <vector>

namespace ZEV {
class NAV_column;
namespace ToolingUI {
class MemberViewWidget;
}
}  // namespace ZEV

namespace kvhost::membertable {

// What the library offers to build its table (registered when it is loaded).
struct Driver {
    // A new table application of the tree list.
    ZEV::KVTL_tree_list_application* (*createApp)(TL_tree_list* tree);
    // The application takes the member view the widget belongs to.
    void (*setMemberView)(ZEV::KVTL_tree_list_application* app, ZEV::ToolingUI::MemberViewWidget* widget);
    void (*setColumns)(ZEV::KVTL_tree_list_application* app, ZEV::NAV_column** columns, int count);
    void (*updateColumns)(ZEV::KVTL_tree_list_application* app);
    // A new row of the member item, added last.
    void (*addRow)(ZEV::KVTL_tree_list_application* app, tag_t item);
    void (*clear)(ZEV::KVTL_tree_list_application* app);
    // The attribute columns (type, title) the members carry, in the order first met.
    std::vector<std::pair<int, std::string>> (*attributeColumns)(const std::vector<tag_t>& items);
};
void SetDriver(const Driver* driver);

// The widget's table, made or brought up to date with its shown members (a
// sorted column stays sorted); null while the widget is not in table mode, has
// no member view, or no library registered a driver. A table left by the widget's
// mode is ended.
TL_tree_list* Table(ZEV::ToolingUI::MemberViewWidget* widget);
// Ends the widget's table (the widget goes).
void Forget(ZEV::ToolingUI::MemberViewWidget* widget);

// The titles of the shown columns, then one line per row with its cells of those
// columns, tab-separated.
std::string Print(TL_tree_list* tree);
// A click on the title of the shown column so titled (any letter case): it sorts
// ascending (direction 1) or descending (2). False when there is no such column or
// it does not sort.
bool SortByTitle(TL_tree_list* tree, const std::string& title, int direction);

// Ends every table (test teardown).
void Reset();

}  // namespace kvhost::membertable

/*
 * Shows member items as rows of a host tree list and keeps its columns, drags and menu commands in
 * step with the member view. The host widget works through the driver at the end, which is
 * registered during static initialisation: it creates the table, attaches the view, hands over
 * columns, lays them out and adds rows. The view must be attached before the columns, because
 * SetColumnData ignores them without a live view. Tagged rows are held in m_nodes and column
 * objects in m_columns, and teardown deletes both.
 */
#include "memberview/ToolingUI_TableViewApp.hxx"

#include "libraries/drafting/ToolingUI_MemberViewNativeSymbolItem.hxx"
#include "libraries/drafting/ToolingUI_MemberViewPartSymbolItem.hxx"
#include "libraries/managed/ToolingUI_MemberViewClassificationItem.hxx"
#include "libraries/tooling/ToolingUI_FormavexStandardMemberViewItem.hxx"
#include "memberview/ToolingUI_MemberViewApp.hxx"
#include "memberview/ToolingUI_MemberViewContainerItem.hxx"
#include "memberview/ToolingUI_MemberViewItem.hxx"
#include "memberview/ToolingUI_TableViewNode.hxx"
#include "memberview/krunav_item_ops.hxx"
#include "memberview/krunav_table_sort.hxx"
#include "memberview/pal_kru.hxx"
#include "navigator/krunav_utils.hxx"

#include <kvhost/core/error.hxx>
#include <kvhost/core/session.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/core/user.hxx>
#include <kvhost/model/assembly.hxx>
#include <kvhost/ui/membertable.hxx>
#include <kvhost/ui/menu.hxx>

#include <algorithm>
#include <cctype>
#include <exception>
#include <string>
#include <unordered_set>
#include <vector>

namespace ZEV::ToolingUI {

namespace {

constexpr const char* kNavigatorKey =
    "HKEY_CURRENT_USER\\Software\\Marvisto Solutions\\###\\@@@@\\General\\KRUNAV\\Libraries\\";
constexpr int kOpenInsteadOfDragApplication = 80;
// Column objects 0 to 2 are tied to tree columns 0 to 2 whether shown or not; the later ones take
// whatever tree column comes next.
constexpr int kFixedColumns = 3;
constexpr int kFolderFileType = 14;

// Tests the pointer with the object manager as well as for null, since rows, items and columns can
// be deleted while a pointer to them is still held here.
bool Alive(const void* p) { return p && ZEV::OM::OM_valid_pointer(p); }

// A node of another class gives null, so callers can treat a foreign row like empty space.
TableViewNode* RowOf(TL_tree_list* tree, TL_item_s* item) {
    ZEV::KVTL_node* node = tree && item ? TL_ask_node_of_item(tree, item) : nullptr;
    return ZEV::OM::IsSubClass<TableViewNode>(node) ? static_cast<TableViewNode*>(node) : nullptr;
}

std::vector<ZEV::NAV_column*> ColumnsOf(TableViewApp* app) {
    ZEV::NAV_column** raw = nullptr;
    const int n = app->AskColumnData(&raw);
    std::vector<ZEV::NAV_column*> out(raw, raw + n);
    // The array returned is a copy that has to be freed here; the column objects it points to are
    // left alone.
    SM_free(raw);
    return out;
}

// A format record asking for the fields of mask.
TL_column_format_s Format(TL_tree_list* tree, int column, unsigned mask) {
    TL_column_format_s format;
    // The mask has to be set before the call, as it tells the tree list which fields are asked
    // for.
    format.mask = mask;
    TL_ask_column_format(tree, column, &format);
    return format;
}

void WriteFormat(TL_tree_list* tree, int column, TL_column_format_s format, unsigned mask) {
    // The record is taken by value, so narrowing the mask here leaves the caller's copy as it was.
    format.mask = mask;
    TL_set_column_format(tree, column, &format);
}

// The next shown column object from index j on; raises the internal error when
// the objects run out.
ZEV::NAV_column* NextShown(const std::vector<ZEV::NAV_column*>& columns, std::size_t& j) {
    while (j < columns.size() && !(Alive(columns[j]) && columns[j]->ask_shown())) ++j;
    if (j >= columns.size()) ERROR_internal(__FILE__, __LINE__, "jnx >= n_new_columns");
    // Moves j past the column returned, so successive calls walk the shown columns without
    // repeating one.
    return columns[j++];
}

bool IsSymbolItem(const MemberViewItem* item) {
    return ZEV::OM::IsSubClass<MemberViewPartSymbolItem>(item) || ZEV::OM::IsSubClass<MemberViewNativeSymbolItem>(item);
}

// While host application 80 is current a drag opens the part instead.
void OpenInsteadOfDrag(MemberViewItem* item) {
    const std::string path = item->GetPathId().str();
    if (path.empty() || IsSymbolItem(item)) return;
    const bool native = item->IsRootNativeItem();
    // With the manager active the name must be decoded before it can be opened, and native items
    // are not opened at all.
    if (RTENV_ask_kvmanager_active()) {
        if (native) return;
        std::string wanted = path;
        // A classified item is opened through the container it stands for; if that is gone or of
        // another class, the item's own path is kept.
        if (ZEV::OM::IsSubClass<MemberViewClassificationItem>(item))
            if (MemberViewItem* classified = static_cast<MemberViewClassificationItem*>(item)->GetClassifiedItem();
                Alive(classified) && ZEV::OM::IsSubClass<MemberViewContainerItem>(classified))
                wanted = classified->GetPathId().str();
        const std::string decoded = KVMGR_decode_cli_part_file(wanted.c_str()).GetLocaleText();
        if (KVMGR__is_file_string(decoded.c_str())) KRUNAV_open_and_display_part(decoded.c_str(), native);
        return;
    }
    if (PART_has_a_part_type(path.c_str())) KRUNAV_open_and_display_part(path.c_str(), native);
}

// Search results are dragged only while what they stand for is there.
bool SearchResultMayBeDragged(MemberViewItem* item) {
    // Items that do not come from a search pass at once, without a check of their part.
    if (item->GetMemberViewItemFlag() != 1) return true;
    if (item->GetPartType() == kFolderFileType) return false;
    const int rule = item->GetRuleType();
    // Rules up to 6, classification aside, need an existing part. Rules 8 to 15 need node type 3
    // if the item is a standard one, so type 2 is refused. Others, such as rule 7, pass.
    if (rule <= 6 && rule != KRUNAV_ROOT_NODE_CLASSIFICATION) {
        const std::string path = item->GetPathId().str();
        if (!KRUNAV_check_part_exists(path.c_str(), item->IsRootNativeItem())) {
            const std::string text = KRUNAV__fill_in("Part [%s] does not exist", {path});
            const char* lines[] = {text.c_str()};
            UI_information_dialog("Open Part", 1, lines);
            return false;
        }
    } else if (rule >= 8 && rule <= 15 && ZEV::OM::IsSubClass<FormavexStandardMemberViewItem>(item)) {
        return static_cast<FormavexStandardMemberViewItem*>(item)->GetNodeType() == 3;
    }
    return true;
}

}  // namespace

void TableViewApp::InitCreate(TL_tree_list* tree, int flags, void* /*data*/) {
    // Without a tree the object stays unbound; the row and column methods test m_tree and then do
    // nothing.
    if (!tree) return;
    // Logged before the first field is written, unless status bit 4 is already set. CleanUp does
    // the same before it clears the tree pointer.
    if (!(ZEV::OM::StatusOf(this) & 4)) ZEV::OM::OM__log(this);
    m_tree = tree;
    TL_set_application(tree, this);
    const TL_tree_options_s options = KRUNAV__table_tree_options((flags & 16) != 0);
    TL_set_tree_options(tree, &options);
    // The map from object tag to rows: AddRow fills it and CleanUp uses it to find the rows to
    // delete. It takes several rows under one tag.
    ZEV::OM::SetReferencedObject(this, m_nodesAttId, ZEV::OM_create_one2many_tag_object_map(this));
    // The replacement tree list's closing operation: a refresh.
    TL_set_redraw(tree, true);
}

MemberViewApp* TableViewApp::View() const {
    MemberViewApp* view = GetMemberViewApp();
    return Alive(view) ? view : nullptr;
}

const char* TableViewApp::LongName() { return nat110("Reuse Library Navigator Table View"); }

// ---- rows -------------------------------------------------------------------------------

void TableViewApp::AddRow(TL_parent parent, TableViewNode* node, const char* label, int flags) {
    if (!node || !m_tree) return;
    // A row with a null tag is still inserted in the tree but gets no map entry, as a null key
    // would trip the check in CleanUp.
    if (const tag_t tag = node->AskObjectTag(); tag != NULL_TAG && Alive(m_nodes))
        static_cast<ZEV::OM_one2many_tag_object_map*>(m_nodes)->Add(tag, node);
    // Bit 4 of flags asks for sorted insertion; otherwise the row goes last. AddTableRow passes 0
    // and so keeps the host's order.
    TL_item_s* item = TL_insert_item(m_tree, node, parent, (flags & 4) ? TL_sorted_item : TL_last_item);
    if (item && label) TL_set_cell_text(m_tree, TL_cell_t{item, 0}, label);
}

void TableViewApp::AddNode(unsigned /*tag*/, TableViewNode* node, const char* label, int flags) {
    // The tag parameter is not used: AddRow asks the node itself for its tag.
    AddRow(TL_parent::RootLevel(), node, label, flags);
}

void TableViewApp::InsertNode(TableViewNode* parent, TableViewNode* node, const char* label, int flags) {
    // A parent that is gone, or has no item in the tree yet, sends the new row to the root level
    // instead of losing it.
    TL_item_s* above = Alive(parent) ? parent->GetItem() : nullptr;
    AddRow(above ? TL_parent(above) : TL_parent::RootLevel(), node, label, flags);
}

void TableViewApp::Clear() {
    if (!m_tree) return;
    KVTL_prevent_redraw(m_tree);
    // Each row deletes itself with its item; a removal that does not take stops the loop.
    while (TL_item_s* first = TL_ask_first_root_item(m_tree))
        if (!TL_remove_item(m_tree, first) || TL_ask_first_root_item(m_tree) == first) break;
}

// ---- columns ----------------------------------------------------------------------------

int TableViewApp::AskColumnData(ZEV::NAV_column*** columns) { return KRUNAV__ask_column_array(m_columns, columns); }

void TableViewApp::SetColumnData(ZEV::NAV_column** columns, int count) {
    // Needs a live member view; without one the old columns stay, and SetTableColumns relies on
    // reading them back to notice this.
    if (View()) KRUNAV__set_column_array(this, m_columnsAttId, &m_columns, columns, count);
}

void TableViewApp::UpdateColumns() {
    if (!m_tree) return;
    try {
        LayOutColumns();
    } catch (const std::exception& e) {
        ZEV::Error::Severe(e, __FILE__, __LINE__).Report();
        // LayOutColumns may have stopped with redraw turned off, so it is turned on again before
        // the exception goes on to the caller.
        TL_set_redraw(m_tree, true);
        throw;
    }
}

// Matches the tree's columns to the shown column objects by reusing existing tree columns in
// order, adding what is lacking and hiding the surplus. The sort direction is noted first and put
// back last, because reuse can give a tree column a different title and type.
void TableViewApp::LayOutColumns() {
    TL_tree_list* tree = m_tree;
    const std::vector<ZEV::NAV_column*> columns = ColumnsOf(this);
    const int n = static_cast<int>(columns.size());
    int s = 0;
    for (int i = kFixedColumns; i < n; ++i) {
        if (!Alive(columns[static_cast<std::size_t>(i)])) continue;
        // Clears the old index first; a hidden column keeps -1, while a shown one gets its new
        // index below.
        columns[static_cast<std::size_t>(i)]->set_tree_column(-1);
        if (columns[static_cast<std::size_t>(i)]->ask_shown()) ++s;
    }
    // The width wanted, with fixed columns counted even when hidden. With four more shown, w is 7:
    // a tree of t = 5 reuses columns 3 and 4 and adds 5 and 6, while a tree of 9 reuses 3 to 6 and
    // hides 7 and 8.
    const int w = s + kFixedColumns;

    // The sorted column, to sort again once the columns are laid out.
    std::string sortedTitle;
    int sortedType = 0;
    unsigned char sortedDirection = 0;
    for (int c = 0; c < TL_ask_column_count(tree); ++c) {
        const TL_column_format_s f = Format(tree, c, TL_column_title | TL_column_type | TL_column_sort_direction);
        if (!f.sort_direction) continue;
        // Copied, since the title in the tree may be overwritten when the column is reused.
        sortedTitle = f.title ? f.title : "";
        sortedType = f.type;
        sortedDirection = f.sort_direction;
        break;
    }

    TL_set_redraw(tree, false);
    // A new tree list has no columns yet: the fixed ones come first.
    for (int c = TL_ask_column_count(tree); c < kFixedColumns && c < n; ++c)
        if (ZEV::NAV_column* fixed = columns[static_cast<std::size_t>(c)]; Alive(fixed))
            TL_add_column(tree, fixed->ask_title(), fixed->ask_type(), fixed->ask_width(), c - 1);
    const int t = TL_ask_column_count(tree);
    const int m = std::min(w, t);

    // The fixed columns. The format asked does not hold the type, so the comparator
    // is that of the record's type as it comes back (the object column's, 0).
    for (int c = 0; c < kFixedColumns && c < n && c < t; ++c) {
        ZEV::NAV_column* column = columns[static_cast<std::size_t>(c)];
        if (!Alive(column)) continue;
        const unsigned mask = TL_column_shown | TL_column_sort_direction | TL_column_sortable | TL_column_comparator;
        TL_column_format_s f = Format(tree, c, mask);
        f.shown = column->ask_shown() ? 1 : 0;
        f.sort_direction = 0;
        f.sortable = column->ask_sortable() ? 1 : 0;
        f.comparator = KRUNAV_AskColumnSortFunction(f.type);
        // Written even when the column is hidden, because a fixed column keeps its place.
        column->set_tree_column(c);
        WriteFormat(tree, c, f, mask);
    }

    const unsigned every = TL_column_title | TL_column_type | TL_column_width | TL_column_shown |
                           TL_column_sort_direction | TL_column_sortable | TL_column_comparator | TL_column_position;
    // Shared by the reuse loop and the adding loop, so the second goes on with the first shown
    // column the other did not place.
    std::size_t j = kFixedColumns;
    for (int c = kFixedColumns; c < m; ++c) {
        ZEV::NAV_column* column = NextShown(columns, j);
        TL_column_format_s f = Format(tree, c, every);
        // This copy keeps the title text alive until WriteFormat has passed it on.
        const std::string title = column->ask_title();
        f.title = title.c_str();
        f.type = column->ask_type();
        f.width = column->ask_width();
        f.position = c;
        f.sort_direction = 0;
        f.sortable = column->ask_sortable() ? 1 : 0;
        f.shown = 1;
        f.comparator = KRUNAV_AskColumnSortFunction(column->ask_type());
        column->set_tree_column(c);
        WriteFormat(tree, c, f, every);
    }
    if (w > t) {
        for (int c = t; c < w; ++c) {
            ZEV::NAV_column* column = NextShown(columns, j);
            const int id = TL_add_column(tree, column->ask_title(), column->ask_type(), column->ask_width(), c - 1);
            column->set_tree_column(id);
            // A failed insertion leaves the negative index on the column object, and there is no
            // tree column to format.
            if (id < 0) continue;
            TL_column_format_s f;
            if (column->ask_sortable()) {
                // This direction is provisional: the last pass sets it to 0 unless the column is
                // the one that was sorted before.
                f.sort_direction = 1;
                f.sortable = 1;
                f.comparator = KRUNAV_AskColumnSortFunction(column->ask_type());
                WriteFormat(tree, id, f, TL_column_sort_direction | TL_column_sortable | TL_column_comparator);
            } else {
                f.sortable = 0;
                WriteFormat(tree, id, f, TL_column_sortable);
            }
        }
    } else {
        // Surplus columns are hidden, not removed, so they still count in t and a later layout can
        // reuse them.
        for (int c = w; c < t; ++c) {
            TL_column_format_s f;
            f.shown = 0;
            WriteFormat(tree, c, f, TL_column_shown);
        }
    }

    // Only the column that was sorted keeps its direction; hidden columns are unsorted too.
    for (int c = 0; c < TL_ask_column_count(tree); ++c) {
        TL_column_format_s f = Format(tree, c, TL_column_title | TL_column_type | TL_column_sort_direction);
        // Matched by type and title, not by index, as the column may have moved. If it sat at 4
        // and is now at 6, column 6 gets the direction; if it is now hidden, no column does.
        const bool same = c < w && sortedDirection && f.type == sortedType &&
                          STR_compare_i(f.title ? f.title : "", sortedTitle.c_str()) == 0;
        f.sort_direction = same ? sortedDirection : 0;
        WriteFormat(tree, c, f, TL_column_sort_direction);
    }
    TL_set_redraw(tree, true);
}

void TableViewApp::SaveColumnWidth(bool store) {
    if (!m_tree) return;
    int widths[2] = {0, 0};
    for (int c = 0; c < 2 && c < TL_ask_column_count(m_tree); ++c) {
        const TL_column_format_s f = Format(m_tree, c, TL_column_title | TL_column_width);
        // An untitled or absent column counts as width 0, so a tree with one titled column of
        // width 120 stores 120 and 0.
        widths[c] = f.title && *f.title ? f.width : 0;
    }
    if (!store) return;
    REG_store_int(kNavigatorKey, "ReuseLibraryTableViewObjectWidth", widths[0]);
    REG_store_int(kNavigatorKey, "ReuseLibraryTableViewStandardWidth", widths[1]);
}

// Gives -1 for an empty title, no tree or no match. Case is ignored, the first match wins, and
// hidden columns are searched too.
int TableViewApp::AskColumnWidth(const ZEV::UString& title) {
    if (title.IsEmpty() || !m_tree) return -1;
    for (int c = 0; c < TL_ask_column_count(m_tree); ++c) {
        const TL_column_format_s f = Format(m_tree, c, TL_column_title | TL_column_width);
        if (STR_compare_i(f.title ? f.title : "", title.c_str()) == 0) return f.width;
    }
    return -1;
}

// ---- drag and commands ------------------------------------------------------------------

DDM_droptype_t TableViewApp::OnExtDragStart(TL_tree_list* tree, int count, TL_item_s** items, long column, int* n,
                                            char*** formats, int** sizes, void*** data) {
    if (!View() || !items) return DDM_droptype_none;
    MemberViewItem* item = nullptr;
    // Only the first selected row with a live item is dragged: if the first of three rows has lost
    // its item, the second is taken.
    for (int i = 0; i < count && !item; ++i)
        if (TableViewNode* row = RowOf(tree, items[i]))
            if (MemberViewItem* member = row->GetMemberViewItem(); Alive(member)) item = member;
    if (!item) return DDM_droptype_none;
    // Tested before the search-result check, so in this application the part is opened without
    // that check and the drag outputs stay untouched.
    if (APP_is_current_application(kOpenInsteadOfDragApplication)) {
        OpenInsteadOfDrag(item);
        return DDM_droptype_none;
    }
    if (!SearchResultMayBeDragged(item)) return DDM_droptype_none;
    return item->OnDragStart(MemberView_cell_t{NULL_TAG, static_cast<int>(column)}, n, formats, sizes, data);
}

void TableViewApp::OnMenuCommand(TL_tree_list* tree, TL_cell_t cell, int id, void* data) {
    MemberViewApp* view = View();
    if (!view) return;
    TableViewNode* row = RowOf(tree, cell.item);
    MemberViewItem* item = row ? row->GetMemberViewItem() : nullptr;
    // The command is forwarded even without a live item, with a null tag, so commands chosen on
    // empty space still reach the view.
    view->OnMenuCommand(MemberView_cell_t{Alive(item) ? item->Tag() : NULL_TAG, cell.column}, id, data);
}

void TableViewApp::FreeMenu(TL_menu_entry_s* menu) {
    if (MemberViewApp* view = View()) view->FreeMenu(menu);
}

// ---- teardown ---------------------------------------------------------------------------

void TableViewApp::CleanUp() {
    // Keys and rows are gathered before anything is removed, because RemoveKey changes the entries
    // being walked. The map is emptied before the rows go, and the reference to it is reset before
    // the map itself is deleted, so neither is left pointing at a deleted object.
    if (auto* map = static_cast<ZEV::OM_one2many_tag_object_map*>(m_nodes); Alive(map)) {
        std::vector<ZEV::OM::Object*> rows;
        std::unordered_set<ZEV::OM::Object*> seen;
        std::vector<tag_t> keys;
        for (const auto& [key, row] : map->m_entries) {
            // The check runs only at a raised checking level; at level 0 a null row is passed over
            // silently by the test below.
            if (ERROR_ask_checking_level() > 0 && (key == NULL_TAG || !row))
                ERROR_assertion_failed(__FILE__, __LINE__, "object != NULL_TAG && data != NULL");
            keys.push_back(key);
            // A row filed under two tags is collected once, so it is not deleted twice.
            if (row && seen.insert(row).second) rows.push_back(row);
        }
        for (tag_t key : keys) map->RemoveKey(key);
        // Tested again for each row, since deleting one row may have taken another with it.
        for (ZEV::OM::Object* row : rows)
            if (Alive(row)) ZEV::OM::OM_delete_object(row);
        ZEV::OM::OM_reset_reference(this, m_nodesAttId);
        ZEV::OM::OM_delete_object(map);
    }
    if (!(ZEV::OM::StatusOf(this) & 4)) ZEV::OM::OM__log(this);
    m_tree = nullptr;
    m_treeManager = nullptr;
}

void TableViewApp::implement_destroy() {
    CleanUp();
    for (ZEV::NAV_column* column : ColumnsOf(this))
        if (Alive(column)) ZEV::OM::OM_delete_object(column);
    // The array is emptied after its columns are deleted, so it does not keep pointers to them.
    ZEV::OM::OM_set_array_length(this, m_columnsAttId, 0);
}

void TableViewApp::implement_unload() { implement_destroy(); }

// ---- the host widget's table ------------------------------------------------------------

namespace {

TableViewApp* AsTable(ZEV::KVTL_tree_list_application* app) {
    return ZEV::OM::IsSubClass<TableViewApp>(app) ? static_cast<TableViewApp*>(app) : nullptr;
}

MemberViewItem* ItemOfTag(tag_t tag) {
    // A null tag skips the lookup, and a tag of another kind of object gives null as well.
    ZEV::OM::Object* o = tag ? ZEV::OM::TAG_ask_pointer_of_tag(tag) : nullptr;
    return ZEV::OM::IsSubClass<MemberViewItem>(o) ? static_cast<MemberViewItem*>(o) : nullptr;
}

ZEV::KVTL_tree_list_application* CreateTable(TL_tree_list* tree) {
    return ZEV::ToolingUI::TableViewAppFactory::Create(tree, 0, nullptr);
}

void SetTableMemberView(ZEV::KVTL_tree_list_application* app, ZEV::ToolingUI::MemberViewWidget* widget) {
    TableViewApp* table = AsTable(app);
    MemberViewApp* view = KRUNAV_get_member_view_app(nullptr);
    // The view is attached only if it belongs to the widget that asks; otherwise the table keeps
    // the view it had.
    if (table && view && ZEV::OM::OM_valid_pointer(view) && view->Widget() == widget) table->SetMemberViewApp(view);
}

void SetTableColumns(ZEV::KVTL_tree_list_application* app, ZEV::NAV_column** columns, int count) {
    TableViewApp* table = AsTable(app);
    if (!table) return;
    // The application owns its columns: those it no longer holds go.
    std::vector<ZEV::NAV_column*> old = ColumnsOf(table);
    // The array is read back instead of trusting that the call took effect. If it was ignored, the
    // old columns are still held and stay, and the new ones are deleted below; if it was taken,
    // the old ones no longer held go.
    table->SetColumnData(columns, count);
    const std::vector<ZEV::NAV_column*> now = ColumnsOf(table);
    for (ZEV::NAV_column* column : old)
        if (Alive(column) && std::find(now.begin(), now.end(), column) == now.end()) ZEV::OM::OM_delete_object(column);
    for (int i = 0; i < count; ++i)
        if (std::find(now.begin(), now.end(), columns[i]) == now.end() && Alive(columns[i]))
            ZEV::OM::OM_delete_object(columns[i]);
}

void UpdateTableColumns(ZEV::KVTL_tree_list_application* app) {
    if (TableViewApp* table = AsTable(app)) {
        try {
            table->UpdateColumns();
        } catch (const std::exception&) {
            // Reported by the table; the table keeps the columns it had.
        }
    }
}

void AddTableRow(ZEV::KVTL_tree_list_application* app, tag_t tag) {
    TableViewApp* table = AsTable(app);
    MemberViewItem* item = ItemOfTag(tag);
    if (!table || !item) return;
    TableViewNode* row = ZEV::ToolingUI::TableViewNodeFactory::Create(tag);
    // Row and item are linked both ways before the row enters the tree, so it can already answer
    // for its item when the tree shows it.
    row->SetMemberViewItem(item);
    item->SetTreeItem(row);
    // The null label leaves the first cell's text unset.
    table->AddNode(tag, row, nullptr, 0);
}

void ClearTable(ZEV::KVTL_tree_list_application* app) {
    if (TableViewApp* table = AsTable(app)) table->Clear();
}

// Collects one column per attribute or expression title found on the items, in the order first
// met. Tags that are not member items are skipped.
std::vector<std::pair<int, std::string>> AttributeColumns(const std::vector<tag_t>& items) {
    std::vector<std::pair<int, std::string>> out;
    std::unordered_set<std::string> seen;
    const auto add = [&](int type, const ZEV::UString& title, const char* suffix) {
        if (title.IsEmpty()) return;
        // The key joins type and lower-cased title: "Mass" and "MASS" as attributes both give
        // "1000:mass", so one column "Mass (a)" results. An expression "Mass" gives "1001:mass"
        // and its own column "Mass (e)".
        std::string key = std::to_string(type) + ":" + title.str();
        // The cast to unsigned char is needed because tolower is undefined for negative values,
        // which bytes above 127 can be.
        for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (seen.insert(key).second) out.emplace_back(type, title.str() + suffix);
    };
    for (tag_t tag : items) {
        MemberViewItem* item = ItemOfTag(tag);
        if (!item) continue;
        // Bounded by the smaller count, so a title without a value gets no column: three titles
        // and two values give two.
        for (int i = 0; i < std::min(item->GetNumPartAttrTitle(), item->GetNumPartAttrValue()); ++i)
            add(1000, item->GetNthPartAttrTitle(i), " (a)");
        for (int i = 0; i < std::min(item->GetNumPartExpTitle(), item->GetNumPartExpValue()); ++i)
            add(1001, item->GetNthPartExpTitle(i), " (e)");
    }
    return out;
}

// The entries must stay in the order of the driver's members, as they are matched by position
// alone.
const kvhost::membertable::Driver kTableDriver{CreateTable,    SetTableMemberView, SetTableColumns, UpdateTableColumns,
                                               AddTableRow,    ClearTable,         AttributeColumns};
// The comma expression registers the driver as a side effect of initialising this constant. It has
// to stand after kTableDriver, since objects in one source file are initialised in order of
// definition.
[[maybe_unused]] const bool s_tableDriver = (kvhost::membertable::SetDriver(&kTableDriver), true);

}  // namespace

}  // namespace ZEV::ToolingUI

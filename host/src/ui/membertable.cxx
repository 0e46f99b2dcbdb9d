#include <kvhost/ui/membertable.hxx>

#include <kvhost/core/error.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/core/ustring.hxx>
#include <kvhost/ui/memberview.hxx>
#include <kvhost/ui/nav.hxx>

#include <algorithm>
#include <map>
#include <sstream>

namespace kvhost::membertable {

namespace {

using Column = ZEV::ToolingUI::MemberViewWidget::Column;
using ColumnSpec = std::vector<Column>;

bool Same(const ColumnSpec& a, const ColumnSpec& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](const Column& x, const Column& y) {
               return x.type == y.type && x.title == y.title && x.width == y.width && x.sortable == y.sortable &&
                      x.shown == y.shown;
           });
}

struct TableState {
    TL_tree_list* tree = nullptr;
    tag_t app = NULL_TAG;
    ColumnSpec columns;
    std::vector<tag_t> items;
};

struct State {
    const Driver* driver = nullptr;
    std::map<ZEV::ToolingUI::MemberViewWidget*, TableState> tables;
};
State& S() {
    static State* s = new State;
    return *s;
}

ZEV::KVTL_tree_list_application* AppOf(const TableState& t) {
    return t.app ? ZEV::OM::TagToTypedPointer<ZEV::KVTL_tree_list_application>(t.app) : nullptr;
}

void End(TableState& t) {
    kvhost::om::OutsideUndo outside;
    if (t.tree && treelist::IsTreeList(t.tree)) treelist::DestroyTreeList(t.tree);
    if (ZEV::KVTL_tree_list_application* app = AppOf(t)) ZEV::OM::OM_delete_object(app);
    t = TableState{};
}

ZEV::NAV_column* MakeColumn(const Column& c) {
    ZEV::NAV_column* column = ZEV::NAV_columnFactory::object();
    column->set_type(c.type);
    column->set_title(c.title.c_str());
    column->set_width(c.width);
    column->set_shown(c.shown);
    column->set_sortable(c.sortable);
    column->set_can_be_first(c.canBeFirst);
    return column;
}

// The fixed columns, then the member view's columns, or without any the members'
// index-data columns.
ColumnSpec Spec(const Driver& d, ZEV::ToolingUI::MemberViewWidget* widget, const std::vector<tag_t>& items) {
    const bool managed = RTENV_ask_kvmanager_active();
    ColumnSpec spec{{0, "Name", 200, true, true, true}, {1, "Type", 100, false, true, true},
                    {2, "Revision", 100, false, true, managed}};
    if (!widget->Columns().empty()) {
        spec.insert(spec.end(), widget->Columns().begin(), widget->Columns().end());
        return spec;
    }
    for (auto& [type, title] : d.attributeColumns(items)) spec.push_back({type, std::move(title), 120, false, true, true});
    return spec;
}

void SetColumns(const Driver& d, ZEV::KVTL_tree_list_application* app, const ColumnSpec& spec) {
    std::vector<ZEV::NAV_column*> columns;
    for (const Column& c : spec) columns.push_back(MakeColumn(c));
    d.setColumns(app, columns.data(), static_cast<int>(columns.size()));
    d.updateColumns(app);
}

// The sorted column and its direction, to sort the new rows again.
std::pair<int, int> SortedColumn(TL_tree_list* tree) {
    for (int c = 0; c < TL_ask_column_count(tree); ++c) {
        TL_column_format_s f;
        f.mask = TL_column_sort_direction;
        if (TL_ask_column_format(tree, c, &f) && f.sort_direction) return {c, f.sort_direction};
    }
    return {-1, 0};
}

}  // namespace

void SetDriver(const Driver* driver) { S().driver = driver; }

TL_tree_list* Table(ZEV::ToolingUI::MemberViewWidget* widget) {
    auto it = widget ? S().tables.find(widget) : S().tables.end();
    const Driver* d = S().driver;
    if (!widget || !d || !widget->Client() || !widget->ListFlag()) {
        if (it != S().tables.end()) {
            End(it->second);
            S().tables.erase(it);
        }
        return nullptr;
    }
    kvhost::om::OutsideUndo outside;
    TableState& t = S().tables[widget];
    ZEV::KVTL_tree_list_application* app = AppOf(t);
    if (!app || !t.tree || !treelist::IsTreeList(t.tree)) {
        End(t);
        t.tree = treelist::CreateTreeList(nullptr);
        app = d->createApp(t.tree);
        if (!app) {
            End(t);
            return nullptr;
        }
        t.app = app->Tag();
        d->setMemberView(app, widget);
    }
    const std::vector<tag_t> items = widget->ShownItems();
    ColumnSpec spec = Spec(*d, widget, items);
    const bool newColumns = !Same(spec, t.columns);
    if (newColumns) {
        SetColumns(*d, app, spec);
        t.columns = std::move(spec);
    }
    if (newColumns || items != t.items) {
        d->clear(app);
        for (tag_t item : items) d->addRow(app, item);
        t.items = items;
        if (const auto [column, direction] = SortedColumn(t.tree); column >= 0)
            treelist::UserSortColumn(t.tree, column, direction);
    }
    return t.tree;
}

void Forget(ZEV::ToolingUI::MemberViewWidget* widget) {
    auto it = S().tables.find(widget);
    if (it == S().tables.end()) return;
    End(it->second);
    S().tables.erase(it);
}

std::string Print(TL_tree_list* tree) {
    std::ostringstream out;
    std::vector<int> shown;
    std::string titles;
    for (int c = 0; c < TL_ask_column_count(tree); ++c) {
        TL_column_format_s f;
        f.mask = TL_column_title | TL_column_shown;
        if (!TL_ask_column_format(tree, c, &f) || !f.shown) continue;
        if (!shown.empty()) titles += '\t';
        titles += f.title ? f.title : "";
        shown.push_back(c);
    }
    out << titles << "\n";
    for (TL_item_s* item = TL_ask_first_root_item(tree); item; item = TL_ask_next_sibling(tree, item)) {
        for (std::size_t i = 0; i < shown.size(); ++i)
            out << (i ? "\t" : "") << TL_ask_cell_text(tree, TL_cell_t{item, shown[i]});
        out << "\n";
    }
    return out.str();
}

bool SortByTitle(TL_tree_list* tree, const std::string& title, int direction) {
    for (int c = 0; c < TL_ask_column_count(tree); ++c) {
        TL_column_format_s f;
        f.mask = TL_column_title | TL_column_shown | TL_column_sortable | TL_column_comparator;
        if (!TL_ask_column_format(tree, c, &f) || !f.shown) continue;
        if (STR_compare_i(f.title ? f.title : "", title.c_str()) != 0) continue;
        if (!f.sortable || !f.comparator) return false;
        return treelist::UserSortColumn(tree, c, direction);
    }
    return false;
}

void Reset() {
    for (auto& [widget, t] : S().tables) End(t);
    S().tables.clear();
}

}  // namespace kvhost::membertable

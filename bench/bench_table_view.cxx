// Costs of the member view's table mode for 10,000 members: building the table
// (columns and one row per member) with the memory each row takes, and sorting it
// by a text column and by a numeric value column as a click on the column's title
// does. Each sort runs beside std::sort of the same rows with the column's own
// comparator (what the table adds to the comparisons), and beside std::sort of the
// bare cell texts with the same comparison of texts (what reading rows costs).
#include "memberview/ToolingUI_MemberViewApp.hxx"
#include "memberview/ToolingUI_MemberViewContainerItem.hxx"
#include "memberview/ToolingUI_MemberViewItem.hxx"
#include "memberview/ToolingUI_TableViewApp.hxx"
#include "memberview/ToolingUI_TableViewNode.hxx"
#include "memberview/krunav_table_sort.hxx"

#include <kvhost/core/om.hxx>
#include <kvhost/core/ustring.hxx>
#include <kvhost/ui/nav.hxx>
#include <kvhost/ui/treelist.hxx>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

using namespace ZEV::ToolingUI;

namespace {

namespace fs = std::filesystem;

constexpr int kMembers = 10000;
enum Column : int { kName = 0, kShuffle = 3, kLength = 4 };

[[maybe_unused]] const bool s_home = [] {
    const fs::path home = fs::temp_directory_path() / "kvhost-bench-table-view";
    fs::create_directories(home);
    setenv("KVHOST_HOME", home.c_str(), 1);
    return true;
}();

// Members with a name, a random order key and a length that is a number or a text.
struct Members {
    MemberViewApp* view = nullptr;
    std::vector<MemberViewItem*> items;
    std::vector<std::string> names, lengths;
};

Members& TheMembers() {
    static Members* m = [] {
        ZEV::OM::RegisterSchemas();
        TL_schema_initialize();
        TL_initialize();
        auto* members = new Members;
        members->view = MemberViewAppFactory::Create(nullptr);
        std::mt19937 random(17);
        std::uniform_int_distribution<int> number(0, 1000000);
        for (int i = 0; i < kMembers; ++i) {
            MemberViewItem* item = MemberViewContainerItemFactory::Create(NULL_TAG);
            std::string name = i % 3 ? "Part_" : "part_";
            name += std::to_string(number(random));
            const int n = number(random);
            std::string length = n % 10 == 0 ? std::string("M") : std::string();
            length += n % 10 == 0 ? std::to_string(n % 97) : std::to_string(n / 100.0);
            item->SetDescriptiveName(ZEV::UString(name));
            item->SetNthPartAttrTitle(0, "ORDER");
            item->SetNthPartAttrValue(0, std::to_string(number(random)));
            item->SetNthPartAttrTitle(1, "LENGTH");
            item->SetNthPartAttrValue(1, length);
            members->items.push_back(item);
            members->names.push_back(std::move(name));
            members->lengths.push_back(std::move(length));
        }
        return members;
    }();
    return *m;
}

ZEV::NAV_column* NewColumn(int type, const char* title) {
    ZEV::NAV_column* c = ZEV::NAV_columnFactory::object();
    c->set_type(type);
    c->set_title(title);
    c->set_sortable(true);
    return c;
}

struct Table {
    TL_tree_list* tree = nullptr;
    TableViewApp* app = nullptr;
};

// The table as the member-view widget builds it: member view, columns, rows.
Table Build(const Members& m) {
    Table t;
    t.tree = kvhost::treelist::CreateTreeList();
    t.app = TableViewAppFactory::Create(t.tree, 0, nullptr);
    t.app->SetMemberViewApp(m.view);
    std::vector<ZEV::NAV_column*> columns{NewColumn(0, "Name"), NewColumn(1, "Type"), NewColumn(2, "Revision"),
                                          NewColumn(1000, "ORDER (a)"), NewColumn(1000, "LENGTH (a)")};
    t.app->SetColumnData(columns.data(), static_cast<int>(columns.size()));
    t.app->UpdateColumns();
    for (MemberViewItem* item : m.items) {
        TableViewNode* row = TableViewNodeFactory::Create(item->Tag());
        row->SetMemberViewItem(item);
        item->SetTreeItem(row);
        t.app->AddNode(item->Tag(), row, nullptr, 0);
    }
    return t;
}

void End(Table& t) {
    kvhost::treelist::DestroyTreeList(t.tree);
    ZEV::OM::OM_delete_object(t.app);
}

Table& TheTable() {
    static Table t = Build(TheMembers());
    return t;
}

void BM_TableBuild(benchmark::State& state) {
    const Members& m = TheMembers();
    double bytesPerRow = 0;
    for (auto _ : state) {
        const std::size_t before = mallinfo2().uordblks;
        Table t = Build(m);
        bytesPerRow = static_cast<double>(mallinfo2().uordblks - before) / kMembers;
        state.PauseTiming();
        End(t);
        state.ResumeTiming();
    }
    state.counters["bytes_per_row"] = bytesPerRow;
    state.SetItemsProcessed(state.iterations() * kMembers);
}
BENCHMARK(BM_TableBuild)->Unit(benchmark::kMillisecond);

// The table's rows in a new random order before each timed sort.
void Shuffle(Table& t) { kvhost::treelist::UserSortColumn(t.tree, kShuffle, 1); }

void BM_TableSortTextColumn(benchmark::State& state) {
    Table& t = TheTable();
    for (auto _ : state) {
        state.PauseTiming();
        Shuffle(t);
        state.ResumeTiming();
        kvhost::treelist::UserSortColumn(t.tree, kName, 1);
    }
    state.SetItemsProcessed(state.iterations() * kMembers);
}
BENCHMARK(BM_TableSortTextColumn)->Unit(benchmark::kMillisecond);

void BM_StdSortTextValues(benchmark::State& state) {
    const Members& m = TheMembers();
    std::vector<std::string> values;
    for (auto _ : state) {
        state.PauseTiming();
        values = m.names;
        state.ResumeTiming();
        // The name column's comparison: letter case ignored, then the bytes.
        std::sort(values.begin(), values.end(), [](const std::string& a, const std::string& b) {
            if (const int c = STR_compare_i(a.c_str(), b.c_str()); c != 0) return c < 0;
            return a.compare(b) < 0;
        });
        benchmark::DoNotOptimize(values.data());
    }
    state.SetItemsProcessed(state.iterations() * kMembers);
}
BENCHMARK(BM_StdSortTextValues)->Unit(benchmark::kMillisecond);

// The table's rows in their shuffled order, sorted by std::sort with the comparator.
void StdSortRows(benchmark::State& state, int column) {
    Table& t = TheTable();
    const KRUNAV_sort_function_t compare = KRUNAV_AskColumnSortFunction(column == kName ? 0 : 1000);
    std::vector<TL_item_s*> rows;
    for (auto _ : state) {
        state.PauseTiming();
        Shuffle(t);
        rows.clear();
        for (TL_item_s* i = TL_ask_first_root_item(t.tree); i; i = TL_ask_next_sibling(t.tree, i)) rows.push_back(i);
        state.ResumeTiming();
        std::sort(rows.begin(), rows.end(),
                  [&](TL_item_s* a, TL_item_s* b) { return compare(t.tree, column, a, b) < 0; });
        benchmark::DoNotOptimize(rows.data());
    }
    state.SetItemsProcessed(state.iterations() * kMembers);
}

void BM_StdSortRowsTextComparator(benchmark::State& state) { StdSortRows(state, kName); }
BENCHMARK(BM_StdSortRowsTextComparator)->Unit(benchmark::kMillisecond);

void BM_TableSortNumericColumn(benchmark::State& state) {
    Table& t = TheTable();
    for (auto _ : state) {
        state.PauseTiming();
        Shuffle(t);
        state.ResumeTiming();
        kvhost::treelist::UserSortColumn(t.tree, kLength, 1);
    }
    state.SetItemsProcessed(state.iterations() * kMembers);
}
BENCHMARK(BM_TableSortNumericColumn)->Unit(benchmark::kMillisecond);

void BM_StdSortRowsNumericComparator(benchmark::State& state) { StdSortRows(state, kLength); }
BENCHMARK(BM_StdSortRowsNumericComparator)->Unit(benchmark::kMillisecond);

void BM_StdSortNumericValues(benchmark::State& state) {
    const Members& m = TheMembers();
    std::vector<std::string> values;
    for (auto _ : state) {
        state.PauseTiming();
        values = m.lengths;
        state.ResumeTiming();
        std::sort(values.begin(), values.end(),
                  [](const std::string& a, const std::string& b) { return KRUNAV__compare_cell_texts(a, b) < 0; });
        benchmark::DoNotOptimize(values.data());
    }
    state.SetItemsProcessed(state.iterations() * kMembers);
}
BENCHMARK(BM_StdSortNumericValues)->Unit(benchmark::kMillisecond);

}  // namespace

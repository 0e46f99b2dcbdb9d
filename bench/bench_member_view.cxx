// Costs of the member view: filling it from a large folder (the first page and
// every member on one page; files of no known kind, and parts whose items are
// replaced once their kind is settled), and sorting a large items map with the items' own
// ordering compared with a plain std::sort of the same keys.
#include "memberview/ToolingUI_MemberViewApp.hxx"
#include "memberview/ToolingUI_MemberViewContainerItem.hxx"
#include "memberview/ToolingUI_MemberViewFolderItem.hxx"
#include "memberview/ToolingUI_MemberViewItem.hxx"
#include "navigator/ToolingUI_KRUNAVNav.hxx"
#include "navigator/krunav_startup.hxx"

#include <kvhost/ui/memberview.hxx>
#include <kvhost/core/om.hxx>
#include <kvhost/reuse/rootentries.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/ui/treelist.hxx>
#include <kvhost/ui/uicomp.hxx>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace ZEV::ToolingUI;

namespace {

namespace fs = std::filesystem;

// The library list and customer defaults of the run stay out of the user's own.
[[maybe_unused]] const bool s_home = [] {
    const fs::path home = fs::temp_directory_path() / "kvhost-bench-member-view";
    fs::create_directories(home);
    setenv("KVHOST_HOME", home.c_str(), 1);
    return true;
}();

// A folder of part files, made once per process.
const fs::path& MemberFolder(int count) {
    static fs::path folder;
    if (folder.empty()) {
        folder = fs::temp_directory_path() / ("tessalor-bench-members-" + std::to_string(count));
        fs::create_directories(folder);
        for (int i = 0; i < count; ++i) {
            const fs::path file = folder / ("part_" + std::to_string(i) + ".prt");
            if (!fs::exists(file)) std::ofstream(file) << "part\n";
        }
    }
    return folder;
}

// A folder of part files the file-type recognition takes for parts, made once per
// process: the member view settles each member's kind and replaces its item.
const fs::path& PartFolder(int count) {
    static fs::path folder;
    if (folder.empty()) {
        folder = fs::temp_directory_path() / ("bench-member-view-parts-" + std::to_string(count));
        fs::create_directories(folder);
        for (int i = 0; i < count; ++i) {
            const fs::path file = folder / ("part_" + std::to_string(i) + ".prt");
            if (!fs::exists(file)) std::ofstream(file) << "{\"kvhostPart\": 1, \"units\": \"mm\"}\n";
        }
    }
    return folder;
}

struct View {
    MemberViewApp* app = nullptr;
    std::unique_ptr<MemberViewWidget> widget;
};

View MakeView(int pageLength) {
    ZEV::OM::RegisterSchemas();
    kvhost::om::DeleteAllObjects();
    kvhost::settings::SetDefaultInt("KRU_MemberSelectPageSize", pageLength);
    View v;
    v.app = MemberViewAppFactory::Create(nullptr);
    v.widget.reset(kvhost::memberview::CreateWidget(v.app));
    return v;
}

// The members as the directory scan leaves them: container items of a kind not settled yet.
std::vector<MemberViewItem*> ScannedMembers(const fs::path& folder, int count) {
    std::vector<MemberViewItem*> items;
    items.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        MemberViewContainerItem* item = MemberViewContainerItemFactory::Create(NULL_TAG);
        const std::string path = (folder / ("part_" + std::to_string(i) + ".prt")).string();
        item->SetPathId(ZEV::UString(path));
        item->SetDescriptiveName(ZEV::UString("part_" + std::to_string(i)));
        item->SetPartType(-1);
        item->SetRuleType(2);
        item->AddStatusFlag(MemberViewItem::NativeItem);
        items.push_back(item);
    }
    return items;
}

// range(0): members in the folder; range(1): page length (0: all on one page);
// range(2): 1 for part files listed as the children of a folder item, as the scan
// leaves them (each is replaced by an item of its settled kind), 0 for loose items
// of files of no known kind.
void BM_FillMemberView(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0)), pageLength = static_cast<int>(state.range(1));
    const bool parts = state.range(2) != 0;
    const fs::path& folder = parts ? PartFolder(count) : MemberFolder(count);
    View v = MakeView(pageLength);
    std::size_t shown = 0;
    for (auto _ : state) {
        state.PauseTiming();
        v.app->Clear();
        kvhost::om::DeleteAllObjects();
        v = MakeView(pageLength);
        std::vector<MemberViewItem*> items = ScannedMembers(folder, count);
        if (parts) {
            MemberViewFolderItem* parent = MemberViewFolderItemFactory::Create(NULL_TAG);
            parent->SetPathId(ZEV::UString(folder.string()));
            parent->AddStatusFlag(MemberViewItem::NativeItem);
            for (MemberViewItem* item : items) {
                item->SetParent(parent);
                parent->AddChild(item);
            }
        }
        state.ResumeTiming();
        for (MemberViewItem* item : items) v.app->AddToItemsMap(item);
        std::vector<int> types;
        v.app->ShowCurrentPage(types);
        bool untyped = false;
        benchmark::DoNotOptimize(v.app->QueryFilteredItems(types, untyped));
        shown = static_cast<std::size_t>(v.app->GetNumShowItems());
    }
    state.counters["shown"] = static_cast<double>(shown);
    state.counters["members"] = count;
    v.widget.reset();
    kvhost::om::DeleteAllObjects();
}
BENCHMARK(BM_FillMemberView)
    ->ArgNames({"members", "page", "parts"})
    ->Args({10000, 20, 0})
    ->Args({10000, 0, 0})
    ->Args({10000, 0, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// The whole road: the user selects the library's node, the folder is scanned and
// the member view fills itself. range(1): page length (0: all on one page);
// range(2): 1 for members that are parts (each member item is replaced by one of
// its settled kind, under the library's item), 0 for files of no known kind.
void BM_SelectFolderNode(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0)), pageLength = static_cast<int>(state.range(1));
    const fs::path& folder = state.range(2) ? PartFolder(count) : MemberFolder(count);
    ZEV::OM::RegisterSchemas();
    kvhost::om::DeleteAllObjects();
    std::error_code ec;
    fs::remove(kvhost::rootentries::SettingsFile(), ec);
    kvhost::settings::SetDefaultInt("KRU_MemberSelectPageSize", pageLength);
    KRUNAV_register_navigator();
    if (!kvhost::rootentries::AddFolderLibrary("Bench", folder.string()) || !KRUNAV_open()) {
        state.SkipWithError("no navigator");
        return;
    }
    KRUNAVNav* navigator = KRUNAV__get_current_navigator();
    TL_tree_list* tree = navigator->AskTree();
    TL_item_s* root = TL_ask_first_root_item(tree);
    MemberViewWidget* widget = navigator->AskMemberViewComponent() ? navigator->AskMemberViewComponent()->AskWidget() : nullptr;
    if (!root || !widget) {
        state.SkipWithError("no library node or member view");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        kvhost::treelist::UserSelect(tree, TL_null_item);
        state.ResumeTiming();
        kvhost::treelist::UserSelect(tree, root);
    }
    state.counters["shown"] = static_cast<double>(widget->ShownItems().size());
    state.counters["members"] = widget->MemberCount();
    KRUNAV_close();
    kvhost::om::DeleteAllObjects();
    fs::remove(kvhost::rootentries::SettingsFile(), ec);
}
BENCHMARK(BM_SelectFolderNode)
    ->ArgNames({"members", "page", "parts"})
    ->Args({10000, 20, 0})
    ->Args({10000, 0, 0})
    ->Args({10000, 20, 1})
    ->Args({10000, 0, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

std::string UpperKey(const std::string& name) {
    std::string key = name;
    for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return key;
}

// The member view's sort (the items' Compare through the merge sort) against
// std::sort of the same upper-cased names; the ratio is a counter.
void BM_SortItemsMap(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    View v = MakeView(0);
    std::mt19937 random(20);
    std::vector<MemberViewItem*> items;
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
        MemberViewItem* item = MemberViewItemFactory::Create(NULL_TAG);
        std::string name = "member_" + std::to_string(random() % 1000000);
        item->SetDescriptiveName(ZEV::UString(name));
        item->SetPartType(0);
        items.push_back(item);
        names.push_back(name);
    }
    double viewSeconds = 0, plainSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::shuffle(items.begin(), items.end(), random);
        v.app->SetItemsMap(&items);
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        v.app->SortItemsInMap();
        const auto t1 = std::chrono::steady_clock::now();
        state.PauseTiming();
        std::vector<std::string> keys;
        keys.reserve(names.size());
        std::shuffle(names.begin(), names.end(), random);
        const auto t2 = std::chrono::steady_clock::now();
        for (const std::string& n : names) keys.push_back(UpperKey(n));
        std::sort(keys.begin(), keys.end());
        const auto t3 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(keys.data());
        state.ResumeTiming();
        viewSeconds += std::chrono::duration<double>(t1 - t0).count();
        plainSeconds += std::chrono::duration<double>(t3 - t2).count();
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["view_sort_ms"] = viewSeconds * 1000 / iterations;
    state.counters["std_sort_ms"] = plainSeconds * 1000 / iterations;
    state.counters["ratio_to_std_sort"] = plainSeconds > 0 ? viewSeconds / plainSeconds : 0;
    v.widget.reset();
    kvhost::om::DeleteAllObjects();
}
BENCHMARK(BM_SortItemsMap)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

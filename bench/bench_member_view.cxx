// Costs of the member view: filling it from a large folder (the first page and
// every member on one page), the whole road from selecting the library's node to
// the filled view beside a plain listing of the folder, paging to the last page
// beside the first, and sorting a large items map with the items' own ordering
// compared with a plain std::sort of the same keys.
#include "memberview/ToolingUI_MemberViewApp.hxx"
#include "memberview/ToolingUI_MemberViewContainerItem.hxx"
#include "memberview/ToolingUI_MemberViewFolderItem.hxx"
#include "memberview/ToolingUI_MemberViewItem.hxx"
#include "navigator/ToolingUI_KRUNAVNav.hxx"
#include "navigator/krunav_startup.hxx"
#include "support/reset.hxx"

#include <kvhost/ui/memberview.hxx>
#include <kvhost/core/om.hxx>
#include <kvhost/reuse/rootentries.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/ui/treelist.hxx>
#include <kvhost/ui/uicomp.hxx>

#include <benchmark/benchmark.h>

#include <dirent.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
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

// A folder of `count` files with the given body, made once per process and count.
const fs::path& Folder(const std::string& stem, int count, const char* body) {
    static std::map<std::string, fs::path> folders;
    fs::path& folder = folders[stem + std::to_string(count)];
    if (folder.empty()) {
        folder = fs::temp_directory_path() / (stem + std::to_string(count));
        fs::create_directories(folder);
        for (int i = 0; i < count; ++i) {
            const fs::path file = folder / ("part_" + std::to_string(i) + ".prt");
            if (!fs::exists(file)) std::ofstream(file) << body;
        }
    }
    return folder;
}

// Files of no known kind.
const fs::path& MemberFolder(int count) { return Folder("tessalor-bench-members-", count, "part\n"); }

// Part files the file-type recognition takes for parts: the member view settles
// each member's kind and replaces its item.
const fs::path& PartFolder(int count) {
    return Folder("bench-member-view-parts-", count, "{\"kvhostPart\": 1, \"units\": \"mm\"}\n");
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

// A library whose folder holds `count` part files, and a navigator made afresh on
// it: nothing is kept from an earlier select (no children, no settled kinds, no
// cached file types).
struct Navigator {
    TL_tree_list* tree = nullptr;
    TL_item_s* root = TL_null_item;
    MemberViewWidget* widget = nullptr;
};

// False (the run is skipped) when there is no library node or member view.
bool FreshNavigator(benchmark::State& state, const fs::path& folder, int pageLength, Navigator* out) {
    if (KRUNAV__get_current_navigator()) KRUNAV_close();
    kvtest::ResetHostAndSystem();
    kvhost::settings::SetDefaultInt("KRU_MemberSelectPageSize", pageLength);
    KRUNAV_register_navigator();
    if (kvhost::rootentries::AddFolderLibrary("Bench", folder.string()) && KRUNAV_open()) {
        KRUNAVNav* navigator = KRUNAV__get_current_navigator();
        out->tree = navigator->AskTree();
        out->root = TL_ask_first_root_item(out->tree);
        UICompMemberView* component = navigator->AskMemberViewComponent();
        out->widget = component ? component->AskWidget() : nullptr;
        if (out->root && out->widget) return true;
    }
    state.SkipWithError("no library node or member view");
    return false;
}

void CloseNavigator() {
    if (KRUNAV__get_current_navigator()) KRUNAV_close();
    kvtest::ResetHostAndSystem();
}

// What listing the folder costs without the library: every name, its stat, the
// names sorted.
std::size_t PlainListing(const fs::path& folder) {
    std::vector<std::string> names;
    DIR* d = opendir(folder.c_str());
    if (!d) return 0;
    std::string path;
    struct stat st;
    while (dirent* e = readdir(d)) {
        if (e->d_name[0] == '.' && (!e->d_name[1] || (e->d_name[1] == '.' && !e->d_name[2]))) continue;
        path = folder.string();
        path += '/';
        path += e->d_name;
        if (stat(path.c_str(), &st) == 0) names.emplace_back(e->d_name);
    }
    closedir(d);
    std::sort(names.begin(), names.end());
    return names.size();
}

std::size_t HeapInUse() {
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

std::size_t ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    std::size_t size = 0, resident = 0;
    statm >> size >> resident;
    return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

using Clock = std::chrono::steady_clock;
double Millis(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The whole road: the user selects the library's node on a new navigator, the
// folder is scanned and the member view fills its page (each member's kind is
// settled and its item replaced). Beside it, in the same iteration, the plain
// listing of the same folder. range(1): page length (0: all on one page).
// Counters: select_ms, listing_ms, ratio_to_listing, heap_bytes_per_member (heap
// held by the filled view per member, the mean of the fills) and
// rss_bytes_per_member (resident memory the first fill added per member).
void BM_SelectToFilledView(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0)), pageLength = static_cast<int>(state.range(1));
    const fs::path& folder = PartFolder(count);
    ZEV::OM::RegisterSchemas();
    PlainListing(folder);   // warm the directory cache for both
    double selectMs = 0, listingMs = 0;
    std::size_t heap = 0, shown = 0, members = 0;
    double resident = 0;
    bool first = true;
    for (auto _ : state) {
        state.PauseTiming();
        Navigator nav;
        if (!FreshNavigator(state, folder, pageLength, &nav)) break;
        const std::size_t before = HeapInUse(), residentBefore = ResidentBytes();
        state.ResumeTiming();
        const Clock::time_point t0 = Clock::now();
        kvhost::treelist::UserSelect(nav.tree, nav.root);
        const Clock::time_point t1 = Clock::now();
        state.PauseTiming();
        heap += HeapInUse() - before;
        // Later runs reuse what the first one freed.
        if (first) resident = static_cast<double>(ResidentBytes()) - static_cast<double>(residentBefore);
        first = false;
        shown = nav.widget->ShownItems().size();
        members = static_cast<std::size_t>(nav.widget->MemberCount());
        const Clock::time_point t2 = Clock::now();
        benchmark::DoNotOptimize(PlainListing(folder));
        const Clock::time_point t3 = Clock::now();
        selectMs += Millis(t1 - t0);
        listingMs += Millis(t3 - t2);
        state.ResumeTiming();
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["select_ms"] = selectMs / runs;
    state.counters["listing_ms"] = listingMs / runs;
    state.counters["ratio_to_listing"] = listingMs > 0 ? selectMs / listingMs : 0;
    state.counters["heap_bytes_per_member"] =
        members ? static_cast<double>(heap) / runs / static_cast<double>(members) : 0;
    state.counters["rss_bytes_per_member"] = members ? resident / static_cast<double>(members) : 0;
    state.counters["shown"] = static_cast<double>(shown);
    state.counters["members"] = static_cast<double>(members);
    CloseNavigator();
}
BENCHMARK(BM_SelectToFilledView)
    ->ArgNames({"members", "page"})
    ->Args({10000, 0})
    ->Args({10000, 20})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(BM_SelectToFilledView)
    ->ArgNames({"members", "page"})
    ->Args({100000, 0})
    ->Args({100000, 20})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

// Paging a freshly filled view of range(0) members, range(1) a page: select until
// page 1 is shown (fill_ms), one step on to page 2 (step_ms: a move of one page,
// which sorts the map first), then on to the last page one page at a time as the
// view steps (last_ms). Counters: ratio_last_to_fill, and step_ratio: the mean
// cost of a step on the way to the last page against the move to page 2.
void BM_FirstAndLastPage(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0)), pageLength = static_cast<int>(state.range(1));
    const fs::path& folder = PartFolder(count);
    ZEV::OM::RegisterSchemas();
    double fillMs = 0, stepMs = 0, lastMs = 0;
    int last = 0;
    bool reached = true;
    for (auto _ : state) {
        state.PauseTiming();
        Navigator nav;
        if (!FreshNavigator(state, folder, pageLength, &nav)) break;
        state.ResumeTiming();
        const Clock::time_point t0 = Clock::now();
        kvhost::treelist::UserSelect(nav.tree, nav.root);
        const Clock::time_point t1 = Clock::now();
        nav.widget->GoToPage(2);
        const Clock::time_point t2 = Clock::now();
        last = nav.widget->PageCount();
        nav.widget->GoToPage(last);
        const Clock::time_point t3 = Clock::now();
        reached = reached && nav.widget->CurrentPage() == last;
        fillMs += Millis(t1 - t0);
        stepMs += Millis(t2 - t1);
        lastMs += Millis(t3 - t2);
    }
    const double runs = static_cast<double>(state.iterations());
    if (!reached) state.SkipWithError("the last page was not reached");
    state.counters["fill_ms"] = fillMs / runs;
    state.counters["step_ms"] = stepMs / runs;
    state.counters["last_ms"] = lastMs / runs;
    state.counters["ratio_last_to_fill"] = fillMs > 0 ? lastMs / fillMs : 0;
    state.counters["step_ratio"] = stepMs > 0 && last > 2 ? lastMs / (last - 2) / stepMs : 0;
    state.counters["pages"] = last;
    CloseNavigator();
}
BENCHMARK(BM_FirstAndLastPage)
    ->ArgNames({"members", "page"})
    ->Args({5000, 20})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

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
BENCHMARK(BM_SortItemsMap)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

// The navigator's keyword search of members against a plain directory walk.
//
// A folder library of part files, 50 in each folder, the folders two levels deep
// (groups of 20), is shown in a new navigator with nothing expanded and nothing
// listed; the search of the members for "bolt" (one member in 100 holds it) walks
// the whole tree as the tree-search dialog runs it. In the same run a plain
// recursive readdir walk matches the same names the same way (upper-cased,
// anywhere in the name without its extension).
// Counters: search_ms and walk_ms (mean per search), ratio (search / walk),
// hits (both find the same), members and us_per_member (search).
#include "memberview/ToolingUI_MemberViewItem.hxx"
#include "navigator/ToolingUI_KRUNAVModuleRoot.hxx"
#include "navigator/ToolingUI_KRUNAVNav.hxx"
#include "navigator/ToolingUI_KRUNAVNode.hxx"
#include "navigator/krunav_startup.hxx"

#include <kvhost/core/om.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/core/ustring.hxx>
#include <kvhost/reuse/rootentries.hxx>
#include <kvhost/ui/treelist.hxx>

#include <benchmark/benchmark.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

using namespace ZEV::ToolingUI;

namespace {

namespace fs = std::filesystem;

constexpr int kPerFolder = 50;
constexpr int kFoldersPerGroup = 20;
constexpr const char* kKeyword = "bolt";

// The library list of the run stays out of the user's own.
[[maybe_unused]] const bool s_home = [] {
    const fs::path home = fs::temp_directory_path() / ("kvhost-bench-tree-search-" + std::to_string(getpid()));
    fs::create_directories(home);
    setenv("KVHOST_HOME", home.c_str(), 1);
    return true;
}();

fs::path LibraryRoot(int members) {
    return fs::temp_directory_path() / ("bench_tree_search-" + std::to_string(getpid()) + "-" + std::to_string(members));
}

// The library of that many members, made once per process and removed at exit.
const fs::path& Library(int members) {
    static std::map<int, fs::path> made;
    auto it = made.find(members);
    if (it != made.end()) return it->second;
    const fs::path root = LibraryRoot(members);
    fs::remove_all(root);
    const std::string body = "{\"kvhostPart\": 1, \"units\": \"mm\"}\n";
    for (int i = 0; i < members; ++i) {
        const int folder = i / kPerFolder;
        const fs::path dir = root / ("group_" + std::to_string(folder / kFoldersPerGroup)) / ("folder_" + std::to_string(folder));
        if (i % kPerFolder == 0) fs::create_directories(dir);
        const std::string name = (i % 100 == 7 ? "Hex bolt " : "part_") + std::to_string(i) + ".prt";
        std::ofstream(dir / name) << body;
    }
    static const bool cleanup = (std::atexit([] {
                                     std::error_code ec;
                                     for (const auto& [n, path] : made) fs::remove_all(path, ec);
                                     fs::remove_all(fs::temp_directory_path() /
                                                        ("kvhost-bench-tree-search-" + std::to_string(getpid())),
                                                    ec);
                                 }),
                                 true);
    (void)cleanup;
    return made.emplace(members, root).first->second;
}

// What a plain walk does: every entry read, folders entered, names matched.
int PlainWalk(const std::string& directory, const std::string& keyword) {
    DIR* d = opendir(directory.c_str());
    if (!d) return 0;
    int hits = 0;
    std::string path;
    while (dirent* e = readdir(d)) {
        if (e->d_name[0] == '.' && (!e->d_name[1] || (e->d_name[1] == '.' && !e->d_name[2]))) continue;
        path = directory + '/' + e->d_name;
        bool folder = e->d_type == DT_DIR;
        if (e->d_type == DT_UNKNOWN) {
            struct stat st;
            folder = stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        }
        if (folder) {
            hits += PlainWalk(path, keyword);
            continue;
        }
        std::string name = e->d_name;
        if (const auto dot = name.rfind('.'); dot != std::string::npos && dot > 0) name.resize(dot);
        if (STR_copy_uc(name.c_str()).find(keyword) != std::string::npos) ++hits;
    }
    closedir(d);
    return hits;
}

using Clock = std::chrono::steady_clock;
double Millis(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// A navigator showing the library with nothing expanded and no member listed yet.
KRUNAVNav* FreshNavigator() {
    if (KRUNAVNav* old = KRUNAV__get_current_navigator()) {
        TL_tree_list* tree = old->AskTree();
        for (TL_item_s* item = TL_ask_first_root_item(tree); item; item = TL_ask_next_sibling(tree, item))
            if (auto* node = static_cast<KRUNAVNode*>(TL_ask_node_of_item(tree, item)))
                if (auto* root = static_cast<MemberViewItem*>(node->AskObject())) KRUNAV__delete_children_items(root);
        KRUNAV_close();
    }
    kvhost::om::ResetUndo();
    return KRUNAV_open();
}

void BM_KeywordSearchAgainstPlainWalk(benchmark::State& state) {
    const int members = static_cast<int>(state.range(0));
    const fs::path& library = Library(members);
    ZEV::OM::RegisterSchemas();
    kvhost::om::DeleteAllObjects();
    std::error_code ec;
    fs::remove(kvhost::rootentries::SettingsFile(), ec);
    KRUNAV_register_navigator();
    if (!kvhost::rootentries::AddFolderLibrary("Bench", library.string())) {
        state.SkipWithError("no library");
        return;
    }
    const std::string keyword = STR_copy_uc(kKeyword);
    PlainWalk(library.string(), keyword);   // warm the directory cache for both
    double searchTotal = 0, walkTotal = 0;
    int hits = 0, walked = 0;
    for (auto _ : state) {
        state.PauseTiming();
        KRUNAVNav* navigator = FreshNavigator();
        state.ResumeTiming();
        if (!navigator) {
            state.SkipWithError("no navigator");
            return;
        }
        const Clock::time_point t0 = Clock::now();
        int count = 0;
        ZEV::OM::Object** found = nullptr;
        navigator->SearchTreebyKeyword(kKeyword, KRUNAV_SEARCH_MEMBERS, &count, &found);
        const Clock::time_point t1 = Clock::now();
        walked = PlainWalk(library.string(), keyword);
        const Clock::time_point t2 = Clock::now();
        SM_free(found);
        hits = count;
        searchTotal += Millis(t1 - t0);
        walkTotal += Millis(t2 - t1);
    }
    if (hits != walked) state.SkipWithError("the search and the walk found different members");
    const double runs = static_cast<double>(state.iterations());
    state.counters["search_ms"] = searchTotal / runs;
    state.counters["walk_ms"] = walkTotal / runs;
    state.counters["ratio"] = walkTotal > 0 ? searchTotal / walkTotal : 0;
    state.counters["hits"] = hits;
    state.counters["members"] = members;
    state.counters["us_per_member"] = searchTotal / runs * 1000.0 / members;
    KRUNAV_close();
    kvhost::om::DeleteAllObjects();
    fs::remove(kvhost::rootentries::SettingsFile(), ec);
}
BENCHMARK(BM_KeywordSearchAgainstPlainWalk)
    ->ArgNames({"members"})
    ->Arg(2000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace

// The custom symbol library's fill of the member view from a disk folder, against a
// plain listing of the same folder that reads each file once.
//
// A folder of 2,000 symbol part files is filled into member items the way the member
// view asks for them (KRUNAVCustomSymbolRules::AskChildEntities on the folder item:
// listing, file types and each file's symbol data), and, in the same run, listed
// with plain readdir, stat and one JSON parse per file. Counters: fill_us and
// plain_us (mean per fill), ratio (fill / plain; the target is at most 2) and items.
#include "libraries/drafting/ToolingUI_KRUNAVCustomSymbolRules.hxx"
#include "libraries/drafting/ToolingUI_MemberViewNativeFolderItem.hxx"
#include "memberview/ToolingUI_MemberViewFolderItem.hxx"
#include "navigator/krunav_rules.hxx"
#include "navigator/krunav_types.hxx"

#include <kvhost/core/om.hxx>
#include <kvhost/core/sm.hxx>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace ZEV::ToolingUI;

constexpr int kFiles = 2000;

fs::path Dir() { return fs::temp_directory_path() / ("bench_custom_symbols-" + std::to_string(getpid())); }

const std::string& Library() {
    static const std::string path = [] {
        const fs::path dir = Dir();
        fs::remove_all(dir);
        fs::create_directories(dir / "lib");
        for (int i = 0; i < kFiles; ++i)
            std::ofstream(dir / "lib" / ("symbol_" + std::to_string(i) + ".prt"))
                << "{\"kvhostPart\": 1, \"units\": \"mm\", \"customSymbol\": {\"name\": \"Symbol " << i << "\"}}\n";
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(Dir(), ec);
        });
        return (dir / "lib").string();
    }();
    return path;
}

struct Filler {
    Filler() {
        ZEV::OM::RegisterSchemas();
        KRUNAV__register_rules_and_filters();
        rules = KRUNAVCustomSymbolRulesFactory::Object();
        root = MemberViewFolderItemFactory::Create(NULL_TAG);
        root->SetPathId("Custom Symbol Library");
        root->SetIsRootItem(true);
        folder = MemberViewNativeFolderItemFactory::Create(NULL_TAG);
        folder->SetPathId(ZEV::UString(Library()));
        folder->SetRuleType(KRUNAV_ROOT_NODE_CUSTOM_SYMBOL);
        folder->SetParent(root);
    }
    ~Filler() { kvhost::om::DeleteAllObjects(); }
    int Fill() {
        int n = 0;
        ZEV::OM::Object** folders = nullptr;
        rules->AskChildEntities(folder, nullptr, 0, &n, &folders);
        SM_free(folders);
        return folder->GetNumChildren();
    }
    void Forget() { folder->DeleteAllChildrenItems(); }
    KRUNAVCustomSymbolRules* rules = nullptr;
    MemberViewFolderItem* root = nullptr;
    MemberViewNativeFolderItem* folder = nullptr;
};

// Every name, its stat and its symbol name read with one JSON parse.
int PlainListing(const std::string& directory) {
    DIR* d = opendir(directory.c_str());
    if (!d) return 0;
    int n = 0;
    std::string path;
    struct stat st;
    while (dirent* e = readdir(d)) {
        if (e->d_name[0] == '.') continue;
        path = directory + '/' + e->d_name;
        if (stat(path.c_str(), &st) != 0) continue;
        std::ifstream in(path);
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
        if (!j.is_discarded() && j.contains("customSymbol")) ++n;
    }
    closedir(d);
    return n;
}

using Clock = std::chrono::steady_clock;
double Micros(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

void BM_SymbolFolderFillAgainstPlainListing(benchmark::State& state) {
    Filler filler;
    PlainListing(Library());
    double fillTotal = 0, plainTotal = 0;
    int items = 0;
    for (auto _ : state) {
        const Clock::time_point t0 = Clock::now();
        items = filler.Fill();
        const Clock::time_point t1 = Clock::now();
        benchmark::DoNotOptimize(PlainListing(Library()));
        const Clock::time_point t2 = Clock::now();
        fillTotal += Micros(t1 - t0);
        plainTotal += Micros(t2 - t1);
        state.PauseTiming();
        filler.Forget();
        state.ResumeTiming();
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["fill_us"] = fillTotal / runs;
    state.counters["plain_us"] = plainTotal / runs;
    state.counters["ratio"] = plainTotal > 0 ? fillTotal / plainTotal : 0;
    state.counters["items"] = items;
}
BENCHMARK(BM_SymbolFolderFillAgainstPlainListing)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

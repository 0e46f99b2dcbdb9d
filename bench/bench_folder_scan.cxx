// The folder library's directory scan against a plain listing of the same folder.
//
// A folder of 10,000 member files and 100 sub-folders is scanned into member items
// the way the member view asks for them (KRUNAVFolderRules::AskChildEntities on the
// library's root item), and, in the same run, listed with plain readdir and stat.
// Counters: scan_us and plain_us (mean per listing), ratio (scan / plain),
// items, bytes_per_item (heap growth per member item, mallinfo2) and
// objects_per_item (object-model objects per member item).
#include "libraries/folder/ToolingUI_KRUNAVFolderRules.hxx"
#include "memberview/ToolingUI_MemberViewFolderItem.hxx"
#include "memberview/ToolingUI_MemberViewItem.hxx"
#include "navigator/krunav_rules.hxx"
#include "navigator/krunav_types.hxx"

#include <kvhost/core/om.hxx>
#include <kvhost/core/sm.hxx>

#include "bench_listing.hxx"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using ZEV::ToolingUI::KRUNAVFolderRules;
using ZEV::ToolingUI::KRUNAVFolderRulesFactory;
using ZEV::ToolingUI::MemberViewFolderItem;
using ZEV::ToolingUI::MemberViewFolderItemFactory;
using ZEV::ToolingUI::MemberViewItem;

constexpr int kFiles = 10000;
constexpr int kFolders = 100;

// The folder, made once per process and removed at exit.
const std::string& Library() {
    static const std::string path = [] {
        const fs::path dir = fs::temp_directory_path() / ("bench_folder_scan-" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        for (int i = 0; i < kFolders; ++i) fs::create_directory(dir / ("folder_" + std::to_string(i)));
        const std::string body = "{\"kvhostPart\": 1, \"units\": \"mm\"}\n";
        for (int i = 0; i < kFiles; ++i) std::ofstream(dir / ("part_" + std::to_string(i) + ".prt")) << body;
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(fs::temp_directory_path() / ("bench_folder_scan-" + std::to_string(getpid())), ec);
        });
        return dir.string();
    }();
    return path;
}

struct Scanner {
    Scanner() {
        ZEV::OM::RegisterSchemas();
        KRUNAV__register_rules_and_filters();
        rules = KRUNAVFolderRulesFactory::Object();
        rules->SetRuleType(KRUNAV_ROOT_NODE_FOLDER);
        root = MemberViewFolderItemFactory::Create(NULL_TAG);
        root->SetDescriptiveName("Bench");
        root->SetPathId(Library());
        root->SetRuleType(KRUNAV_ROOT_NODE_FOLDER);
        root->SetIsRootItem(true);
        root->AddStatusFlag(MemberViewItem::LibraryRootItem);
        root->AddStatusFlag(MemberViewItem::NativeItem);
    }
    ~Scanner() { kvhost::om::DeleteAllObjects(); }

    // Sub-folders answered; every member stored on the root item.
    int Scan() {
        int n = 0;
        ZEV::OM::Object** folders = nullptr;
        rules->AskChildEntities(root, nullptr, 0, &n, &folders);
        SM_free(folders);
        return root->GetNumChildren();
    }
    void Forget() { root->DeleteAllChildrenItems(); }

    KRUNAVFolderRules* rules = nullptr;
    MemberViewFolderItem* root = nullptr;
};

using benchlisting::PlainListing;

void BM_FolderScanAgainstPlainListing(benchmark::State& state) {
    Scanner scanner;
    benchlisting::AgainstPlain(
        state, "scan", [&] { return scanner.Scan(); }, [&] { scanner.Forget(); },
        [] { return PlainListing(Library()); });

    // Memory of one scan's items, measured once outside the timing.
    const std::size_t objectsBefore = kvhost::om::LiveObjectCount();
    const struct mallinfo2 before = mallinfo2();
    const int made = scanner.Scan();
    const struct mallinfo2 after = mallinfo2();
    const std::size_t objectsAfter = kvhost::om::LiveObjectCount();
    state.counters["bytes_per_item"] =
        made > 0 ? static_cast<double>(after.uordblks - before.uordblks) / made : 0;
    state.counters["objects_per_item"] =
        made > 0 ? static_cast<double>(objectsAfter - objectsBefore) / made : 0;
    scanner.Forget();
}
BENCHMARK(BM_FolderScanAgainstPlainListing)->Unit(benchmark::kMillisecond);

// The two alone, for their own timings.
void BM_FolderScanIntoMemberItems(benchmark::State& state) {
    Scanner scanner;
    for (auto _ : state) {
        benchmark::DoNotOptimize(scanner.Scan());
        state.PauseTiming();
        scanner.Forget();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * (kFiles + kFolders));
}
BENCHMARK(BM_FolderScanIntoMemberItems)->Unit(benchmark::kMillisecond);

void BM_PlainReaddirAndStat(benchmark::State& state) {
    const std::string& dir = Library();
    for (auto _ : state) benchmark::DoNotOptimize(PlainListing(dir));
    state.SetItemsProcessed(state.iterations() * (kFiles + kFolders));
}
BENCHMARK(BM_PlainReaddirAndStat)->Unit(benchmark::kMillisecond);

}  // namespace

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

#include "bench_listing.hxx"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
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
    return benchlisting::PlainListing(directory, benchlisting::Read::ParseJson, "customSymbol");
}

void BM_SymbolFolderFillAgainstPlainListing(benchmark::State& state) {
    Filler filler;
    benchlisting::AgainstPlain(
        state, "fill", [&] { return filler.Fill(); }, [&] { filler.Forget(); },
        [] { return PlainListing(Library()); });
}
BENCHMARK(BM_SymbolFolderFillAgainstPlainListing)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

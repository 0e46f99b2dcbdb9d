// Listing a catalog folder of 2,000 parts: the first listing, and the listing
// again that takes the previews the client has now, matched to the children by
// path id, with the client answering in the same order and in reversed order
// (each child then is not at its node's index), all in one run.
// Counters: parts (children listed).
#include "libraries/managed/ToolingUI_KRUNAVCadenasRules.hxx"
#include "libraries/managed/ToolingUI_MemberViewCadenasItem.hxx"
#include "libraries/managed/ToolingUI_MemberViewFolderCadenasItem.hxx"
#include "navigator/krunav_rules.hxx"

#include <kvhost/core/om.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/reuse/cadenas.hxx>

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace ZEV::ToolingUI;

constexpr int kParts = 2000;

fs::path Dir() { return fs::temp_directory_path() / ("bench_catalog_listing-" + std::to_string(getpid())); }

// The folder's fixture with previews (forward or reversed order) or without.
std::string Fixture(const char* name, bool previews, bool reversed) {
    std::string nodes;
    for (int k = 0; k < kParts; ++k) {
        const int i = reversed ? kParts - 1 - k : k;
        const std::string id = std::to_string(i);
        nodes += std::string(k ? "," : "") + R"({"kind": 2, "name": "Part )" + id + R"(", "virtPath": "V/f/p)" + id +
                 R"(", "previewUrl": "u/p)" + id + R"(.png")" +
                 (previews ? R"(, "preview": "img/p)" + id + R"(.png")" : std::string()) + "}";
    }
    const fs::path file = Dir() / name;
    std::ofstream(file) << R"({"libraryDirectory": "lib", "vendors": [{"name": "V", "path": "V"}], "nodes": {"V/f": [)"
                        << nodes << "]}}";
    return file.string();
}

struct Catalog {
    Catalog() {
        fs::create_directories(Dir());
        first = Fixture("first.json", false, false);
        same = Fixture("same.json", true, false);
        reversed = Fixture("reversed.json", true, true);
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(Dir(), ec);
        });
        ZEV::OM::RegisterSchemas();
        KRUNAV__register_rules_and_filters();
        rules = KRUNAVCadenasRulesFactory::Object();
    }
    static Catalog& Get() {
        static Catalog catalog;
        return catalog;
    }
    MemberViewFolderCadenasItem* NewFolder() {
        return static_cast<MemberViewFolderCadenasItem*>(KRUNAV_create_item_for_cadenas("", "V/f", "f", "", 1));
    }
    void List(MemberViewFolderCadenasItem* folder) {
        int n = 0;
        ZEV::OM::Object** folders = nullptr;
        rules->AskChildEntities(folder, nullptr, 0, &n, &folders);
        SM_free(folders);
    }
    std::string first, same, reversed;
    KRUNAVCadenasRules* rules = nullptr;
};

void BM_FirstListing(benchmark::State& state) {
    Catalog& c = Catalog::Get();
    kvhost::cadenas::Use(c.first, nullptr);
    int parts = 0;
    for (auto _ : state) {
        MemberViewFolderCadenasItem* folder = c.NewFolder();
        c.List(folder);
        parts = folder->GetNumChildren();
        state.PauseTiming();
        folder->DeleteAllChildrenItems();
        ZEV::OM::OM_delete_object(folder);
        state.ResumeTiming();
    }
    state.counters["parts"] = parts;
}

void Relist(benchmark::State& state, const std::string& fixture) {
    Catalog& c = Catalog::Get();
    kvhost::cadenas::Use(c.first, nullptr);
    MemberViewFolderCadenasItem* folder = c.NewFolder();
    c.List(folder);   // listed while the client had no previews: flag 2
    kvhost::cadenas::Use(fixture, nullptr);
    for (auto _ : state) {
        folder->SetFolderFlag(2);
        c.List(folder);
    }
    state.counters["parts"] = folder->GetNumChildren();
    if (std::string(static_cast<MemberViewItem*>(folder->GetNthChild(kParts - 1))->GetImageFile()).empty())
        state.SkipWithError("the previews were not taken");
    folder->DeleteAllChildrenItems();
    ZEV::OM::OM_delete_object(folder);
}

void BM_ListingAgain_SameOrder(benchmark::State& state) { Relist(state, Catalog::Get().same); }
void BM_ListingAgain_Reversed(benchmark::State& state) { Relist(state, Catalog::Get().reversed); }

BENCHMARK(BM_FirstListing)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListingAgain_SameOrder)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListingAgain_Reversed)->Unit(benchmark::kMillisecond);

}  // namespace

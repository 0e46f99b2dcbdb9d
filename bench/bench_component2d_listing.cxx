// Listing a folder of 2D component definitions on disk into member items, against a
// plain listing of the same folder that reads and parses every file once.
//
// A folder of 2,000 definition files is listed the way the member view asks for it
// (DefinitionRules::AskChildEntities on the folder's item) and, in the same run,
// with plain readdir, stat and one JSON parse per file. Counters: list_us and
// plain_us (mean per listing), ratio (list / plain; the target is within 2) and items.
#include "libraries/drafting/Layout2dUI_DefinitionFolderItem.hxx"
#include "libraries/drafting/Layout2dUI_DefinitionRules.hxx"
#include "navigator/krunav_rules.hxx"
#include "navigator/krunav_types.hxx"

#include <kvhost/core/om.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/model/assembly.hxx>

#include "bench_listing.hxx"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using ZEV::Layout2dUI::DefinitionFolderItem;

constexpr int kDefinitions = 2000;

fs::path Base() { return fs::temp_directory_path() / ("bench_component2d-" + std::to_string(getpid())); }

const std::string& Library() {
    static const std::string path = [] {
        const fs::path dir = Base() / "Lib";
        fs::remove_all(Base());
        fs::create_directories(dir);
        for (int i = 0; i < kDefinitions; ++i)
            std::ofstream(dir / ("definition_" + std::to_string(i) + ".prt"))
                << "{\"kvhostPart\": 1, \"units\": \"mm\", \"component2d\": {\"uniqueId\": \"U" << i
                << "\", \"geometry\": true, \"instances\": [{\"name\": \"a\", \"part\": \"p.prt\"}]}}\n";
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(Base(), ec);
        });
        return dir.string();
    }();
    return path;
}

struct Lister {
    Lister() {
        ZEV::OM::RegisterSchemas();
        KRUNAV__register_rules_and_filters();
        const std::string& library = Library();
        std::string error;
        // Each run of the benchmark makes its own work part.
        static int serial = 0;
        if (!kvhost::assembly::NewPart("work" + std::to_string(++serial), Base().string(), &error))
            std::fprintf(stderr, "%s\n", error.c_str());
        rules = ZEV::Layout2dUI::DefinitionRulesFactory::Object();
        rules->SetRuleType(KRUNAV_ROOT_NODE_2D_COMPONENT);
        folder = ZEV::Layout2dUI::DefinitionFolderItemFactory::Create(NULL_TAG);
        folder->SetDescriptiveName("Lib");
        folder->SetPathId(library);
        folder->SetRuleType(KRUNAV_ROOT_NODE_2D_COMPONENT);
        folder->SetLocation(JA_LAYOUT2D_DEFINITION_LOCATION_Folder);
    }
    ~Lister() {
        kvhost::om::DeleteAllObjects();
        kvhost::assembly::Reset();
    }
    int List() {
        int n = 0;
        ZEV::OM::Object** folders = nullptr;
        rules->AskChildEntities(folder, nullptr, 0, &n, &folders);
        SM_free(folders);
        return folder->GetNumChildren();
    }
    void Forget() { folder->DeleteAllChildrenItems(); }

    ZEV::Layout2dUI::DefinitionRules* rules = nullptr;
    DefinitionFolderItem* folder = nullptr;
};

// What a plain listing does: every name, its stat and one parse of its text.
int PlainListing(const std::string& directory) {
    return benchlisting::PlainListing(directory, benchlisting::Read::ParseJson);
}

void BM_DefinitionListingAgainstPlainListing(benchmark::State& state) {
    Lister lister;
    benchlisting::AgainstPlain(
        state, "list", [&] { return lister.List(); }, [&] { lister.Forget(); },
        [] { return PlainListing(Library()); });
}
BENCHMARK(BM_DefinitionListingAgainstPlainListing)->Unit(benchmark::kMillisecond);

}  // namespace

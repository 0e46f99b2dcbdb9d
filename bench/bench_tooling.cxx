// Costs of the tooling standard-part libraries: a classification of 1,000 and
// 10,000 parts opened into member items beside the database's own title and record
// lookups, and a library file of 100,000 records read beside a plain JSON parse of it.
#include "libraries/tooling/ToolingUI_FormavexStandardMemberViewItem.hxx"
#include "libraries/tooling/ToolingUI_StandardRulesCommon.hxx"

#include <kvhost/core/om.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/reuse/tooling.hxx>

#include <nlohmann/json.hpp>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

using namespace ZEV::ToolingUI;

namespace {

namespace fs = std::filesystem;

// A library folder whose one catalog's one classification holds n parts.
std::string Library(int n) {
    // The part count is in the name, so libraries of different sizes do not overwrite each other;
    // a repeated call rewrites the same file.
    const fs::path dir = fs::temp_directory_path() / ("bench-tooling-" + std::to_string(n));
    fs::create_directories(dir);
    std::ofstream out(dir / "tooling_library.json");
    out << R"({"kvhostTooling": 1, "metric": {"catalogs": [{"name": "C", "classifications": [{"name": "K", "parts": [)";
    // The comma goes before every part but the first, which keeps the array valid JSON. Part 1 is
    // written as a comma and then title P1 with p/1.prt as both path and partFile.
    for (int i = 0; i < n; ++i)
        out << (i ? "," : "") << R"({"title": "P)" << i << R"(", "path": "p/)" << i << R"(.prt", "partFile": "p/)" << i
            << R"(.prt"})";
    out << "]}]}]}}\n";
    return dir.string();
}

// Loads the whole file into memory, so that ParseAlone can leave the disk out of its timing.
std::string Text(const std::string& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void OpenClassification(benchmark::State& state) {
    ZEV::OM::RegisterSchemas();
    const std::string dir = Library(static_cast<int>(state.range(0)));
    // The three nodes mirror the generated file: root Lib carries the folder, and catalog C and
    // classification K use the names Library wrote. The parent links lead from the classification
    // back to that folder.
    auto* root = FormavexStandardMemberViewItemFactory::Create(NULL_TAG);
    root->SetDescriptiveName("Lib");
    root->SetPathId(dir);
    root->SetIsRootItem(true);
    root->SetWizardType(1);
    auto* catalog = FormavexStandardMemberViewItemFactory::Create(NULL_TAG);
    catalog->SetDescriptiveName("C");
    catalog->SetNodeType(1);
    catalog->SetWizardType(1);
    catalog->SetParent(root);
    auto* classification = FormavexStandardMemberViewItemFactory::Create(NULL_TAG);
    classification->SetDescriptiveName("K");
    classification->SetNodeType(2);
    classification->SetWizardType(1);
    classification->SetParent(catalog);
    // The pointer is dereferenced at once, so the rules table must have a row for 8.
    const StandardRulesRow& row = *KRUNAV__tooling_rules_row(8);
    for (auto _ : state) {
        int n = 0, all = 0;
        ZEV::OM::Object** children = nullptr;
        ZEV::OM::Object** allChildren = nullptr;
        AskChildEntitiesFromToolingDatabase(row, classification, nullptr, &n, &children, &all, &allChildren);
        // Freeing the result is not timed; the items are deleted while the array holding their
        // pointers still exists.
        state.PauseTiming();
        for (int i = 0; i < n; ++i) ZEV::OM::OM_delete_object(children[i]);
        SM_free(children);
        SM_free(allChildren);
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}
// Each Arg arrives as state.range(0), the number of parts; LookupsAlone takes the same two sizes
// so the results pair up.
BENCHMARK(OpenClassification)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The baseline: the titles and one record lookup per title.
void LookupsAlone(benchmark::State& state) {
    const std::string dir = Library(static_cast<int>(state.range(0)));
    // Fetched before the loop, so the baseline times lookups and not the opening of the library.
    auto* library = ZEV::Tooling::ToolingDataBaseCollection::GetLibrary(1, 0, "Lib", dir);
    for (auto _ : state) {
        ZEV::Tooling::SingleStandardPartInformation record;
        int found = 0;
        // The title list is fetched once per iteration and is part of the measured time. Summing
        // the results and passing the sum to DoNotOptimize keeps the lookups from being optimised
        // away.
        for (const ZEV::UString& title : library->GetStandardPartTitlesByDetailClassification("C", "K"))
            found += library->FindMatchedSingleStandardPartRecord("C", "K", title, record);
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(LookupsAlone)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void ReadLibraryFile(benchmark::State& state) {
    const std::string dir = Library(100000);
    // The qualified name is needed: a plain ReadLibraryFile would name this benchmark function
    // itself.
    for (auto _ : state) benchmark::DoNotOptimize(kvhost::tooling::ReadLibraryFile(dir));
}
BENCHMARK(ReadLibraryFile)->Unit(benchmark::kMillisecond);

void ParseAlone(benchmark::State& state) {
    // Written and read before the loop, so only the parse is timed, on the same 100,000 records
    // ReadLibraryFile uses.
    const std::string text = Text(Library(100000) + "/tooling_library.json");
    for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(text));
}
BENCHMARK(ParseAlone)->Unit(benchmark::kMillisecond);

}  // namespace

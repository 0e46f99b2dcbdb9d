// Cost of rebuilding the index of a folder library of 10,000 parts in 100 folders on
// the stand-in server (CreateIndexForLibrary: a temporary root walked through the
// navigator's tree, the documents written from the items and their part files, sent
// in POSTs of 100) beside POSTing the same documents, prebuilt, in batches of 100
// through plain libcurl. Each reports members per second and the requests it sent.
#include "navigator/krunav_startup.hxx"
#include "search/ToolingUI_IndexSearchQuery.hxx"
#include "search/ToolingUI_IndexSearchService.hxx"

#include <kvhost/core/om.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/reuse/rootentries.hxx>
#include <kvhost/search/client.hxx>

#include "bench_posts.hxx"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using ZEV::ToolingUI::IndexSearchService;

namespace {

namespace fs = std::filesystem;

constexpr int kFolders = 100;
constexpr int kPartsPerFolder = 100;
constexpr int kParts = kFolders * kPartsPerFolder;
bool s_libraryMade = false;

// Made on the first call and kept for the process. The process id in the name keeps parallel runs
// apart, and KVHOST_HOME is set here, so this must run before host code that reads it. Lib() sees
// to that by calling Home() first.
const fs::path& Home() {
    static const fs::path home = [] {
        const fs::path h = fs::temp_directory_path() / ("kvhost-bench-index-rebuild-" + std::to_string(getpid()));
        fs::remove_all(h);
        fs::create_directories(h);
        setenv("KVHOST_HOME", h.c_str(), 1);
        std::ofstream(h / "search.json") << R"({"standIn": {"requestLog": ")" << (h / "requests.log").string()
                                         << R"("}})";
        return h;
    }();
    return home;
}

// The log grows over the whole run, setup included, so callers take the difference of two counts.
int RequestsSoFar() { return benchposts::RequestsSoFar(Home() / "requests.log"); }

// Makes text fit for both places it is put: a quoted attribute and element content. For example,
// a<"b" becomes a&lt;&quot;b&quot;, while '>' and apostrophes pass unchanged.
std::string Escaped(const std::string& text) {
    std::string out;
    for (char c : text) out += c == '<' ? "&lt;" : c == '&' ? "&amp;" : c == '"' ? "&quot;" : std::string(1, c);
    return out;
}

struct Library {
    // base is the server address that "/update" is appended to; dir is the library folder that is
    // handed to each rebuild.
    std::string base, dir;
    std::vector<std::string> batches;   // the documents of the rebuild, prebuilt
};

// Whichever benchmark runs first pays for this setup, before its timed loop; later calls return
// the same object. The order matters: part files on disk, library entry, open navigator, running
// server, then one untimed rebuild whose result is read back as the baseline's documents. Both
// benchmarks therefore start with a filled index.
Library& Lib() {
    static Library lib = [] {
        Library l;
        const fs::path dir = Home() / "lib";
        l.dir = dir.string();
        for (int f = 0; f < kFolders; ++f) {
            const fs::path folder = dir / ("F" + std::to_string(f));
            fs::create_directories(folder);
            for (int i = 0; i < kPartsPerFolder; ++i)
                std::ofstream(folder / ("p" + std::to_string(i) + ".prt"))
                    << R"({"kvhostPart": 1, "units": "mm", "attributes": {"Material": {"type": "string", "value": "Steel"},
                          "Count": {"type": "integer", "value": )" << i << "}}}";
        }
        kvhost::rootentries::AddFolderLibrary("Lib", dir.string());
        ZEV::OM::RegisterSchemas();
        KRUNAV_register_navigator();
        if (!KRUNAV_open()) std::abort();
        ZEV::UString url;
        if (!Tooling_Search_maintain_search_server(0, url, true)) std::abort();
        l.base = url.str();
        IndexSearchService* service = IndexSearchService::GetInstance();
        service->SetUpdateIndexOption(2);
        service->ReadNamePathFromEntrySet();
        // The documents a rebuild leaves in the index, as the baseline sends them.
        service->CreateIndexForLibrary({ZEV::UString("Lib")}, {ZEV::UString(l.dir)}, {2}, {0});
        ZEV::ToolingUI::IndexSearchQuery query;
        query.FetchEveryHit(ZEV::UString("in:Lib"));
        std::string body;
        int n = 0;
        for (const auto& hit : query.GetItemList()) {
            body += "<doc>";
            for (const auto& f : hit.GetFields())
                body += "<field name=\"" + Escaped(f.Name()) + "\">" + Escaped(f.Text()) + "</field>";
            body += "</doc>";
            // n counts documents over all batches, so a batch closes at 100, 200 and so on, and
            // body starts empty again.
            if (++n % 100 == 0) {
                l.batches.push_back("<add>" + body + "</add>");
                body.clear();
            }
        }
        // Sends the remainder too: 10,101 documents would give 101 full batches and a last one
        // with a single document.
        if (!body.empty()) l.batches.push_back("<add>" + body + "</add>");
        // A lower bound only: fewer hits than parts would make the baseline send less than the
        // rebuild it is compared with.
        if (n < kParts) std::abort();
        s_libraryMade = true;
        return l;
    }();
    return lib;
}

void BM_PostPrebuiltDocuments(benchmark::State& state) {
    Library& lib = Lib();
    // Counted after Lib(), so the requests of the setup stay out of the figure.
    const int before = RequestsSoFar();
    benchposts::PostBatches(state, lib.base + "/update?commit=true", lib.batches);
    // A rate counter is divided by the elapsed time, here wall time. Three iterations give 30,000
    // parts over the seconds they took; folder documents are sent but not counted as members.
    state.counters["members_per_s"] =
        benchmark::Counter(static_cast<double>(kParts) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
    state.counters["requests"] = static_cast<double>(RequestsSoFar() - before) / static_cast<double>(state.iterations());
}
// Wall time is used because CPU time would leave out the waiting for the server's answers.
BENCHMARK(BM_PostPrebuiltDocuments)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_CreateIndexForLibrary(benchmark::State& state) {
    Library& lib = Lib();
    IndexSearchService* service = IndexSearchService::GetInstance();
    const int before = RequestsSoFar();
    for (auto _ : state) {
        // The tally carries on from earlier rebuilds, so each iteration checks only its own
        // growth.
        const int taken = service->GetUpdateTally().documents;
        service->CreateIndexForLibrary({ZEV::UString("Lib")}, {ZEV::UString(lib.dir)}, {2}, {0});
        // Expects 10,000 parts, 100 folders and one more, 10,101 documents in all, so an
        // incomplete rebuild cannot pass as a fast one.
        if (service->GetUpdateTally().documents - taken != kParts + kFolders + 1) state.SkipWithError("documents missing");
    }
    state.counters["members_per_s"] =
        benchmark::Counter(static_cast<double>(kParts) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
    state.counters["requests"] = static_cast<double>(RequestsSoFar() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_CreateIndexForLibrary)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

// The navigator closes before the host's own statics go at exit, as the host ends
// a session: an exit handler would run after them.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // False when no benchmark ran, for instance when a filter matches none. There is then no
    // session to close, and calling Home() would create the folder just to remove it.
    if (s_libraryMade) {
        KRUNAV_close();
        kvhost::search::StopStandIn();
        std::error_code ec;
        // Comes after the server has stopped, since its request log lies in this folder. With the
        // error code, a failed removal does not throw.
        fs::remove_all(Home(), ec);
    }
    return 0;
}

// Cost of indexing a folder of 1,000 parts with attributes on the stand-in server:
// AddNewIndex of the folder item with its children (a probe, two selects, the
// documents written from the items and their part files, ten POSTs of 100) beside
// POSTing the same documents, prebuilt, in the same ten batches through plain
// libcurl. Each reports the requests it sent.
#include "memberview/ToolingUI_MemberViewContainerItem.hxx"
#include "memberview/ToolingUI_MemberViewFolderItem.hxx"
#include "navigator/krunav_startup.hxx"
#include "search/ToolingUI_IndexDocuments.hxx"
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
using ZEV::ToolingUI::MemberViewItem;

namespace {

namespace fs = std::filesystem;

constexpr int kParts = 1000;
bool s_homeMade = false;

// The index, settings and library of the run stay out of the user's own.
const fs::path& Home() {
    static const fs::path home = [] {
        const fs::path h = fs::temp_directory_path() / ("kvhost-bench-index-documents-" + std::to_string(getpid()));
        fs::remove_all(h);
        fs::create_directories(h);
        setenv("KVHOST_HOME", h.c_str(), 1);
        std::ofstream(h / "search.json") << R"({"standIn": {"requestLog": ")" << (h / "requests.log").string()
                                         << R"("}})";
        s_homeMade = true;
        return h;
    }();
    return home;
}

int RequestsSoFar() { return benchposts::RequestsSoFar(Home() / "requests.log"); }

struct Library {
    std::string base;
    MemberViewItem* folder = nullptr;
    std::vector<std::string> batches;   // the documents of AddNewIndex, prebuilt
};

// The folder item of "Lib/Parts" holding 1,000 parts with two attributes each, in an
// open navigator whose library is indexed.
Library& Lib() {
    static Library lib = [] {
        Library l;
        const fs::path dir = Home() / "lib";
        fs::create_directories(dir / "Parts");
        for (int i = 0; i < kParts; ++i)
            std::ofstream(dir / "Parts" / ("p" + std::to_string(i) + ".prt"))
                << R"({"kvhostPart": 1, "units": "mm", "attributes": {"Material": {"type": "string", "value": "Steel"},
                      "Count": {"type": "integer", "value": )" << i << "}}}";
        kvhost::rootentries::AddFolderLibrary("Lib", dir.string());
        ZEV::OM::RegisterSchemas();
        KRUNAV_register_navigator();
        if (!KRUNAV_open()) std::abort();
        ZEV::UString url;
        if (!Tooling_Search_maintain_search_server(0, url, true)) std::abort();
        l.base = url.str();
        if (!Tooling_Search_post_fields(ZEV::UString(l.base + "/update?commit=true"),
                                        "<add><doc><field name=\"id\">|Lib</field><field name=\"in\">Lib</field>"
                                        "<field name=\"type\">Folder</field><field name=\"level\">0</field></doc></add>"))
            std::abort();

        MemberViewItem* root = ZEV::ToolingUI::MemberViewFolderItemFactory::Create(NULL_TAG);
        root->SetDescriptiveName("Lib");
        root->SetPathId(dir.c_str());
        l.folder = ZEV::ToolingUI::MemberViewFolderItemFactory::Create(NULL_TAG);
        l.folder->SetDescriptiveName("Parts");
        l.folder->SetPathId((dir / "Parts").c_str());
        l.folder->SetParent(root);
        root->AddChild(l.folder);
        for (int i = 0; i < kParts; ++i) {
            MemberViewItem* part = ZEV::ToolingUI::MemberViewContainerItemFactory::Create(NULL_TAG);
            part->SetDescriptiveName(ZEV::UString("p" + std::to_string(i)));
            part->SetPathId((dir / "Parts" / ("p" + std::to_string(i) + ".prt")).c_str());
            part->SetPartType(0);
            part->SetParent(l.folder);
            l.folder->AddChild(part);
        }

        // The same documents in the same batches, as the writers make them.
        IndexSearchService* service = IndexSearchService::GetInstance();
        service->SetUpdateIndexOption(0);   // nothing is sent while they are made
        XML_document_p doc = XML_create_document("utf-8");
        XML_node_p add = XML_create_document_element(doc, "add");
        auto batch = [&] {
            std::string text = XML_write_node_to_string(add);
            l.batches.push_back(text.substr(text.find('>') + 1));
            XML_release_document(doc);
            doc = XML_create_document("utf-8");
            add = XML_create_document_element(doc, "add");
        };
        service->SetIndexDataCountInXmlFile(0);
        KRUNAV_write_info_from_item(&add, &doc, l.folder, 2, false);
        int n = 0;
        for (ZEV::OM::Object* child : l.folder->GetChildrenRange()) {
            KRUNAV_write_info_from_item(&add, &doc, static_cast<MemberViewItem*>(child), 2, false);
            if (++n % KRUNAV_INDEX_POST_BATCH == 0) batch();
        }
        XML_release_document(doc);
        service->SetUpdateIndexOption(2);
        service->SetIndexDataCountInXmlFile(0);
        return l;
    }();
    return lib;
}

void BM_PostPrebuiltBatches(benchmark::State& state) {
    Library& lib = Lib();
    const int before = RequestsSoFar();
    benchposts::PostBatches(state, lib.base + "/update?commit=true", lib.batches);
    state.counters["requests"] = static_cast<double>(RequestsSoFar() - before) / static_cast<double>(state.iterations());
    state.counters["batches"] = static_cast<double>(lib.batches.size());
}
BENCHMARK(BM_PostPrebuiltBatches)->Unit(benchmark::kMillisecond);

void BM_AddNewIndexOfAFolder(benchmark::State& state) {
    Library& lib = Lib();
    IndexSearchService* service = IndexSearchService::GetInstance();
    const int before = RequestsSoFar();
    for (auto _ : state) {
        const int taken = service->GetUpdateTally().documents;
        service->AddNewIndex(lib.folder, true);
        if (service->GetUpdateTally().documents - taken != kParts + 1) state.SkipWithError("documents missing");
    }
    state.counters["requests"] = static_cast<double>(RequestsSoFar() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_AddNewIndexOfAFolder)->Unit(benchmark::kMillisecond);

}  // namespace

// The navigator closes before the host's own statics go at exit, as the host ends
// a session: an exit handler would run after them.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (s_homeMade) {
        KRUNAV_close();
        kvhost::search::StopStandIn();
        std::error_code ec;
        fs::remove_all(Home(), ec);
    }
    return 0;
}

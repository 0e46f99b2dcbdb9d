// Costs of index hits as member items: 10,000 hits made into items beside 10,000
// container items made straight through their factory; the children of a folder of
// 1,000 members from the stand-in server (two selects and the items) beside two
// plain GETs of the same URLs.
#include "memberview/ToolingUI_MemberViewContainerItem.hxx"
#include "search/ToolingUI_IndexSearchQuery.hxx"
#include "search/ToolingUI_IndexSearchService.hxx"

#include <kvhost/core/om.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/search/client.hxx>

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using ZEV::OM::Object;
using ZEV::Tooling::IndexSearchResult;
using ZEV::Tooling::SearchResultItem;
using ZEV::Tooling::SearchResultItemField;
using ZEV::ToolingUI::IndexSearchQuery;
using ZEV::ToolingUI::IndexSearchService;

namespace {

namespace fs = std::filesystem;

// Both item benchmarks make this many items per iteration, so their times can be compared
// directly.
constexpr int kHits = 10000;
constexpr int kMembers = 1000;

// Run for its side effects during static initialisation, so KVHOST_HOME is set before a benchmark
// asks for the home folder. The process id in the name keeps parallel runs apart, and remove_all
// clears what an earlier process with the same id left behind.
[[maybe_unused]] const bool s_home = [] {
    const fs::path home = fs::temp_directory_path() / ("kvhost-bench-result-items-" + std::to_string(getpid()));
    fs::remove_all(home);
    fs::create_directories(home / "lib/F");
    setenv("KVHOST_HOME", home.c_str(), 1);
    std::atexit([] {
        kvhost::search::StopStandIn();
        std::error_code ec;
        fs::remove_all(kvhost::settings::HomeDir(), ec);
    });
    return true;
}();

std::string LibDir() { return kvhost::settings::HomeDir() + "/lib"; }

void SetUpSystem() {
    // Google Benchmark may call a benchmark function several times while it settles the iteration
    // count; the local static keeps the registration to once per process.
    static const bool done = [] {
        ZEV::OM::RegisterSchemas();
        IndexSearchService::GetInstance()->AddRelativeNamePath("Lib", LibDir());
        return true;
    }();
    (void)done;
}

// Hit 7 gets the id F/p7.prt|Lib, the path F and the name Part 7, matching item 7 of the factory
// benchmark and member 7 of FillServer.
IndexSearchResult Hits() {
    IndexSearchResult result;
    for (int i = 0; i < kHits; ++i) {
        const std::string n = std::to_string(i);
        SearchResultItem hit;
        hit.AddField(SearchResultItemField(std::string("id"), "F/p" + n + ".prt|Lib"));
        hit.AddField(SearchResultItemField(std::string("path"), std::string("F")));
        hit.AddField(SearchResultItemField(std::string("descriptiveNameDisplay"), "Part " + n));
        hit.AddField(SearchResultItemField(std::string("type"), std::string("Part")));
        hit.AddField(SearchResultItemField(std::string("type_i"), 0LL));
        hit.AddField(SearchResultItemField(std::string("in"), std::string("Lib")));
        hit.AddField(SearchResultItemField(std::string("level"), 2LL));
        result.AddToItemList(std::move(hit));
    }
    return result;
}

// Leaves the deleted pointers in the vector, so callers clear it before the next round.
void DeleteAll(const std::vector<Object*>& objects) {
    for (Object* o : objects) ZEV::OM::OM_delete_object(o);
}

void BM_ContainerItemsThroughTheirFactory(benchmark::State& state) {
    SetUpSystem();
    const std::string dir = LibDir();
    std::vector<Object*> made;
    // Reserved up front, and clear() keeps the capacity, so growth of the vector stays out of the
    // timing.
    made.reserve(kHits);
    for (auto _ : state) {
        for (int i = 0; i < kHits; ++i) {
            auto* item = ZEV::ToolingUI::MemberViewContainerItemFactory::Create(NULL_TAG);
            const std::string n = std::to_string(i);
            item->SetDescriptiveName(ZEV::UString("Part " + n));
            item->SetPathId(ZEV::UString(dir + "/F/p" + n + ".prt"));
            item->SetPartType(0);
            made.push_back(item);
        }
        // Deleting is not timed but has to happen each round, or the items of all iterations would
        // pile up in memory.
        state.PauseTiming();
        DeleteAll(made);
        made.clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ContainerItemsThroughTheirFactory)->Unit(benchmark::kMillisecond);

void BM_ItemsFromSearchResults(benchmark::State& state) {
    SetUpSystem();
    // The hits are built once before the loop, so only turning them into items is measured.
    const IndexSearchResult result = Hits();
    std::vector<ZEV::UString> a, e, n, i;
    std::vector<Object*> made;
    for (auto _ : state) {
        KRUNAV_create_member_item_from_search_results(result, a, e, n, i, false, false, made);
        if (made.size() != static_cast<std::size_t>(kHits)) state.SkipWithError("not one item per hit");
        state.PauseTiming();
        DeleteAll(made);
        made.clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ItemsFromSearchResults)->Unit(benchmark::kMillisecond);

// The stand-in, filled with the folder F and its 1,000 members.
void FillServer() {
    // Filled once per process; the children benchmark and the plain GETs then query the same
    // documents.
    static const bool done = [] {
        ZEV::UString url;
        if (!Tooling_Search_maintain_search_server(0, url, true)) std::abort();
        // The folder's own document also has pathWithoutSeparator F, so only its level 1 keeps it
        // out of a search for F* at level 2, which leaves exactly the kMembers parts.
        std::string add = "<add><doc><field name=\"id\">F|Lib</field><field name=\"pathWithoutSeparator\">F</field>"
                          "<field name=\"descriptiveNameDisplay\">F</field><field name=\"type\">Folder</field>"
                          "<field name=\"type_i\">14</field><field name=\"sortType\">0</field>"
                          "<field name=\"in\">Lib</field><field name=\"level\">1</field></doc>";
        for (int i = 0; i < kMembers; ++i) {
            const std::string n = std::to_string(i);
            add += "<doc><field name=\"id\">F/p" + n + ".prt|Lib</field><field name=\"path\">F</field>"
                   "<field name=\"pathWithoutSeparator\">F</field><field name=\"descriptiveNameDisplay\">Part " + n +
                   "</field><field name=\"type\">Part</field><field name=\"type_i\">0</field>"
                   "<field name=\"sortType\">2</field><field name=\"in\">Lib</field><field name=\"level\">2</field></doc>";
        }
        // The folder and its members go out in a single POST, closed here with the end tag.
        // commit=true makes them searchable at once, which the selects that follow rely on.
        if (!Tooling_Search_post_fields(ZEV::UString(url.str() + "/update?commit=true"), ZEV::UString(add + "</add>")))
            std::abort();
        return true;
    }();
    (void)done;
}

ZEV::ToolingUI::MemberViewItem* FolderF() {
    // Built on the first call and shared by later iterations. The parent's name and path are the
    // pair SetUpSystem registered, so SetUpSystem has to run first.
    static ZEV::ToolingUI::MemberViewItem* folder = [] {
        auto* root = ZEV::ToolingUI::MemberViewContainerItemFactory::Create(NULL_TAG);
        root->SetDescriptiveName("Lib");
        root->SetPathId(ZEV::UString(LibDir()));
        auto* f = ZEV::ToolingUI::MemberViewContainerItemFactory::Create(NULL_TAG);
        f->SetDescriptiveName("F");
        f->SetPathId(ZEV::UString(LibDir() + "/F"));
        f->SetParent(root);
        f->SetMemberViewItemFlag(2);
        return static_cast<ZEV::ToolingUI::MemberViewItem*>(f);
    }();
    return folder;
}

void BM_IndexChildrenOfAFolder(benchmark::State& state) {
    SetUpSystem();
    FillServer();
    for (auto _ : state) {
        int folderCount = 0, allCount = 0;
        Object** folders = nullptr;
        Object** all = nullptr;
        KRUNAV_ask_index_object_children(FolderF(), nullptr, &folderCount, &folders, &allCount, &all);
        // A wrong count marks the run as an error, so no time is reported for a partial answer.
        if (allCount != kMembers) state.SkipWithError("not every member");
        state.PauseTiming();
        // The objects are deleted through the array before SM_free releases the array that points
        // to them.
        for (int i = 0; i < allCount; ++i) ZEV::OM::OM_delete_object(all[i]);
        SM_free(folders);
        SM_free(all);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_IndexChildrenOfAFolder)->Unit(benchmark::kMillisecond);

// The write callback of libcurl. A body can arrive in several pieces, hence the append; returning
// anything but the byte count received makes libcurl abort the transfer.
size_t Keep(char* data, size_t size, size_t n, void* out) {
    static_cast<std::string*>(out)->append(data, size * n);
    return size * n;
}

void BM_TwoPlainGetsOfTheSameUrls(benchmark::State& state) {
    SetUpSystem();
    FillServer();
    // The two selects the children make: the count with the page's rows, then all.
    const ZEV::UString phrase("in:\"Lib\" pathWithoutSeparator:F* level:2");
    IndexSearchQuery q;
    q.SetFilterType({23});
    const int rows = q.GetPageNum();
    // The hit count of the first select becomes the page size of the second, so with 1,000 members
    // the second URL asks for 1,000 rows. Each URL is copied right after its search, before the
    // query is changed again.
    const int n = q.DoSearch(phrase);
    const std::string first = q.GetURL().str();
    q.Reset(false);
    q.SetPageNum(n);
    q.DoSearch(phrase);
    const std::string second = q.GetURL().str();
    q.SetPageNum(rows);
    // One handle serves all the GETs, so libcurl can reuse the connection instead of timing a new
    // one for each request.
    CURL* curl = curl_easy_init();
    std::string body;
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Keep);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    for (auto _ : state) {
        for (const std::string* url : {&first, &second}) {
            // Keep only appends, so without this the answers of all iterations would add up in
            // body.
            body.clear();
            curl_easy_setopt(curl, CURLOPT_URL, url->c_str());
            if (curl_easy_perform(curl) != CURLE_OK) state.SkipWithError("GET failed");
            benchmark::DoNotOptimize(body.size());
        }
    }
    curl_easy_cleanup(curl);
}
BENCHMARK(BM_TwoPlainGetsOfTheSameUrls)->Unit(benchmark::kMillisecond);

}  // namespace

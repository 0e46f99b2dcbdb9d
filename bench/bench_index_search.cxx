// Costs of index search over 10,000 documents on the stand-in server: one 50-row
// page through the query beside a plain libcurl GET of the same URL, and fetching
// every hit (count, then all) beside one GET of all rows.
#include "search/ToolingUI_IndexSearchQuery.hxx"
#include "search/ToolingUI_IndexSearchService.hxx"

#include <kvhost/core/settings.hxx>
#include <kvhost/search/client.hxx>

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

using ZEV::ToolingUI::IndexSearchQuery;

namespace {

namespace fs = std::filesystem;

constexpr int kDocuments = 10000;
const ZEV::UString kText("type:Part");

// The index and settings of the run stay out of the user's own.
[[maybe_unused]] const bool s_home = [] {
    const fs::path home = fs::temp_directory_path() / ("kvhost-bench-index-search-" + std::to_string(getpid()));
    fs::remove_all(home);
    fs::create_directories(home);
    setenv("KVHOST_HOME", home.c_str(), 1);
    std::atexit([] {
        kvhost::search::StopStandIn();
        std::error_code ec;
        fs::remove_all(kvhost::settings::HomeDir(), ec);
    });
    return true;
}();

// The stand-in, started once and filled with 10,000 parts in batches.
const std::string& Base() {
    static const std::string base = [] {
        ZEV::UString url;
        if (!Tooling_Search_maintain_search_server(0, url, true)) std::abort();
        for (int first = 0; first < kDocuments; first += 1000) {
            std::string add = "<add>";
            for (int i = first; i < first + 1000; ++i) {
                const std::string n = std::to_string(i);
                add += "<doc><field name=\"id\">p" + n + ".prt|Lib</field><field name=\"in\">Lib</field>"
                       "<field name=\"descriptiveName\">Part " + n + "</field>"
                       "<field name=\"descriptiveNameDisplay\">Part " + n + "</field>"
                       "<field name=\"fileName\">p" + n + "</field><field name=\"type\">Part</field>"
                       "<field name=\"sortType\">2</field><field name=\"type_i\">2</field>"
                       "<field name=\"level\">1</field><field name=\"attr\">material</field>"
                       "<field name=\"solrAttrString_material\">steel</field></doc>";
            }
            if (!Tooling_Search_post_fields(ZEV::UString(url.str() + "/update?commit=true"), ZEV::UString(add + "</add>")))
                std::abort();
        }
        // Merges and caches settle before anything is timed.
        IndexSearchQuery warm;
        warm.SetPageNum(50);
        for (int i = 0; i < 50; ++i) warm.DoSearch(kText);
        return url.str();
    }();
    return base;
}

size_t Keep(char* data, size_t size, size_t n, void* out) {
    static_cast<std::string*>(out)->append(data, size * n);
    return size * n;
}

// A plain GET into memory with a kept-alive connection, as a lean client does it.
struct PlainClient {
    PlainClient() : curl(curl_easy_init()) {}
    ~PlainClient() { curl_easy_cleanup(curl); }
    std::size_t Get(const std::string& url) {
        std::string body;
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Keep);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
        if (curl_easy_perform(curl) != CURLE_OK) std::abort();
        return body.size();
    }
    CURL* curl;
};

std::string PageUrl(int rows) {
    IndexSearchQuery q;
    q.SetPageNum(rows);
    q.DoSearch(kText);
    return q.GetURL().str();
}

void BM_PagePlainGet(benchmark::State& state) {
    Base();
    const std::string url = PageUrl(50);
    PlainClient client;
    for (auto _ : state) benchmark::DoNotOptimize(client.Get(url));
}
BENCHMARK(BM_PagePlainGet)->Unit(benchmark::kMillisecond);

void BM_PageDoSearch(benchmark::State& state) {
    Base();
    IndexSearchQuery q;
    q.SetPageNum(50);
    for (auto _ : state) {
        q.Reset(false);
        if (q.DoSearch(kText) != kDocuments || q.GetItemList().size() != 50) state.SkipWithError("wrong page");
    }
}
BENCHMARK(BM_PageDoSearch)->Unit(benchmark::kMillisecond);

void BM_EveryHitPlainGet(benchmark::State& state) {
    Base();
    const std::string url = PageUrl(kDocuments);
    PlainClient client;
    for (auto _ : state) benchmark::DoNotOptimize(client.Get(url));
}
BENCHMARK(BM_EveryHitPlainGet)->Unit(benchmark::kMillisecond);

void BM_EveryHitCountThenAll(benchmark::State& state) {
    Base();
    IndexSearchQuery q;
    q.SetPageNum(50);
    for (auto _ : state) {
        q.FetchEveryHit(kText);
        if (q.GetItemList().size() != kDocuments) state.SkipWithError("not every hit");
        q.Reset(false);
    }
}
BENCHMARK(BM_EveryHitCountThenAll)->Unit(benchmark::kMillisecond);

}  // namespace

// The favourites file of 1,000 item favourites and 30 recent searches: written and
// read by the saved-search lists, beside pugixml loading and saving the same file,
// and GetItemForExpand of the last favourite (no index server: the query builds
// nothing, so this is the walk over the list and the hit handed to the query).
// Counters (mean per round): ours_us and pugixml_us wall time, ratio (ours / pugixml);
// the same in thread CPU time (ours_cpu_us, pugixml_cpu_us, cpu_ratio), which the
// disk does not blur; and the parts: write_cpu_us, reset_cpu_us (emptying the
// lists), read_cpu_us beside load_cpu_us and save_cpu_us of pugixml.
#include "search/ToolingUI_ReuseSearchService.hxx"

#include <kvhost/core/om.hxx>
#include <kvhost/core/settings.hxx>

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using ZEV::ToolingUI::ReuseSearchFavorites;
using ZEV::ToolingUI::ReuseSearchFavoritesItem;
using ZEV::ToolingUI::ReuseSearchService;

[[maybe_unused]] const bool s_home = [] {
    const fs::path home = fs::temp_directory_path() / "kvhost-bench-saved-searches";
    fs::create_directories(home);
    setenv("KVHOST_HOME", home.c_str(), 1);
    return true;
}();

ReuseSearchFavorites* Fill() {
    ReuseSearchFavorites* f = ReuseSearchService::GetInstance()->GetSearchFavorites();
    f->Reset();
    fs::remove(fs::path(kvhost::settings::HomeDir()) / "FavoriteSearch.krx");
    ToolingUI_ReadFavoriteFile();
    for (int i = 0; i < 1000; ++i) {
        ReuseSearchFavoritesItem r;
        const std::string n = std::to_string(i);
        r.SetLabel(ZEV::UString("Member " + n));
        r.SetIndexSearch(true);
        ZEV::Tooling::SearchResultItem hit;
        hit.AddField({"id", "Folder" + n + "/part" + n + ".prt|Lib"});
        hit.AddField({"path", "Folder" + n});
        hit.AddField({"in", std::string("Lib")});
        hit.AddField({"descriptiveNameDisplay", "Member " + n});
        hit.AddField({"type_i", 0LL});
        hit.AddField({"type", std::string("Part")});
        hit.AddField({"level", 2LL});
        hit.AddField({"imageFile", "Folder" + n + "/part" + n + ".jpg"});
        r.SetSearchResult(hit);
        f->AddSavedSearch(r);
    }
    for (int i = 0; i < 30; ++i) {
        ReuseSearchFavoritesItem r;
        r.SetSearchString(ZEV::UString("bolt " + std::to_string(i)));
        r.SetSearchCriteria(ZEV::UString("(name:bolt" + std::to_string(i) + ")"));
        r.SetIndexSearch(true);
        f->AddRecentSearch(r);
    }
    return f;
}

double CpuMicros() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e6 + t.tv_nsec / 1e3;
}

void BM_FavoritesFile(benchmark::State& state) {
    ZEV::OM::RegisterSchemas();
    ReuseSearchFavorites* f = Fill();
    f->WriteFavoriteSearchFile();
    const std::string file = f->GetFavoriteFile().str();
    double ours = 0, plain = 0, oursCpu = 0, plainCpu = 0, writeCpu = 0, readCpu = 0, resetCpu = 0, loadCpu = 0, saveCpu = 0;
    long rounds = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        const double c0 = CpuMicros();
        f->WriteFavoriteSearchFile();
        const double c1 = CpuMicros();
        f->Reset();
        const double cr = CpuMicros();
        ToolingUI_ReadFavoriteFile();
        const double c2 = CpuMicros();
        auto t1 = std::chrono::steady_clock::now();
        pugi::xml_document doc;
        doc.load_file(file.c_str(), pugi::parse_default | pugi::parse_ws_pcdata);
        const double c3 = CpuMicros();
        doc.save_file((file + ".plain").c_str(), "", pugi::format_raw);
        const double c4 = CpuMicros();
        auto t2 = std::chrono::steady_clock::now();
        ours += std::chrono::duration<double, std::micro>(t1 - t0).count();
        plain += std::chrono::duration<double, std::micro>(t2 - t1).count();
        writeCpu += c1 - c0;
        readCpu += c2 - cr;
        resetCpu += cr - c1;
        loadCpu += c3 - c2;
        saveCpu += c4 - c3;
        oursCpu += c2 - c0;
        plainCpu += c4 - c2;
        ++rounds;
        benchmark::DoNotOptimize(f->GetSavedSearchNum());
    }
    state.counters["ours_us"] = ours / rounds;
    state.counters["pugixml_us"] = plain / rounds;
    state.counters["ratio"] = ours / plain;
    state.counters["ours_cpu_us"] = oursCpu / rounds;
    state.counters["pugixml_cpu_us"] = plainCpu / rounds;
    state.counters["cpu_ratio"] = oursCpu / plainCpu;
    state.counters["write_cpu_us"] = writeCpu / rounds;
    state.counters["read_cpu_us"] = readCpu / rounds;
    state.counters["reset_cpu_us"] = resetCpu / rounds;
    state.counters["load_cpu_us"] = loadCpu / rounds;
    state.counters["save_cpu_us"] = saveCpu / rounds;
    state.counters["saved"] = f->GetSavedSearchNum();
}
BENCHMARK(BM_FavoritesFile)->Unit(benchmark::kMillisecond);

void BM_ItemForExpandOfTheLast(benchmark::State& state) {
    ZEV::OM::RegisterSchemas();
    ReuseSearchFavorites* f = Fill();
    for (auto _ : state)
        benchmark::DoNotOptimize(f->GetItemForExpand(ZEV::UString("Member 0"), ZEV::UString("Folder0/part0.prt|Lib")));
}
BENCHMARK(BM_ItemForExpandOfTheLast)->Unit(benchmark::kMicrosecond);

}  // namespace

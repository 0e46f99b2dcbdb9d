// 64 cloud files, each download held 20 ms by the service: queued through the
// download pool (four workers) and collected with WaitForAllKeys, beside the same
// downloads one at a time on the calling thread, in one run. The pool's batch is
// measured twice: collected key by key from the downloader (the work itself), and
// through WaitForAllKeys, whose 500 ms polls decide its figure. Counters: files.
#include "libraries/managed/ToolingUI_CloudFileService.hxx"
#include "libraries/managed/ToolingUI_FileDownloader.hxx"

#include <kvhost/core/om.hxx>
#include <kvhost/core/threading.hxx>
#include <kvhost/reuse/cloud.hxx>

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using ZEV::UString;
using ZEV::ToolingUI::FileDownloader;
using ZEV::ToolingUI::FileDownloadManager;

constexpr int kFiles = 64;

fs::path Dir() { return fs::temp_directory_path() / ("bench_download_pool-" + std::to_string(getpid())); }

struct Cloud {
    Cloud() {
        const fs::path cloud = Dir() / "cloud";
        fs::create_directories(cloud);
        fs::create_directories(Dir() / "out");
        std::string objects;
        for (int i = 0; i < kFiles; ++i) {
            const std::string id = std::to_string(i);
            std::ofstream(cloud / ("p" + id + ".png")) << std::string(4096, static_cast<char>('a' + i % 26));
            objects += std::string(i ? "," : "") + R"({"urn": "o)" + id + R"(", "datasets": {"Preview": "p)" + id + R"(.png"}})";
        }
        std::ofstream(cloud / "catalogue.json") << R"({"delayMs": 20, "projects": [{"id": "p", "objects": [)" << objects
                                                << "]}]}";
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(Dir(), ec);
        });
        kvhost::cloud::Use(cloud.string());
        kvhost::cloud::Load();
    }
};

void Setup() { static Cloud cloud; }

UString Key(int i) { return UString("o" + std::to_string(i) + "#Preview"); }
UString Dest(int i) { return UString((Dir() / "out" / ("p" + std::to_string(i) + ".png")).string()); }

void ClearOut() {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(Dir() / "out", ec)) fs::remove(e.path(), ec);
}

// Baseline: the same downloads one after another.
void BM_OneAtATime(benchmark::State& state) {
    Setup();
    for (auto _ : state) {
        state.PauseTiming();
        ClearOut();
        state.ResumeTiming();
        ZEV::Tooling::ICloudFileService* service = ZEV::ToolingUI::GetCloudFileService();
        for (int i = 0; i < kFiles; ++i) benchmark::DoNotOptimize(service->DownloadFile(Key(i), Dest(i)));
    }
    state.counters["files"] = kFiles;
}

// The pool's four workers, each key collected as it finishes.
void BM_PoolCollected(benchmark::State& state) {
    Setup();
    for (auto _ : state) {
        state.PauseTiming();
        ClearOut();
        state.ResumeTiming();
        FileDownloader pool(FileDownloadManager::kThreads);
        for (int i = 0; i < kFiles; ++i) pool.QueueDownload(Key(i), Dest(i));
        int collected = 0;
        while (collected < kFiles)
            if (!pool.GetNextAvailableKey().str().empty()) ++collected;
        benchmark::DoNotOptimize(collected);
    }
    state.counters["files"] = kFiles;
}

// The batch as the member view runs it: Reset, queue, WaitForAllKeys (500 ms polls).
void BM_PoolWaitForAllKeys(benchmark::State& state) {
    Setup();
    FileDownloadManager* manager = FileDownloadManager::GetInstance();
    for (auto _ : state) {
        state.PauseTiming();
        ClearOut();
        state.ResumeTiming();
        manager->Reset();
        for (int i = 0; i < kFiles; ++i) manager->QueueDownload(Key(i), Dest(i));
        FileDownloadManager::KeyFileMap files;
        manager->WaitForAllKeys(files);
        benchmark::DoNotOptimize(files.size());
    }
    state.counters["files"] = kFiles;
}

BENCHMARK(BM_OneAtATime)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_PoolCollected)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_PoolWaitForAllKeys)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

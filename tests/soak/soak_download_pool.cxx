// Soak of the download pool against the stand-in cloud service: random latency and
// outcome per key (the service's delay and failure injection), keys queued again
// while pending, after a failure and after a success, pairs of keys writing one
// destination, and Reset while downloads run (the keys it drops are queued again
// in the new downloader). Every key queued is collected exactly once per time it
// was queued afresh, a failed key queued again keeps its first result, a success
// is not queued again, every file is whole, queued equals completed, and nothing is
// left pending.
//
//   soak_download_pool --keys N --seconds S [--seed X]
//
// Ends with "soak ok: keys N, collected C, failed F", or "soak failed: WHAT" (also
// when S seconds pass first).
#include "libraries/managed/ToolingUI_FileDownloader.hxx"

#include "soak_support.hxx"

#include <kvhost/core/settings.hxx>
#include <kvhost/reuse/cloud.hxx>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using ZEV::UString;
using ZEV::ToolingUI::FileDownloadManager;
using ZEV::ToolingUI::QueueResult_AlreadyDownloaded;

namespace {

enum class State { Idle, Pending, Succeeded, Failed };

struct Key {
    std::string key, content, destination;
    bool failing = false;
    State state = State::Idle;
    int expected = 0;    // collections owed: one per fresh queueing
    int collected = 0;
    bool firstFailed = false;   // the result it keeps once it failed
};

std::string ReadAll(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

class Soak {
public:
    Soak(int count, unsigned seed, const std::string& dir) : m_rng(seed), m_dir(dir) {
        std::string objects;
        for (int i = 0; i < count; ++i) {
            Key k;
            k.key = "o" + std::to_string(i) + "#Preview";
            // Large enough that a torn copy would show.
            k.content = std::string(1000 + m_rng() % 3000, static_cast<char>('a' + i % 26)) + std::to_string(i);
            std::ofstream(dir + "/cloud/files/o" + std::to_string(i) + ".png", std::ios::binary) << k.content;
            objects += std::string(i ? "," : "") + "{\"urn\": \"o" + std::to_string(i) +
                       "\", \"name\": \"O\", \"datasets\": {\"Preview\": \"files/o" + std::to_string(i) + ".png\"}}";
            // Every fifth pair shares a destination.
            k.destination = dir + "/out/" + std::to_string(i % 10 == 1 ? i - 1 : i) + ".png";
            k.failing = m_rng() % 5 == 0;
            kvhost::cloud::SetKeyDelay(k.key, static_cast<int>(m_rng() % 25));
            if (k.failing) kvhost::cloud::FailKey(k.key);
            m_keys.push_back(k);
        }
        std::ofstream(dir + "/cloud/catalogue.json")
            << "{\"projects\": [{\"id\": \"p\", \"name\": \"P\", \"objects\": [" << objects << "]}]}\n";
    }

    std::string Run(const std::atomic<bool>& stop) {
        std::string why;
        if (!kvhost::cloud::Use(m_dir + "/cloud", &why)) return "the cloud catalogue was refused: " + why;
        kvhost::cloud::Load();
        FileDownloadManager* manager = FileDownloadManager::GetInstance();
        manager->Reset();
        // Three rounds over every key in a random order, with collections, repeats and
        // resets between them.
        for (int round = 0; round < 3 && !stop; ++round) {
            std::vector<std::size_t> order(m_keys.size());
            for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
            std::shuffle(order.begin(), order.end(), m_rng);
            for (std::size_t i : order) {
                if (stop) break;
                if (std::string bad = Queue(m_keys[i]); !bad.empty()) return bad;
                const unsigned pick = m_rng() % 100;
                if (pick < 10) {
                    if (std::string bad = CollectSome(); !bad.empty()) return bad;
                } else if (pick < 11) {
                    ResetWhileRunning();
                }
            }
            if (std::string bad = CollectAll(stop); !bad.empty()) return bad;
        }
        return stop ? std::string() : Totals();
    }

    int Collected() const { return m_collected; }
    int FailedResults() const { return m_failed; }

private:
    std::string Queue(Key& k) {
        const auto result = FileDownloadManager::GetInstance()->GetDownloader()->QueueDownload(
            UString(k.key), UString(k.destination));
        switch (k.state) {
            case State::Idle:
            case State::Failed:
                // Queued afresh; a failed key keeps its first result.
                if (result == QueueResult_AlreadyDownloaded) return k.key + " was not queued";
                k.state = State::Pending;
                ++k.expected;
                break;
            case State::Pending:
                if (result == QueueResult_AlreadyDownloaded) return k.key + " pending but already downloaded";
                break;
            case State::Succeeded:
                if (result != QueueResult_AlreadyDownloaded) return k.key + " downloaded but queued again";
                break;
        }
        return {};
    }

    // Everything finished so far.
    std::string CollectSome() {
        auto pool = FileDownloadManager::GetInstance()->GetDownloader();
        for (UString key = pool->GetNextAvailableKey(); !key.str().empty(); key = pool->GetNextAvailableKey())
            if (std::string bad = Collect(*pool, key.str()); !bad.empty()) return bad;
        return {};
    }

    std::string CollectAll(const std::atomic<bool>& stop) {
        auto pool = FileDownloadManager::GetInstance()->GetDownloader();
        while (pool->HasDownloadsPending() && !stop) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        if (stop) return {};
        if (std::string bad = CollectSome(); !bad.empty()) return bad;
        if (!pool->GetPendingKeys().empty()) return "keys still in flight after the batch ended";
        for (const Key& k : m_keys)
            if (k.state == State::Pending) return k.key + " queued but never collected";
        return {};
    }

    std::string Collect(ZEV::ToolingUI::FileDownloader& pool, const std::string& key) {
        auto it = std::find_if(m_keys.begin(), m_keys.end(), [&](const Key& k) { return k.key == key; });
        if (it == m_keys.end()) return "collected a key never queued: " + key;
        Key& k = *it;
        if (k.state != State::Pending) return key + " collected twice";
        ++k.collected;
        ++m_collected;
        int code = 0;
        const std::string file = pool.GetDownloadedFile(UString(key), &code).str();
        if (k.failing || k.firstFailed) {
            if (code == 0 || !file.empty()) return key + " failed but answered " + file;
            k.firstFailed = true;
            k.state = State::Failed;
            ++m_failed;
            return {};
        }
        if (code != 0 || file != k.destination) return key + " answered code " + std::to_string(code) + " " + file;
        // A shared destination holds one of the two files, whole.
        const std::string got = ReadAll(file);
        bool whole = got == k.content;
        for (const Key& other : m_keys) whole = whole || (other.destination == k.destination && got == other.content);
        if (!whole) return file + " holds " + std::to_string(got.size()) + " bytes of no key";
        k.state = State::Succeeded;
        return {};
    }

    // A fresh downloader while the old one's downloads run: what it dropped is queued again.
    void ResetWhileRunning() {
        FileDownloadManager::GetInstance()->Reset();
        for (Key& k : m_keys) {
            if (k.state == State::Pending) {
                FileDownloadManager::GetInstance()->GetDownloader()->QueueDownload(UString(k.key),
                                                                                  UString(k.destination));
            } else {
                // The new downloader knows no results: a later queueing is fresh.
                k.state = State::Idle;
                k.firstFailed = false;
            }
        }
        ++m_resets;
    }

    std::string Totals() const {
        for (const Key& k : m_keys)
            if (k.collected != k.expected)
                return k.key + " queued " + std::to_string(k.expected) + " times, collected " +
                       std::to_string(k.collected);
        return {};
    }

    std::mt19937 m_rng;
    std::string m_dir;
    std::vector<Key> m_keys;
    int m_collected = 0, m_failed = 0, m_resets = 0;
};

}  // namespace

int main(int argc, char** argv) {
    soak::Args args(argc, argv, {"keys", "seconds", "seed"});
    const int keys = args.Int("keys", 200), seconds = args.Int("seconds", 60);
    const unsigned seed = static_cast<unsigned>(args.Int("seed", 1));
    if (!args.ok || keys < 1 || seconds < 1) return soak::Usage("soak_download_pool --keys N --seconds S [--seed X]");
    soak::Scratch scratch("soak-pool");
    kvhost::settings::SetEnv("KVHOST_HOME", (scratch.Path() + "/home").c_str());
    std::filesystem::create_directories(scratch.Path() + "/cloud/files");
    std::filesystem::create_directories(scratch.Path() + "/out");

    Soak soak(keys, seed, scratch.Path());
    std::atomic<bool> stop{false}, done{false};
    std::string failure;
    std::thread runner([&] {
        failure = soak.Run(stop);
        done = true;
    });
    if (!soak::WaitFor([&] { return done.load(); }, std::chrono::seconds(seconds))) {
        stop = true;
        // The downloads still waiting end with the injections released.
        kvhost::cloud::ReleaseAll();
        if (!soak::WaitFor([&] { return done.load(); }, std::chrono::seconds(10))) {
            std::printf("soak failed: not done after %d seconds, and hung\n", seconds);
            std::fflush(stdout);
            std::_Exit(1);
        }
        runner.join();
        return soak::Failed("not done after " + std::to_string(seconds) + " seconds");
    }
    runner.join();
    // The pool's workers end before the program does.
    FileDownloadManager::GetInstance()->Reset();
    kvhost::cloud::Reset();
    if (!failure.empty()) return soak::Failed(failure);
    std::printf("soak ok: keys %d, collected %d, failed %d\n", keys, soak.Collected(), soak.FailedResults());
    return 0;
}

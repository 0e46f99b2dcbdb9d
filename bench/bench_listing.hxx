// What the folder-listing benchmarks share: the plain readdir+stat baseline (with
// one JSON parse per file where the library reads each file) and the loop that
// times a library's listing beside it in the same run.
#pragma once

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <dirent.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>

namespace benchlisting {

// What the plain listing does with each name beside its stat.
enum class Read {
    StatOnly,    // count every name that stats
    ParseJson,   // count the files whose text parses as JSON
};

// Every name but "." and "..", its stat and, as asked, one parse of its text.
// With key, only the parsed files that hold it count.
inline int PlainListing(const std::string& directory, Read read = Read::StatOnly, const char* key = nullptr) {
    DIR* d = opendir(directory.c_str());
    if (!d) return 0;
    int n = 0;
    std::string path;
    struct stat st;
    while (dirent* e = readdir(d)) {
        if (e->d_name[0] == '.' && (!e->d_name[1] || (e->d_name[1] == '.' && !e->d_name[2]))) continue;
        path = directory;
        path += '/';
        path += e->d_name;
        if (stat(path.c_str(), &st) != 0) continue;
        if (read == Read::StatOnly) {
            ++n;
            continue;
        }
        std::ifstream in(path, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
        if (!j.is_discarded() && (!key || j.contains(key))) ++n;
    }
    closedir(d);
    return n;
}

using Clock = std::chrono::steady_clock;
inline double Micros(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

// Times list() and plain() in turns, so that the ratio compares like with like, with
// forget() untimed after each listing. Sets "<name>_us", "plain_us" (means per
// listing), "ratio" (list / plain) and "items" (what the last list() answered).
template <class List, class Forget, class Plain>
void AgainstPlain(benchmark::State& state, const std::string& name, List list, Forget forget, Plain plain) {
    plain();   // warm the directory cache for both
    double listTotal = 0, plainTotal = 0;
    int items = 0;
    for (auto _ : state) {
        const Clock::time_point t0 = Clock::now();
        items = list();
        const Clock::time_point t1 = Clock::now();
        benchmark::DoNotOptimize(plain());
        const Clock::time_point t2 = Clock::now();
        listTotal += Micros(t1 - t0);
        plainTotal += Micros(t2 - t1);
        state.PauseTiming();
        forget();
        state.ResumeTiming();
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters[name + "_us"] = listTotal / runs;
    state.counters["plain_us"] = plainTotal / runs;
    state.counters["ratio"] = plainTotal > 0 ? listTotal / plainTotal : 0;
    state.counters["items"] = items;
}

}  // namespace benchlisting

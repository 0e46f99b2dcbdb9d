// What the index benchmarks share: the update requests the stand-in server logged,
// and the plain-libcurl baseline that posts prebuilt update documents.
#pragma once

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace benchposts {

// Lines of the server's request log so far.
inline int RequestsSoFar(const std::filesystem::path& log) {
    std::ifstream in(log);
    int n = 0;
    for (std::string line; std::getline(in, line);) ++n;
    return n;
}

inline size_t Keep(char* data, size_t size, size_t n, void* out) {
    static_cast<std::string*>(out)->append(data, size * n);
    return size * n;
}

// POSTs every batch to url once per iteration, as the baseline of the writers.
inline void PostBatches(benchmark::State& state, const std::string& url, const std::vector<std::string>& batches) {
    CURL* curl = curl_easy_init();
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: text/xml; charset=utf-8");
    for (auto _ : state) {
        for (const std::string& body : batches) {
            std::string answer;
            curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
            curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
            curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
            curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
            curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Keep);
            curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer);
            long status = 0;
            if (curl_easy_perform(curl) != CURLE_OK ||
                (curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status), status != 200))
                state.SkipWithError("a batch was refused");
        }
    }
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
}

}  // namespace benchposts

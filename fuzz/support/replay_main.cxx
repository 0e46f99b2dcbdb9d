// The replay form of a fuzz target: runs every file named on the command line (a
// folder stands for the files in it, sorted) through the target, as libFuzzer
// would, from a copy in memory; a target that wrote a file it was given fails.
// Prints "replayed N" and exits 0 when no input failed; a failing input prints
// "failed FILE: WHAT" and exits 1 (a sanitizer report ends the run as well).
#include "support/fuzz_support.hxx"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***);
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        std::error_code ec;
        if (fs::is_directory(argv[i], ec)) {
            std::vector<std::string> in;
            for (const auto& e : fs::directory_iterator(argv[i], ec))
                if (e.is_regular_file()) in.push_back(e.path().string());
            std::sort(in.begin(), in.end());
            files.insert(files.end(), in.begin(), in.end());
        } else {
            files.emplace_back(argv[i]);
        }
    }
    LLVMFuzzerInitialize(&argc, &argv);
    int replayed = 0;
    for (const std::string& file : files) {
        std::error_code ec;
        if (!fs::is_regular_file(file, ec)) {
            std::fprintf(stderr, "failed %s: not a readable file\n", file.c_str());
            return 1;
        }
        const std::string bytes = fuzzsup::ReadFile(file);
        const auto stamp = fs::last_write_time(file, ec);
        fuzzsup::SetReplayInput(file);
        std::vector<std::uint8_t> copy(bytes.begin(), bytes.end());
        LLVMFuzzerTestOneInput(copy.data(), copy.size());
        if (fuzzsup::ReadFile(file) != bytes || fs::last_write_time(file, ec) != stamp) {
            std::fprintf(stderr, "failed %s: the target wrote its input file\n", file.c_str());
            return 1;
        }
        ++replayed;
    }
    fuzzsup::SetReplayInput({});
    std::printf("replayed %d\n", replayed);
    return 0;
}

// Whole-file reads and writes for test fixtures.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace kvtest {

// The file's bytes; empty when it cannot be read.
inline std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Writes text as the whole file, making its folder first.
inline void WriteFile(const std::filesystem::path& p, const std::string& text) {
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// A new empty folder "kvhost-NAME-XXXXXX" in the temporary folder; empty when
// none could be made.
inline std::filesystem::path MakeScratchDir(const std::string& name) {
    std::string pattern = (std::filesystem::temp_directory_path() / ("kvhost-" + name + "-XXXXXX")).string();
    return mkdtemp(pattern.data()) ? std::filesystem::path(pattern) : std::filesystem::path();
}

inline void RemoveScratchDir(const std::filesystem::path& p) {
    std::error_code ec;
    std::filesystem::remove_all(p, ec);
}

}  // namespace kvtest

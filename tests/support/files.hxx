// Whole-file reads and writes for test fixtures.
#pragma once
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

}  // namespace kvtest

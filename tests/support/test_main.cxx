// Every test process gets a settings folder of its own: CTest runs the tests
// of one program in parallel processes, and they must not share files.
// Index search starts off there: no test waits on a search server it did not ask for.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

int main(int argc, char** argv) {
    const char* base = std::getenv("KVHOST_HOME");
    std::filesystem::path root = base && *base ? base : std::filesystem::temp_directory_path() / "kvhost-tests";
    std::filesystem::path home = root / ("p" + std::to_string(getpid()));
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home);
    setenv("KVHOST_HOME", home.c_str(), 1);
    // Scratch folders under ::testing::TempDir() are per process too, so two
    // builds running the same test at once never share them; kept short, as
    // some tests build paths up to the host's length limits.
    const std::filesystem::path scratch = std::filesystem::temp_directory_path() / ("kvt" + std::to_string(getpid()));
    std::filesystem::remove_all(scratch);
    std::filesystem::create_directories(scratch);
    setenv("TEST_TMPDIR", (scratch.string() + "/").c_str(), 1);
    // Index search is off unless a test starts a search server of its own.
    std::ofstream(home / "search.json") << R"({"server": "off"})" << "\n";
    ::testing::InitGoogleTest(&argc, argv);
    int rc = RUN_ALL_TESTS();
    std::error_code ec;
    std::filesystem::remove_all(home, ec);
    std::filesystem::remove_all(scratch, ec);
    return rc;
}

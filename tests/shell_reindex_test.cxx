// The shell's commands over whole libraries as a user runs them against the host's
// own search server: Create Index of a library, a folder renamed by editing its
// label, and the library renamed, seen from the same run and from a new one.
#include "support/files.hxx"
#include "support/shell_run.hxx"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

TEST(ShellReindex, ALibraryIsIndexedWholeAndItsDocumentsFollowRenames) {
    const std::filesystem::path dir = kvtest::MakeScratchDir("shell-reindex");
    // A home of its own: the host starts its own server on an empty index.
    setenv("KVHOST_HOME", (dir / "home").c_str(), 1);
    for (const char* part : {"Alpha/a1.prt", "Alpha/a2.prt", "Alpha/a3.prt", "Alpha/sub/s1.prt", "AlphaB/b1.prt"})
        kvtest::WriteFile(dir / "lib" / part, R"({"kvhostPart": 1, "units": "mm"})");
    const std::string d = dir.string();

    const kvtest::ShellRun r = kvtest::Shell(
        "library add Lib " + d + "/lib; open; index build Lib Missing; index build Lib; search a1; "
        "rename Lib/Alpha AlphaB; rename Lib/Alpha Omega; search a1; search Alpha; search s1; search b1; "
        "library rename Lib Lib2; library rename Nope X");
    EXPECT_EQ(2, r.status) << r.out;
    EXPECT_EQ("error: line 3: no library 'Missing' is listed; nothing was built\n"
              "Lib\t9\n"
              "hits 1\n1\tAlpha/a1.prt|Lib\ta1\tPart\tLib\n"
              "notice Reuse Library Error: " + d + "/lib/AlphaB  already does exist.\n"
              "error: line 6: 'Lib/Alpha' was not renamed to 'AlphaB'\n"
              "renamed Omega\n"
              "hits 1\n1\tOmega/a1.prt|Lib\ta1\tPart\tLib\n"
              "hits 0\n"
              "hits 1\n1\tOmega/sub/s1.prt|Lib\ts1\tPart\tLib\n"
              "hits 1\n1\tAlphaB/b1.prt|Lib\tb1\tPart\tLib\n"
              "renamed Lib Lib2\n"
              "error: line 13: no library 'Nope' is listed\n",
              r.out);
    EXPECT_TRUE(std::filesystem::is_directory(dir / "lib/Omega/sub"));
    EXPECT_FALSE(std::filesystem::exists(dir / "lib/Alpha"));

    // Without a navigator the whole index is searched: only the new library's id.
    const kvtest::ShellRun again = kvtest::Shell("search a1; search b1");
    EXPECT_EQ(0, again.status) << again.out;
    EXPECT_EQ("hits 1\n1\tOmega/a1.prt|Lib2\ta1\tPart\tLib2\nhits 1\n1\tAlphaB/b1.prt|Lib2\tb1\tPart\tLib2\n",
              again.out);
    unsetenv("KVHOST_HOME");
    kvtest::RemoveScratchDir(dir);
}

TEST(ShellReindex, StopEndsTheBuildAndTheCountIsWhatTheIndexHolds) {
    const std::filesystem::path dir = kvtest::MakeScratchDir("shell-reindex-stop");
    setenv("KVHOST_HOME", (dir / "home").c_str(), 1);
    kvtest::WriteFile(dir / "lib/Alpha/a1.prt", R"({"kvhostPart": 1, "units": "mm"})");
    const std::string d = dir.string();
    // Stop at once: the library's own document is written and sent, nothing below it.
    const kvtest::ShellRun r = kvtest::Shell("library add Lib " + d + "/lib; open; answer MT_working_dialog stop; "
                                             "index build Lib; index build Lib");
    EXPECT_EQ(0, r.status) << r.out;
    EXPECT_EQ("Lib\t1\nLib\t3\n", r.out);
    unsetenv("KVHOST_HOME");
    kvtest::RemoveScratchDir(dir);
}

}  // namespace

// The host shell's library and navigator commands as a user runs them.
#include "support/shell_run.hxx"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

using kvtest::Shell;
using kvtest::ShellRun;

// The second open checks that a close leaves nothing behind that stops the navigator from coming
// up again. The output is compared whole, so even a single notice fails the test.
TEST(ShellNavigator, OpenTreeCloseRunsCleanly) {
    ShellRun r = Shell("open; tree; close; open; tree; close");
    EXPECT_EQ(0, r.status) << r.out;
    EXPECT_EQ("", r.out);   // no library kind yet: an empty tree
}

TEST(ShellNavigator, CommandsNeedingTheNavigatorOrANodeReportErrors) {
    struct Case {
        const char* commands;
        const char* error;
    };
    const Case cases[] = {
        {"tree", "error: line 1: no navigator is shown (use 'open')"},
        {"open; close; expand A", "error: line 3: no navigator is shown (use 'open')"},
        {"open; select Parts/sub", "error: line 2: no node 'Parts/sub' in the navigator"},
        {"open; expand", "error: line 2: usage: expand PATH"},
        {"open; collapse A B", "error: line 2: usage: collapse PATH"},
        {"open extra", "error: line 1: usage: open"},
        {"library add OnlyName", "error: line 1: usage: library add NAME PATH"},
    };
    for (const Case& c : cases) {
        ShellRun r = Shell(c.commands);
        EXPECT_EQ(2, r.status) << c.commands;
        EXPECT_NE(std::string::npos, r.out.find(c.error)) << c.commands << "\n" << r.out;
    }
}

// The navigator a close took away comes back with undo, and works.
TEST(ShellNavigator, UndoOfACloseShowsTheLibraryAgain) {
    // The folder is emptied first because adding a library that is already listed is refused,
    // which would fail the setup on a repeated run.
    const fs::path home = fs::path(::testing::TempDir()) / "nav-undo-close";
    fs::remove_all(home);
    fs::create_directories(home);
    const char* previous = std::getenv("KVHOST_HOME");
    // The value is copied before setenv, which may invalidate the pointer getenv returned;
    // afterwards that pointer is only tested for null.
    const std::string before = previous ? previous : "";
    setenv("KVHOST_HOME", home.c_str(), 1);
    ASSERT_EQ(0, Shell(std::string("library add Examples ") + KVHOST_SOURCE_DIR + "/examples/library").status);
    const std::string members = "page 1 of 1, 3 members\n1\thex_bolt_m6x20\t0\tMemberViewContainerItem\n";
    // The undo comes before a second open, without one, and after one; all three must end with the
    // same tree.
    for (const char* history : {"open; close; undo; open; tree", "open; close; undo; tree", "open; close; open; undo; tree"}) {
        ShellRun r = Shell(history + std::string("; select Examples/Fasteners; members"));
        EXPECT_EQ(0, r.status) << history << "\n" << r.out;
        // Position 0 anchors the text, so nothing may be printed ahead of the tree.
        EXPECT_EQ(0u, r.out.find("+ Examples\n" + members)) << history << "\n" << r.out;
    }
    if (previous) setenv("KVHOST_HOME", before.c_str(), 1);
    else unsetenv("KVHOST_HOME");
}

TEST(ShellNavigator, LibraryAddListsALibraryOnce) {
    const std::string dir = ::testing::TempDir();
    EXPECT_EQ(0, Shell("library add Parts " + dir).status);
    // This is a run of its own, so the refusal rests on what the first run stored.
    ShellRun again = Shell("library add Parts " + dir);
    EXPECT_EQ(2, again.status);
    EXPECT_NE(std::string::npos, again.out.find("error: line 1: cannot add library 'Parts'")) << again.out;
}

}  // namespace

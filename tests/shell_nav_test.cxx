// The host shell's library and navigator commands as a user runs them.
#include "support/shell_run.hxx"

#include <gtest/gtest.h>

#include <string>

namespace {

using kvtest::Shell;
using kvtest::ShellRun;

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

TEST(ShellNavigator, LibraryAddListsALibraryOnce) {
    const std::string dir = ::testing::TempDir();
    EXPECT_EQ(0, Shell("library add Parts " + dir).status);
    ShellRun again = Shell("library add Parts " + dir);
    EXPECT_EQ(2, again.status);
    EXPECT_NE(std::string::npos, again.out.find("error: line 1: cannot add library 'Parts'")) << again.out;
}

}  // namespace

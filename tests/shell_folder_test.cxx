// The sample folder library in the host shell, as a user browses it.
#include "support/shell_run.hxx"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

using kvtest::Shell;
using kvtest::ShellRun;

// The sample library is named by its path in the source tree, as in the demo; each
// test's shell starts with settings of its own.
class ShellFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The counter separates tests within one process and the process id separates test
        // programs running at once, so no two share a settings folder.
        static int serial = 0;
        m_home = std::filesystem::path(::testing::TempDir()) /
                 ("shellfolder-" + std::to_string(getpid()) + "-" + std::to_string(++serial));
        std::filesystem::remove_all(m_home);
        std::filesystem::create_directories(m_home);
        // Copied into a string before setenv, which may invalidate the pointer that getenv
        // returned.
        if (const char* home = std::getenv("KVHOST_HOME")) m_previousHome = home;
        setenv("KVHOST_HOME", m_home.c_str(), 1);
        // The scripts name the library by the relative path "examples/library", which resolves
        // only from the source tree.
        ASSERT_EQ(0, chdir(KVHOST_SOURCE_DIR));
    }
    void TearDown() override {
        setenv("KVHOST_HOME", m_previousHome.c_str(), 1);
        // With an error code, remove_all reports a failure there instead of throwing out of
        // TearDown.
        std::error_code ec;
        std::filesystem::remove_all(m_home, ec);
    }
    std::filesystem::path m_home;
    std::string m_previousHome;
};

TEST_F(ShellFolderTest, TheSampleLibraryShowsItsSubFoldersAndShortcutTargetsInOrder) {
    // The first tree has only the closed root; after expand the root is open and its folders
    // appear, with Fixtures still closed at "+". The exact comparison also requires the other
    // commands to print nothing.
    ShellRun r = Shell("library add Examples examples/library; open; tree; expand Examples; tree");
    EXPECT_EQ(0, r.status) << r.out;
    EXPECT_EQ("+ Examples\n"
              "- Examples\n"
              "  . Fasteners\n"
              "  + Fixtures\n"
              "  . Scripts\n"
              "  . shared_parts\n"
              "  . Templates\n",
              r.out);
}

TEST_F(ShellFolderTest, SubFoldersOpenAndALibraryWithoutItsFolderStaysEmpty) {
    ShellRun r = Shell(
        "library add Examples examples/library; library add Missing examples/no_such_folder; open; "
        "expand Examples; expand Examples/Fixtures; expand Missing; tree; log; close");
    // A library whose folder does not exist is no error of the script: it is listed as an empty
    // node, and the failure appears only in the log.
    EXPECT_EQ(0, r.status) << r.out;
    EXPECT_NE(std::string::npos, r.out.find("- Examples\n"
                                            "  . Fasteners\n"
                                            "  - Fixtures\n"
                                            "    . Clamps\n"
                                            "    . Locators\n"
                                            "  . Scripts\n"
                                            "  . shared_parts\n"
                                            "  . Templates\n"))
        << r.out;
    EXPECT_NE(std::string::npos, r.out.find(". Missing\n")) << r.out;
    // The shell stores the library folder as an absolute path.
    EXPECT_NE(std::string::npos, r.out.find(" Failed to open directory: /")) << r.out;
    // Checked apart from the message's start, because the absolute path between them depends on
    // where the source tree lies.
    EXPECT_NE(std::string::npos, r.out.find("/examples/no_such_folder.\n")) << r.out;
}

}  // namespace

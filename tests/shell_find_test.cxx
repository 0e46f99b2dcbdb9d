// The host shell's find and the navigator background's commands as a user runs
// them on the sample library: a member found by name opens the tree at its folder;
// collapse and expand all; the revision rule chosen in managed mode.
#include "support/files.hxx"
#include "support/shell_run.hxx"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using kvtest::Shell;
using kvtest::ShellRun;

// Runs find and the background menu commands of the navigator on the sample library and compares
// the shell's whole output in most tests, so an extra or missing line fails them. Open supplies
// the first two commands, and each test appends its own to the script. SetUp gives the shell a
// scratch home. The managed mode test switches its mode on through an environment variable, which
// TearDown clears again.
class ShellFind : public ::testing::Test {
protected:
    void SetUp() override {
        m_home = kvtest::MakeScratchDir("shell_find");
        // Stops before KVHOST_HOME is set to an empty path; the test body is then skipped.
        ASSERT_FALSE(m_home.empty());
        setenv("KVHOST_HOME", m_home.c_str(), 1);
    }
    void TearDown() override {
        // The environment belongs to the whole test process, so without this the managed menu
        // would show up in later tests. TearDown runs even when an assertion ended the test early.
        unsetenv("KVHOST_MANAGED");
        kvtest::RemoveScratchDir(m_home);
    }
    static std::string Open() {
        return std::string("library add Examples ") + KVHOST_SOURCE_DIR + "/examples/library; open";
    }
    fs::path m_home;
};

// In the tree "-" marks an open node, "+" a closed one and "." one without sub folders. Expand All
// must give this same tree, as Fixtures is the only folder here with sub folders.
constexpr const char* kOpenedAtLocators =
    "- Examples\n  . Fasteners\n  - Fixtures\n    . Clamps\n    . Locators\tselected\n  . Scripts\n"
    "  . shared_parts\n  . Templates\n";

TEST_F(ShellFind, AMemberFoundByNameOpensTheTreeAtItsFolder) {
    // A search without a match gives a notice, not an error, so the status stays 0.
    ShellRun r = Shell(Open() + "; find Pin D10; tree; members; find no such pin");
    ASSERT_EQ(0, r.status) << r.out;
    EXPECT_EQ(std::string("found Examples/Fixtures/Locators/Locating Pin D10\n") + kOpenedAtLocators +
                  "page 1 of 1, 2 members\n1\tLocating Pin D10\t-1\tMemberViewContainerItem\n"
                  "2\tlocating_pin_d8\t-1\tMemberViewContainerItem\n"
                  "notice Search Nodes Below Here: No member matches \"no such pin\".\n",
              r.out);
    EXPECT_NE(std::string::npos, Shell(Open() + "; find").out.find("error: line 3: usage: find TEXT"));
    EXPECT_NE(std::string::npos, Shell("find pin").out.find("error: line 1: no navigator is shown"));
}

TEST_F(ShellFind, AFolderTwoLibrariesShowNamesEachHitInItsOwnLibrary) {
    // The sample library reaches shared_parts through its shortcut; a second library is that folder.
    ShellRun r = Shell(Open() + "; close; library add Shared " + KVHOST_SOURCE_DIR +
                       "/examples/shared_parts; open; find bracket");
    EXPECT_EQ(0, r.status) << r.out;
    // The same file is reported once per library, each time under the path of the library it was
    // reached through.
    EXPECT_EQ("found Examples/shared_parts/bracket_l40\nfound Shared/bracket_l40\n", r.out);
}

TEST_F(ShellFind, TheBackgroundCollapsesAndExpandsEverything) {
    ShellRun r = Shell(Open() + "; menu; find pin d10; command 56367; tree; command 56368; tree; command 56404");
    EXPECT_EQ(2, r.status) << r.out;
    EXPECT_EQ(std::string("56347\tLibrary Management\n-\n-\n56439\tFind Object in Reuse Library\n-\n-\n"
                          "56367\tCollapse All\n56368\tExpand All\n-\n"
                          "found Examples/Fixtures/Locators/Locating Pin D10\n"
                          "ran 56367\n"
                          "+ Examples\n  . Fasteners\n  + Fixtures\n    . Clamps\n    . Locators\tselected\n  . Scripts\n"
                          "  . shared_parts\n  . Templates\n"
                          "ran 56368\n") +
                  kOpenedAtLocators +
                  // Outside managed mode there is no revision rule to choose.
                  "error: line 9: the menu of the navigator holds no command 56404\n",
              r.out);
}

TEST_F(ShellFind, InManagedModeTheRevisionRuleIsChosenFromTheServersRules) {
    // Must be set before Shell is called, since the mode reaches the shell through its
    // environment.
    setenv("KVHOST_MANAGED", "1", 1);
    ShellRun r = Shell(Open() + "; menu; answer ZEV::ToolingUI::UICompListSelect \"Latest Released\"; command 56404; "
                                "command 56404");
    ASSERT_EQ(0, r.status) << r.out;
    const std::string dialog =
        "notice Select Revision Rule: Revision Rules: Asking to Select Latest Working Any Status; Working "
        "Latest Released Precise Only\n";
    // Compared with the menu outside managed mode, this one adds Show Classification, Revision
    // Rule and Columns. The single answer precedes two runs of 56404, and both must print the same
    // notice.
    EXPECT_EQ("56347\tLibrary Management\n1001\tShow Classification\n-\n-\n56439\tFind Object in Reuse Library\n-\n"
              "56404\tRevision Rule\n-\n56367\tCollapse All\n56368\tExpand All\n-\n56415\tColumns\n"
              "  56416\tName\toff\n  56417\tID\n  56418\tDescription\n" +
                  dialog + "ran 56404\n" + dialog + "ran 56404\n",
              r.out);
    // The fixed name column is no command.
    EXPECT_NE(std::string::npos, Shell(Open() + "; command 56416").out.find("command 56416 is greyed"));
}

}  // namespace

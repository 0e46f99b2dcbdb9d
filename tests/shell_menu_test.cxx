// The host shell's library roots as a user works with them: the order the user
// drags them into is kept from one run to the next, and a library is removed
// through the context menu of its root.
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

class ShellMenu : public ::testing::Test {
protected:
    // A home and three library folders of its own.
    void SetUp() override {
        m_dir = kvtest::MakeScratchDir("shell_menu");
        ASSERT_FALSE(m_dir.empty());
        for (const char* name : {"home", "A", "B", "C"}) fs::create_directories(m_dir / name);
        setenv("KVHOST_HOME", (m_dir / "home").c_str(), 1);
    }
    void TearDown() override { kvtest::RemoveScratchDir(m_dir); }
    std::string Add(const char* name) const { return std::string("library add ") + name + " " + (m_dir / name).string(); }
    std::string Entries() const { return kvtest::ReadFile(m_dir / "home/ReuseLibraryRootNodes.xml"); }

    fs::path m_dir;
};

TEST_F(ShellMenu, TheOrderDraggedIsKeptAndRemoveLibraryTakesTheRootOutForGood) {
    // Closing the navigator keeps the order too, not only the end of the session.
    ShellRun first = Shell(Add("A") + "; " + Add("B") + "; " + Add("C") + "; open; move C A; close; open; tree; quit");
    ASSERT_EQ(0, first.status) << first.out;
    EXPECT_EQ("+ C\n+ A\n+ B\n", first.out);
    // Terminate saved the order: the next run shows it.
    ShellRun second = Shell("open; tree; move C B below; tree");
    ASSERT_EQ(0, second.status) << second.out;
    EXPECT_EQ("+ C\n+ A\n+ B\n+ A\n+ B\n+ C\n", second.out);

    ShellRun removed = Shell("open; menu A; command A 56323; tree");
    ASSERT_EQ(0, removed.status) << removed.out;
    EXPECT_EQ("56327\tRefresh\n56328\tOpen Source Folder\n56329\tSearch Nodes Below Here...\n56323\tRemove Library\n"
              "-\n56325\tNew Folder\n-\n56362\tPaste\toff\n56339\tDefine Reusable Object\n-\n56365\tRecord Journal\n"
              "ran 56323\n+ B\n+ C\n",
              removed.out);
    EXPECT_EQ(std::string::npos, Entries().find("<ReuseLibraryRootNodeEntry Name=\"A\""));
    EXPECT_NE(std::string::npos, Entries().find("<ReuseLibraryRootNodeEntry Name=\"B\""));
    // The entries file is not part of the model: the step cannot be undone, nor can
    // anything before it (the close).
    ShellRun undone = Shell("open; close; open; command B 56323; undo; tree");
    EXPECT_EQ("ran 56323\nerror: line 5: nothing to undo\n+ C\n", undone.out);
    EXPECT_EQ(std::string::npos, Entries().find("<ReuseLibraryRootNodeEntry Name=\"B\""));
    EXPECT_EQ("+ C\n", Shell("open; tree").out);
}

TEST_F(ShellMenu, ADefaultLibraryIsRefusedWithItsWarning) {
    // Installed with the host: a default library, named through an environment variable.
    setenv("KVTEST_LIBRARIES", m_dir.c_str(), 1);
    kvtest::WriteFile(m_dir / "home/ReuseLibraryRootNodes.xml",
                      "<ReuseLibraryRootNodeEntryCollection>\n"
                      "\t<ReuseLibraryRootNodeEntry Name=\"B\" Path=\"$KVTEST_LIBRARIES/B\" Category=\"2\" Origin=\"0\">"
                      "<Application>KV_APP_MODELING</Application></ReuseLibraryRootNodeEntry>\n"
                      "</ReuseLibraryRootNodeEntryCollection>\n");
    ShellRun r = Shell("open; command B 56323; tree");
    unsetenv("KVTEST_LIBRARIES");
    ASSERT_EQ(0, r.status) << r.out;
    EXPECT_EQ("notice Warning: The library cannot be removed since it is a default library.\nran 56323\n+ B\tselected\n", r.out);
    EXPECT_NE(std::string::npos, Entries().find("Name=\"B\""));
}

TEST_F(ShellMenu, MenusOfMembersAndWhatTheMenuDoesNotHoldAreErrors) {
    const std::string examples = std::string("library add Examples ") + KVHOST_SOURCE_DIR + "/examples/library; open";
    ShellRun member = Shell(examples + "; select Examples/Fasteners; menu member 2; command member 2 56331");
    ASSERT_EQ(0, member.status) << member.out;
    EXPECT_EQ("56330\tAdd to Assembly\n56331\tOpen\n56360\tCut\n56361\tCopy\n-\n56334\tCreate KRX file\nran 56331\n",
              member.out);

    const struct {
        const char* commands;
        const char* error;
    } cases[] = {
        {"open; command Examples 56999", "error: line 2: the menu of 'Examples' holds no command 56999"},
        {"open; command 56441", "error: line 2: the menu of the navigator holds no command 56441"},
        {"open; command Examples x", "error: line 2: not a number: 'x'"},
        {"open; command", "error: line 2: usage: command [PATH | member N] ID"},
        {"menu member 1", "error: line 1: no member view is shown (use 'open' and 'select PATH')"},
        {"open; menu member 1", "error: line 2: no member 1 is shown"},
        {"open; select Examples/Fasteners; menu member 7", "error: line 3: no member 7 is shown"},
        {"open; move Examples", "error: line 2: usage: move ROOT TARGET [above|below]"},
        {"open; move Examples Examples sideways", "error: line 2: usage: move ROOT TARGET [above|below]"},
        {"open; move Examples Examples", "error: line 2: the navigator does not drop 'Examples' onto 'Examples'"},
        {"open; move Examples/Fasteners Examples", "error: line 2: move takes library roots"},
        {"menu Examples", "error: line 1: no navigator is shown (use 'open')"},
    };
    for (const auto& c : cases) {
        ShellRun r = Shell(c.commands);
        EXPECT_EQ(2, r.status) << c.commands;
        EXPECT_NE(std::string::npos, r.out.find(c.error)) << c.commands << "\n" << r.out;
    }
}

}  // namespace

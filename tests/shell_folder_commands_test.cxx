// The folder commands as a user gives them in the host shell: the menus of folder
// nodes and members, New Folder, Rename, Delete, Cut, Copy and Paste of members
// between folders and Add to Assembly, each checked against the tree, the member
// view and the files on disk.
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

class ShellFolderCommands : public ::testing::Test {
protected:
    // A copy of the sample library and a home of its own.
    void SetUp() override {
        m_dir = kvtest::MakeScratchDir("shell_folder_commands");
        ASSERT_FALSE(m_dir.empty());
        fs::create_directories(m_dir / "home");
        fs::copy(fs::path(KVHOST_SOURCE_DIR) / "examples/library", m_dir / "lib", fs::copy_options::recursive);
        setenv("KVHOST_HOME", (m_dir / "home").c_str(), 1);
        ASSERT_EQ(0, Shell("library add Lib " + (m_dir / "lib").string()).status);
    }
    void TearDown() override { kvtest::RemoveScratchDir(m_dir); }
    ShellRun Run(const std::string& commands) const {
        return Shell("open; expand Lib; " + commands);
    }
    bool Exists(const std::string& relative) const { return fs::exists(m_dir / "lib" / relative); }

    fs::path m_dir;
};

TEST_F(ShellFolderCommands, MenusOfAFolderNodeAndOfItsMembers) {
    ShellRun r = Run("menu Lib/Fixtures; select Lib; menu member 2; select Lib/Fasteners; command member 1 56361; "
                     "select Lib; menu member 2");
    ASSERT_EQ(0, r.status) << r.out;
    EXPECT_EQ("56327\tRefresh\n56328\tOpen Source Folder\n-\n56325\tNew Folder\n56363\tRename\n56364\tDelete\n"
              "56329\tSearch Nodes Below Here...\n-\n56362\tPaste\toff\n56339\tDefine Reusable Object\n-\n"
              "56365\tRecord Journal\n"
              // The folder member: Paste only once something was cut or copied.
              "56331\tOpen\n"
              "ran 56361\n56331\tOpen\n56362\tPaste\n",
              r.out);
}

TEST_F(ShellFolderCommands, NewFolderRenameAndDeleteChangeTheTreeAndTheDisk) {
    ShellRun r = Run("command Lib/Fixtures 56325; tree; answer TL_edit_label Jigs; "
                     "command \"Lib/Fixtures/New Folder\" 56363; "
                     "answer \"Confirm Folder Delete\" no; command Lib/Fixtures/Jigs 56364; tree");
    ASSERT_EQ(0, r.status) << r.out;
    EXPECT_NE(std::string::npos, r.out.find("ran 56325\n- Lib\n  . Fasteners\n  - Fixtures\n    . Clamps\n"
                                            "    . Locators\n    . New Folder\tselected\n"))
        << r.out;
    EXPECT_NE(std::string::npos, r.out.find("    . Jigs\tselected\n")) << r.out;
    EXPECT_TRUE(Exists("Fixtures/Jigs"));
    EXPECT_FALSE(Exists("Fixtures/New Folder"));

    // Deleted once the user confirms; the deletion is nothing undo can take back, nor
    // is anything before it (the close).
    ShellRun d = Run("close; open; answer \"Confirm Folder Delete\" yes; command Lib/Fixtures/Jigs 56364; tree; undo; "
                     "tree");
    EXPECT_NE(std::string::npos, d.out.find("Fixtures\tselected\n    . Clamps\n    . Locators\n  . Scripts\n")) << d.out;
    EXPECT_EQ(std::string::npos, d.out.find(". Jigs"))
        << d.out;
    EXPECT_NE(std::string::npos, d.out.find("nothing to undo")) << d.out;
    EXPECT_FALSE(Exists("Fixtures/Jigs"));
}

TEST_F(ShellFolderCommands, CutAndCopyThenPasteMoveOrCopyTheFiles) {
    // Cut in Fasteners, pasted into Fixtures through its member in the library's view.
    ShellRun cut = Run("select Lib/Fasteners; command member 2 56360; select Lib; command member 2 56362; "
                       "select Lib/Fasteners; members; select Lib/Fixtures; members");
    ASSERT_EQ(0, cut.status) << cut.out;
    EXPECT_EQ("ran 56360\nran 56362\n"
              "page 1 of 1, 2 members\n1\thex_bolt_m6x20\t0\tMemberViewContainerItem\n"
              "2\twasher_m6\t0\tMemberViewContainerItem\n"
              "page 1 of 1, 4 members\n1\tClamps\t14\tMemberViewFolderItem\n2\tLocators\t14\tMemberViewFolderItem\n"
              "3\tbase_plate\t0\tMemberViewContainerItem\n4\thex_nut_m6\t0\tMemberViewContainerItem\n",
              cut.out);
    EXPECT_FALSE(Exists("Fasteners/hex_nut_m6.prt"));
    EXPECT_TRUE(Exists("Fixtures/hex_nut_m6.prt"));

    // A copy through the node's Paste: both folders keep it; the bitmap beside it stays.
    ShellRun copy = Run("select Lib/Fasteners; command member 1 56361; command Lib/Scripts 56362; "
                        "select Lib/Scripts; members; menu Lib/Scripts");
    ASSERT_EQ(0, copy.status) << copy.out;
    EXPECT_NE(std::string::npos, copy.out.find("1\thex_bolt_m6x20\t0\tMemberViewContainerItem\n")) << copy.out;
    // The cut list is used up by the paste.
    EXPECT_NE(std::string::npos, copy.out.find("56362\tPaste\toff\n")) << copy.out;
    EXPECT_TRUE(Exists("Fasteners/hex_bolt_m6x20.prt"));
    EXPECT_TRUE(Exists("Scripts/hex_bolt_m6x20.prt"));

    // Pasting where the part is already asks first; "no" leaves both as they are.
    ShellRun again = Run("select Lib/Fasteners; command member 1 56361; answer KRUNAV_confirm_part_replace no; "
                         "command Lib/Scripts 56362");
    EXPECT_NE(std::string::npos, again.out.find("notice Confirm File Replace: This folder already contains a file"))
        << again.out;
}

TEST_F(ShellFolderCommands, AddToAssemblyPutsTheMemberIntoTheWorkPartAndUndoTakesItOut) {
    ShellRun r = Run("part new asm; select Lib/Fixtures; command member 3 56330; part show; undo; part show");
    ASSERT_EQ(0, r.status) << r.out;
    const std::string part = (m_dir / "home/parts/asm.prt").string();
    EXPECT_EQ("ran 56330\nasm\t" + part + "\n  base_plate\t(0, 0, 0)\nasm\t" + part + "\n", r.out);
}

}  // namespace

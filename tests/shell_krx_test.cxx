// The host shell's description commands: Create KRX file writes the description
// beside the part and the member becomes a reusable component showing it; Edit
// KRX file rewrites it.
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

// Creates a description file for a part through the member's menu commands, then edits it in a
// second run, checking both the shell's output and the file on disk. SetUp puts a single sample
// nut into a library folder without any description. The second run depends on the first: it needs
// the library registered in the shared home and the nut.krx already written.
class ShellKrx : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = kvtest::MakeScratchDir("shell-krx");
        ASSERT_FALSE(m_dir.empty());
        setenv("KVHOST_HOME", (m_dir / "home").c_str(), 1);
        const std::string part =
            kvtest::ReadFile(fs::path(KVHOST_SOURCE_DIR) / "examples/library/Fasteners/hex_nut_m6.prt");
        kvtest::WriteFile(m_dir / "lib" / "set" / "nut.prt", part);
    }
    void TearDown() override { kvtest::RemoveScratchDir(m_dir); }
    std::string Krx() const { return kvtest::ReadFile(m_dir / "lib" / "set" / "nut.krx"); }

    fs::path m_dir;
};

TEST_F(ShellKrx, CreateThenEditTheDescriptionOfAMember) {
    const std::string open = "library add Lib " + (m_dir / "lib").string() + "; open; select Lib/set; ";
    // The answers must stand before the command that opens the dialogs. The first sets the name,
    // the one ending in BriefInformation the text of the second dialog.
    ShellRun r = Shell(open + "answer ZEV::ToolingUI::UICompKRXFileTool \"Hex nut\"; "
                              "answer ZEV::ToolingUI::UICompKRXFileTool.BriefInformation \"ISO 4032\"; "
                              "menu member 1; command member 1 56334; members; menu member 1");
    ASSERT_EQ(0, r.status) << r.out;
    // The dialog opens on the part's name, nut, as there is no description yet. Afterwards the
    // member is listed with type 2.
    EXPECT_EQ("56330\tAdd to Assembly\n56331\tOpen\n56360\tCut\n56361\tCopy\n-\n56334\tCreate KRX file\n"
              "notice KRX File Tool: nut\nnotice Brief Information\nran 56334\n"
              "page 1 of 1, 1 member\n1\tnut\t2\tMemberViewContainerItem\n"
              // a reusable component now: edited, no longer created
              "56330\tAdd to Assembly\n56331\tOpen\n56360\tCut\n56361\tCopy\n-\n56335\tEdit KRX file\n",
              r.out);
    EXPECT_NE(std::string::npos, Krx().find("DisplayName=\"Hex nut\"")) << Krx();

    // No library add here, since the home remembers it. The answer ok gives no new name; only the
    // brief information changes.
    r = Shell("open; select Lib/set; answer ZEV::ToolingUI::UICompKRXFileTool ok; "
              "answer ZEV::ToolingUI::UICompKRXFileTool.BriefInformation \"ISO 4032, steel\"; "
              "command member 1 56335; members");
    ASSERT_EQ(0, r.status) << r.out;
    // The dialog opens on the description read.
    EXPECT_EQ("notice KRX File Tool: Hex nut\nnotice Brief Information\nran 56335\n"
              "page 1 of 1, 1 member\n1\tnut\t2\tMemberViewContainerItem\n",
              r.out);
    EXPECT_NE(std::string::npos, Krx().find("<BriefInformation>ISO 4032, steel</BriefInformation>")) << Krx();
}

}  // namespace

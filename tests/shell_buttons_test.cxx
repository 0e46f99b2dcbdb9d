// The host shell's menu bar and another host library the shell loads: the buttons
// and their states, pressing them as the user does (a name the bar has not is an
// error and the run goes on), and a plug-in that finds the published services,
// shows libraries for a while and leaves the user's libraries as they were.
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

constexpr const char* kPart = R"({"kvhostPart": 1, "units": "mm"})";

class ShellButtons : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = kvtest::MakeScratchDir("shell_buttons");
        ASSERT_FALSE(m_dir.empty());
        fs::create_directories(m_dir / "home");
        for (const char* f : {"A/a.prt", "B/b.prt", "Extra/e.prt"}) kvtest::WriteFile(m_dir / f, kPart);
        setenv("KVHOST_HOME", (m_dir / "home").c_str(), 1);
    }
    void TearDown() override { kvtest::RemoveScratchDir(m_dir); }
    std::string Add(const char* name) const { return std::string("library add ") + name + " " + (m_dir / name).string(); }
    std::string Plugin(const std::string& args) const { return std::string("plugin ") + KVHOST_TEST_PLUGIN + " " + args; }

    fs::path m_dir;
};

TEST_F(ShellButtons, TheButtonsShowTheirStatesAndPressAsTheUserDoes) {
    ShellRun listed = Shell("buttons");
    ASSERT_EQ(0, listed.status) << listed.out;
    EXPECT_EQ("UI_KRUNAV_COLLAPSE_ALL\ton\nUI_KRUNAV_EXPAND_ALL\ton\nUI_KRU_EDIT_COMP\ton\nUI_KRU_FASTENER\ton\n"
              "UI_KRU_CONFIG\ton\nUI_KRU_CUSTOMIZATION\ton\nUI_KRU_FASTENER_REMOVE_NODE\ton\n"
              "UI_KRU_DEFINE_REUSABLE_OBJECT\ton\nUI_KRU_DEFINE_2D_SECTION\ton\nUI_KRU_TARVEL_EXPORT\ton\n"
              "UI_KRU_TARVEL_IMPORT\ton\nUI_KRU_POCKET\ton\nUI_KRU_LIBRARY_MANAGEMENT\ton\n"
              "UI_KRU_DEFINE_POSITIONING_FEATURE\ton\nUI_KRU_EDIT_COMP_FOR_GW\thidden\n"
              "UI_KRU_LIBRARY_FIND_REUSE_ITEM\ton\n",
              listed.out);

    // An unknown or hidden button is an error; the commands after it still run.
    ShellRun pressed = Shell("button NO_SUCH_BUTTON; button UI_KRU_EDIT_COMP_FOR_GW; part new P; "
                             "button UI_KRU_TARVEL_EXPORT; button UI_KRU_EDIT_COMP; "
                             "answer ZEV::ToolingUI::UICompTARVELImport ok; button UI_KRU_TARVEL_IMPORT");
    EXPECT_EQ(2, pressed.status);
    EXPECT_EQ("error: line 1: no menu-bar button 'NO_SUCH_BUTTON'\n"
              "error: line 2: the menu-bar button UI_KRU_EDIT_COMP_FOR_GW is hidden\n"
              "notice Export to TARVEL: Export to TARVEL is available in the Mechanisms application only.\n"
              "pressed UI_KRU_TARVEL_EXPORT\n"
              "notice Design Library: Editing a reusable component is not available in this design library\n"
              "pressed UI_KRU_EDIT_COMP\n"
              "notice ZEV::ToolingUI::UICompTARVELImport\npressed UI_KRU_TARVEL_IMPORT\n",
              pressed.out);
}

TEST_F(ShellButtons, APlugInFindsTheServicesAndShowsLibrariesForAWhile) {
    const std::string setup = Add("A") + "; " + Add("B") + "; open; ";
    ShellRun run = Shell(setup + Plugin("services") + "; " + Plugin("push") + "; " + Plugin("show 2 0 A") + "; tree; " +
                         Plugin("add 2 Extra " + (m_dir / "Extra").string()) + "; tree; " + Plugin("pop") +
                         "; tree; " + Plugin("searchbutton UI_REUSE_SEARCH_BUTTON_1") + "; " +
                         Plugin("searchbutton STRAY") + "; button UI_REUSE_SEARCH_BUTTON_1; button STRAY");
    ASSERT_EQ(0, run.status) << run.out;
    EXPECT_EQ("KRUNAVUtils found\nIButton found\nReuseLibraryInterface found\npushed\nshown -1\n+ A\nadded -1\n"
              "+ Extra\npopped\n+ A\n+ B\nbutton made\nbutton made\npressed UI_REUSE_SEARCH_BUTTON_1\npressed STRAY\n",
              run.out);
    // The user's libraries are all in the file still, the added one is not.
    const std::string entries = kvtest::ReadFile(m_dir / "home/ReuseLibraryRootNodes.xml");
    EXPECT_NE(std::string::npos, entries.find("Name=\"A\""));
    EXPECT_NE(std::string::npos, entries.find("Name=\"B\""));
    EXPECT_EQ(std::string::npos, entries.find("Name=\"Extra\""));
    EXPECT_NE(std::string::npos, kvtest::ReadFile(m_dir / "home/kvhost.log").find("Missing action callback"));

    ShellRun bad = Shell(Plugin("nonsense") + "; plugin /no/such/library.so; buttons");
    EXPECT_EQ(2, bad.status);
    EXPECT_NE(std::string::npos, bad.out.find("error: line 1: plug-in "));
    EXPECT_NE(std::string::npos, bad.out.find("error: line 2: cannot load plug-in /no/such/library.so"));
    EXPECT_NE(std::string::npos, bad.out.find("UI_KRU_POCKET\ton\n"));
}

}  // namespace

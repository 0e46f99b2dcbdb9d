// The host shell with a small mold standard-part library: its catalogs and parts in
// the navigator, the unit switch from the root's menu, a drop that starts the
// tooling command, and opening the library at a part.
#include "support/shell_run.hxx"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

using kvtest::Shell;

// The two units hold catalogs of different names, so the tree alone tells which unit is in force.
// ANGLE exists only under metric, and its part AL-20 is the one the tests select, drag and open.
const char* kLibrary = R"({"kvhostTooling": 1, "unit": "metric", "colonIds": false,
 "metric": {"catalogs": [
   {"name": "SLIDE", "visibility": 1, "registerFile": "slide/reg.xls::S1",
    "classifications": [{"name": "ANGLE", "parts": [{"title": "AL-20", "path": "slide/al20.prt",
      "partFile": "slide/al20.prt", "secondPartFile": "", "storage": 1}]}], "parts": []},
   {"name": "HIDDEN", "visibility": 0, "parts": []},
   {"name": "SCREWS", "visibility": 1, "parts": [{"title": "M6", "path": "screws/m6.prt"}]}]},
 "inch": {"catalogs": [{"name": "SLIDE_IN", "visibility": 1, "parts": []}]}})";

// Gives each test its own folder, with the shell's home and the library side by side, so settings
// saved by one test are not read by another.
class ShellTooling : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_home = fs::path(::testing::TempDir()) / (std::string("tooling-shell-") + info->name());
        // Clears what a run that ended before TearDown may have left under the same test name.
        fs::remove_all(m_home);
        fs::create_directories(m_home / "home");
        fs::create_directories(m_home / "Molds");
        setenv("KVHOST_HOME", (m_home / "home").c_str(), 1);
        // The temporary stream is destroyed at the end of this statement, so the file is flushed
        // and closed before a shell reads it.
        std::ofstream(m_home / "Molds/tooling_library.json") << kLibrary;
    }
    void TearDown() override {
        // With an error code, a failed removal is not thrown and does not fail the test.
        std::error_code ec;
        fs::remove_all(m_home, ec);
    }
    // Ends in "; " so that a test can append its own commands directly.
    std::string Add() const { return "library add Molds " + (m_home / "Molds").string() + " category=7 datatype=3; open; "; }
    fs::path m_home;
};

TEST_F(ShellTooling, CatalogsUnitsDropAndOpeningAtAPart) {
    // The first tree is taken before SLIDE is expanded. Command 56387 runs twice: metric to inch
    // for the second tree, then back, because ANGLE has to be there for the drag. The first
    // tooling query comes before the drop and the second after it.
    const auto r = Shell(Add() +
                         "tooling; expand Molds; tree; expand Molds/SLIDE; select Molds/SLIDE/ANGLE; members; "
                         "menu Molds; command Molds 56387; tree; command Molds 56387; "
                         "expand Molds/SLIDE; select Molds/SLIDE/ANGLE; part new asm; drag 1; drop 0 0 0; tooling; "
                         "tooling show 1 Molds SLIDE ANGLE AL-20; tooling show 1 Molds SLIDE ANGLE NOPE");
    ASSERT_EQ(0, r.status) << r.out;
    auto has = [&](const std::string& text) { return r.out.find(text) != std::string::npos; };
    EXPECT_TRUE(has("no tooling command\n")) << r.out;
    EXPECT_TRUE(has("- Molds\n  + SLIDE\n  + SCREWS\n")) << r.out;   // the hidden catalog is left out
    EXPECT_TRUE(has("1\tAL-20\t11\tFormavexStandardMemberViewItem\n")) << r.out;
    EXPECT_TRUE(has("56387\tSwitch to inch library\n")) << r.out;
    // ANGLE was selected before the switch; afterwards the selection is on the root.
    EXPECT_TRUE(has("- Molds\tselected\n  + SLIDE_IN\n")) << r.out;
    EXPECT_TRUE(has("ZEV::ToolingUI::UICompStandardPart\tKVMOLD_SLIDER\tSlide and Lifter Design\t3\t")) << r.out;
    // One text covers both show commands, so their order counts too: AL-20 is found and selected,
    // then NOPE is not, and the exit status still is 0.
    EXPECT_TRUE(has("shown Molds/SLIDE/ANGLE\nselected AL-20\nnot shown\n")) << r.out;
}

TEST_F(ShellTooling, APartsInformationAndResettingTheLibraryPath) {
    fs::create_directories(m_home / "Molds/slide");
    // The page has the part's path with another extension: slide/al20.prt leads to
    // slide/al20.html.
    std::ofstream(m_home / "Molds/slide/al20.html") << "<p/>";
    fs::create_directories(m_home / "Other");
    // Names neither a unit nor a visibility, yet OTHER is expected in the tree.
    std::ofstream(m_home / "Other/tooling_library.json")
        << R"({"kvhostTooling": 1, "metric": {"catalogs": [{"name": "OTHER"}]}})";
    // The answer is given before command 56389, which asks for the directory while it runs.
    // Command 56390 then has to bring back SLIDE from the folder first added.
    const auto r = Shell(Add() + "expand Molds; select Molds/SLIDE/ANGLE; info 1; menu member 1; answer MT_create_directory_dialog " +
                         (m_home / "Other").string() + "; command Molds 56389; tree; command Molds 56390; tree");
    ASSERT_EQ(0, r.status) << r.out;
    auto has = [&](const std::string& text) { return r.out.find(text) != std::string::npos; };
    EXPECT_TRUE(has("info AL-20\n" + (m_home / "Molds/slide/al20.html").string() + "\n")) << r.out;
    EXPECT_TRUE(has("56384\tInformation\n")) << r.out;
    EXPECT_TRUE(has("notice Choose Directory: Specify a directory\nran 56389\n- Molds\tselected\n  + OTHER\n")) << r.out;
    EXPECT_TRUE(has("ran 56390\n- Molds\tselected\n  + SLIDE\n")) << r.out;
}

TEST_F(ShellTooling, LibraryAddTakesItsSettings) {
    const auto r = Shell("library add Molds " + (m_home / "Molds").string() +
                         " category=7 datatype=3 app=KV_APP_FORMAVEX app=KV_APP_MODELING index; "
                         "library add X /tmp datatype=x; library add X /tmp colour=red");
    const fs::path settings = m_home / "home/ReuseLibraryRootNodes.xml";
    // Read after the shell has ended, so this is what was stored. If the file is missing, the text
    // is empty and each check below fails.
    std::ifstream in(settings);
    const std::string xml((std::istreambuf_iterator<char>(in)), {});
    for (const char* text : {"KV_APP_FORMAVEX", "KV_APP_MODELING", "BuildByIndexData=\"true\"", "DataType=\"3\""})
        EXPECT_NE(std::string::npos, xml.find(text)) << text << "\n" << xml;
    EXPECT_NE(std::string::npos, r.out.find("not a library data type: datatype=x")) << r.out;
}

}  // namespace

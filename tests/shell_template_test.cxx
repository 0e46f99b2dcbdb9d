// The host shell with the sample feature/object template: its members, a dragged
// reusable object dropped into the work part, undo, and the part saved and opened
// again with its features.
#include "support/shell_run.hxx"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

namespace {

using kvtest::Shell;

// Drives the template members through drag, drop, undo, rename, delete and information, and checks
// both the printed output and the part files left behind. SetUp gives the running test an emptied
// home of its own, where new parts are stored under parts. Tests that alter the template folder
// work on a copy inside that home, so the samples in the source tree stay as they are.
class ShellTemplate : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_home = fs::path(::testing::TempDir()) / (std::string("template-") + info->name());
        fs::remove_all(m_home);
        fs::create_directories(m_home);
        setenv("KVHOST_HOME", m_home.c_str(), 1);
    }
    // Ends with a separator so that a test can append its own commands directly.
    std::string Prelude() const {
        return std::string("library add Examples ") + KVHOST_SOURCE_DIR +
               "/examples/library; open; part new asm; select Examples/Templates; ";
    }
    fs::path m_home;
};

TEST_F(ShellTemplate, ADroppedReusableObjectBringsItsFeaturesAndTheSavedPartKeepsThem) {
    const std::string part = (m_home / "parts" / "asm.prt").string();
    // Dropping Slot pocket adds two features, SKETCH(1) and POCKET(2), and a single undo removes
    // both. Numbering then starts over, so Counterbored hole gives HOLE(1) and CHAMFER(2). Making
    // another part the work part before part open means that the last part show depends on asm
    // being opened again.
    auto r = Shell(Prelude() + "members; drag 2; drop 5 0 0; part show; undo; part show; "
                               "drag 1; drop 0 0 0; part save; part new other; part open " + part + "; part show");
    ASSERT_EQ(r.status, 0) << r.out;
    const std::string header = "asm\t" + part + "\n";
    // The second header is followed directly by the next drag, which proves that no feature line
    // was left after undo.
    EXPECT_NE(r.out.find("page 1 of 1, 2 members\n"
                         "1\tCounterbored hole\t6\tMemberViewFeatureObjectItem\n"
                         "2\tSlot pocket\t6\tMemberViewFeatureObjectItem\n"
                         "dragging Slot pocket\n"
                         "dropped at (5, 0, 0)\n" +
                         header + "  feature\tSKETCH(1)\tSKETCH\n  feature\tPOCKET(2)\tPOCKET\n" + header +
                         "dragging Counterbored hole\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("saved " + part + "\n" + header + "  feature\tHOLE(1)\tHOLE\n  feature\tCHAMFER(2)\tCHAMFER\n"),
              std::string::npos)
        << r.out;

    // A new run opens the saved part with the same features.
    auto again = Shell("part open " + part + "; part show");
    EXPECT_EQ(again.out, header + "  feature\tHOLE(1)\tHOLE\n  feature\tCHAMFER(2)\tCHAMFER\n");
}

TEST_F(ShellTemplate, SavingWithoutAWorkPartIsAnError) {
    // The run goes on after the first error and saves solo, but one failed command is enough for
    // status 2.
    auto r = Shell("part save; part new solo; part save");
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_NE(r.out.find("error: line 1: no work part"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("saved " + (m_home / "parts" / "solo.prt").string() + "\n"), std::string::npos) << r.out;
}

}  // namespace

namespace {

TEST_F(ShellTemplate, RenameIsUndoneWithItsFileAndDeleteCannotBeUndone) {
    const fs::path library = m_home / "lib";
    // The recursive copy creates Templates itself but not its missing parents, so the library
    // folder has to exist first.
    fs::create_directories(library);
    fs::copy(fs::path(KVHOST_SOURCE_DIR) / "examples" / "library" / "Templates", library / "Templates",
             fs::copy_options::recursive);
    const fs::path part = library / "Templates" / "machining_features.prt";
    // Each answer is stored before the command that asks for it: the new name for 56401, then yes
    // for the delete, 56400. Counting commands from 1, the first undo is number 8 and reverts the
    // rename; the one after the delete is number 13, the line named in the expected error.
    auto r = Shell("library add T " + library.string() + "; open; part new w; select T/Templates; "
                   "answer ZEV::ToolingUI::UicompCopyPaste \"Spot face\"; command member 1 56401; members; undo; "
                   "members; answer FeatureObjectDeleteItem yes; command member 2 56400; members; undo");
    EXPECT_NE(r.out.find("ran 56401\npage 1 of 1, 2 members\n1\tSpot face\t6\tMemberViewFeatureObjectItem\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("page 1 of 1, 2 members\n1\tCounterbored hole\t6\tMemberViewFeatureObjectItem\n"
                         "2\tSlot pocket\t6\tMemberViewFeatureObjectItem\n"
                         "notice Confirm File Delete: Are you sure you want to delete 'machining_features'?'\n"
                         "ran 56400\npage 1 of 1, 1 member\n1\tCounterbored hole\t6\tMemberViewFeatureObjectItem\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("error: line 13: nothing to undo"), std::string::npos) << r.out;
    // The file itself is read to show that both changes reached the disk: the old name is back and
    // only the deleted object is gone. The extra parentheses below keep the declaration from being
    // parsed as a function.
    std::ifstream in(part);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("Counterbored hole"), std::string::npos);
    EXPECT_EQ(text.find("Slot pocket"), std::string::npos);
    EXPECT_EQ(text.find("Spot face"), std::string::npos);
}

// A template part's members show its companion page in the information dialog.
TEST_F(ShellTemplate, InformationShowsTheTemplatePartsCompanionPage) {
    const fs::path library = m_home / "lib";
    fs::create_directories(library);
    fs::copy(fs::path(KVHOST_SOURCE_DIR) / "examples" / "library" / "Templates", library / "Templates",
             fs::copy_options::recursive);
    // Without a page beside the part, info prints its message and is not an error.
    auto r = Shell("library add T " + library.string() + "; open; select T/Templates; info 1");
    EXPECT_EQ(0, r.status) << r.out;
    EXPECT_NE(r.out.find("no information\n"), std::string::npos) << r.out;
    const fs::path page = library / "Templates" / "machining_features.html";
    std::ofstream(page) << "<p>machining features</p>\n";
    // Both members come from the same part file, so they show the same page, found by the part's
    // name with the ending html.
    r = Shell("open; select T/Templates; info 2; info 1");   // the library stays added
    EXPECT_EQ(0, r.status) << r.out;
    EXPECT_NE(r.out.find("info Slot pocket\n" + page.string() + "\ninfo Counterbored hole\n" + page.string() + "\n"),
              std::string::npos)
        << r.out;
}

}  // namespace

// The host shell with the sample user-defined-feature library and 2D-section
// template: the "UDF Library" root with its library, a UDF dragged into the work
// part, a 2D section dropped into a sketch, and library roots of other kinds.
#include "support/shell_run.hxx"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

using kvtest::Shell;

// Runs the shell on the sample files in the source tree and compares its output, in a host home
// that belongs to one test. SetUp empties that home and exports it as KVHOST_HOME, so it must come
// before any Shell call. Settings, listed libraries and new parts are kept there, which means that
// several runs within one test see each other's changes.
class ShellSections : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_home = fs::path(::testing::TempDir()) / (std::string("sections-") + info->name());
        fs::remove_all(m_home);
        fs::create_directories(m_home);
        setenv("KVHOST_HOME", m_home.c_str(), 1);
    }
    // Call this before Shell. The temporary stream is closed at the end of the statement, so the
    // file is complete when the shell starts.
    void ShowUdfLibrary(bool on) {
        std::ofstream(m_home / "customer_defaults.json") << R"({"KRU_DISPLAY_UDF_LIB": )" << (on ? "true" : "false")
                                                          << "}";
    }
    static std::string Examples(const std::string& folder) { return std::string(KVHOST_SOURCE_DIR) + "/examples/" + folder; }
    fs::path m_home;
};

TEST_F(ShellSections, AUdfLibraryShowsUnderItsRootAndItsUdfGoesIntoTheWorkPart) {
    ShowUdfLibrary(true);
    // With category=3 the library hangs below the UDF Library root instead of standing at the top
    // level. The first tree shows only the closed root, and Features appears after expand. The
    // number in drag 2 is the row printed by members, here pocket.
    const auto r = Shell("library add Features " + Examples("udf") +
                         " category=3; open; tree; expand \"UDF Library\"; tree; select \"UDF Library/Features\"; "
                         "members; part new asm; drag 2; drop 0 0 0; part show");
    ASSERT_EQ(r.status, 0) << r.out;
    const std::string part = (m_home / "parts" / "asm.prt").string();
    EXPECT_EQ(r.out, "+ UDF Library\n"
                     "- UDF Library\n"
                     "  + Features\n"
                     "page 1 of 1, 2 members\n"
                     "1\tHoles\t14\tMemberViewFolderItem\n"
                     "2\tpocket\t3\tMemberViewUdfItem\n"
                     "dragging pocket\n"
                     "dropped at (0, 0, 0)\n"
                     "asm\t" + part + "\n"
                     "  feature\tPOCKET_UDF(1)\tUDF\n");
}

TEST_F(ShellSections, WithoutTheCustomerDefaultThereIsNoUdfRoot) {
    ShowUdfLibrary(false);
    // The category 3 library is still accepted without an error; it just gets no node. Parts,
    // added without a category, shows that the tree is filled and only the UDF root is left out.
    const auto r = Shell("library add Features " + Examples("udf") + " category=3; library add Parts " +
                         Examples("sections") + "; open; tree");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out, "+ Parts\n");
}

TEST_F(ShellSections, A2dSectionDroppedOnASketchPlaneIsPastedIntoThePart) {
    const std::string plate = Examples("sections") + "/plate.prt";
    const std::string prelude =
        "library add Sections " + Examples("sections") + "; open; select Sections; part open " + plate + "; ";
    // The sketch plane's tag, as the user reads it from the part's entities.
    const auto entities = Shell(prelude + "part entities");
    ASSERT_EQ(entities.status, 0) << entities.out;
    // The match starts at the tab after the tag, and the tag runs back to the previous line break.
    // With that break at 20 and the match at 23, substr(21, 2) gives a two-character tag. If the
    // row is the first one, rfind finds nothing and the tag starts at 0.
    const std::size_t at = entities.out.find("\t90\tTOP\n");
    ASSERT_NE(std::string::npos, at) << entities.out;
    const std::size_t line = entities.out.rfind('\n', at);
    const std::string tag = entities.out.substr(line == std::string::npos ? 0 : line + 1,
                                                at - (line == std::string::npos ? 0 : line + 1));

    fs::remove(m_home / "ReuseLibraryRootNodes.xml");   // the same start again
    // The tag is passed twice: to sketch, which opens the plane for sketching, and to drag move,
    // as the entity under the cursor.
    const auto r = Shell(prelude + "members; sketch " + tag + "; drag 2; drag move 10 5 10 " + tag +
                         "; drop 10 5 10; part show; sketch off");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out, "page 1 of 1, 2 members\n"
                     "1\tplate\t0\tMemberViewContainerItem\n"
                     "2\tSlot section\t9\tMemberView2DSectionObjectItem\n"
                     "dragging Slot section\n"
                     "over (10, 5, 10)\n"
                     "dropped at (10, 5, 10)\n"
                     "plate\t" + plate + "\n"
                     "  feature\tPLATE(1)\tEXTRUDE\n"
                     "  feature\tSKETCH(2)\tSKETCH\n");
}

TEST_F(ShellSections, BadLibraryCategoriesAndSketchesAreErrors) {
    struct Case {
        const char* command;
        const char* error;
    };
    // An empty value or an unknown option is a usage error, while 0 and -3 are read as numbers and
    // then refused. The last case makes a part first, so that the sketch name is what fails.
    const Case cases[] = {
        {"library add X /tmp category=", "usage: library add NAME PATH [category=N]"},
        {"library add X /tmp category=0", "not a library category: category=0"},
        {"library add X /tmp category=-3", "not a library category: category=-3"},
        {"library add X /tmp kind=3", "usage: library add NAME PATH [category=N]"},
        {"sketch TOP", "no work part"},
        {"part new p; sketch NOPE", "no sketch NOPE in the work part"},
    };
    for (const Case& c : cases) {
        const auto r = Shell(c.command);
        EXPECT_EQ(2, r.status) << c.command;
        EXPECT_NE(std::string::npos, r.out.find(c.error)) << c.command << "\n" << r.out;
    }
}

}  // namespace

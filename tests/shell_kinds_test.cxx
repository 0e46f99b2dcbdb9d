// The host shell with the sample material and fastener configuration: a material
// dropped onto a body warns and changes nothing, a fastener configuration dropped
// into the work part adds its parts, and without the design library the drop
// tells the user and places nothing.
#include "support/shell_run.hxx"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

using kvtest::Shell;

// Drops members of the sample material and fastener libraries into a work part and checks the
// shell's notices and the part's content. SetUp gives each test a home named after it, cleared of
// leftovers from an earlier run, with a copy of a washer as work.prt. Prelude returns the commands
// that add both libraries and open that part, and the tests append their own. A test that runs
// Prelude twice must call Fresh in between, as BodyTag leaves the libraries registered in the
// home.
class ShellKinds : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_home = fs::path(::testing::TempDir()) / (std::string("kinds-") + info->name());
        fs::remove_all(m_home);
        fs::create_directories(m_home);
        setenv("KVHOST_HOME", m_home.c_str(), 1);
        fs::copy_file(fs::path(KVHOST_SOURCE_DIR) / "examples/library/Fasteners/washer_m6.prt", m_home / "work.prt");
    }
    // A fresh settings folder for a run: the libraries are added again.
    void Fresh() {
        // work.prt has to survive, because a tag read from it in one run is used in the next.
        for (const auto& entry : fs::directory_iterator(m_home))
            if (entry.path().filename() != "work.prt") fs::remove_all(entry.path());
    }
    std::string Prelude() const {
        return std::string("library add Materials ") + KVHOST_SOURCE_DIR +
               "/examples/materials; library add \"Fastener Assembly Configuration Library\" " + KVHOST_SOURCE_DIR +
               "/examples/base; open; part open " + (m_home / "work.prt").string() + "; ";
    }
    // The tag of the work part's body, as 'part entities' lists it.
    std::string BodyTag() {
        Fresh();
        const auto r = Shell(Prelude() + "part entities");
        std::istringstream lines(r.out);
        // Takes the first line whose last 7 characters are a tab and WASHER, and returns the text
        // before its first tab. A line of 42, tab, WASHER has 9 characters, is compared from
        // position 2 and would give 42.
        for (std::string line; std::getline(lines, line);)
            if (line.size() > 7 && line.compare(line.size() - 7, 7, "\tWASHER") == 0) return line.substr(0, line.find('\t'));
        // Fatal assertions need a void function, so the failure is only recorded and the caller
        // goes on with a tag of 0.
        ADD_FAILURE() << r.out;
        return "0";
    }
    fs::path m_home;
};

TEST_F(ShellKinds, AMaterialDroppedOnABodyWarnsAndChangesNothing) {
    const std::string body = BodyTag();
    Fresh();
    auto r = Shell(Prelude() + "part show; select Materials; members; drag 1; drag enter; drag move 0 0 0 " + body +
                   "; drop 0 0 0 " + body + "; part show");
    // What part show prints for the untouched part: heading and washer feature. Found right after
    // "drop refused", it shows that the drop added nothing.
    const std::string shown = "work\t" + (m_home / "work.prt").string() + "\n  feature\tRING(1)\tEXTRUDE\n";
    EXPECT_NE(r.out.find("1\tsteel_s235\t13\tMemberViewMaterialItem\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("over (0, 0, 0)\nnotice Warning: The material cannot be loaded and assigned to bodies: its "
                         "MatML definition is missing.\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("drop refused\n" + shown), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("dropped at"), std::string::npos) << r.out;
}

TEST_F(ShellKinds, AFastenerConfigurationIsAddedAndNotPlacedWithoutTheDesignLibrary) {
    // The undo takes back the first drop, so the second one starts from the original part. That
    // second drop is command 13, the number in the expected error.
    auto r = Shell(Prelude() + "select \"Fastener Assembly Configuration Library\"; members; drag 1; drop 1 2 3; "
                               "part show; undo; designlib unload; drag 1; drop 4 5 6; part show");
    EXPECT_NE(r.status, 0) << r.out;   // the refused drop is an error
    const std::string work = "work\t" + (m_home / "work.prt").string() + "\n";
    EXPECT_NE(r.out.find("1\tM6 bolt washer nut\t16\tMemberViewFastenerAssemItem\n"), std::string::npos) << r.out;
    // All four parts land on the drop point, and the second washer is renamed washer_m6_2 because
    // washer_m6 is taken.
    EXPECT_NE(r.out.find("dropped at (1, 2, 3)\n" + work + "  hex_bolt_m6x20\t(1, 2, 3)\n  washer_m6\t(1, 2, 3)\n"
                         "  washer_m6_2\t(1, 2, 3)\n  hex_nut_m6\t(1, 2, 3)\n"),
              std::string::npos)
        << r.out;
    // The drag itself still starts; only the drop is refused. Above, the components follow the
    // heading directly. Here RING(1) does, so neither the undone drop nor the refused one left a
    // component.
    EXPECT_NE(r.out.find("design library unloaded\ndragging M6 bolt washer nut\nnotice Drop: Members of drag type 16 "
                         "cannot be dropped here: the design library is not loaded\nerror: line 13: drop refused\n" +
                         work + "  feature\tRING(1)\tEXTRUDE\n"),
              std::string::npos)
        << r.out;
}

TEST_F(ShellKinds, TheFilterHidesTheConfigurationWithMissingParts) {
    // The folder is listed before and after command 56353. One listing holds M6 bolt washer nut
    // alone, the other also M8 bolt nut, the configuration the filter hides.
    auto r = Shell(Prelude() + "select \"Fastener Assembly Configuration Library\"; members; "
                               "command \"Fastener Assembly Configuration Library\" 56353; "
                               "select \"Fastener Assembly Configuration Library\"; members");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("page 1 of 1, 1 member\n1\tM6 bolt washer nut\t16\tMemberViewFastenerAssemItem\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("page 1 of 1, 2 members\n1\tM6 bolt washer nut\t16\tMemberViewFastenerAssemItem\n"
                         "2\tM8 bolt nut\t16\tMemberViewFastenerAssemItem\n"),
              std::string::npos)
        << r.out;
}

}  // namespace

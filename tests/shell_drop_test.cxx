// The host shell's 'drop X Y Z': the dragged part lands in the work part at the
// point and undo takes it away; mistakes are errors that place nothing.
#include "support/shell_run.hxx"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

using kvtest::Shell;

class ShellDrop : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_home = fs::path(::testing::TempDir()) / (std::string("drop-") + info->name());
        fs::remove_all(m_home);
        fs::create_directories(m_home);
        setenv("KVHOST_HOME", m_home.c_str(), 1);
    }
    std::string Prelude() const {
        return std::string("library add Examples ") + KVHOST_SOURCE_DIR +
               "/examples/library; open; part new asm; select Examples/Fasteners; drag 1; ";
    }
    fs::path m_home;
};

TEST_F(ShellDrop, PlacesTheDraggedPartAtThePointAndUndoRemovesIt) {
    auto r = Shell(Prelude() + "drop 10 0 0; part show; undo; part show");
    ASSERT_EQ(r.status, 0) << r.out;
    const std::string asmLine = "asm\t" + (m_home / "parts" / "asm.prt").string() + "\n";
    EXPECT_NE(r.out.find("dropped at (10, 0, 0)\n" + asmLine + "  hex_bolt_m6x20\t(10, 0, 0)\n" + asmLine), std::string::npos)
        << r.out;
}

// Undoing the drop takes only the component away: parts opened after it stay, and
// the work part with them.
TEST_F(ShellDrop, UndoOfADropKeepsThePartsOpenedAfterIt) {
    const std::string asmFile = (m_home / "parts" / "asm.prt").string();
    const struct {
        const char* after;
        std::string shown;
    } cases[] = {
        {"part new p5", "p5\t" + (m_home / "parts" / "p5.prt").string() + "\n"},
        {"part open ", "asm\t" + asmFile + "\n"},
    };
    for (const auto& c : cases) {
        fs::remove_all(m_home);
        fs::create_directories(m_home);
        std::string after = c.after;
        if (after == "part open ") after += asmFile;
        auto r = Shell(Prelude() + "drop 10 0 0; " + after + "; undo; part show");
        EXPECT_EQ(r.status, 0) << c.after << "\n" << r.out;
        EXPECT_NE(r.out.find("dropped at (10, 0, 0)\n" + c.shown), std::string::npos) << c.after << "\n" << r.out;
        EXPECT_EQ(r.out.find("hex_bolt"), r.out.find("hex_bolt_m6x20\n")) << r.out;   // no component left
    }
}

TEST_F(ShellDrop, ADragPlaysStepByStepAndADesktopDescriptionDrops) {
    auto r = Shell(Prelude() + "drag enter; drag move 1 2 3; drag leave; drag enter; drag move 4 5 6; drop 7 8 9; "
                               "drag move 1 1 1; drop krx " + (m_home / "parts" / "asm.krx").string() + "; "
                               "drop krx " + std::string(KVHOST_SOURCE_DIR) + "/examples/library/Fasteners/washer_m6.krx 0 1 0; "
                               "part show");
    EXPECT_NE(r.out.find("entered\nover (1, 2, 3)\nleft\nentered\nover (4, 5, 6)\ndropped at (7, 8, 9)\n"),
              std::string::npos) << r.out;
    EXPECT_NE(r.out.find("error: line 12: nothing is being dragged"), std::string::npos) << r.out;
    // Dropping the work part's own description would make it a component of itself.
    EXPECT_NE(r.out.find("error: line 13: drop refused"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("  hex_bolt_m6x20\t(7, 8, 9)\n  washer_m6\t(0, 1, 0)\n"), std::string::npos) << r.out;
}

TEST_F(ShellDrop, MistakesAreErrorsAndPlaceNothing) {
    struct Case {
        const char* script;
        const char* error;
    };
    // Numbers are checked before they become coordinates or tags.
    for (const Case& c : {Case{"drop 1 2", "line 6: usage: drop X Y Z"}, Case{"drop 1 2 x", "line 6: not a number: x"},
                          Case{"drop 1 2 3; drop 1 2 3", "line 7: nothing is being dragged"},
                          Case{"drop 1 inf 3", "line 6: not a number: inf"},
                          Case{"drag move nan 0 0", "line 6: not a number: nan"},
                          Case{"drag move 0 0 0 4294967296", "line 6: not a tag: 4294967296"},
                          Case{"drag move 0 0 0 nan", "line 6: not a tag: nan"},
                          Case{"drag move 0 0 0 inf", "line 6: not a tag: inf"},
                          Case{"drag move 0 0 0 -1", "line 6: not a tag: -1"},
                          Case{"drag move 0 0 0 2.5", "line 6: not a tag: 2.5"}}) {
        SCOPED_TRACE(c.script);
        fs::remove_all(m_home / "parts");
        auto r = Shell(Prelude() + c.script);
        EXPECT_EQ(r.status, 2) << r.out;
        EXPECT_NE(r.out.find(std::string("error: ") + c.error), std::string::npos) << r.out;
    }
    // The largest tag is one.
    EXPECT_NE(Shell(Prelude() + "drag enter; drag move 0 0 0 4294967295").out.find("over (0, 0, 0)"),
              std::string::npos);
    auto r = Shell("part new solo; drop 1 2 3; part show");
    EXPECT_NE(r.out.find("error: line 2: nothing is being dragged"), std::string::npos) << r.out;
}

// Undo after a drop and a later selection once freed an object made under the
// drop's mark and then read its second backup.
TEST_F(ShellDrop, UndoingPastADropAndLaterSelectionsRunsClean) {
    auto r = Shell(std::string("library add Examples ") + KVHOST_SOURCE_DIR +
                   "/examples/library; open; close; open; select Examples/Fixtures/Clamps; part new p4; drag 1; "
                   "drop 1 2 3; select Examples/Fixtures; undo; select Examples/Fasteners; undo; tree");
    EXPECT_EQ(0, r.status) << r.out;
    EXPECT_EQ(std::string::npos, r.out.find("error")) << r.out;
    EXPECT_NE(r.out.find("+ Examples\n"), std::string::npos) << r.out;
}

}  // namespace

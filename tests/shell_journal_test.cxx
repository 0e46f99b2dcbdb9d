// Journal scripts in the host shell: recording the steps of a drop into a sample
// folder, the new script among the folder's members, and its replay by python3 on
// a double click in another work part; a replay that fails tells the user.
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

// Records a drop as a Python script, replays scripts into work parts and checks the shell's
// output, with a scratch folder for each test. SetUp copies the sample library, because the tests
// write scripts into it, and registers the copy in a Shell run of its own; later runs share
// KVHOST_HOME and so begin with open. Members are addressed by their position in the listing, so a
// new script can shift the numbers of the others.
class ShellJournal : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = kvtest::MakeScratchDir("shell_journal");
        // A fatal failure in SetUp skips the test body. With an empty m_dir the paths below would
        // be relative and land in the current folder.
        ASSERT_FALSE(m_dir.empty());
        fs::create_directories(m_dir / "home");
        fs::copy(fs::path(KVHOST_SOURCE_DIR) / "examples/library", m_dir / "lib", fs::copy_options::recursive);
        setenv("KVHOST_HOME", (m_dir / "home").c_str(), 1);
        ASSERT_EQ(0, Shell("library add Lib " + (m_dir / "lib").string()).status);
    }
    void TearDown() override { kvtest::RemoveScratchDir(m_dir); }
    std::string Lib(const std::string& relative) const { return (m_dir / "lib" / relative).string(); }

    fs::path m_dir;
};

TEST_F(ShellJournal, ARecordedDropReplaysInAnotherWorkPart) {
    // Part second is created after the recording has stopped, so the washer listed in it can only
    // come from the replay.
    ShellRun r = Shell("part new first; open; expand Lib; journal record Lib/Scripts placed.py; "
                       "select Lib/Fasteners; drag 3; drop 10 0 5; journal stop; "
                       "select Lib/Scripts; members; part new second; double 2; part show");
    ASSERT_EQ(0, r.status) << r.out;
    const std::string parts = (m_dir / "home/parts").string();
    EXPECT_EQ("notice Record Journal: " + Lib("Scripts") + "\n"
              "recording " + Lib("Scripts/placed.py") + "\n"
              "dragging washer_m6\ndropped at (10, 0, 5)\n"
              "recorded " + Lib("Scripts/placed.py") + "\n"
              "page 1 of 1, 2 members\n1\tmake_hole\t101\tMemberViewJaItem\n2\tplaced\t101\tMemberViewJaItem\n"
              "second\t" + parts + "/second.prt\n  washer_m6\t(10, 0, 5)\n",
              r.out);
    // The script holds the full path of the dropped part and the point as floats: drop 10 0 5
    // becomes 10.0, 0.0, 5.0.
    EXPECT_EQ("# Journal recorded by kvhost\nimport kvjournal\n\nkvjournal.add_component(\"" + Lib("Fasteners/washer_m6.prt") +
                  "\", 10.0, 0.0, 5.0)\n",
              kvtest::ReadFile(Lib("Scripts/placed.py")));
}

TEST_F(ShellJournal, RefusedNamesAndFailingReplaysAreShown) {
    kvtest::WriteFile(Lib("Scripts/broken.py"), "import kvjournal\nkvjournal.add_component(\"/nowhere/x.prt\", 0, 0, 0)\n");
    // The quotes keep the name with its space one argument. Its refusal starts no recording, so
    // journal stop, the fourth command, fails too. broken sorts before make_hole: double 1 runs
    // the failing script, double 2 the sample.
    ShellRun r = Shell("open; expand Lib; journal record Lib/Scripts \"my script.py\"; journal stop; "
                       "part new work; select Lib/Scripts; double 1; part show; double 2; part show");
    EXPECT_EQ(2, r.status) << r.out;
    EXPECT_NE(std::string::npos, r.out.find("notice Journal Record: Journal name cannot contain a space character\n"))
        << r.out;
    EXPECT_NE(std::string::npos, r.out.find("error: line 3: no journal is recorded into 'Lib/Scripts'")) << r.out;
    EXPECT_NE(std::string::npos, r.out.find("error: line 4: no journal is being recorded")) << r.out;
    EXPECT_NE(std::string::npos, r.out.find("notice Journal Replay: " + Lib("Scripts/broken.py") +
                                            ", line 2: add_component: cannot load /nowhere/x.prt"))
        << r.out;
    // The sample script adds its hole.
    EXPECT_NE(std::string::npos, r.out.find("  feature\tHOLE(1)\tSIMPLE_HOLE\n")) << r.out;

    // Without python3 nothing runs, and the user is told.
    const char* configured = std::getenv("KVHOST_PYTHON");
    // Copied, because the setenv below may invalidate the pointer from getenv; after that,
    // configured is only tested for null.
    const std::string before = configured ? configured : "";
    setenv("KVHOST_PYTHON", (m_dir / "no-python3").c_str(), 1);
    r = Shell("open; expand Lib; part new other; select Lib/Scripts; double 2; part show");
    if (configured)
        setenv("KVHOST_PYTHON", before.c_str(), 1);
    else
        unsetenv("KVHOST_PYTHON");
    // A missing interpreter is reported as a notice and does not count as a failed command.
    EXPECT_EQ(0, r.status) << r.out;
    EXPECT_NE(std::string::npos, r.out.find("notice Journal Replay: python3 not available\nother\t")) << r.out;
    EXPECT_EQ(std::string::npos, r.out.find("HOLE")) << r.out;
}

}  // namespace

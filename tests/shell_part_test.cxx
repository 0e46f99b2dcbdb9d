// The host shell's part commands: a new work part, a part file opened with its
// components, and what 'part show' lists.
#include "support/shell_run.hxx"

#include <kvhost/model/partfile.hxx>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

using kvtest::Shell;

// Gives each test an emptied settings folder named after it, such as part-NewOpenAndShow, so part
// files of one test can't be met by another.
class ShellPart : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_home = fs::path(::testing::TempDir()) / (std::string("part-") + info->name());
        // A leftover parts folder would make 'part new asm' fail, since an existing part is not
        // overwritten.
        fs::remove_all(m_home);
        fs::create_directories(m_home);
        setenv("KVHOST_HOME", m_home.c_str(), 1);
    }
    fs::path m_home;
};

TEST_F(ShellPart, NewOpenAndShow) {
    auto r = Shell("part new asm; part show");
    EXPECT_EQ(r.status, 0) << r.out;
    const fs::path asmFile = m_home / "parts" / "asm.prt";
    EXPECT_EQ(r.out, "asm\t" + asmFile.string() + "\n");

    // A saved assembly with one component at (10, 0, 0) and one turned at (0, 2.5, -1).
    kvhost::part::PartFile bolt, top;
    std::string error;
    // The bolt is written without components beside top.prt, because the component below names its
    // file without a folder.
    ASSERT_TRUE(kvhost::part::Write((m_home / "bolt.prt").string(), bolt, &error)) << error;
    kvhost::part::Component c;
    c.part = "bolt.prt";
    c.name = "bolt";
    c.position = {10, 0, 0};
    // push_back stores a copy, so c is reused for the second component and keeps its part file.
    top.components.push_back(c);
    c.name = "bolt_2";
    c.position = {0, 2.5, -1};
    // A quarter turn about the z axis. 'part show' lists positions only, so the turn doesn't
    // appear in the expected text.
    c.orientation = {0, -1, 0, 1, 0, 0, 0, 0, 1};
    top.components.push_back(c);
    ASSERT_TRUE(kvhost::part::Write((m_home / "top.prt").string(), top, &error)) << error;
    r = Shell("part open " + (m_home / "top.prt").string() + "; part show");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out, "top\t" + (m_home / "top.prt").string() + "\n  bolt\t(10, 0, 0)\n  bolt_2\t(0, 2.5, -1)\n");
}

TEST_F(ShellPart, MistakesAreErrorsAndLoseNothing) {
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // shell starts.
    std::ofstream(m_home / "bad.prt") << "{ not a part";
    struct Case {
        std::string script, says;
    } cases[] = {
        {"part show", "no work part"},
        {"part", "usage: part"},
        {"part new", "usage: part"},
        {"part show extra", "usage: part"},
        {"part open " + (m_home / "bad.prt").string(), "bad.prt"},
        {"part open " + (m_home / "none.prt").string(), "none.prt"},
        {"part new asm; part new asm", "already exists"},
    };
    // The cases share one home, but none before the last creates asm, so "already exists" has to
    // come from that script's second command.
    for (const auto& c : cases) {
        auto r = Shell(c.script);
        EXPECT_NE(r.status, 0) << c.script;
        EXPECT_NE(r.out.find("error: "), std::string::npos) << c.script << "\n" << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << c.script << "\n" << r.out;
    }
    std::ifstream in(m_home / "bad.prt");
    // Stream buffer iterators keep white space, so the comparison covers the whole content. The
    // extra parentheses stop the line from being read as a function declaration.
    std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, "{ not a part");
}

}  // namespace

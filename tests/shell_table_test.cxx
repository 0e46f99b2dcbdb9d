// The host shell's table of the member view and its information dialog: a folder
// shown as a table sorted by its columns both ways, then as thumbnails, and the
// information of parts with HTML companions following the picked member.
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

class ShellTable : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = kvtest::MakeScratchDir("shell-table");
        ASSERT_FALSE(m_dir.empty());
        setenv("KVHOST_HOME", (m_dir / "home").c_str(), 1);
        const std::string part =
            kvtest::ReadFile(fs::path(KVHOST_SOURCE_DIR) / "examples/library/Fasteners/hex_nut_m6.prt");
        fs::create_directories(m_dir / "lib" / "set" / "Jigs");
        for (const char* name : {"bolt", "Clamp", "nut"}) kvtest::WriteFile(m_dir / "lib" / "set" / (std::string(name) + ".prt"), part);
        kvtest::WriteFile(m_dir / "lib" / "set" / "bolt.html", "<p>bolt</p>");
        kvtest::WriteFile(m_dir / "lib" / "set" / "Clamp.htm", "<p>clamp</p>");
    }
    void TearDown() override { kvtest::RemoveScratchDir(m_dir); }

    // The first run of the home adds the library; later runs find it listed.
    std::string Open() {
        const std::string add = m_added ? "" : "library add Lib " + (m_dir / "lib").string() + "; ";
        m_added = true;
        return add + "open; select Lib/set; ";
    }
    std::string Companion(const char* file) const { return (m_dir / "lib" / "set" / file).string(); }

    fs::path m_dir;
    bool m_added = false;
};

TEST_F(ShellTable, TheTableSortsByAColumnBothWaysAndGoesWithTheTableMode) {
    ShellRun r = Shell(Open() + "view 1; table; table sort Name desc; table; table sort name; table; view 2; table");
    EXPECT_EQ(2, r.status);
    EXPECT_EQ("view type 1: mode 3\n"
              "Name\tType\n"
              "Jigs\tFolder\n"
              "bolt\tPart\n"
              "Clamp\tPart\n"
              "nut\tPart\n"
              "Name\tType\n"
              "nut\tPart\n"
              "Clamp\tPart\n"
              "bolt\tPart\n"
              "Jigs\tFolder\n"
              "Name\tType\n"
              "Jigs\tFolder\n"
              "bolt\tPart\n"
              "Clamp\tPart\n"
              "nut\tPart\n"
              "view type 2: mode 9\n"
              "error: line 11: the member view shows no table (use 'view 1')\n",
              r.out);
    r = Shell(Open() + "view 1; table sort Weight; table sort Name up");
    EXPECT_EQ("view type 1: mode 3\n"
              "error: line 4: no column 'Weight' to sort by\n"
              "error: line 5: usage: table | table sort TITLE [desc] | table columns\n",
              r.out);
}

TEST_F(ShellTable, InformationFollowsThePickedMemberAndAMemberWithoutNoneShowsNoDialog) {
    // Members in the view's order: Jigs, bolt, Clamp, nut.
    ShellRun r = Shell(Open() + "info 1; info; info 2; pick 3; info; pick 4; info; info 4; info 3");
    EXPECT_EQ(0, r.status) << r.out;
    EXPECT_EQ("no information\n"
              "no information\n"
              "info bolt\n" + Companion("bolt.html") + "\n"
              "info Clamp\n" + Companion("Clamp.htm") + "\n"
              "no information\n"
              "no information\n"
              "info Clamp\n" + Companion("Clamp.htm") + "\n",
              r.out);
}

}  // namespace

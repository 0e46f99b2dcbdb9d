// The host shell's member view: selecting a folder of the sample library lists
// its members with their recognised file-type ids, and paging and filters change
// what is listed.
#include "support/shell_run.hxx"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using kvtest::Shell;
using kvtest::ShellRun;

class ShellMembers : public ::testing::Test {
protected:
    // A home of its own, so the library list and the customer defaults are this test's.
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_home = std::filesystem::path(::testing::TempDir()) / (std::string("members-") + info->name());
        std::filesystem::remove_all(m_home);
        std::filesystem::create_directories(m_home);
        setenv("KVHOST_HOME", m_home.c_str(), 1);
    }
    void PageSize(int n) {
        std::ofstream(m_home / "customer_defaults.json") << "{\"KRU_MemberSelectPageSize\": " << n << "}\n";
    }
    // The first run of a home adds the library; later runs find it listed.
    std::string Open() {
        const std::string add = m_added ? "" : std::string("library add Examples ") + KVHOST_SOURCE_DIR + "/examples/library; ";
        m_added = true;
        return add + "open; select Examples/Fasteners";
    }
    static std::vector<std::string> Lines(const std::string& out) {
        std::vector<std::string> lines;
        std::istringstream in(out);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    std::filesystem::path m_home;
    bool m_added = false;
};

TEST_F(ShellMembers, ListsTheFoldersPartsWithTheirFileTypes) {
    PageSize(0);
    ShellRun r = Shell(Open() + "; members");
    ASSERT_EQ(0, r.status) << r.out;
    EXPECT_EQ(Lines(r.out), (std::vector<std::string>{
                                "page 1 of 1, 3 members",
                                "1\thex_bolt_m6x20\t0\tMemberViewContainerItem",
                                "2\thex_nut_m6\t0\tMemberViewContainerItem",
                                "3\twasher_m6\t0\tMemberViewContainerItem",
                            }))
        << r.out;
}

TEST_F(ShellMembers, SubFoldersAreListedAsFoldersFirst) {
    PageSize(0);
    ShellRun r = Shell(Open() + "; select Examples/Fixtures; members");
    ASSERT_EQ(0, r.status) << r.out;
    EXPECT_EQ(Lines(r.out), (std::vector<std::string>{
                                "page 1 of 1, 3 members",
                                "1\tClamps\t14\tMemberViewFolderItem",
                                "2\tLocators\t14\tMemberViewFolderItem",
                                "3\tbase_plate\t0\tMemberViewContainerItem",
                            }))
        << r.out;
}

TEST_F(ShellMembers, PagingAndFiltersChangeWhatIsListed) {
    PageSize(2);
    ShellRun r = Shell(Open() + "; members; page 2; members; page 3");
    EXPECT_EQ(2, r.status) << r.out;
    const std::vector<std::string> lines = Lines(r.out);
    ASSERT_GE(lines.size(), 6u) << r.out;
    EXPECT_EQ(lines[0], "page 1 of 2, 3 members");
    EXPECT_EQ(lines[1].rfind("1\thex_bolt_m6x20\t", 0), 0u) << r.out;
    EXPECT_EQ(lines[3], "page 2 of 2, 3 members");
    EXPECT_EQ(lines[4].rfind("3\twasher_m6\t", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("error: line 7: no page 3 (the view has 2)"), std::string::npos) << r.out;

    // A filter of a kind the folder does not hold lists nothing; "all" lists everything again.
    ShellRun f = Shell(Open() + "; filter 7; members; filter all; members");
    ASSERT_EQ(0, f.status) << f.out;
    EXPECT_NE(f.out.find("page 1 of 1, 0 members\npage 1 of 2, 3 members\n"), std::string::npos) << f.out;
    EXPECT_EQ(2, Shell(Open() + "; filter NoSuchFilter").status);
}

// "sort none" lists the members as the library answered them (the folder listing,
// which orders "a_b" before "aab"), also once page builds have settled them and
// replaced their items; "sort name" gives the view's order again.
TEST_F(ShellMembers, SortNoneKeepsTheLibrarysOrderAfterPageBuilds) {
    PageSize(2);
    const std::filesystem::path library = m_home / "library";
    std::filesystem::create_directories(library);
    for (const char* name : {"a_b", "aab", "b"})
        std::ofstream(library / (std::string(name) + ".prt")) << R"({"kvhostPart": 1, "units": "mm"})";
    ShellRun r = Shell("library add L " + library.string() +
                       "; open; select L; members; sort none; members; page 2; members; sort none; members; "
                       "sort name; members");
    ASSERT_EQ(0, r.status) << r.out;
    // The names listed, "|" where a page starts.
    std::vector<std::string> names;
    for (const std::string& line : Lines(r.out)) {
        std::istringstream fields(line);
        std::string index, name;
        std::getline(fields, index, '\t');
        std::getline(fields, name, '\t');
        names.push_back(line.rfind("page ", 0) == 0 ? "|" : name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"|", "aab", "a_b", "|", "a_b", "aab", "|", "b", "|", "a_b", "aab",
                                               "|", "aab", "a_b"}))
        << r.out;
}

TEST_F(ShellMembers, RepeatedSelectsShowTheSameMembers) {
    PageSize(0);
    ShellRun once = Shell(Open() + "; members");
    ShellRun again = Shell(Open() + "; select Examples/Fixtures; select Examples/Fasteners; select Examples/Fasteners; members");
    ASSERT_EQ(0, again.status) << again.out;
    EXPECT_EQ(once.out, again.out);
}

}  // namespace

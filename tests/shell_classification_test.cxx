// The host shell with the sample classification: the class tree of a library of
// category 1, the objects of a storage class, a move by Cut and Paste that the
// server keeps for the next run, and fixtures the store refuses.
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

class ShellClassification : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_home = std::filesystem::path(::testing::TempDir()) / (std::string("classification-") + info->name());
        std::filesystem::remove_all(m_home);
        std::filesystem::create_directories(m_home);
        setenv("KVHOST_HOME", m_home.c_str(), 1);
    }
    static std::vector<std::string> Lines(const std::string& out) {
        std::vector<std::string> lines;
        std::istringstream in(out);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    static std::string Fixture() { return std::string(KVHOST_SOURCE_DIR) + "/examples/classification/classes.json"; }
    std::filesystem::path m_home;
};

TEST_F(ShellClassification, AMovedObjectChangesBothCountsAndTheServerKeepsIt) {
    ShellRun r = Shell("managed on; pdm load " + Fixture() +
                       "; library add Classes TOP category=1; open; expand Classes; tree; "
                       "select \"Classes/Pumps [3]\"; members; command member 1 56360; "
                       "command \"Classes/Valves [1]\" 56362; tree");
    ASSERT_EQ(0, r.status) << r.out;
    EXPECT_EQ(Lines(r.out), (std::vector<std::string>{
                                "- Classes",
                                "  + Fasteners",
                                "  . Pumps [3]",
                                "  . Valves [1]",
                                "page 1 of 1, 3 members",
                                "1\tP-100\t-1\tMemberViewClassificationItem",
                                "2\tP-200\t-1\tMemberViewClassificationItem",
                                "3\tP-300\t-1\tMemberViewClassificationItem",
                                "ran 56360",
                                "ran 56362",
                                "- Classes",
                                "  + Fasteners",
                                "  . Pumps [2]",
                                "  . Valves [2]\tselected",
                            }))
        << r.out;
    r = Shell("managed on; open; expand Classes; tree; select \"Classes/Valves [2]\"; members");
    ASSERT_EQ(0, r.status) << r.out;
    EXPECT_EQ(Lines(r.out), (std::vector<std::string>{
                                "- Classes",
                                "  + Fasteners",
                                "  . Pumps [2]",
                                "  . Valves [2]",
                                "page 1 of 1, 2 members",
                                "1\tP-100\t-1\tMemberViewClassificationItem",
                                "2\tV-10\t-1\tMemberViewClassificationItem",
                            }))
        << r.out;
}

TEST_F(ShellClassification, WithoutManagedModeThereIsNoClassificationLibrary) {
    ShellRun r = Shell("pdm load " + Fixture() + "; library add Classes TOP category=1; open; tree");
    ASSERT_EQ(0, r.status) << r.out;
    EXPECT_EQ("", r.out);
}

TEST_F(ShellClassification, AFixtureTheStoreRefusesIsNamedWithItsMemberAndLoadsNothing) {
    const std::filesystem::path bad = m_home / "bad.json";
    std::ofstream(bad) << R"({"classes": [{"id": "N", "name": "New", "parent": "TOP"}], "objects": [{"identifier": 1, "class": "N"}]})";
    ShellRun r = Shell("managed on; pdm load " + Fixture() + "; pdm load " + bad.string() +
                       "; pdm load; managed maybe; library add Classes TOP category=1; open; expand Classes; tree");
    EXPECT_EQ(2, r.status) << r.out;
    EXPECT_EQ(Lines(r.out), (std::vector<std::string>{
                                "error: line 3: " + bad.string() + ": objects[0].identifier: not a string",
                                "error: line 4: usage: pdm load FILE",
                                "error: line 5: usage: managed on|off",
                                "- Classes",
                                "  + Fasteners",
                                "  . Pumps [3]",
                                "  . Valves [1]",
                            }))
        << r.out;
}

}  // namespace

// The host shell with the sample product-data-management library: the hierarchies
// and node kinds of a library of category 15, a node's child nodes and elements,
// an element retracted for good, and a hierarchy another user removes while the
// tree shows it.
#include "support/shell_run.hxx"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

using kvtest::Shell;
using kvtest::ShellRun;

// Each test starts from an emptied home of its own, but the runs within one test share it, so a
// later run sees what an earlier one stored. Scripts are usually built on Start(), and their
// output is split by Lines() so that it can be compared line by line.
class ShellPdmLibrary : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_home = std::filesystem::path(::testing::TempDir()) / (std::string("pdmlib-") + info->name());
        std::filesystem::remove_all(m_home);
        std::filesystem::create_directories(m_home);
        setenv("KVHOST_HOME", m_home.c_str(), 1);
    }
    // The newline that ends the output adds no empty last entry: "a\nb\n" gives two lines. Blank
    // lines in between are kept and would show up in a comparison.
    static std::vector<std::string> Lines(const std::string& out) {
        std::vector<std::string> lines;
        std::istringstream in(out);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    static std::string Start() {
        return "managed on; pdm load " + std::string(KVHOST_SOURCE_DIR) +
               "/examples/pdmlib/lib.json; library add Library LIB1 category=15; open; ";
    }
    std::filesystem::path m_home;
};

TEST_F(ShellPdmLibrary, AnElementRetractedIsGoneInTheNextRun) {
    // The answer has to be set before the command that asks the question. Member 3 is counted in
    // the listing printed just before, where it is Bolt M8; once that is gone, Bolt sketch moves
    // up from 4 to 3.
    ShellRun r = Shell(Start() + "expand Library; expand Library/Main; tree; select Library/Main/Bolts; members; "
                                 "answer DXLibraryDeleteItems yes; command member 3 56364; members");
    ASSERT_EQ(0, r.status) << r.out;
    // In the tree "-" marks an expanded node, "+" a closed one that can be expanded and "." one
    // without children.
    EXPECT_EQ(Lines(r.out), (std::vector<std::string>{
                                "- Library",
                                "  + Alternate",
                                "  - Main",
                                "    + Bolts",
                                "    + Standard",
                                "    . Washer stock",
                                "page 1 of 1, 4 members",
                                "1\tHex bolts\t14\tMemberViewDXLibraryFolderItem",
                                "2\tBolt M10\t-1\tMemberViewDXLibraryItem",
                                "3\tBolt M8\t-1\tMemberViewDXLibraryItem",
                                "4\tBolt sketch\t-1\tMemberViewDXLibraryItem",
                                "notice Confirm Delete: Are you sure to delete the library element?",
                                "ran 56364",
                                "page 1 of 1, 3 members",
                                "1\tHex bolts\t14\tMemberViewDXLibraryFolderItem",
                                "2\tBolt M10\t-1\tMemberViewDXLibraryItem",
                                "3\tBolt sketch\t-1\tMemberViewDXLibraryItem",
                            }))
        << r.out;
    // Neither 'pdm load' nor 'library add' is repeated: loading the sample again could bring the
    // element back and hide a retraction that was not kept.
    r = Shell("managed on; open; expand Library; expand Library/Main; select Library/Main/Bolts; members");
    ASSERT_EQ(0, r.status) << r.out;
    EXPECT_EQ(Lines(r.out), (std::vector<std::string>{
                                "page 1 of 1, 3 members",
                                "1\tHex bolts\t14\tMemberViewDXLibraryFolderItem",
                                "2\tBolt M10\t-1\tMemberViewDXLibraryItem",
                                "3\tBolt sketch\t-1\tMemberViewDXLibraryItem",
                            }))
        << r.out;
}

TEST_F(ShellPdmLibrary, AHierarchyRemovedAfterTheRootWasExpandedShowsNoChildren) {
    // The removal falls between the two expansions: Main is already shown as a child of the root,
    // but its own children have not been asked for yet.
    ShellRun r = Shell(Start() + "expand Library; pdm remove H-MAIN; expand Library/Main; tree; select Library/Main; "
                                 "members; pdm remove H-MAIN; pdm remove");
    EXPECT_EQ(2, r.status) << r.out;
    EXPECT_EQ(Lines(r.out), (std::vector<std::string>{
                                "- Library",
                                "  + Alternate",
                                "  . Main",
                                "page 1 of 1, 0 members",
                                "error: line 11: no library object H-MAIN on the server",
                                "error: line 12: usage: pdm remove ID",
                            }))
        << r.out;
}

TEST_F(ShellPdmLibrary, WithoutManagedModeOrWithAnUnknownLibraryThereIsNoRoot) {
    // Start() is not used because managed mode must still be off at the first tree. The navigator
    // is closed and opened again after the switch so that its roots are built anew.
    ShellRun r = Shell("pdm load " + std::string(KVHOST_SOURCE_DIR) +
                       "/examples/pdmlib/lib.json; library add Library LIB1 category=15; "
                       "library add Other NOLIB category=15; open; tree; managed on; close; open; tree");
    ASSERT_EQ(0, r.status) << r.out;
    // The one line comes from the second tree; the first prints nothing. The unknown NOLIB is left
    // out without a message, and status 0 shows that adding it was accepted.
    EXPECT_EQ(Lines(r.out), (std::vector<std::string>{"+ Library"})) << r.out;
}

}  // namespace

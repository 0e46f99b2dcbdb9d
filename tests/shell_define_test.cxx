// The host shell defining a reusable object: two features of a part copied and
// defined in a library folder become a member that drops into another part; the
// same name again is refused and the folder stays as it was.
#include "support/files.hxx"
#include "support/shell_run.hxx"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

using kvtest::Shell;

// Drives the host shell on a scratch copy of two sample library folders, since defining an object
// writes a new part file into the library. Prelude adds that library and opens the base plate, and
// its entity listing is where TagOf looks up the tags that "objects" needs. The main test
// therefore runs the shell twice: once to read the tags, then again with them in the script. The
// other test checks the error given for each kind of bad argument.
class ShellDefine : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_home = fs::path(::testing::TempDir()) / (std::string("define-") + info->name());
        fs::remove_all(m_home);
        fs::create_directories(m_home / "lib");
        setenv("KVHOST_HOME", m_home.c_str(), 1);
        // Copied rather than used in place, so the source tree keeps its files when a test defines
        // a part in Templates.
        for (const char* folder : {"Fixtures", "Templates"})
            fs::copy(fs::path(KVHOST_SOURCE_DIR) / "examples" / "library" / folder, m_home / "lib" / folder,
                     fs::copy_options::recursive);
    }
    void TearDown() override { fs::remove_all(m_home); }
    std::string Prelude() const {
        return "library add L " + (m_home / "lib").string() + "; open; part open " +
               (m_home / "lib" / "Fixtures" / "base_plate.prt").string() + "; part entities; ";
    }
    // The tag `part entities` lists for the name.
    static std::string TagOf(const std::string& listing, const std::string& name) {
        std::istringstream lines(listing);
        // Compares the end of the line with a tab plus the name, so a longer name with the same
        // ending does not match. The size check comes first because the subtraction would wrap
        // around when the line is no longer than the name.
        for (std::string line; std::getline(lines, line);)
            if (line.size() > name.size() && line.compare(line.size() - name.size() - 1, std::string::npos, "\t" + name) == 0)
                return line.substr(0, line.find('\t'));
        // An empty result means the name is not listed; the caller asserts on it before building a
        // script.
        return "";
    }
    // Serves as the shell's home too, so parts made by "part new" land in its "parts" folder,
    // beside "lib".
    fs::path m_home;
};

TEST_F(ShellDefine, CopiedFeaturesBecomeAMemberThatPlacesThemAndTheNameCannotBeTakenTwice) {
    // This run only supplies tags. The next one starts with the same Prelude and relies on the
    // shell giving the same tags again.
    const auto listing = Shell(Prelude());
    ASSERT_EQ(listing.status, 0) << listing.out;
    const std::string block = TagOf(listing.out, "BLOCK(1)"), holes = TagOf(listing.out, "PIN_HOLES(2)");
    ASSERT_FALSE(block.empty() || holes.empty()) << listing.out;
    EXPECT_NE(listing.out.find("\t70\tPLATE\n"), std::string::npos) << listing.out;

    const std::string select = "objects " + block + " " + holes + "; copy; ";
    const fs::path defined = m_home / "lib" / "Templates" / "Plate.prt";
    // The second define is command 17: four from Prelude, nine up to "part show", then "part
    // open", "objects" and "copy". It fails, yet the script goes on, so the last "members" shows
    // the folder after the refusal. "drag 2" takes Plate, the second row by name.
    auto r = Shell(Prelude() + select + "define L/Templates Plate; select L/Templates; members; " +
                   "part new other; drag 2; drop 0 0 0; part show; part open " +
                   (m_home / "lib" / "Fixtures" / "base_plate.prt").string() + "; " + select +
                   "define L/Templates Plate; select L/Templates; members");
    // Status 2 is expected, because the refused second define counts as an error.
    EXPECT_EQ(r.status, 2) << r.out;
    const std::string members = "page 1 of 1, 3 members\n"
                                "1\tCounterbored hole\t6\tMemberViewFeatureObjectItem\n"
                                "2\tPlate\t6\tMemberViewFeatureObjectItem\n"
                                "3\tSlot pocket\t6\tMemberViewFeatureObjectItem\n";
    const std::string other = (m_home / "parts" / "other.prt").string();
    EXPECT_NE(r.out.find("copied 2\nnotice Define Reusable Object: BLOCK(1)\ndefined Plate\n" + members +
                         "dragging Plate\ndropped at (0, 0, 0)\nother\t" + other +
                         "\n  feature\tBLOCK(1)\tBLOCK\n  feature\tPIN_HOLES(2)\tHOLE\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("copied 2\nnotice Define Reusable Object: BLOCK(1)\n"
                         "notice Define Reusable Object: Plate.prt exists already. Give the reusable object another "
                         "name.\n"),
              std::string::npos)
        << r.out;
    // The same three rows as after the first define must follow the error directly, which shows
    // that the refusal added and removed nothing.
    EXPECT_NE(r.out.find("error: line 17: Plate was not defined\n" + members), std::string::npos) << r.out;
    // The folder holds the one new part, and the source part keeps no copy-paste object.
    std::size_t files = 0;
    // Counts files, not members: the view lists three members, but only two files are expected,
    // Plate.prt and one that was there before.
    for (const auto& e : fs::directory_iterator(m_home / "lib" / "Templates")) files += e.is_regular_file();
    EXPECT_EQ(2u, files);
    EXPECT_NE(kvtest::ReadFile(defined).find("\"name\": \"Plate\""), std::string::npos);
    EXPECT_EQ(kvtest::ReadFile(m_home / "lib" / "Fixtures" / "base_plate.prt").find("copyPasteObjects"),
              std::string::npos);
}

TEST_F(ShellDefine, ObjectsTakesOnlyModelObjectsAndDefineNeedsAFolderAndAName) {
    // 4000000000 is below the 32-bit limit of 4294967295, so it reads as a tag and fails only
    // because no object has it, while "x" fails as a number. Likewise the first define lacks a
    // name, and the second has one but no such folder.
    auto r = Shell(Prelude() + "objects 4000000000; objects x; define L/Templates; define L/Nowhere Plate");
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_NE(r.out.find("error: line 5: no model object 4000000000 (see 'part entities')"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("error: line 6: not a tag: x"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("error: line 7: usage: define PATH NAME"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("error: line 8: no node 'L/Nowhere' in the navigator"), std::string::npos) << r.out;
}

}  // namespace

// The shell's index commands as a user runs them against the host's own search
// server: the document of a member, indexing a folder with its members, finding
// them, deleting a folder's documents, a library that is not indexed, and a batch
// the server refuses whole; and the index following New Folder, Cut and Paste,
// Delete of a folder and of a reusable object.
#include "support/files.hxx"
#include "support/shell_run.hxx"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

namespace {

// Drives the index and navigator commands in one Shell call per test and compares the whole
// output, so an extra line fails as well as a missing one. Both tests post a root document for
// Lib, then select and index the folders one by one, and use search to probe what the server holds
// after a change. KVHOST_HOME points into the scratch folder during the run and is unset at the
// end.
TEST(ShellIndex, MembersAndFoldersReachTheIndexAndLeaveIt) {
    const std::filesystem::path dir = kvtest::MakeScratchDir("shell-index");
    // A home of its own: the host starts its own server on an empty index.
    setenv("KVHOST_HOME", (dir / "home").c_str(), 1);
    // Attribute names and the string value reach the index in lower case: Count becomes
    // solrAttrInt_count with 4, Material becomes solrAttrString_material with steel. The search by
    // field below depends on that spelling.
    kvtest::WriteFile(dir / "lib/Alpha/p1.prt", R"({"kvhostPart": 1, "units": "mm", "attributes": {
        "Count": {"type": "integer", "value": 4}, "Material": {"type": "string", "value": "Steel"}}})");
    kvtest::WriteFile(dir / "lib/Beta/q1.prt", R"({"kvhostPart": 1, "units": "mm"})");
    std::filesystem::create_directories(dir / "other");
    // Only Lib gets a root document. Other has none, and index add Other answers "not indexed" in
    // place of a count.
    kvtest::WriteFile(dir / "root.xml", R"(<add><doc><field name="id">|Lib</field><field name="in">Lib</field>
        <field name="type">Folder</field><field name="sortType">0</field><field name="level">0</field></doc></add>)");
    // The second document brings the field colour. The first one, lost, is not found afterwards
    // either, so a refused batch leaves none of its documents behind.
    kvtest::WriteFile(dir / "bad.xml", R"(<add><doc><field name="id">lost|Lib</field><field name="descriptiveName">lost</field></doc>
        <doc><field name="id">x|Lib</field><field name="colour">red</field></doc></add>)");

    const std::string d = dir.string();
    const kvtest::ShellRun r = kvtest::Shell(
        "library add Lib " + d + "/lib; library add Other " + d + "/other; open; index post " + d +
        "/root.xml; select Lib/Alpha; index doc member 1; index add Lib/Alpha; search p1; "
        "search solrAttrString_material:steel; select Lib/Beta; index add Lib/Beta; index delete Lib/Alpha; "
        "search p1; search q1; index add Other; index post " + d + "/bad.xml; search lost");
    // The refused bad.xml sets the status, but the run goes on: search lost still answers.
    EXPECT_EQ(2, r.status) << r.out;
    const std::string expected =
        "posted " + d + "/root.xml\n"
        "id\tAlpha/p1.prt|Lib\n"
        "path\tAlpha\n"
        "pathWithoutSeparator\tAlpha\n"
        "attr\tcount\n"
        "solrAttrInt_count\t4\n"
        "attr\tmaterial\n"
        "solrAttrString_material\tsteel\n"
        "name\tp1 Alpha Lib\n"
        "descriptiveName\tp1\n"
        "descriptiveNameDisplay\tp1\n"
        "fileName\tp1\n"
        "unit\t\n"
        "type\tPart\n"
        "sortType\t2\n"
        "type_i\t0\n"
        "in\tLib\n"
        "level\t2\n"
        "reservedtextgeneralone\t 4 steel\n"
        "indexed 2\n"
        "hits 1\n"
        "1\tAlpha/p1.prt|Lib\tp1\tPart\tLib\n"
        "hits 1\n"
        "1\tAlpha/p1.prt|Lib\tp1\tPart\tLib\n"
        "indexed 2\n"
        "deleted 2\n"
        "hits 0\n"
        "hits 1\n"
        "1\tBeta/q1.prt|Lib\tq1\tPart\tLib\n"
        "not indexed\tOther\n"
        "error: line 16: the search server did not take " + d + "/bad.xml (see 'log')\n"
        "hits 0\n";
    EXPECT_EQ(expected, r.out);
    // Later tests in this process would otherwise inherit a home inside a folder that is about to
    // be removed.
    unsetenv("KVHOST_HOME");
    kvtest::RemoveScratchDir(dir);
}

TEST(ShellIndex, TheIndexFollowsTheNavigatorsCommands) {
    const std::filesystem::path dir = kvtest::MakeScratchDir("shell-index-commands");
    setenv("KVHOST_HOME", (dir / "home").c_str(), 1);
    kvtest::WriteFile(dir / "lib/Alpha/p1.prt", R"({"kvhostPart": 1, "units": "mm"})");
    kvtest::WriteFile(dir / "lib/Beta/q1.prt", R"({"kvhostPart": 1, "units": "mm"})");
    // A template part of one reusable object: deleting the object deletes the part.
    nlohmann::json part;
    // A missing or broken sample ends the test here, since the json parser throws on empty or
    // invalid input.
    std::ifstream(std::filesystem::path(KVHOST_SOURCE_DIR) / "examples/library/Templates/machining_features.prt") >> part;
    // Drops the first object; the one left is Slot pocket, the name under which a search finds
    // t.prt.
    part["reusableObjects"].erase(0);
    kvtest::WriteFile(dir / "lib/Tpl/t.prt", part.dump());
    kvtest::WriteFile(dir / "root.xml", R"(<add><doc><field name="id">|Lib</field><field name="in">Lib</field>
        <field name="type">Folder</field><field name="level">0</field></doc></add>)");

    const std::string d = dir.string();
    // Order matters: New Folder is listed before the parts of Alpha, so p1 is member 2 when it is
    // cut. Each answer stands before the command that asks for it. The question about the reusable
    // object is answered under FeatureObjectDeleteItem, though its notice is titled Confirm File
    // Delete.
    const kvtest::ShellRun r = kvtest::Shell(
        "library add Lib " + d + "/lib; open; index post " + d + "/root.xml; "
        "select Lib/Alpha; index add Lib/Alpha; select Lib/Beta; index add Lib/Beta; select Lib/Tpl; index add Lib/Tpl; "
        "command Lib/Alpha 56325; search New; "
        "select Lib/Alpha; command member 2 56360; command Lib/Beta 56362; search p1; "
        "answer \"Confirm Folder Delete\" yes; command Lib/Beta 56364; search q1; search p1; "
        "search Slot; select Lib/Tpl; answer FeatureObjectDeleteItem yes; command member 1 56400; search Slot");
    EXPECT_EQ(0, r.status) << r.out;
    // By the time Beta is deleted it holds p1 as well, so the searches for q1 and p1 both give 0
    // hits.
    EXPECT_EQ("posted " + d + "/root.xml\n"
              "indexed 2\nindexed 2\nindexed 2\n"
              "ran 56325\n"
              "hits 1\n1\tAlpha/New Folder|Lib\tNew Folder\tFolder\tLib\n"
              // The cut member leaves Alpha's document for Beta's.
              "ran 56360\nran 56362\n"
              "hits 1\n1\tBeta/p1.prt|Lib\tp1\tPart\tLib\n"
              "notice Confirm Folder Delete: Are you sure you want to delete the folder 'Beta' and delete all its "
              "contents?\n"
              "ran 56364\nhits 0\nhits 0\n"
              "hits 1\n1\tTpl/t.prt|Lib\tSlot pocket\tReusable Object\tLib\n"
              "notice Confirm File Delete: Are you sure you want to delete 't'?'\n"
              "ran 56400\nhits 0\n",
              r.out);
    unsetenv("KVHOST_HOME");
    kvtest::RemoveScratchDir(dir);
}

}  // namespace

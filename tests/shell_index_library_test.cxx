// A library shown from the index as a user runs it in the shell: its folders come
// from the server, a folder lists only its own members, a search fills the member
// view with the hits' items, and a hit whose path leaves the library makes none.
#include "support/files.hxx"
#include "support/shell_run.hxx"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>

namespace {

// Builds search documents as plain XML text, posts them to the host's server and compares what the
// shell prints with the expected answer. Doc joins the output of Field into one document, and each
// test wraps its documents into one add batch in docs.xml beside the part files. In the first test
// index and disk differ, so the output tells which of the two filled a view. The library must be
// added under the name Lib, because Doc writes that name into the ids.
std::string Field(const std::string& name, const std::string& value) {
    // The value goes in unescaped, so callers must pass text without ampersands or angle brackets.
    return "<field name=\"" + name + "\">" + value + "</field>";
}

std::string Doc(const std::string& id, const std::string& parent, const std::string& name, bool folder, int level) {
    // A folder is keyed by its own path, a part by the path of its folder: Alpha and Alpha/a1.prt
    // both give Alpha. The root has an empty id and parent, so it gets the id |Lib and neither
    // path nor pathWithoutSeparator.
    std::string key = folder ? id : parent;
    return "<doc>" + Field("id", id + "|Lib") + (parent.empty() ? "" : Field("path", parent)) +
           (key.empty() ? "" : Field("pathWithoutSeparator", key)) + Field("name", name + " Lib") +
           Field("descriptiveName", name) + Field("descriptiveNameDisplay", name) +
           Field("type", folder ? "Folder" : "Part") + Field("type_i", folder ? "14" : "0") +
           Field("sortType", folder ? "0" : "2") + Field("in", "Lib") + Field("level", std::to_string(level)) +
           "</doc>";
}

TEST(ShellIndexLibrary, ALibraryBuiltFromTheIndexAndSearchResultsAsMembers) {
    const std::filesystem::path dir = kvtest::MakeScratchDir("shell-index-library");
    // Must be set before Shell runs. setenv copies the text, so the temporary path may go at once.
    setenv("KVHOST_HOME", (dir / "home").c_str(), 1);
    kvtest::WriteFile(dir / "lib/Alpha/a1.prt", R"({"kvhostPart": 1, "units": "mm"})");
    kvtest::WriteFile(dir / "lib/AlphaB/b1.prt", R"({"kvhostPart": 1, "units": "mm"})");
    std::filesystem::create_directories(dir / "lib/Delta");   // on disk only
    // Alpha/../../outside/evil.prt climbs from lib/Alpha to lib, then to the scratch folder, and
    // ends at this file. As the file exists, its absence from the member view cannot be put down
    // to a missing file.
    kvtest::WriteFile(dir / "outside/evil.prt", R"({"kvhostPart": 1, "units": "mm"})");
    // Gamma is in the index only, so a tree with Gamma and without Delta shows that the folders
    // come from the server. AlphaB begins with the name Alpha: matching folders by prefix would
    // let b1 into Alpha's listing. z.prt and y.prt have documents but no files; browsing Alpha
    // leaves them out, a search lists them.
    kvtest::WriteFile(dir / "docs.xml", "<add>" + Doc("", "", "Lib", true, 0) + Doc("Alpha", "", "Alpha", true, 1) +
                                            Doc("AlphaB", "", "AlphaB", true, 1) + Doc("Gamma", "", "Gamma", true, 1) +
                                            Doc("Alpha/a1.prt", "Alpha", "a1", false, 2) +
                                            Doc("AlphaB/b1.prt", "AlphaB", "b1", false, 2) +
                                            Doc("Alpha/../../outside/evil.prt", "Alpha", "evil", false, 2) +
                                            Doc("Alpha/z.prt", "Alpha", "Zeta pair", false, 2) +
                                            Doc("Alpha/y.prt", "Alpha", "alpha pair", false, 2) + "</add>");
    const std::string d = dir.string();
    // Each search replaces the content of the member view, so the members and drag commands after
    // it act on the hits and no longer on Lib/Alpha.
    const kvtest::ShellRun r = kvtest::Shell("library add Lib " + d + "/lib; open; index post " + d +
                                             "/docs.xml; command Lib 56402; expand Lib; tree; select Lib/Alpha; "
                                             "members; search a1; members; drag 1; search pair; members; search evil; members; log");
    EXPECT_EQ(0, r.status) << r.out;
    // The member view keeps the order of the hits: Zeta pair stays before alpha pair, which a sort
    // by name would swap. The evil hit is still counted and printed by the search, and only then
    // yields 0 members.
    const std::string expected = "posted " + d + "/docs.xml\n"
                                 "ran 56402\n"
                                 "- Lib\tselected\n"
                                 "  . Alpha\n"
                                 "  . AlphaB\n"
                                 "  . Gamma\n"
                                 "page 1 of 1, 1 member\n"
                                 "1\ta1\t0\tMemberViewContainerItem\n"
                                 "hits 1\n"
                                 "1\tAlpha/a1.prt|Lib\ta1\tPart\tLib\n"
                                 "page 1 of 1, 1 member\n"
                                 "1\ta1\t0\tMemberViewContainerItem\n"
                                 "dragging a1\n"
                                 "hits 2\n"
                                 "1\tAlpha/z.prt|Lib\tZeta pair\tPart\tLib\n"
                                 "2\tAlpha/y.prt|Lib\talpha pair\tPart\tLib\n"
                                 "page 1 of 1, 2 members\n"
                                 "1\tZeta pair\t0\tMemberViewContainerItem\n"
                                 "2\talpha pair\t0\tMemberViewContainerItem\n"
                                 "hits 1\n"
                                 "1\tAlpha/../../outside/evil.prt|Lib\tevil\tPart\tLib\n"
                                 "page 1 of 1, 0 members\n";
    // Only the start is compared, because the log command prints further text after it. The check
    // is fatal since the search below begins at expected.size(), which is the start of the log
    // only if this part matched.
    ASSERT_EQ(expected, r.out.substr(0, expected.size())) << r.out;
    EXPECT_NE(std::string::npos,
              r.out.find("Reuse Library: index hit \"Alpha/../../outside/evil.prt|Lib\" lies outside library \"Lib\"; "
                         "skipped\n",
                         expected.size()))
        << r.out;
    kvtest::RemoveScratchDir(dir);
}

// A folder browsed from the index shows its members' attributes as table columns; a
// number column sorts by value both ways, texts after the numbers.
TEST(ShellIndexLibrary, AnAttributeColumnOfIndexedMembersSortsNumbersByValue) {
    const std::filesystem::path dir = kvtest::MakeScratchDir("shell-index-table");
    setenv("KVHOST_HOME", (dir / "home").c_str(), 1);
    std::string docs = "<add>" + Doc("", "", "Lib", true, 0) + Doc("Alpha", "", "Alpha", true, 1);
    // In posting order, which is also name order, the counts read 10, n/a, 9, 100, so unsorted
    // rows cannot pass. An integer field and a string field carry the same attribute and have to
    // meet in one column.
    const std::pair<const char*, std::string> parts[] = {{"bolt", Field("solrAttrInt_Count", "10")},
                                                         {"cap", Field("solrAttrString_Count", "n/a")},
                                                         {"nut", Field("solrAttrInt_Count", "9")},
                                                         {"pin", Field("solrAttrInt_Count", "100")}};
    for (const auto& [name, count] : parts) {
        const std::string id = std::string("Alpha/") + name + ".prt";
        kvtest::WriteFile(dir / "lib" / id, R"({"kvhostPart": 1, "units": "mm"})");
        std::string doc = Doc(id, "Alpha", name, false, 2);
        // The count has to stand inside the document, so it goes in before the closing tag, 6
        // characters from the end. insert returns the changed doc, which is then appended.
        docs += doc.insert(doc.size() - std::string("</doc>").size(), count);
    }
    kvtest::WriteFile(dir / "docs.xml", docs + "</add>");
    const std::string d = dir.string();
    // The first sort names the column in lower case, the second as the heading spells it; both
    // must find it.
    const kvtest::ShellRun r = kvtest::Shell("library add Lib " + d + "/lib; open; index post " + d +
                                             "/docs.xml; command Lib 56402; expand Lib; select Lib/Alpha; view 1; "
                                             "table sort \"count (a)\"; table; table sort \"Count (a)\" desc; table");
    EXPECT_EQ(0, r.status) << r.out;
    // Compared as text, 10 and 100 would come before 9. The descending table is the exact reverse
    // of the ascending one, so n/a moves from last to first.
    EXPECT_EQ("posted " + d + "/docs.xml\n"
              "ran 56402\n"
              "view type 1: mode 3\n"
              "Name\tType\tCount (a)\n"
              "nut\tPart\t9\n"
              "bolt\tPart\t10\n"
              "pin\tPart\t100\n"
              "cap\tPart\tn/a\n"
              "Name\tType\tCount (a)\n"
              "cap\tPart\tn/a\n"
              "pin\tPart\t100\n"
              "bolt\tPart\t10\n"
              "nut\tPart\t9\n",
              r.out);
    kvtest::RemoveScratchDir(dir);
}

}  // namespace

// Saved and recent searches as a user keeps them in the shell across runs: a search
// is remembered, a recent one saved under a label, a member saved by its stored
// hit, both listed by a new run, and a favourites file that cannot be read is left
// exactly as it was.
#include "support/files.hxx"
#include "support/shell_run.hxx"

#include <kvhost/core/settings.hxx>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

std::string Field(const std::string& name, const std::string& value) {
    return "<field name=\"" + name + "\">" + value + "</field>";
}

std::string Doc(const std::string& id, const std::string& parent, const std::string& name, bool folder, int level) {
    const std::string key = folder ? id : parent;
    return "<doc>" + Field("id", id + "|Lib") + (parent.empty() ? "" : Field("path", parent)) +
           (key.empty() ? "" : Field("pathWithoutSeparator", key)) + Field("name", name + " Lib") +
           Field("descriptiveName", name) + Field("descriptiveNameDisplay", name) +
           Field("type", folder ? "Folder" : "Part") + Field("type_i", folder ? "14" : "0") +
           Field("sortType", folder ? "0" : "2") + Field("in", "Lib") + Field("level", std::to_string(level)) +
           "</doc>";
}

TEST(ShellSavedSearch, SearchesAndMembersAreKeptAcrossRunsAndABadFileIsLeftAlone) {
    const std::filesystem::path home = kvhost::settings::HomeDir();
    std::filesystem::remove(home / "search.json");   // the host's own search server
    std::filesystem::remove(home / "FavoriteSearch.krx");
    const std::filesystem::path dir = kvtest::MakeScratchDir("shell-saved-search");
    const std::string part = R"({"kvhostPart": 1, "units": "mm"})";
    kvtest::WriteFile(dir / "lib/Alpha/a1.prt", part);
    kvtest::WriteFile(dir / "lib/Alpha/bolt.prt", part);
    kvtest::WriteFile(dir / "docs.xml", "<add>" + Doc("", "", "Lib", true, 0) + Doc("Alpha", "", "Alpha", true, 1) +
                                            Doc("Alpha/a1.prt", "Alpha", "a1", false, 2) +
                                            Doc("Alpha/bolt.prt", "Alpha", "bolt", false, 2) + "</add>");
    const std::string d = dir.string();
    const std::string again = "open; index post " + d + "/docs.xml; ";   // the libraries stay in the settings
    const std::string setup = "library add Lib " + d + "/lib; library favorites; " + again;

    kvtest::ShellRun r = kvtest::Shell(setup + "search bolt; recent; select \"Favorites/Recent Search\"; members; "
                                       "answer ZEV::ToolingUI::DefineSavedSearch \"My bolts\"; command member 1 56419; "
                                       "select Lib/Alpha; command member 1 56424; saved; "
                                       "menu member 2; command member 2 UI_ADD_TO_LOCATION_1; saved; buttons");
    ASSERT_EQ(0, r.status) << r.out;
    EXPECT_NE(std::string::npos, r.out.find("0\tbolt\t")) << r.out;
    EXPECT_NE(std::string::npos, r.out.find("1\tbolt\t14\tMemberViewSearchFolderItem\n")) << r.out;
    EXPECT_NE(std::string::npos, r.out.find("0\ta1\titem\tAlpha/a1.prt|Lib\t\n1\tMy bolts\tcriteria\t")) << r.out;
    // The member view's own menu holds the favourites cascade with the ribbon; its
    // "Ribbon" entry saves the member and makes its button.
    EXPECT_NE(std::string::npos,
              r.out.find("56438\tFavorites\n  56424\tAdd to Saved Search\n  -\n  UI_ADD_TO_LOCATION_1\tRibbon\n"))
        << r.out;
    EXPECT_EQ(std::string::npos, r.out.find("\n56424\tAdd to Saved Search\n")) << r.out;
    EXPECT_NE(std::string::npos, r.out.find("ran UI_ADD_TO_LOCATION_1\n")) << r.out;
    const std::string saved = "0\tbolt\titem\tAlpha/bolt.prt|Lib\tUI_REUSE_SEARCH_BUTTON_0\n"
                              "1\ta1\titem\tAlpha/a1.prt|Lib\t\n2\tMy bolts\tcriteria\t";
    EXPECT_NE(std::string::npos, r.out.find(saved)) << r.out;
    EXPECT_NE(std::string::npos, r.out.find("UI_REUSE_SEARCH_BUTTON_0\ton\n")) << r.out;

    // A new run reads them back, makes the button again and shows them under the library.
    r = kvtest::Shell(again + "saved; recent; buttons; button UI_REUSE_SEARCH_BUTTON_0; members; "
                              "select \"Favorites/Saved Search\"; members; menu member 1; menu member 3; "
                              "select Lib; menu member 1");
    ASSERT_EQ(0, r.status) << r.out;
    EXPECT_NE(std::string::npos, r.out.find(saved)) << r.out;
    EXPECT_NE(std::string::npos, r.out.find("UI_REUSE_SEARCH_BUTTON_0\ton\npressed UI_REUSE_SEARCH_BUTTON_0\n"
                                            "page 1 of 1, 1 member\n1\tbolt\t0\tMemberViewContainerItem\n"))
        << r.out;
    EXPECT_NE(std::string::npos, r.out.find("page 1 of 1, 3 members\n")) << r.out;
    EXPECT_NE(std::string::npos, r.out.find("1\tbolt\t0\tMemberViewContainerItem\n2\ta1\t0\tMemberViewContainerItem\n"
                                            "3\tMy bolts\t14\tMemberViewSearchFolderItem\n"))
        << r.out;
    // A saved member or search only gets the ribbon at the end of its menu; a folder
    // member gets the cascade.
    EXPECT_NE(std::string::npos, r.out.find("56425\tDelete\n-\nUI_ADD_TO_LOCATION_1\tRibbon\n56422\tSearch\n")) << r.out;
    EXPECT_NE(std::string::npos, r.out.find("56331\tOpen\n56438\tFavorites\n  56424\tAdd to Saved Search\n  -\n"
                                            "  UI_ADD_TO_LOCATION_1\tRibbon\n"))
        << r.out;

    // Buttons made at start run their saved searches in list order: the members, then
    // the criteria search (the other two hand-edited to share the button), whose hits
    // stay shown.
    std::string file = kvtest::ReadFile(home / "FavoriteSearch.krx");
    for (const std::string label : {"Label=\"a1\"", "Label=\"My bolts\""}) {
        const std::size_t at = file.find(label);
        ASSERT_NE(std::string::npos, at) << file;
        file.insert(at + label.size(), " ButtonName=\"UI_REUSE_SEARCH_BUTTON_0\"");
    }
    kvtest::WriteFile(home / "FavoriteSearch.krx", file);
    r = kvtest::Shell(again + "buttons; button UI_REUSE_SEARCH_BUTTON_0; members; recent");
    ASSERT_EQ(0, r.status) << r.out;
    EXPECT_NE(std::string::npos, r.out.find("UI_REUSE_SEARCH_BUTTON_0\ton\npressed UI_REUSE_SEARCH_BUTTON_0\n"
                                            "page 1 of 1, 1 member\n1\tbolt\t0\tMemberViewContainerItem\n"))
        << r.out;

    // A search run again moves to the top of the shown folder, once.
    // The node menu of a recent search is shown as a popup with the favourites cascade;
    // its entry saves the search, Clear empties the folder.
    r = kvtest::Shell(again + "expand \"Favorites/Recent Search\"; search a1; search bolt; tree; "
                              "menu \"Favorites/Recent Search/bolt\"; answer ZEV::ToolingUI::DefineSavedSearch \"From node\"; "
                              "command \"Favorites/Recent Search/bolt\" 56419; saved; "
                              "command \"Favorites/Recent Search\" 56423; tree");
    ASSERT_EQ(0, r.status) << r.out;
    EXPECT_NE(std::string::npos, r.out.find("  - Recent Search\n    . bolt\n    . a1\n  + Saved Search\n")) << r.out;
    EXPECT_NE(std::string::npos, r.out.find("56327\tRefresh\n56364\tDelete\n-\n56438\tFavorites\n"
                                            "  56419\tAdd to Saved Search\n  -\n  UI_ADD_TO_LOCATION_1\tRibbon\n"))
        << r.out;
    // The cascade's entry saves the recent search as the member view's does.
    EXPECT_NE(std::string::npos, r.out.find("ran 56419\n0\tFrom node\tcriteria\t")) << r.out;
    EXPECT_NE(std::string::npos, r.out.find("ran 56423\n")) << r.out;
    EXPECT_EQ(std::string::npos, kvtest::ReadFile(home / "FavoriteSearch.krx").find("RecentSearch"));

    // A file that cannot be read stays byte for byte as it was, and the log says why.
    const std::string broken = "<Favorites><SavedSearch Label=\"x\">q</Sav";
    kvtest::WriteFile(home / "FavoriteSearch.krx", broken);
    r = kvtest::Shell(again + "select Lib/Alpha; command member 2 56424; saved; log");
    ASSERT_EQ(0, r.status) << r.out;
    EXPECT_EQ(broken, kvtest::ReadFile(home / "FavoriteSearch.krx"));
    EXPECT_NE(std::string::npos, r.out.find("FavoriteSearch.krx cannot be read")) << r.out;
    EXPECT_NE(std::string::npos, r.out.find("not written: it could not be read at start")) << r.out;
    std::filesystem::remove(home / "FavoriteSearch.krx");
    std::filesystem::remove(home / "search.json");
    kvtest::RemoveScratchDir(dir);
}

}  // namespace

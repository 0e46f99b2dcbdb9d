// The cloud library as a user meets it in the host shell: a served catalogue, a
// "Cloud Library" root entry, its projects and folders mirrored on disk, a page's
// previews downloaded into the mirror, a member placed, the work part uploaded,
// menus by toggle and kind, members shared, and names that would leave the mirror.
#include "support/catalog.hxx"
#include "support/files.hxx"
#include "support/shell_run.hxx"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

using kvtest::Shell;

class ShellCloud : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_root = fs::path(::testing::TempDir()) / (std::string("cloud-") + info->name());
        fs::remove_all(m_root);
        m_home = m_root / "home";
        fs::create_directories(m_home);
        setenv("KVHOST_HOME", m_home.c_str(), 1);
        kvtest::WriteFile(m_home / "search.json", "{\"server\": \"off\"}\n");
        const fs::path cloud = m_root / "cloud";
        kvtest::WriteFile(cloud / "catalogue.json", R"({"projects": [{"id": "lib-1", "name": "Fixtures",
            "members": ["ann", "bo"],
            "folders": [{"urn": "urn:f:bolts", "name": "Bolts", "objects": [
                {"urn": "urn:o:m6", "name": "Bolt M6", "reuseType": "Part",
                 "datasets": {"Part": "parts/m6.prt", "Preview": "img/m6.png"}},
                {"urn": "urn:o:m8", "name": "Bolt M8", "reuseType": "Part",
                 "datasets": {"Part": "parts/m8.prt", "Preview": {"file": "img/m8.png", "name": "../m8.png"}}}]},
              {"urn": "urn:f:esc", "name": "../../escape"},
              {"urn": "urn:f:abs", "name": "/tmp"}]}]})");
        const std::string part = R"({"kvhostPart": 1, "units": "mm", "bodies": [{"name": "B", "box": [0, 0, 0, 1, 1, 1]}]})";
        kvtest::WriteFile(cloud / "parts/m6.prt", part);
        kvtest::WriteFile(cloud / "parts/m8.prt", part);
        kvtest::WriteFile(cloud / "img/m6.png", "png 6");
        kvtest::WriteFile(cloud / "img/m8.png", "png 8");
        m_cloud = cloud.string();
        m_mirror = m_root / "mirror";
    }
    void TearDown() override { kvtest::RemoveScratchDir(m_root); }

    std::string Start(bool multiple = true) const {
        return std::string("toggle ReuseLibrary_CloudDravolithLibrary on; toggle ReuseLibrary_EnableMultipleLibrary ") +
               (multiple ? "on" : "off") + "; cloud use " + m_cloud + "; ";
    }
    std::string Add() const { return "library add Cloud " + m_mirror.string() + " category=cloud; "; }
    static std::string Browse() { return "open; expand Cloud; expand Cloud/Fixtures; select Cloud/Fixtures/Bolts; "; }

    fs::path m_root, m_home, m_mirror;
    std::string m_cloud;
};

TEST_F(ShellCloud, ProjectsFoldersAndObjectsAreListedAndThePreviewsLieInTheMirror) {
    const auto r = Shell(Start() + Add() + Browse() + "tree; members");
    EXPECT_EQ(0, r.status) << r.out;
    // Folders named "../../escape" and "/tmp" are refused: not listed, nothing made for them.
    EXPECT_EQ("- Cloud\n"
              "  - Fixtures\n"
              "    . Bolts\tselected\n"
              "page 1 of 1, 2 members\n"
              "1\tBolt M6\t-1\tMemberViewCloudLibraryItem\n"
              "2\tBolt M8\t-1\tMemberViewCloudLibraryItem\n",
              r.out);
    EXPECT_EQ(kvtest::ReadFile(m_mirror / "Fixtures/Bolts/m6.png"), "png 6");
    // A preview name that would leave the folder is the file's own name at the service.
    EXPECT_FALSE(fs::exists(m_mirror / "Fixtures/m8.png"));
    EXPECT_EQ(kvtest::ReadFile(m_mirror / "Fixtures/Bolts/m8.png"), "png 8");
    EXPECT_FALSE(fs::exists(m_root / "escape"));
    EXPECT_FALSE(fs::exists(m_mirror / "escape"));
    std::size_t entries = 0;
    for (const auto& e : fs::recursive_directory_iterator(m_mirror)) entries += e.is_regular_file();
    EXPECT_EQ(entries, 2u);
}

// In managed mode a member of part type -1 that cannot be made again from its file
// is dropped as an untyped container; cloud objects are not such containers.
TEST_F(ShellCloud, InManagedModeTheCloudObjectsStayListed) {
    const auto r = Shell("managed on; " + Start() + Add() + Browse() + "members; page 1; members");
    EXPECT_EQ(0, r.status) << r.out;
    const std::string listing =
        "page 1 of 1, 2 members\n"
        "1\tBolt M6\t-1\tMemberViewCloudLibraryItem\n"
        "2\tBolt M8\t-1\tMemberViewCloudLibraryItem\n";
    EXPECT_NE(r.out.find(listing), std::string::npos) << r.out;
    EXPECT_EQ(r.out.rfind(listing), r.out.size() - listing.size()) << r.out;
}

TEST_F(ShellCloud, AMemberIsFetchedWhenPickedAndPlacedAtTheDropPoint) {
    const auto r = Shell(Start() + Add() + Browse() + "part new asm; pick 1; drag 1; drop 5 6 7; part show");
    EXPECT_EQ(0, r.status) << r.out;
    EXPECT_NE(r.out.find("  m6\t(5, 6, 7)\n"), std::string::npos) << r.out;
    EXPECT_TRUE(fs::exists(m_mirror / "Fixtures/Bolts/m6.prt"));
}

TEST_F(ShellCloud, TheUploadedWorkPartIsListedInTheNextRun) {
    auto r = Shell(Start() + Add() + Browse() + "part new asm; command Cloud/Fixtures/Bolts 9002");
    EXPECT_EQ(0, r.status) << r.out;
    r = Shell(Start() + Browse() + "members");
    EXPECT_EQ(0, r.status) << r.out;
    EXPECT_EQ("page 1 of 1, 3 members\n"
              "1\tasm\t-1\tMemberViewCloudLibraryItem\n"
              "2\tBolt M6\t-1\tMemberViewCloudLibraryItem\n"
              "3\tBolt M8\t-1\tMemberViewCloudLibraryItem\n",
              r.out);
}

TEST_F(ShellCloud, MenusFollowTheToggleAndTheKindOfNode) {
    struct Case {
        const char* name;
        bool multiple;
        std::string node;
        std::string menu;
    };
    const Case cases[] = {
        {"root", true, "Cloud", "56327\tRefresh\n56328\tOpen Source Folder\n56329\tSearch Nodes Below Here...\n"
                                "56323\tRemove Library\n56325\tNew Library\n1\tLink here\n"},
        {"project", true, "Cloud/Fixtures", "56327\tRefresh\n-\n56325\tNew Folder\n9002\tUpload\n-\n9003\tShare With\n"},
        {"plain folder", true, "Cloud/Fixtures/Bolts", "56327\tRefresh\n-\n56325\tNew Folder\n9002\tUpload\n-\n"},
        {"toggle off", false, "Cloud/Fixtures", "56327\tRefresh\n-\n-\n"},
    };
    ASSERT_EQ(0, Shell(Add()).status);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = Shell(Start(c.multiple) + Browse() + "menu " + c.node);
        EXPECT_EQ(0, r.status) << r.out;
        EXPECT_EQ(c.menu, r.out);
    }
    // Without the cloud toggle there is no cloud library at all.
    const auto r = Shell("cloud use " + m_cloud + "; open; tree");
    EXPECT_EQ("", r.out);
}

TEST_F(ShellCloud, ShareWithAddsAndRemovesMembersAsEdited) {
    auto r = Shell(Start() + Add() + Browse() +
                   "answer ZEV::ToolingUI::UICompProjectMembers \"ANN,cy\"; command Cloud/Fixtures 9003");
    EXPECT_EQ(0, r.status) << r.out;
    const std::string catalogue = kvtest::ReadFile(m_root / "cloud/catalogue.json");
    // "ann" stays (case ignored), "cy" joins, "bo" leaves.
    EXPECT_NE(catalogue.find("\"members\": [\n        \"ann\",\n        \"cy\"\n      ]"), std::string::npos) << catalogue;
}

TEST_F(ShellCloud, AMissingOrMalformedCatalogueIsRefusedAndTheServiceKeepsWhatItServed) {
    kvtest::WriteFile(m_root / "bad/catalogue.json", "{\"projects\": 3}");
    const auto r = Shell(Start() + "cloud use " + (m_root / "nothing").string() + "; cloud use " +
                         (m_root / "bad").string() + "; " + Add() + Browse() + "members");
    EXPECT_NE(r.out.find("error: line 4: no cloud catalogue"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("error: line 5: malformed cloud catalogue"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("page 1 of 1, 2 members"), std::string::npos) << r.out;
}

TEST_F(ShellCloud, LinkHereShowsTheCatalogRootOnceMoreBelowTheCloudRoot) {
    kvtest::WriteFile(m_home / "customer_defaults.json", "{\"KRU_DISPLAY_CADENAS_LIB\": true}\n");
    const std::string catalog = kvtest::WriteCatalog(m_root / "catalog").string();
    const std::string add = "catalog use " + catalog + "; library add \"CADENAS Library\" " +
                            (m_root / "catalog/lib").string() + " category=18; library add \"Dravolith Library(Cloud)\" " +
                            m_mirror.string() + " category=cloud address=lib-1; ";
    auto r = Shell(Start() + add + "open; command \"Dravolith Library(Cloud)\" 1; tree");
    EXPECT_EQ(0, r.status) << r.out;
    EXPECT_EQ("ran 1\n+ Dravolith Library(Cloud)\tselected\n  + CADENAS Library\n+ CADENAS Library\n", r.out);
    // Without the catalog's root nothing is linked.
    kvtest::WriteFile(m_home / "customer_defaults.json", "{\"KRU_DISPLAY_CADENAS_LIB\": false}\n");
    r = Shell(Start() + "open; command \"Dravolith Library(Cloud)\" 1; tree");
    EXPECT_EQ(0, r.status) << r.out;
    EXPECT_EQ(r.out.find("  + CADENAS Library"), std::string::npos) << r.out;
}

}  // namespace

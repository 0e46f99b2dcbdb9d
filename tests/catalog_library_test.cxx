// The outside parts catalog: its root among the library entries, vendors and
// catalog folders level by level, the listing states, the node and member menus and
// commands, the vendor download, the progress dialog with Stop, and the host
// catalog client over its fixture.
#include "libraries/managed/ToolingUI_CadenasAbort.hxx"
#include "libraries/managed/ToolingUI_KRUNAVCadenasNode.hxx"
#include "libraries/managed/ToolingUI_KRUNAVCadenasRootNode.hxx"
#include "libraries/managed/ToolingUI_KRUNAVCadenasRules.hxx"
#include "libraries/managed/ToolingUI_MemberViewCadenasItem.hxx"
#include "libraries/managed/ToolingUI_MemberViewFolderCadenasItem.hxx"
#include "memberview/ToolingUI_MemberViewApp.hxx"
#include "memberview/krunav_dragdrop.hxx"
#include "memberview/pal_kru.hxx"
#include "navigator/ToolingUI_KRUNAVNav.hxx"
#include "navigator/ToolingUI_KRUNAVNavRules.hxx"
#include "navigator/krunav_design_utils.hxx"
#include "navigator/krunav_rules.hxx"
#include "navigator/krunav_startup.hxx"
#include "navigator/krunav_types.hxx"
#include "support/catalog.hxx"
#include "support/files.hxx"
#include "support/member_view.hxx"
#include "support/reset.hxx"
#include "support/tree.hxx"

#include <kvhost/core/callback.hxx>
#include <kvhost/core/om.hxx>
#include <kvhost/core/session.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/core/user.hxx>
#include <kvhost/model/assembly.hxx>
#include <kvhost/model/partops.hxx>
#include <kvhost/reuse/cadenas.hxx>
#include <kvhost/reuse/rootentries.hxx>
#include <kvhost/search/client.hxx>
#include <kvhost/ui/abort.hxx>
#include <kvhost/ui/dynpop.hxx>
#include <kvhost/ui/launch.hxx>
#include <kvhost/ui/menu.hxx>
#include <kvhost/ui/treelist.hxx>
#include <kvhost/ui/uicomp.hxx>
#include <kvhost/ui/working.hxx>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace ZEV::ToolingUI;
using ZEV::OM::Object;
using ZEV::Tooling::CadenasManager;

// Serves as the name of the root entry and, because the tree shows that name, as the first segment
// of paths such as CADENAS Library/ACME/Screws.
constexpr const char* kLibrary = "CADENAS Library";

// Joins title and text of what the host showed since the transcript was last cleared, in order.
// Comparing the whole list therefore also proves that no further message appeared.
std::vector<std::string> Notices() {
    std::vector<std::string> out;
    for (const auto& shown : kvhost::user::Transcript()) out.push_back(shown.title + ": " + shown.text);
    return out;
}

// Reads the item's own children, not tree rows, so parts and documents are included as well as
// folders. The cast relies on the children being member view items.
std::vector<std::string> Names(MemberViewItem* item) {
    std::vector<std::string> out;
    for (Object* child : item->GetChildrenRange())
        out.push_back(static_cast<MemberViewItem*>(child)->GetDescriptiveName().str());
    return out;
}

// Rows of a menu as "id" for those offered, "id off" greyed; unavailable rows left out.
std::vector<std::string> Offered(const TL_menu_entry_s* rows) {
    // The walk ends at the end row or at TL_MENU_MAX_ROWS, whichever comes first, and a null table
    // gives an empty list. A greyed row 56431 comes out as "56431 off", so a plain search for
    // "56431" does not match it.
    std::vector<std::string> out;
    for (int i = 0; rows && i < TL_MENU_MAX_ROWS && rows[i].kind != TL_MENU_END; ++i) {
        if (rows[i].kind == TL_MENU_SEPARATOR || (rows[i].state & TL_MENU_STATE_UNAVAILABLE)) continue;
        out.push_back(std::to_string(rows[i].id) + ((rows[i].state & TL_MENU_STATE_16) ? " off" : ""));
    }
    return out;
}

// Gives each test a scratch directory with a fixture catalog and, through Open, a navigator that
// shows it. The library directory is named in SetUp but not created there; listing the root tries
// to make it, as the test that puts a file in its place shows.
class CatalogTest : public ::testing::Test {
protected:
    // Clean runs before the navigator is registered, and a test that calls Clean again has to
    // register again too. Registering opens nothing; a test opens the navigator itself after it
    // has prepared settings and root entries.
    void SetUp() override {
        ZEV::OM::RegisterSchemas();
        Clean();
        m_dir = kvtest::MakeScratchDir("catalog");
        m_lib = (m_dir / "lib").string();
        KRUNAV_register_navigator();
    }
    // The navigator is closed while the host state it was built on is still there, then the host
    // is reset, and the files go last.
    void TearDown() override {
        KRUNAV_close();
        Clean();
        kvtest::RemoveScratchDir(m_dir);
    }
    // Besides the host state the settings file has to go, because the root entries added by the
    // tests are stored in it. Entries left by an earlier test would add root rows and shift the
    // order index. The error_code overload keeps a failing removal from throwing.
    static void Clean() {
        kvtest::ResetHostAndSystem();
        std::error_code ec;
        fs::remove(kvhost::rootentries::SettingsFile(), ec);
    }
    // The catalog root entry shown in a new navigator.
    void Open(const std::string& extra = "") {
        // Catalog, display setting and root entry are all in place before KRUNAV_open, which
        // builds the tree from them. The extra text goes into the fixture's JSON. 18 is the
        // category under which the entries are found again by GetRootNodeEntryByCategory. A
        // failing ASSERT ends this helper, not the test that called it.
        kvtest::UseCatalog(m_dir, extra);
        kvhost::settings::SetDefaultLogical("KRU_DISPLAY_CADENAS_LIB", true);
        ASSERT_TRUE(kvhost::rootentries::AddFolderLibrary(kLibrary, m_lib, "", 18));
        ASSERT_NE(nullptr, KRUNAV_open());
    }
    static TL_tree_list* Tree() { return KRUNAV__get_current_navigator()->AskTree(); }
    // Looks the row up by its labels at the time of the call. Rows, nodes and items are replaced
    // when a part of the tree is refreshed, so tests ask again after a command instead of keeping
    // the old pointer.
    static TL_item_s* At(const std::string& path) { return kvtest::TreeItemAt(Tree(), path); }
    static KRUNAVNode* NodeAt(const std::string& path) {
        return static_cast<KRUNAVNode*>(TL_ask_node_of_item(Tree(), At(path)));
    }
    // The cast is unchecked: the path must name a catalog folder, a vendor or the catalog root.
    // Parts and documents have no tree row and are reached through Part.
    static MemberViewFolderCadenasItem* FolderAt(const std::string& path) {
        return static_cast<MemberViewFolderCadenasItem*>(NodeAt(path)->AskObject());
    }
    // These rules belong to the navigator and must not be deleted by a test, unlike the objects
    // some tests get from KRUNAVCadenasRulesFactory and delete themselves.
    static KRUNAVCadenasRules* Rules() {
        return static_cast<KRUNAVCadenasRules*>(
            KRUNAV__get_current_navigator()->AskRules()->AskRulesByType(KRUNAV_ROOT_NODE_CADENAS));
    }
    // The folder's members as the member view lists them after a click on it.
    void Select(const std::string& path) { ASSERT_TRUE(kvhost::treelist::UserSelect(Tree(), At(path))); }
    static MemberViewApp* View() { return KRUNAV_get_member_view_app(KRUNAV__get_current_navigator()); }
    // Searches the members shown at the moment, so the folder has to be selected first. A shown
    // member that is not a catalog part or document gives null instead of a wrong cast.
    static MemberViewCadenasItem* Part(const std::string& name) {
        auto* item = kvtest::ShownMember(name);
        return ZEV::OM::IsSubClass<MemberViewCadenasItem>(item) ? static_cast<MemberViewCadenasItem*>(item) : nullptr;
    }
    std::vector<std::string> TopLabels() {
        std::vector<std::string> out;
        for (TL_item_s* i = TL_ask_first_root_item(Tree()); i; i = TL_ask_next_sibling(Tree(), i))
            out.push_back(TL_ask_cell_text(Tree(), TL_cell_t{i, 0}));
        return out;
    }
    // Some tests call this for its effect and drop the result, so that the level is listed before
    // they look at its items.
    std::vector<std::string> ChildLabels(const std::string& path) {
        std::vector<std::string> out;
        for (TL_item_s* i = TL_ask_first_child(Tree(), At(path), true); i; i = TL_ask_next_sibling(Tree(), i))
            out.push_back(TL_ask_cell_text(Tree(), TL_cell_t{i, 0}));
        return out;
    }

    // The library directory lies directly below this one, while cat.json, docs and img are beside
    // it. The tests on staying inside the library directory depend on that layout: one step up
    // from it lands here.
    fs::path m_dir;
    std::string m_lib;
};

// ---- the root ----------------------------------------------------------------------------

TEST_F(CatalogTest, TheRootShowsOnlyWithTheSettingAndCountsEveryCatalogEntryForItsPlace) {
    kvtest::UseCatalog(m_dir);
    // The three entries get the places 0, 1 and 2. Only the last one carries the catalog library's
    // name, in other letter case, and only that one becomes a root.
    ASSERT_TRUE(kvhost::rootentries::AddFolderLibrary("Other catalog", m_lib, "", 18));
    ASSERT_TRUE(kvhost::rootentries::AddFolderLibrary("Hidden", m_lib, "", 18));
    ASSERT_TRUE(kvhost::rootentries::AddFolderLibrary("cadenas library", m_lib, "", 18));
    {
        // The setting is off by default.
        ASSERT_NE(nullptr, KRUNAV_open());
        EXPECT_TRUE(TopLabels().empty());
        KRUNAV_close();
    }
    // Hide the second entry: it still counts for the order index.
    {
        ZEV::Tooling::ReuseLibraryRootNodeEntryCollection collection;
        // The entry is hidden by way of the file: read the collection, change the second entry of
        // category 18, write it back. The navigator is closed at this point, so the one opened
        // next reads the changed file.
        collection.SetXmlFileName(ZEV::UString(kvhost::rootentries::SettingsFile()));
        ASSERT_TRUE(collection.ReadLibraryData(true));
        collection.GetRootNodeEntryByCategory(18, false).at(1)->SetHide(true);
        ASSERT_TRUE(collection.ExportXmlFile(collection.GetXmlFileName()));
    }
    kvhost::settings::SetDefaultLogical("KRU_DISPLAY_CADENAS_LIB", true);
    ASSERT_NE(nullptr, KRUNAV_open());
    EXPECT_EQ(std::vector<std::string>{"cadenas library"}, TopLabels());
    auto* root = static_cast<KRUNAVRootNode*>(TL_ask_node_of_item(Tree(), TL_ask_first_root_item(Tree())));
    ASSERT_TRUE(ZEV::OM::IsOfClass<KRUNAVCadenasRootNode>(root));
    // Both entries in front count, the foreign one and the hidden one, which gives order index 2.
    // The item's sub id is one higher, 3.
    EXPECT_EQ(2, root->GetRootNodeOrderIndex());
    auto* item = static_cast<MemberViewFolderCadenasItem*>(root->AskObject());
    EXPECT_EQ(3, item->GetRootObjectSubId());
    EXPECT_EQ(KRUNAV_ROOT_NODE_CADENAS, item->GetRuleType());
    EXPECT_TRUE(item->IsRootItem());
    EXPECT_EQ(root, Rules()->AskRootNode(KRUNAV__get_current_navigator(), nullptr));

    // A second call finds the root in the set and adds none.
    ZEV::OM::Set* set = KRUNAV__get_current_navigator()->AskRootNodeSet();
    // The set asked for belongs to the caller, who deletes it at the end. It already holds the
    // catalog root, so CreateRootNodes must recognise that root and leave the size as it is.
    const int before = ZEV::OM::OM_sizeof_set(set);
    Rules()->CreateRootNodes(0, set);
    EXPECT_EQ(before, ZEV::OM::OM_sizeof_set(set));
    ZEV::OM::OM_delete_object(set);
}

TEST_F(CatalogTest, TheRootListsTheShownVendorsAndAFolderItsFoldersLevelByLevel) {
    Open();
    // The fixture has a further vendor, Hidden Co, whose show flag is off. It is missing here and
    // appears only after the locate test has switched it on.
    EXPECT_EQ((std::vector<std::string>{"ACME", "Bolts Inc"}), ChildLabels(kLibrary));
    MemberViewFolderCadenasItem* acme = FolderAt("CADENAS Library/ACME");
    EXPECT_TRUE(acme->IsVendor());
    EXPECT_FALSE(acme->IsDownloaded());
    EXPECT_TRUE(FolderAt("CADENAS Library/Bolts Inc")->IsDownloaded());
    EXPECT_EQ(m_lib + "/ACME", acme->GetPathId().str());
    // The navigator gets the folders; the item's children hold folders and parts in
    // the catalog's order, other kinds left out.
    EXPECT_EQ((std::vector<std::string>{"Metric"}), ChildLabels("CADENAS Library/ACME/Screws"));
    // The tree row of Screws has Metric as its one child, while the folder item behind it holds
    // five children. Anyone counting children has to know which of the two is meant.
    MemberViewFolderCadenasItem* screws = FolderAt("CADENAS Library/ACME/Screws");
    EXPECT_EQ((std::vector<std::string>{"Hex bolt", "Metric", "Socket screw", "Datasheet", "Script"}), Names(screws));
    EXPECT_FALSE(screws->IsVendor());
    auto* hex = static_cast<MemberViewCadenasItem*>(screws->GetNthChild(0));
    EXPECT_EQ(KRUNAV_FILE_TYPE_CADENAS_PART, hex->GetPartType());
    EXPECT_EQ(KRUNAV_ROOT_NODE_CADENAS, hex->GetRuleType());
    // The relative path is the catalog's own path of the part; the path id is the same path with
    // the library directory put in front.
    EXPECT_EQ("ACME/screws/hex", hex->GetRelativePath().str());
    EXPECT_EQ(m_lib + "/ACME/screws/hex", hex->GetPathId().str());
    EXPECT_EQ("u/hex.png", hex->GetPreviewUrlRelativePath().str());
    EXPECT_EQ((m_dir / "docs/sheet.pdf").string(),
              static_cast<MemberViewItem*>(screws->GetNthChild(3))->GetInformationData().str());
    // The member view shows them in the same order.
    Select("CADENAS Library/ACME/Screws");
    std::vector<std::string> shown;
    for (const auto& row : kvtest::MemberWidget()->Rows()) shown.push_back(row.name);
    EXPECT_EQ((std::vector<std::string>{"Hex bolt", "Metric", "Socket screw", "Datasheet", "Script"}), shown);
    // Every node list the client made was freed.
    EXPECT_EQ(kvhost::cadenas::NodeListsMade(), kvhost::cadenas::NodeListsFreed());
    // Without this check the comparison above would also hold if no list had been made at all, 0
    // against 0.
    EXPECT_GT(kvhost::cadenas::NodeListsMade(), 0);
}

TEST_F(CatalogTest, ExpandabilityOfTheRootVendorsAndFolders) {
    Open();
    // Lists the folder first, so that its children exist before GetNthChild(0) is used below.
    ChildLabels("CADENAS Library/ACME/Screws");
    MemberViewFolderCadenasItem* root = FolderAt(kLibrary);
    MemberViewFolderCadenasItem* acme = FolderAt("CADENAS Library/ACME");
    MemberViewFolderCadenasItem* screws = FolderAt("CADENAS Library/ACME/Screws");
    MemberViewFolderCadenasItem* broken = FolderAt("CADENAS Library/ACME/Broken");
    KRUNAVCadenasRules* rules = Rules();
    EXPECT_TRUE(rules->HasChildren(root, nullptr, 0));
    EXPECT_TRUE(rules->HasChildren(acme, nullptr, 0));   // a vendor, whatever its flag
    EXPECT_TRUE(rules->HasChildren(screws, nullptr, 0));
    EXPECT_FALSE(rules->HasChildren(broken, nullptr, 0));
    EXPECT_FALSE(rules->HasChildren(screws->GetNthChild(0), nullptr, 0));   // a part
    // The rules accept a part as their own but make no node for it, which keeps parts out of the
    // tree and leaves them to the member view.
    EXPECT_TRUE(rules->CanApplyRule(screws->GetNthChild(0), nullptr));
    EXPECT_EQ(nullptr, rules->CreateObjectNode(screws->GetNthChild(0), 0));
    // SortNodes calls the two vendors equal, so the order of the catalog is kept.
    EXPECT_EQ(0, rules->SortNodes(NodeAt("CADENAS Library/ACME"), NodeAt("CADENAS Library/Bolts Inc")));
}

TEST_F(CatalogTest, AFailingListingShowsTheClientsMessageAndListsNothing) {
    Open();
    // Cleared after Open, so the single message expected below can come only from selecting the
    // broken folder.
    kvhost::user::ClearTranscript();
    Select("CADENAS Library/ACME/Broken");
    EXPECT_EQ(0, FolderAt("CADENAS Library/ACME/Broken")->GetNumChildren());
    EXPECT_EQ((std::vector<std::string>{"CADENAS Library: The catalog server does not answer."}), Notices());
    // The failure path has to free its node list too, although nothing was listed.
    EXPECT_EQ(kvhost::cadenas::NodeListsMade(), kvhost::cadenas::NodeListsFreed());
}

TEST_F(CatalogTest, TheVendorListingsFailureIsShownNotLost) {
    // Open is not used here, because the failure has to be set after the catalog is loaded and
    // before the navigator lists the vendors.
    kvtest::UseCatalog(m_dir);
    kvhost::cadenas::FailCall("InitVendorAndGetNodes", "", "No licence for the catalog.");
    kvhost::settings::SetDefaultLogical("KRU_DISPLAY_CADENAS_LIB", true);
    ASSERT_TRUE(kvhost::rootentries::AddFolderLibrary(kLibrary, m_lib, "", 18));
    ASSERT_NE(nullptr, KRUNAV_open());
    EXPECT_TRUE(ChildLabels(kLibrary).empty());
    EXPECT_EQ((std::vector<std::string>{"CADENAS Library: No licence for the catalog."}), Notices());
    EXPECT_EQ(kvhost::cadenas::NodeListsMade(), kvhost::cadenas::NodeListsFreed());
}

TEST_F(CatalogTest, ALibraryDirectoryThatCannotBeMadeListsNothingWithTheHostMessageExceptUnderEvent1) {
    for (int event : {0, 1}) {
        SCOPED_TRACE(event);
        // Puts the second pass into the same state as the first. The reset makes it necessary to
        // register the navigator again before Open.
        Clean();
        KRUNAV_register_navigator();
        // The library directory's place is taken by a file: it can be neither found nor made.
        kvtest::WriteFile(m_lib, "a file");
        // The text is inserted into the fixture's JSON, hence the leading comma; the second pass
        // adds ,"event": 1.
        Open(",\"event\": " + std::to_string(event));
        EXPECT_TRUE(ChildLabels(kLibrary).empty());
        const std::vector<std::string> expected =
            event == 1 ? std::vector<std::string>{}
                       : std::vector<std::string>{"Error: The catalog library directory " + m_lib +
                                                  " can neither be found nor created."};
        EXPECT_EQ(expected, Notices());
        KRUNAV_close();
        // Clears the way for the next pass, which writes the blocking file anew after its own
        // reset.
        fs::remove(m_lib);
    }
}

// ---- listing states ----------------------------------------------------------------------

TEST_F(CatalogTest, TheListingStateFollowsTheEventAndTheStatus) {
    // One listing under the given event and client status, with the folder flag expected on the
    // root item afterwards.
    struct Case {
        int event;
        std::vector<int> status;
        int flag;
    };
    // Events 1 and 6 lead to flag 3, event 1 even with status 2 present. Under events 0 and 4 the
    // status decides: with 2 in it the flag becomes 1, with an empty status it becomes 2.
    const Case cases[] = {{0, {}, 2}, {0, {2}, 1}, {1, {2}, 3}, {6, {}, 3}, {4, {}, 2}, {4, {2}, 1}};
    kvtest::UseCatalog(m_dir);
    fs::create_directories(m_lib);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        kvhost::cadenas::SetEvent(c.event);
        kvhost::cadenas::SetStatus(c.status);
        auto* root = static_cast<MemberViewFolderCadenasItem*>(
            KRUNAV_create_item_for_cadenas("", "", kLibrary, "", 1));
        // The item has an empty path; being marked as root is what makes the rules list vendors
        // for it instead of a folder's content.
        root->SetIsRootItem(true);
        // Item and rules are made anew for each case, because the flag stays on the item and would
        // influence the next listing: with flag 1 the client is not asked again.
        KRUNAVCadenasRules* rules = KRUNAVCadenasRulesFactory::Object();
        int n = 0;
        Object** folders = nullptr;
        rules->AskChildEntities(root, nullptr, 0, &n, &folders);
        EXPECT_EQ(2, n);   // the shown vendors
        // Only the array is the caller's to free here. The folder items in it are children of the
        // root and go with DeleteAllChildrenItems, before the root itself is deleted.
        SM_free(folders);
        EXPECT_EQ(c.flag, root->GetFolderFlag());
        root->DeleteAllChildrenItems();
        ZEV::OM::OM_delete_object(root);
        ZEV::OM::OM_delete_object(rules);
    }
}

TEST_F(CatalogTest, AListingMadeWhileTheClientWasBusyTakesThePreviewsByPathIdTheNextTime) {
    kvtest::UseCatalog(m_dir);
    auto* screws = static_cast<MemberViewFolderCadenasItem*>(
        KRUNAV_create_item_for_cadenas("", "ACME/screws", "Screws", "", 1));
    KRUNAVCadenasRules* rules = KRUNAVCadenasRulesFactory::Object();
    // Returns the number of folders handed to the navigator, which is 1 for Metric, and not the
    // five children the item holds. Repeated calls work on the same item, so its flag carries over
    // from one listing to the next.
    auto list = [&] {
        int n = 0;
        Object** folders = nullptr;
        rules->AskChildEntities(screws, nullptr, 0, &n, &folders);
        SM_free(folders);
        return n;
    };
    EXPECT_EQ(1, list());
    // Flag 2 is the starting point of the test: it marks a listing that has to ask for previews
    // again. With any other flag the rest would prove nothing, hence ASSERT.
    ASSERT_EQ(2, screws->GetFolderFlag());
    auto* hex = static_cast<MemberViewItem*>(screws->GetNthChild(0));
    EXPECT_STREQ("", hex->GetImageFile());
    // The client has the preview now; the children are swapped so that the one at the
    // node's index is not the node's.
    const std::string fixture = kvtest::ReadFile(m_dir / "cat.json");
    std::string changed = fixture;
    // 20 is the length of the searched text including its trailing blank, so it must change with
    // that text. If the text were missing from the fixture, replace would throw instead of leaving
    // the file unchanged.
    changed.replace(changed.find(R"("name": "Hex bolt", )"), 20, R"("name": "Hex bolt", "preview": "img/screws.png", )");
    kvtest::WriteFile(m_dir / "cat2.json", changed);
    ASSERT_TRUE(kvhost::cadenas::Use((m_dir / "cat2.json").string(), nullptr));
    Object* first = screws->GetNthChild(0);
    Object* second = screws->GetNthChild(2);
    // Hex bolt and Socket screw are taken out and put back in reverse order. Matching the client's
    // nodes to the children by position would now give the preview of Hex bolt to another item.
    screws->RemoveChild(first);
    screws->RemoveChild(second);
    screws->AddChild(second);
    screws->AddChild(first);

    // Under event 4 the state stays and nothing is asked again.
    kvhost::cadenas::SetEvent(4);
    // The number of node lists made tells whether the client was asked; an unchanged number means
    // the listing was answered from the children already there.
    const int asked = kvhost::cadenas::NodeListsMade();
    EXPECT_EQ(1, list());
    EXPECT_EQ(2, screws->GetFolderFlag());
    EXPECT_EQ(asked, kvhost::cadenas::NodeListsMade());
    EXPECT_STREQ("", hex->GetImageFile());

    kvhost::cadenas::SetEvent(0);
    EXPECT_EQ(1, list());
    // The second listing turns flag 2 into 1 and fills in the preview. Hex bolt gets it although
    // it has moved, and Socket screw stays without one, so the match went by path id.
    EXPECT_EQ(1, screws->GetFolderFlag());
    EXPECT_EQ((m_dir / "img/screws.png").string(), std::string(hex->GetImageFile()));
    EXPECT_STREQ("", static_cast<MemberViewItem*>(second)->GetImageFile());
    // Listed once more: flag 1 asks the client nothing.
    const int again = kvhost::cadenas::NodeListsMade();
    EXPECT_EQ(1, list());
    EXPECT_EQ(again, kvhost::cadenas::NodeListsMade());
    EXPECT_EQ(kvhost::cadenas::NodeListsMade(), kvhost::cadenas::NodeListsFreed());
    screws->DeleteAllChildrenItems();
    ZEV::OM::OM_delete_object(screws);
    ZEV::OM::OM_delete_object(rules);
}

TEST_F(CatalogTest, WithoutACatalogClientTheRootListsNothing) {
    kvhost::settings::SetDefaultLogical("KRU_DISPLAY_CADENAS_LIB", true);
    // UseCatalog is left out on purpose, so there is no client instance. The root row needs just
    // the setting and the root entry, while the vendors below it need the client.
    ASSERT_TRUE(kvhost::rootentries::AddFolderLibrary(kLibrary, m_lib, "", 18));
    ASSERT_NE(nullptr, KRUNAV_open());
    ASSERT_EQ(nullptr, CadenasManager::GetInstance());
    EXPECT_EQ((std::vector<std::string>{kLibrary}), TopLabels());
    EXPECT_TRUE(ChildLabels(kLibrary).empty());
}

// ---- node menus and commands -------------------------------------------------------------

TEST_F(CatalogTest, FolderAndRootMenus) {
    Open();
    // A folder's menu comes up as a popup of its own, so OpenContextMenu returns null and the rows
    // are read from the shown popup, where each name is the command id as text. Closing before and
    // after keeps one folder's popup from being read as another's. No popup gives an empty list.
    auto popup = [&](const std::string& path) {
        kvhost::dynpop::ClosePopup();
        EXPECT_EQ(nullptr, kvhost::treelist::OpenContextMenu(Tree(), TL_cell_t{At(path), 0}));
        std::vector<std::string> names;
        if (const DYN_POP_manager_list_s* list = kvhost::dynpop::ShownPopup())
            for (const DYN_POP_item_s* item : list->items)
                if (!(item->state & DYN_POP_STATE_HIDDEN) && item->item_type != DYN_POP_ITEM_SEPARATOR && item->name)
                    names.push_back(item->name);
        kvhost::dynpop::ClosePopup();
        return names;
    };
    auto has = [](const std::vector<std::string>& names, const char* id) {
        return std::find(names.begin(), names.end(), id) != names.end();
    };
    const std::vector<std::string> vendor = popup("CADENAS Library/ACME");
    EXPECT_TRUE(has(vendor, "56434"));
    EXPECT_TRUE(has(vendor, "56327"));
    EXPECT_TRUE(has(vendor, "56328"));
    for (const char* gone : {"56339", "56362", "56325", "56363", "56364", "56365", "56424", "56329"})
        EXPECT_FALSE(has(vendor, gone)) << gone;
    // Hide Vendor only for a vendor.
    EXPECT_FALSE(has(popup("CADENAS Library/ACME/Screws"), "56434"));

    // The root answers with a row table instead of a popup. Offered copies the ids into strings,
    // so the table may be released by CloseContextMenu before they are checked.
    TL_menu_entry_s* rows = kvhost::treelist::OpenContextMenu(Tree(), TL_cell_t{At(kLibrary), 0});
    std::vector<std::string> root = Offered(rows);
    kvhost::treelist::CloseContextMenu(Tree());
    EXPECT_TRUE(has(root, "56431"));
    EXPECT_TRUE(has(root, "56432"));
    EXPECT_TRUE(has(root, "56435"));
    EXPECT_FALSE(has(root, "56402"));
    EXPECT_FALSE(has(root, "56329"));
    // Without the library directory the search and the vendor dialog are greyed.
    fs::remove_all(m_lib);
    // The menu is opened a second time because the grey state is worked out when it opens. The web
    // page command 56432 stays offered, as it does not need the directory.
    rows = kvhost::treelist::OpenContextMenu(Tree(), TL_cell_t{At(kLibrary), 0});
    root = Offered(rows);
    kvhost::treelist::CloseContextMenu(Tree());
    EXPECT_TRUE(has(root, "56431 off"));
    EXPECT_TRUE(has(root, "56435 off"));
    EXPECT_TRUE(has(root, "56432"));
}

TEST_F(CatalogTest, RootCommandsSearchInWebOpenWebPageAndVendorConfiguration) {
    Open();
    KRUNAVNode* root = NodeAt(kLibrary);
    KVTL_tree_list_manager* owner = KRUNAV__get_current_navigator()->AskTreeManager();
    root->OnMenuCommand(Tree(), root->GetItem(), 56431, nullptr);
    UICompSearchForCadenas* search = nullptr;
    // The command returns no pane, so it is looked for by class among the components of the
    // navigator's tree manager.
    for (ZEV::UICOMP* c : kvhost::uicomp::ComponentsOf(owner))
        if (ZEV::OM::IsSubClass<UICompSearchForCadenas>(c)) search = static_cast<UICompSearchForCadenas*>(c);
    ASSERT_NE(nullptr, search);
    EXPECT_EQ(7804, search->WindowAttributesKind());
    EXPECT_NE(nullptr, search->AskMemberViewComponent());
    // Asked again, the same pane.
    root->OnMenuCommand(Tree(), root->GetItem(), 56431, nullptr);
    int panes = 0;
    // Adds 1 for each pane of the class; a second pane made by the repeated command would give 2.
    for (ZEV::UICOMP* c : kvhost::uicomp::ComponentsOf(owner)) panes += ZEV::OM::IsSubClass<UICompSearchForCadenas>(c);
    EXPECT_EQ(1, panes);

    // No portal address: nothing is opened.
    root->OnMenuCommand(Tree(), root->GetItem(), 56432, nullptr);
    EXPECT_TRUE(kvhost::launch::BrowsedUrls().empty());
    kvhost::settings::SetDefaultString("KRU_CADENAS_PORTAL_ADDRESS", "https://portal.example/catalog");
    root->OnMenuCommand(Tree(), root->GetItem(), 56432, nullptr);
    EXPECT_EQ(std::vector<std::string>{"https://portal.example/catalog"}, kvhost::launch::BrowsedUrls());

    // The vendor dialog answering -3 refreshes the root; the root is selected after either answer.
    for (const char* answer : {"ok", "no"}) {
        SCOPED_TRACE(answer);
        // Asked for again in each pass, since the pass before may have refreshed the root's part
        // of the tree.
        root = NodeAt(kLibrary);
        // A tag is kept instead of a pointer because the refresh deletes the vendor's item. The
        // tag of a deleted object resolves to null, so the check never touches freed memory.
        const tag_t acme = ZEV::OM::OM_ask_object_tag(FolderAt("CADENAS Library/ACME"));
        kvhost::user::QueueAnswer("ZEV::ToolingUI::UICompLibraryDownLoad", answer);
        root->OnMenuCommand(Tree(), root->GetItem(), 56435, nullptr);
        // Checks both directions: "no" stands for the answer that refreshes, so the old ACME item
        // is gone, while after "ok" the same item still exists.
        EXPECT_EQ(std::string(answer) == "no", ZEV::OM::TAG_ask_pointer_of_tag(acme) == nullptr);
        EXPECT_TRUE(TL_ask_item_state(Tree(), At(kLibrary), TL_state_selected));
    }
}

TEST_F(CatalogTest, FolderIconsAreTheCatalogsPreviewsFromTheLibraryDirectory) {
    Open();
    ChildLabels("CADENAS Library/ACME");
    // The icon is worked out again before it is read; otherwise the look from an earlier state of
    // the row would be compared.
    auto icon = [&](const std::string& path) {
        NodeAt(path)->UpdateIcon();
        return kvhost::treelist::LookOf(Tree(), At(path)).icon;
    };
    EXPECT_EQ("browse_filters", icon("CADENAS Library/Bolts Inc"));   // a downloaded vendor without preview
    EXPECT_EQ("folder_closed", icon("CADENAS Library/ACME"));          // a vendor not downloaded
    // Opening the row is enough to turn the icon of ACME from folder_closed into folder.
    ASSERT_TRUE(kvhost::treelist::UserExpand(Tree(), At("CADENAS Library/ACME"), TL_expand));
    EXPECT_EQ("folder", icon("CADENAS Library/ACME"));
    // A preview outside the library directory is not converted.
    EXPECT_EQ("folder_closed", icon("CADENAS Library/ACME/Screws"));
    EXPECT_FALSE(fs::exists(m_dir / "img/screws.bmp"));
    // Downloaded into it, it becomes a bitmap beside itself and the icon.
    FolderAt("CADENAS Library/ACME/Screws")->SetImageFile("");
    // With the image file emptied, the update takes the preview into the library directory first.
    // The source img/screws.png arrives there as ACME/screws/screws.png, and the bitmap is written
    // next to that copy.
    EXPECT_EQ(m_lib + "/ACME/screws/screws.bmp", icon("CADENAS Library/ACME/Screws"));
    EXPECT_TRUE(fs::exists(m_lib + "/ACME/screws/screws.bmp"));
}

TEST_F(CatalogTest, RefreshAndOpenSourceFolderStayInsideTheLibraryDirectory) {
    Open();
    KRUNAVNode* screws = NodeAt("CADENAS Library/ACME/Screws");
    auto* item = FolderAt("CADENAS Library/ACME/Screws");
    // The catalog's own file of the folder goes; one outside never does.
    const fs::path own = fs::path(m_lib) / "ACME/screws.cat";
    // This is where "../outside" would lead: the library directory is m_dir/lib, so one step up
    // with .cat appended names exactly this file.
    const fs::path outside = m_dir / "outside.cat";
    kvtest::WriteFile(own, "catalog");
    kvtest::WriteFile(outside, "keep");
    fs::create_directories(fs::path(m_lib) / "ACME/screws");
    struct Case {
        // The relative path given to the folder, then whether the refresh deletes the folder's own
        // catalog file and whether its directory is opened.
        const char* relative;
        bool deleted, explored;
    };
    // The first path stays inside and maps to lib/ACME/screws.cat. The others leave by a step up,
    // by an absolute path, and by steps up written with backslashes, which count only if a
    // backslash is treated as a separator.
    const Case cases[] = {{"ACME/screws", true, true}, {"../outside", false, false}, {"/etc/passwd", false, false},
                          {"ACME\\..\\..\\outside", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.relative);
        // The first case deletes the file, so it is written again for each case; otherwise the
        // later checks that it survived would fail.
        kvtest::WriteFile(own, "catalog");
        kvhost::working::Reset();
        // The refresh of the previous pass may have replaced the item, so it is taken from the
        // current node before its path is changed.
        item = static_cast<MemberViewFolderCadenasItem*>(screws->AskObject());
        item->SetRelativePath(ZEV::UString(c.relative));
        // Opening the directory comes before the refresh 56327, because the refresh rebuilds the
        // row and this node may no longer be valid afterwards.
        screws->ExecuteCommand(Tree(), screws->GetItem(), 56328, nullptr);
        EXPECT_EQ(c.explored ? 1u : 0u, kvhost::working::ShellCalls().size());
        if (c.explored) {
            EXPECT_EQ("explore", kvhost::working::ShellCalls().front().verb);
            EXPECT_EQ(5, kvhost::working::ShellCalls().front().showMode);
        }
        screws->ExecuteCommand(Tree(), screws->GetItem(), 56327, nullptr);
        screws = NodeAt("CADENAS Library/ACME/Screws");
        EXPECT_EQ(!c.deleted, fs::exists(own));
        EXPECT_TRUE(fs::exists(outside));
    }
}

TEST_F(CatalogTest, HideVendorTakesItsRowItsEntriesAndKeepsItHiddenInTheNextRun) {
    Open();
    Select("CADENAS Library/Bolts Inc");
    ASSERT_NE(TL_null_item, At("CADENAS Library/Bolts Inc"));
    KRUNAVNode* bolts = NodeAt("CADENAS Library/Bolts Inc");
    // What an earlier folder delete left must not be sent for the vendor.
    const std::string stale = Tooling_Search_ask_solr_temp_xml_file(true).str();
    // Puts an unrelated delete request into the index's temporary file. If hiding the vendor added
    // to it or sent it as it is, documents of another library would be deleted from the index.
    kvtest::WriteFile(stale, "<delete><id>unrelated|Lib</id></delete>");
    // Kept as a tag, since the command deletes the item and a pointer to it could not be checked
    // afterwards.
    const tag_t itemTag = ZEV::OM::OM_ask_object_tag(bolts->AskObject());
    bolts->OnMenuCommand(Tree(), bolts->GetItem(), 56434, nullptr);
    EXPECT_EQ((std::vector<std::string>{"ACME"}), ChildLabels(kLibrary));
    EXPECT_EQ(nullptr, ZEV::OM::TAG_ask_pointer_of_tag(itemTag));
    // The changed flags are saved exactly once by the command; the reopening below depends on
    // that.
    EXPECT_EQ(1, kvhost::cadenas::SaveVendorsCalls());
    EXPECT_FALSE(fs::exists(stale));
    // The root is the selected node again.
    EXPECT_EQ(NodeAt(kLibrary), KRUNAV__get_current_navigator()->AskSelNode());
    EXPECT_FALSE(CadenasManager::GetInstance()->GetVendor(ZEV::UString("BOLTS"))->m_isShow);
    EXPECT_FALSE(fs::exists(m_lib + "/vendors.json.tmp"));

    // The next run reads the flags back.
    KRUNAV_close();
    // Loads the same cat.json in which Bolts Inc is shown, as Open proved above. That the vendor
    // stays away must therefore come from the flags saved in the library directory.
    ASSERT_TRUE(kvhost::cadenas::Use((m_dir / "cat.json").string(), nullptr));
    ASSERT_NE(nullptr, KRUNAV_open());
    EXPECT_EQ((std::vector<std::string>{"ACME"}), ChildLabels(kLibrary));
}

// ---- vendor download and the progress dialog -----------------------------------------------

TEST_F(CatalogTest, VendorDownloadTakesEveryPartBelowInTreeOrderAndStopsOnAStopOrAFailure) {
    Open();
    // True means that everything below the row was downloaded. Bolts Inc has a single table, so
    // the list is complete with one entry.
    EXPECT_TRUE(KRUNAV_cadenas_download_vendor(Tree(), At("CADENAS Library/Bolts Inc")));
    EXPECT_EQ(std::vector<std::string>{"BOLTS/carriage"}, kvhost::cadenas::DownloadedTables());
    // Screws' parts (its documents too), then Metric's below it; Broken cannot be
    // listed, which ends the download with false.
    kvhost::cadenas::Reset();
    // Reset empties the record of downloaded tables and also drops the catalog, so Use has to
    // follow it each time. The tree rows stay, which is why acme can be used for all later
    // downloads.
    ASSERT_TRUE(kvhost::cadenas::Use((m_dir / "cat.json").string(), nullptr));
    TL_item_s* acme = At("CADENAS Library/ACME");
    kvhost::user::ClearTranscript();
    EXPECT_FALSE(KRUNAV_cadenas_download_vendor(Tree(), acme));
    // A folder's own parts come before its subfolders: Metric stands second in the catalog's
    // order, yet its m8 comes after all four entries of Screws. The five tables fetched before
    // Broken failed remain downloaded.
    EXPECT_EQ((std::vector<std::string>{"ACME/screws/hex", "ACME/screws/socket", "ACME/screws/sheet",
                                        "ACME/screws/script", "ACME/screws/metric/m8"}),
              kvhost::cadenas::DownloadedTables());
    EXPECT_EQ((std::vector<std::string>{"CADENAS Library: The catalog server does not answer."}), Notices());
    // With no row there is nothing to download, and that counts as success.
    EXPECT_TRUE(KRUNAV_cadenas_download_vendor(Tree(), TL_null_item));

    kvhost::cadenas::Reset();
    ASSERT_TRUE(kvhost::cadenas::Use((m_dir / "cat.json").string(), nullptr));
    // Makes the second table fail. Hex is recorded, socket is not, and sheet, script and m8 are
    // not tried, so one failure ends the whole run.
    kvhost::cadenas::FailCall("DownLoadDefaultTalbe", "ACME/screws/socket", "The table cannot be downloaded.");
    kvhost::user::ClearTranscript();
    EXPECT_FALSE(KRUNAV_cadenas_download_vendor(Tree(), acme));
    EXPECT_EQ(std::vector<std::string>{"ACME/screws/hex"}, kvhost::cadenas::DownloadedTables());
    EXPECT_EQ((std::vector<std::string>{"CADENAS Library: The table cannot be downloaded."}), Notices());

    // The user presses Stop once two tables are down: no third one is asked for.
    kvhost::cadenas::Reset();
    ASSERT_TRUE(kvhost::cadenas::Use((m_dir / "cat.json").string(), nullptr));
    // Replaces the dialog by a condition on the record itself: it answers yes as soon as two
    // tables are down. The download has to ask between tables for the third to be left out.
    CadenasManager::GetInstance()->SetStopResponseCallBack(
        [] { return kvhost::cadenas::DownloadedTables().size() == 2; });
    EXPECT_FALSE(KRUNAV_cadenas_download_vendor(Tree(), acme));
    EXPECT_EQ((std::vector<std::string>{"ACME/screws/hex", "ACME/screws/socket"}), kvhost::cadenas::DownloadedTables());
}

TEST_F(CatalogTest, OnlyTheOuterProgressDialogActsAndItsStopReachesTheClient) {
    kvtest::UseCatalog(m_dir);
    CadenasManager* client = CadenasManager::GetInstance();
    // The settings found before the dialog are remembered and compared afterwards, so the test
    // checks that they are restored and not that they have particular values.
    const int lock = kvhost::abort::LockLevel();
    const bool interrupts = kvhost::abort::KernelInterrupts();
    const bool avoid = kvhost::abort::AvoidClearFlag();
    {
        CadenasAbort outer;
        EXPECT_EQ(1, kvhost::working::DialogOpens());
        EXPECT_EQ("Work in Progress", kvhost::working::Dialog().title);
        EXPECT_EQ("&Stop", kvhost::working::Dialog().stopLabel);
        EXPECT_EQ(0, kvhost::abort::LockLevel());
        EXPECT_TRUE(kvhost::abort::KernelInterrupts());
        EXPECT_TRUE(kvhost::abort::AvoidClearFlag());
        // The outer object hands the client a way to ask about Stop. It is taken back when the
        // dialog closes, or the client would go on asking a dialog that is gone.
        EXPECT_TRUE(kvhost::cadenas::HasStopCallback());
        EXPECT_EQ(0, client->GetStopResponse());
        {
            // The inner object must neither open a dialog nor take over the saved settings:
            // restoring them at its end would cut the outer operation off from Stop halfway.
            CadenasAbort inner;
            EXPECT_EQ(1, kvhost::working::DialogOpens());
        }
        // The inner one's end changes nothing.
        EXPECT_EQ(0, kvhost::working::DialogCloses());
        EXPECT_TRUE(kvhost::cadenas::HasStopCallback());
        EXPECT_EQ(0, kvhost::abort::LockLevel());
        kvhost::user::QueueAnswer(MT_WORKING_DIALOG_KEY, "stop");
        // The client's own question reaches the queued answer, which shows the path from client
        // through callback to the dialog.
        EXPECT_EQ(1, client->GetStopResponse());
    }
    EXPECT_EQ(1, kvhost::working::DialogCloses());
    EXPECT_FALSE(kvhost::working::Dialog().open);
    EXPECT_FALSE(kvhost::cadenas::HasStopCallback());
    EXPECT_EQ(lock, kvhost::abort::LockLevel());
    EXPECT_EQ(interrupts, kvhost::abort::KernelInterrupts());
    EXPECT_EQ(avoid, kvhost::abort::AvoidClearFlag());
    const std::vector<std::string> calls = kvhost::abort::Calls();
    // Guards the index below: the last call is the one that sets the interrupts, and the one
    // before it is looked at.
    ASSERT_GE(calls.size(), 3u);
    // The pending abort is cleared before the interrupts come back.
    EXPECT_EQ("clear", calls[calls.size() - 2]);
    // A new one opens a dialog again.
    { CadenasAbort again; }
    // Two in all, one from the outer object and one from the new one; the nested object added
    // none.
    EXPECT_EQ(2, kvhost::working::DialogOpens());
}

// ---- catalog parts in the member view ----------------------------------------------------

class CatalogPartTest : public CatalogTest {
protected:
    // The base set-up must come first, since Open needs its directory and registration. Selecting
    // Screws puts the parts into the member view, where Part finds them. Messages shown so far are
    // dropped, so a test sees just its own.
    void SetUp() override {
        CatalogTest::SetUp();
        Open();
        Select("CADENAS Library/ACME/Screws");
        kvhost::user::ClearTranscript();
    }
    // The rows are copied to strings before the table goes back to the view that frees it. A null
    // table means no menu and gives an empty list.
    std::vector<std::string> MenuOf(MemberViewItem* item) {
        TL_menu_entry_s* rows = item->GetContextMenu(View(), MemberView_cell_t{}, MemberView_point_t{0, 0});
        std::vector<std::string> out = Offered(rows);
        if (rows) View()->FreeMenu(rows);
        return out;
    }
    // The companion design library that places catalog parts: it keeps the record.
    struct Design : TESSALORDesignUtils {
        // This and the next two drops answer false and record nothing. A catalog part sent by one
        // of these routes would leave the record empty and fail the test.
        bool PasteReusableObjectToPart(KRUNAV_drag_data_s*, tag_t, tag_t, const double*, const char*, bool) override {
            return false;
        }
        bool FastenerAssemblyDrop(KRUNAV_drag_data_s*, tag_t, double*, tag_t) override { return false; }
        bool ReusableComponentDrop(KRUNAV_drag_data_s*, tag_t, double*, tag_t) override { return false; }
        // Records what it is given and reports success without placing anything. An entry is added
        // to all three lists in the same call, so equal positions in them belong to the same drop.
        bool CadenasPartDrop(KRUNAV_drag_data_s* r, tag_t target, double*, tag_t part) override {
            drops.push_back(r->part_name);
            targets.push_back(target);
            parts.push_back(part);
            return true;
        }
        std::vector<std::string> drops;
        std::vector<tag_t> targets, parts;
    } m_design;
    void LoadDesign() {
        // The address of a fixture member is registered, so it is valid only for the running test.
        // Tests that do not call this run without the design library.
        ZEV::System::LibraryCallbackRegistrant::RegisterInterface(KRUNAV_DESIGN_LIBRARY, KRUNAV_DESIGN_UTILS_TYPE,
                                                                  &m_design);
    }
};

TEST_F(CatalogPartTest, MenusOfPartsAndDocuments) {
    struct Case {
        const char* name;
        bool workPart, searchResults;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {"Hex bolt", false, false, {"56331"}},
        {"Hex bolt", true, false, {"56386", "56331"}},
        {"Hex bolt", true, true, {"56386", "56331", "56333"}},
        {"Datasheet", true, true, {"56432"}},
        {"Datasheet", false, false, {"56432"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.workPart ? " work part" : "") + (c.searchResults ? " results" : ""));
        // The part is created once, for the first case that needs it, and is not taken away again.
        // The case of Hex bolt without a work part therefore has to stand first.
        if (c.workPart && CONTEXT_ask_work_part() == NULL_TAG) {
            ASSERT_NE(NULL_TAG, kvhost::assembly::NewPart("asm", m_dir.string()));
        }
        View()->SetSearchResultView(c.searchResults);
        EXPECT_EQ(c.rows, MenuOf(Part(c.name)));
    }
    // No menu while a part must not be opened.
    kvhost::working::SetSafeToOpenPart(false);
    // The same part offered rows a moment ago, so the empty menu is due to this switch alone.
    EXPECT_TRUE(MenuOf(Part("Hex bolt")).empty());
}

TEST_F(CatalogPartTest, TheDefaultActionInsertsIntoAWorkPartAndOpensOtherwise) {
    LoadDesign();
    // Insert is refused with an error while this toggle is off, as the next test shows, so it is
    // on from the start.
    kvhost::session::SetToggleState(12312, true);
    MemberViewCadenasItem* hex = Part("Hex bolt");
    // No part at all: Open.
    kvhost::user::QueueAnswer(UICOMP_SELECT_PART_CLASS, "cancel");
    hex->OnDefaultAction(View(), MemberView_cell_t{});
    // An answer used up proves that the variant dialog came up, which means Open was chosen;
    // cancelling it keeps a part from being loaded. The empty drop record rules out Insert.
    EXPECT_EQ(0u, kvhost::user::PendingAnswers(UICOMP_SELECT_PART_CLASS));
    EXPECT_TRUE(m_design.drops.empty());
    // A displayed part that is not the work part would insert into nothing: Open.
    ASSERT_NE(NULL_TAG, kvhost::assembly::NewPart("shown", m_dir.string()));
    // Takes the work part away while the new part stays displayed, which is the state to be told
    // apart from a real work part.
    CONTEXT_set_work_part_quiet(NULL_TAG);
    ASSERT_EQ(NULL_TAG, CONTEXT_ask_work_part());
    kvhost::user::QueueAnswer(UICOMP_SELECT_PART_CLASS, "cancel");
    hex->OnDefaultAction(View(), MemberView_cell_t{});
    EXPECT_EQ(0u, kvhost::user::PendingAnswers(UICOMP_SELECT_PART_CLASS));
    EXPECT_TRUE(m_design.drops.empty());
    // With a work part: Insert.
    ASSERT_NE(NULL_TAG, kvhost::assembly::NewPart("asm", m_dir.string()));
    // No variant answer is queued this time, because Insert does not go through the variant
    // dialog.
    hex->OnDefaultAction(View(), MemberView_cell_t{});
    EXPECT_EQ(std::vector<std::string>{"ACME/screws/hex"}, m_design.drops);
    // The path id is registered as the project.
    EXPECT_EQ(m_lib + "/ACME/screws/hex", kvhost::cadenas::ProjectParents().front().first);
}

TEST_F(CatalogPartTest, InsertNeedsTheAssembliesApplicationAndPlacesTheProjectPath) {
    LoadDesign();
    MemberViewCadenasItem* hex = Part("Hex bolt");
    // Without a work part nothing happens.
    hex->OnMenuCommand(View(), MemberView_cell_t{}, 56386, nullptr);
    EXPECT_TRUE(Notices().empty());
    const tag_t work = kvhost::assembly::NewPart("asm", m_dir.string());
    ASSERT_NE(NULL_TAG, work);
    kvhost::session::SetToggleState(12312, false);
    hex->OnMenuCommand(View(), MemberView_cell_t{}, 56386, nullptr);
    // With a work part but the toggle off the user gets an error, whereas the command without a
    // work part above stays silent. Nothing reaches the design library in either case.
    EXPECT_EQ(std::vector<std::string>{"Error: Error 3860083"}, Notices());
    EXPECT_TRUE(m_design.drops.empty());

    kvhost::session::SetToggleState(12312, true);
    hex->OnMenuCommand(View(), MemberView_cell_t{}, 56386, nullptr);
    EXPECT_EQ(std::vector<std::string>{"ACME/screws/hex"}, m_design.drops);
    // The drop names no target object and passes the work part as the part to insert into.
    EXPECT_EQ(std::vector<tag_t>{NULL_TAG}, m_design.targets);
    EXPECT_EQ(std::vector<tag_t>{work}, m_design.parts);
    // The project was told to the client with its parent path.
    const auto parents = kvhost::cadenas::ProjectParents();
    ASSERT_FALSE(parents.empty());
    // Each record is a pair of project and parent. The last one holds the relative path
    // ACME/screws/hex and the same path without its last segment.
    EXPECT_EQ(std::make_pair(std::string("ACME/screws/hex"), std::string("ACME/screws")), parents.back());
}

TEST_F(CatalogPartTest, AProjectPathTooLongForThePartFieldIsRefusedNotCut) {
    LoadDesign();
    ASSERT_NE(NULL_TAG, kvhost::assembly::NewPart("asm", m_dir.string()));
    kvhost::session::SetToggleState(12312, true);
    MemberViewCadenasItem* hex = Part("Hex bolt");
    // A path of exactly the field's capacity. One more character must be refused, because a cut
    // path would name a different project or none.
    const std::string fits(KRUNAV_drag_data_s::kPartNameChars, 'a');
    for (const std::string& path : {fits + "b", std::string(600, 'x') + std::string(300, '\xC3') + "\xA9"}) {
        SCOPED_TRACE(path.size());
        kvhost::user::ClearTranscript();
        hex->SetRelativePath(ZEV::UString(fits + "b"));
        hex->OnMenuCommand(View(), MemberView_cell_t{}, 56386, nullptr);
        EXPECT_TRUE(m_design.drops.empty());
        ASSERT_EQ(1u, Notices().size());
        EXPECT_NE(std::string::npos, Notices().front().find("longer than 1156 characters"));
        int count = 0;
        char** formats = nullptr;
        int* sizes = nullptr;
        void** data = nullptr;
        // Dragging fills the same field as Insert, so it has to refuse as well: no drop type, and
        // a count of 0 with no data handed out.
        EXPECT_EQ(DDM_droptype_none, hex->OnDragStart(MemberView_cell_t{}, &count, &formats, &sizes, &data));
        EXPECT_EQ(0, count);
    }
    // The limit itself is allowed: the longest path that fits arrives whole.
    hex->SetRelativePath(ZEV::UString(fits));
    hex->OnMenuCommand(View(), MemberView_cell_t{}, 56386, nullptr);
    EXPECT_EQ(std::vector<std::string>{fits}, m_design.drops);
}

TEST_F(CatalogPartTest, OpenTakesTheChosenVariantsPart) {
    struct Case {
        const char* name;
        const char* answer;   // null: none queued
        const char* notice;   // null: none
        bool opened;
    };
    const Case cases[] = {
        {"Socket screw", "M6x20", "Error: Error 3860155", false},   // no variants
        {"Datasheet", nullptr, "Error: Error 3860155", false},      // no project information
        {"Hex bolt", "cancel", nullptr, false},
        {"Hex bolt", "M99", nullptr, false},   // a variant without a part
        {"Hex bolt", "M6x20", nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + (c.answer ? c.answer : "-"));
        kvhost::user::ClearTranscript();
        // An answer may be left over when the dialog never came up, as with Socket screw, which
        // has no variants. It must not be taken by the next case.
        kvhost::user::DropAnswers(UICOMP_SELECT_PART_CLASS);
        if (c.answer) kvhost::user::QueueAnswer(UICOMP_SELECT_PART_CLASS, c.answer);
        Part(c.name)->OnMenuCommand(View(), MemberView_cell_t{}, 56331, nullptr);
        // The variant dialog leaves its own entry in the transcript. Entries with its key are
        // skipped, so that only real messages are compared.
        std::vector<std::string> notices;
        for (const auto& shown : kvhost::user::Transcript())
            if (shown.key != UICOMP_SELECT_PART_CLASS) notices.push_back(shown.title + ": " + shown.text);
        EXPECT_EQ(c.notice ? std::vector<std::string>{c.notice} : std::vector<std::string>{}, notices);
        // Whether a part was opened is seen from the loaded parts. The successful case stands
        // last, because a part once loaded would make this check wrong for any case after it.
        EXPECT_EQ(c.opened, kvhost::assembly::FindLoaded((m_dir / "parts/hex_m6x20.prt").string()) != NULL_TAG);
    }
}

TEST_F(CatalogPartTest, InformationOpensDocumentsAndWebAddressesOnly) {
    // Opened means that the link is handed over as a file, browsed that it goes to the web
    // browser; with both false the command does nothing with it.
    struct Case {
        std::string link;
        bool opened, browsed;
    };
    const Case cases[] = {
        {(m_dir / "docs/sheet.pdf").string(), true, false},
        {"https://catalog.example/sheet", false, true},
        {(m_dir / "docs/run.sh").string(), false, false},
        {"ftp://catalog.example/x", false, false},
        {(m_dir / "docs").string(), false, false},
    };
    MemberViewCadenasItem* sheet = Part("Datasheet");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        // Forgets the files and addresses of the previous case, so each list holds at most the
        // link just tried.
        kvhost::launch::Reset();
        sheet->SetInformationData(ZEV::UString(c.link));
        sheet->OnMenuCommand(View(), MemberView_cell_t{}, 56432, nullptr);
        EXPECT_EQ(c.opened ? std::vector<std::string>{c.link} : std::vector<std::string>{},
                  kvhost::launch::OpenedFiles());
        EXPECT_EQ(c.browsed ? std::vector<std::string>{c.link} : std::vector<std::string>{},
                  kvhost::launch::BrowsedUrls());
    }
}

TEST_F(CatalogPartTest, ADocumentIsNeverDraggedAPartCarriesItsProjectPath) {
    // Starts a drag and releases what it allocated: the format strings and data blocks first, then
    // the arrays that hold them. The part name is copied out before its block is freed and stays
    // untouched when nothing is dragged.
    auto drag = [&](MemberViewItem* item, std::string* partName) {
        int count = 0;
        char** formats = nullptr;
        int* sizes = nullptr;
        void** data = nullptr;
        const DDM_droptype_t type = item->OnDragStart(MemberView_cell_t{}, &count, &formats, &sizes, &data);
        if (count > 0) *partName = static_cast<KRUNAV_drag_data_s*>(data[0])->part_name;
        for (int i = 0; i < count; ++i) {
            SM_free(formats[i]);
            SM_free(data[i]);
        }
        SM_free(formats);
        SM_free(sizes);
        SM_free(data);
        return type;
    };
    std::string name;
    EXPECT_EQ(DDM_droptype_none, drag(Part("Datasheet"), &name));
    EXPECT_EQ(KRUNAV_DDM_DROPTYPE_DRAG, drag(Part("Hex bolt"), &name));
    EXPECT_EQ("ACME/screws/hex", name);
    // An ordinary listed part is dragged without asking the client for its data; the web-search
    // item below does ask.
    EXPECT_TRUE(kvhost::cadenas::Retrievals().empty());
    // A web-search item has the client fetch its data first.
    kvhost::cadenas::SetFileService(true);
    Part("Hex bolt")->SetIsWebSearchItem(true);
    EXPECT_EQ(KRUNAV_DDM_DROPTYPE_DRAG, drag(Part("Hex bolt"), &name));
    EXPECT_EQ(std::vector<std::string>{"ACME/screws/hex"}, kvhost::cadenas::Retrievals());
}

TEST_F(CatalogPartTest, PreviewsAndTexts) {
    MemberViewCadenasItem* hex = Part("Hex bolt");
    EXPECT_EQ("userdefined_sc", hex->GetIconName().str());
    EXPECT_STREQ("CADENAS Part", hex->GetPaletteTitle());
    EXPECT_STREQ("Information", Part("Datasheet")->GetPaletteTitle());
    // The fixture has no preview file of it: nothing, and the image file stays.
    EXPECT_EQ(nullptr, hex->GetPaletteImage(0));
    // No preview address, no preview.
    EXPECT_EQ(nullptr, Part("Socket screw")->GetPaletteImage(0));
    std::vector<ZEV::UString> attributes;
    hex->GetAttributes(attributes);
    ASSERT_EQ(2u, attributes.size());
    EXPECT_EQ("THREAD", attributes[0].str());

    // A folder's preview is copied into the library directory and kept on the item.
    auto* screws = FolderAt("CADENAS Library/ACME/Screws");
    screws->SetImageFile("");
    // With false as second argument the method just looks for an existing preview; with true it
    // fetches a missing one. The same request thus gives null first and a path afterwards.
    char* image = screws->GetCadenasPaletteImage(0, false);
    EXPECT_EQ(nullptr, image);   // only asked: not there yet
    image = screws->GetCadenasPaletteImage(0, true);
    ASSERT_NE(nullptr, image);
    EXPECT_EQ(m_lib + "/ACME/screws/screws.png", std::string(image));
    EXPECT_EQ(std::string(image), screws->GetImageFile());
    // The returned string is the caller's and is freed here; the path kept on the item was
    // compared before that.
    SM_free(image);
    // While the client is busy (event 2) nothing is fetched.
    screws->SetImageFile("");
    kvhost::cadenas::SetEvent(2);
    // The image file was emptied first, so a path kept on the item cannot stand in for a fetch.
    EXPECT_EQ(nullptr, screws->GetCadenasPaletteImage(0, true));
}

TEST_F(CatalogPartTest, CatalogItemsByKind) {
    struct Case {
        int kind;
        int classId;   // 0: none made
    };
    // Kind 1 makes a folder, kind 2 a part; the other kinds tried here make nothing, and callers
    // have to expect null.
    const Case cases[] = {{1, MemberViewFolderCadenasItem::ThisClassId},
                          {2, MemberViewCadenasItem::ThisClassId},
                          {3, 0},
                          {0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        MemberViewItem* item = KRUNAV_create_item_for_cadenas("ignored", "ACME/screws/x", "X", "u/x.png", c.kind);
        if (!c.classId) {
            EXPECT_EQ(nullptr, item);
            continue;
        }
        ASSERT_NE(nullptr, item);
        EXPECT_TRUE(item->IsOfClass(c.classId));
        EXPECT_TRUE(KRUNAV_check_is_cadenas_item(item));
        EXPECT_EQ(KRUNAV_ROOT_NODE_CADENAS, item->GetRuleType());
        EXPECT_EQ(m_lib + "/ACME/screws/x", item->GetPathId().str());
        if (c.kind == 2) {
            auto* part = static_cast<MemberViewCadenasItem*>(item);
            // Parts made this way start as web-search items, so dragging one has the client
            // retrieve its data first.
            EXPECT_TRUE(part->GetIsWebSearchItem());
            EXPECT_EQ(KRUNAV_FILE_TYPE_CADENAS_PART, part->GetPartType());
            EXPECT_EQ("ACME/screws/x", part->GetRelativePath().str());
        }
        // The item was given no parent, so the test owns it and has to delete it.
        ZEV::OM::OM_delete_object(item);
    }
    EXPECT_FALSE(KRUNAV_check_is_cadenas_item(FolderAt(kLibrary)->GetParent()));
}

TEST_F(CatalogPartTest, LocateShowsAHiddenVendorAgainAndSelectsThePartOnItsPage) {
    // A search result of the hidden vendor.
    MemberViewItem* result = KRUNAV_create_item_for_cadenas("", "HIDDEN/secret", "Secret", "", 2);
    Select(kLibrary);
    EXPECT_EQ((std::vector<std::string>{"ACME", "Bolts Inc"}), ChildLabels(kLibrary));
    // The result is not part of the tree. Its path HIDDEN/secret is what leads to the vendor,
    // which has to be shown and listed before the part can be found and selected.
    MemberViewCadenasItem::LocateCatalogPart(View(), static_cast<MemberViewCadenasItem*>(result));
    EXPECT_EQ((std::vector<std::string>{"ACME", "Bolts Inc", "Hidden Co"}), ChildLabels(kLibrary));
    EXPECT_TRUE(CadenasManager::GetInstance()->GetVendor(ZEV::UString("HIDDEN"))->m_isShow);
    EXPECT_EQ(NodeAt("CADENAS Library/Hidden Co"), KRUNAV__get_current_navigator()->AskSelNode());
    std::vector<MemberViewItem*> selected;
    View()->GetSelectedItems(selected);
    ASSERT_EQ(1u, selected.size());
    // Compared by name, because the selected member is the view's own item and not the search
    // result passed in.
    EXPECT_EQ("Secret", selected.front()->GetDescriptiveName().str());
    // Event 4 lasted for the whole operation.
    EXPECT_EQ(0, CadenasManager::GetInstance()->GetCurrentEvent());
    // Locating does not take over the search result, so it is still the test's to delete.
    ZEV::OM::OM_delete_object(result);
}

TEST_F(CatalogPartTest, OpenOnAFolderOpensItInTheNavigator) {
    auto* metric = static_cast<MemberViewFolderCadenasItem*>(kvtest::ShownMember("Metric"));
    ASSERT_NE(nullptr, metric);
    EXPECT_EQ("folder", metric->GetIconName().str());
    // The same command 56331 opens a variant for a part; for a folder it selects the folder's node
    // in the tree.
    metric->OnMenuCommand(View(), MemberView_cell_t{}, 56331, nullptr);
    EXPECT_EQ(NodeAt("CADENAS Library/ACME/Screws/Metric"), KRUNAV__get_current_navigator()->AskSelNode());
}

}  // namespace

// ---- index values ------------------------------------------------------------------------

#include "search/ToolingUI_IndexValues.hxx"

namespace {

TEST_F(CatalogTest, ACatalogPartsIndexValuesComeFromTheCatalog) {
    kvtest::UseCatalog(m_dir);
    MemberViewItem* screws = KRUNAV_create_item_for_cadenas("", "ACME/screws", "Screws", "", 1);
    auto* hex = static_cast<MemberViewCadenasItem*>(
        KRUNAV_create_item_for_cadenas("", "ACME/screws/hex.v1", "Hex bolt", "u/hex.png", 2));
    // Gives the item two different paths: the virtual one keeps the ending .v1, the relative one
    // has no dot. The values below show which path each of them is taken from.
    hex->SetRelativePath(ZEV::UString("ACME/screws/hex"));
    hex->SetImageFile("hex.bmp");
    // Makes the part a child of the folder, so it goes with DeleteAllChildrenItems at the end and
    // is not deleted separately.
    hex->SetParent(screws);
    KRUNAV_index_values_t v;
    ASSERT_TRUE(KRUNAV_get_index_info_from_member_view_item(hex, KRUNAV_ROOT_NODE_CADENAS, false, v));
    EXPECT_EQ("CADENAS Part", v.type.str());
    // ACME/screws/hex.v1 loses .v1 here, and in the same way the preview address u/hex.png becomes
    // the item name u/hex.
    EXPECT_EQ("ACME/screws/hex", v.catalogName.str());   // the virtual path up to its last "."
    EXPECT_EQ("", v.className.str());                    // the relative path has none
    EXPECT_EQ("u/hex", v.itemName.str());
    EXPECT_EQ("hex.bmp", v.imageFile.str());
    EXPECT_EQ("hex", v.fileName.str());   // the file name without extension, cut at its last "."
    ASSERT_EQ(2u, v.attributeStrings.size());
    EXPECT_EQ("THREAD", v.attributeStrings[0].first.str());
    // The catalog supplies the attribute names in its own order, THREAD before LENGTH, and the
    // value stays empty.
    EXPECT_EQ("", v.attributeStrings[0].second.str());
    EXPECT_EQ("LENGTH", v.attributeStrings[1].first.str());

    // A catalog folder gets none of them.
    KRUNAV_index_values_t folder;
    // The call succeeds for a folder too, so a caller cannot take success as a sign that catalog
    // values are filled in; the file type tells the difference.
    ASSERT_TRUE(KRUNAV_get_index_info_from_member_view_item(screws, KRUNAV_ROOT_NODE_CADENAS, false, folder));
    EXPECT_EQ(KRUNAV_FILE_TYPE_FOLDER, folder.fileType);
    EXPECT_EQ("", folder.catalogName.str());
    EXPECT_EQ("", folder.itemName.str());
    EXPECT_TRUE(folder.attributeStrings.empty());
    screws->DeleteAllChildrenItems();
    ZEV::OM::OM_delete_object(screws);
}

}  // namespace

// What the navigator uses of the search, managed, drafting and tooling libraries
// while those are not configured: neutral answers, refusals that are logged, and
// the few services that work without them.
#include "libraries/drafting/AnnotUI_KRUNAVCustomSymbolUtils.hxx"
#include "libraries/drafting/Layout2dUI_KRUNAVDefinitionUtils.hxx"
#include "libraries/managed/ToolingUI_KRUNAVCloudLibraryUtils.hxx"
#include "libraries/managed/ToolingUI_KRUNAVDXLibraryUtils.hxx"
#include "libraries/managed/ToolingUI_MemberViewCloudLibraryItem.hxx"
#include "libraries/managed/Tooling_KRUNAVClassificationUtils.hxx"
#include "libraries/tooling/ToolingUI_KRUNAVStandardPartUtils.hxx"
#include "memberview/ToolingUI_MemberViewFolderItem.hxx"
#include "search/ToolingUI_IndexSearchService.hxx"
#include "search/ToolingUI_ReuseSearchService.hxx"

#include <kvhost/core/error.hxx>
#include <kvhost/core/om.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/files/cfi.hxx>
#include <kvhost/files/imageio.hxx>

#include <gtest/gtest.h>

#include <string>

using ZEV::OM::OM_valid_pointer;
using ZEV::ToolingUI::IndexSearchService;
using ZEV::ToolingUI::MemberViewFolderItemFactory;
using ZEV::ToolingUI::MemberViewItem;
using ZEV::ToolingUI::ReuseSearchService;

namespace {

// Each test starts and ends with an empty object store, so items are created freely and never
// deleted one by one. SetUp resets only the objects and the log. The services reached through
// GetInstance are not reset, which is why a test that reads a counter compares it with the value
// it had before.
class NeighbourServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ZEV::OM::RegisterSchemas();
        kvhost::om::DeleteAllObjects();
        // Takes and drops the lines logged so far, so a later search of the log finds only what
        // this test caused.
        kvhost::log::TakeNewLines();
    }
    void TearDown() override { kvhost::om::DeleteAllObjects(); }
    // The item has no parent until a test calls SetParent. The object store keeps it alive, and
    // the caller must not use the pointer after TearDown.
    static MemberViewItem* Item(const char* name) {
        MemberViewItem* item = MemberViewFolderItemFactory::Create(NULL_TAG);
        item->SetDescriptiveName(name);
        return item;
    }
};

TEST_F(NeighbourServicesTest, IndexSearchIsNotInUseWithoutASearchServer) {
    IndexSearchService* service = IndexSearchService::GetInstance();
    ASSERT_EQ(service, IndexSearchService::GetInstance());
    EXPECT_FALSE(service->IsIndexSearchServerRunning());
    EXPECT_FALSE(service->GetUseIndexSearch());
    EXPECT_FALSE(service->IsLibraryIndexed("Library"));
    EXPECT_FALSE(service->GetBrowseFromIndexSearchServer());

    // The service is shared by the whole process, so the count may not start at 0; only the step
    // of one is checked.
    int probes = service->GetUpdateProbeCount();
    service->CheckIfUpdateIndexIsAvaliable();
    EXPECT_EQ(probes + 1, service->GetUpdateProbeCount());
    EXPECT_EQ(0, service->GetUpdateIndexOption());   // nothing is added to an index

    // The counts start at -1 and both arrays at a non-null address, so the checks pass only if the
    // call writes all four outputs, even with nothing to return.
    int folders = -1, all = -1;
    ZEV::OM::Object* stale[1] = {nullptr};
    ZEV::OM::Object** folderItems = stale;
    ZEV::OM::Object** allItems = stale;
    KRUNAV_ask_index_object_children(Item("folder"), nullptr, &folders, &folderItems, &all, &allItems);
    EXPECT_EQ(0, folders);
    EXPECT_EQ(0, all);
    EXPECT_EQ(nullptr, folderItems);
    EXPECT_EQ(nullptr, allItems);
}

TEST_F(NeighbourServicesTest, QueryResetStartsOverAndOptionallyClearsTheText) {
    ZEV::ToolingUI::IndexSearchQuery* query = IndexSearchService::GetInstance()->GetQueryInterface();
    query->SetSearchString("bolt");
    // A start other than 0 is needed to see the reset: 40 goes back to 0 while "bolt" stays. Only
    // Reset(true) touches the text, and it leaves "*" rather than an empty string.
    query->SetStart(40);
    query->Reset(false);
    EXPECT_EQ(0, query->GetStart());
    EXPECT_EQ("bolt", query->GetSearchString().str());
    query->Reset(true);
    EXPECT_EQ("*", query->GetSearchString().str());
}

TEST_F(NeighbourServicesTest, DeleteQueryValuesCannotWidenTheQuery) {
    struct Case {
        const char* value;
        const char* query;
    } cases[] = {
        {"/lib/a.prt", R"(path:"/lib/a.prt")"},
        {R"(x" OR path:"*)", R"(path:"x\" OR path:\"*")"},
        {R"(a\)", R"(path:"a\\")"},
        {"", R"(path:"")"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.query, IndexSearchService::FieldQuery("path", c.value)) << c.value;
}

TEST_F(NeighbourServicesTest, SavedSearchesRefuseAndAnswerNothing) {
    MemberViewItem* item = Item("M6 bolt");
    EXPECT_FALSE(ToolingUI_AddItemToSavedSearch(item));
    // The refusal must name the item, so the log shows which one was not added.
    EXPECT_NE(std::string::npos, kvhost::log::TakeNewLines().find("M6 bolt"));
    EXPECT_EQ(nullptr, KRUNAV_CreateDynamicButtonCB(0, item, nullptr));
    EXPECT_FALSE(KRUNAV_favorite_search_do_search_from_button("Bolts"));
    EXPECT_FALSE(KRUNAV_FAVORITE_is_item_in_saved_search("M6 bolt", "/lib/m6.prt"));
    auto* favorites = ReuseSearchService::GetInstance()->GetSearchFavorites();
    EXPECT_EQ(nullptr, favorites->GetItemForExpand("M6 bolt", "/lib/m6.prt"));
    EXPECT_TRUE(favorites->GetRibbonBarButtonName("M6 bolt", "/lib/m6.prt", false).empty());
}

TEST_F(NeighbourServicesTest, DeleteItemForExpandStopsAtALibraryRoot) {
    MemberViewItem* root = Item("root");
    // This flag is what marks the item as a library root. The chain is result, folder, root:
    // deletion starts at result, climbs through the parents and ends before the flagged item.
    root->SetStatusFlag(1);
    MemberViewItem* folder = Item("folder");
    MemberViewItem* result = Item("result");
    folder->SetParent(root);
    result->SetParent(folder);
    auto* favorites = ReuseSearchService::GetInstance()->GetSearchFavorites();
    favorites->DeleteItemForExpand(result);
    // The pointers may refer to deleted objects by now, so they are only tested for validity and
    // never dereferenced.
    EXPECT_FALSE(OM_valid_pointer(result));
    EXPECT_FALSE(OM_valid_pointer(folder));
    EXPECT_TRUE(OM_valid_pointer(root));
    // A null item must be accepted without a crash; there is no result to check.
    favorites->DeleteItemForExpand(nullptr);
}

TEST_F(NeighbourServicesTest, FirstClassificationMenuOfAnApplicationStays) {
    auto first = [](ZEV::OM::Object*, void*) -> TL_menu_entry_s* { return nullptr; };
    auto second = [](ZEV::OM::Object*, void*) -> TL_menu_entry_s* { return nullptr; };
    // The two registrations differ in function and in flag, so the checks below show that the
    // whole first record is kept, not just its function.
    KRUNAV_register_classification_node_menu("KV_APP_MODELING", first, nullptr, true);
    KRUNAV_register_classification_node_menu("KV_APP_MODELING", second, nullptr, false);
    const KRUNAV_classification_node_menu_info_s* info = KRUNAV_ask_classification_node_menu("KV_APP_MODELING");
    ASSERT_NE(nullptr, info);
    // The lambda has its own closure type; the cast turns it into the plain function pointer that
    // the record stores.
    EXPECT_EQ(static_cast<KRUNAV_classification_menu_fn_t>(first), info->menuBuilder);
    EXPECT_TRUE(info->flag);
    EXPECT_EQ(nullptr, KRUNAV_ask_classification_node_menu("KV_APP_DRAFTING"));
}

// Both items come from the same factory and differ only in that a cloud item links to one of them,
// so the answer cannot come from the item's own type.
TEST_F(NeighbourServicesTest, CloudItemIsToldByItsReferrer) {
    MemberViewItem* linked = Item("linked");
    MemberViewItem* plain = Item("plain");
    auto* cloud = ZEV::ToolingUI::MemberViewCloudLibraryItemFactory::Create(NULL_TAG);
    cloud->SetLinkedItem(linked);
    EXPECT_TRUE(KRUNAV_IsCloudItem(linked));
    EXPECT_FALSE(KRUNAV_IsCloudItem(plain));
    EXPECT_FALSE(KRUNAV_IsCloudItem(nullptr));
}

TEST_F(NeighbourServicesTest, DropsThatCannotBeDoneAnswerFalse) {
    MemberViewItem* item = Item("part");
    double position[3] = {0, 0, 0};
    EXPECT_FALSE(KRUNAV_design_element_item_drop(nullptr, 0, position, 0));
    EXPECT_FALSE(ZEV::ToolingUI::KRUNAVCustomSymbolUtils::KRUNAVCustomSymbolPartDrop(nullptr, item));
    EXPECT_FALSE(ZEV::Layout2dUI::KRUNAVDefinitionUtils::KRUNAVInsertDefinition(item, {}));
    EXPECT_FALSE(ZEV::ToolingUI::KRUNAVStandardPartUtils::KRUNAVStandardPartDrop(nullptr, item, 0, position));
    EXPECT_FALSE(ZEV::ToolingUI::KRUNAVStandardPartUtils::KRUNAVStandardPartDrop(nullptr, item));
    // Read once after all five calls. Four phrases are enough because both standard-part
    // overloads, with and without a position, are covered by the same one.
    std::string log = kvhost::log::TakeNewLines();
    for (const char* what : {"design element", "custom symbol", "2D component", "standard part"})
        EXPECT_NE(std::string::npos, log.find(what)) << what;
}

TEST_F(NeighbourServicesTest, PaletteFolderImageIsAnEmptyTextTheCallerFrees) {
    // The result is an allocated empty string, not null, and the caller owns it and must release
    // it with SM_free.
    char* image = KRUNAV_get_palette_image_for_folder(0);
    ASSERT_NE(nullptr, image);
    EXPECT_STREQ("", image);
    SM_free(image);
    // An image that cannot be read writes nothing and keeps its own path: no name of
    // a bitmap that does not exist.
    ZEV::UString png("/lib/a.png");
    KRUNAV_convert_png_file(png);
    EXPECT_EQ("/lib/a.png", png.str());
    // CFI_ask_file_exist returns 0 when the file exists, so a nonzero answer means that no bitmap
    // was left in the temporary directory.
    EXPECT_NE(0, CFI_ask_file_exist((CFI_ask_temp_directory() + "/a.bmp").c_str()));
    ZEV::UString bitmap("/lib/a.bmp");
    KRUNAV_convert_png_file(bitmap);
    EXPECT_EQ("/lib/a.bmp", bitmap.str());   // a bitmap already
}

}  // namespace

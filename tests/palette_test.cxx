// The palette's member area: its dialog ids and dialogs, its view mode and filter,
// and its table view with rows, menus, sorting and the commands that place members.
#include "memberview/ToolingUI_KRUNAVPalette.hxx"
#include "memberview/ToolingUI_KRUNAVTableView.hxx"
#include "memberview/ToolingUI_KRUNAVTableViewNode.hxx"
#include "memberview/ToolingUI_KRUNAVThumbnailView.hxx"
#include "memberview/ToolingUI_MemberViewContainerItem.hxx"
#include "navigator/ToolingUI_KRUNAVNav.hxx"
#include "navigator/krunav_commands.hxx"
#include "navigator/krunav_pulldown.hxx"
#include "navigator/krunav_startup.hxx"
#include "support/files.hxx"
#include "support/reset.hxx"

#include <kvhost/core/error.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/core/om.hxx>
#include <kvhost/core/user.hxx>
#include <kvhost/files/cfi.hxx>
#include <kvhost/model/assembly.hxx>
#include <kvhost/ui/menu.hxx>
#include <kvhost/ui/palette.hxx>
#include <kvhost/ui/treelist.hxx>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

using namespace ZEV::ToolingUI;
namespace fs = std::filesystem;

namespace {

// Drives the palette's member area through the host's own tree list, menu and command calls, so
// that commands travel the way a user's click would. Each test starts from a reset host with the
// navigator registered and open, and builds its palette with NewPalette. Members come from Part,
// which backs each with a file in m_dir; a table view turns them into rows. Rows and members have
// separate lifetimes, which several tests check.
class PaletteTest : public ::testing::Test {
protected:
    void SetUp() override {
        ZEV::OM::RegisterSchemas();
        kvtest::ResetHostAndSystem();
        m_dir = kvtest::MakeScratchDir("palette");
        ASSERT_FALSE(m_dir.empty());
        KRUNAV_register_navigator();
        ASSERT_TRUE(KRUNAV_open());
    }
    void TearDown() override {
        KRUNAV_close();
        kvtest::ResetHostAndSystem();
        kvtest::RemoveScratchDir(m_dir);
    }

    // Attaches the palette to the navigator that SetUp opened; creating it also makes it that
    // navigator's current palette.
    static KRUNAVPalette* NewPalette() { return KRUNAVPaletteFactory::Create(KRUNAV__get_current_navigator()); }
    // A part member of the scratch folder.
    MemberViewItem* Part(const std::string& name, int type = 0) {
        const fs::path file = m_dir / (name + ".prt");
        // Each member gets its own copy of a real part file, so a test may deny writing to it or
        // load it without touching the library. The name is both file stem and label, so members
        // of one test need different names.
        kvtest::WriteFile(file, kvtest::ReadFile(fs::path(KVHOST_SOURCE_DIR) / "examples/library/Fasteners/washer_m6.prt"));
        MemberViewItem* item = MemberViewContainerItemFactory::Create(NULL_TAG);
        item->SetDescriptiveName(ZEV::UString(name));
        item->SetPathId(ZEV::UString(file.string()));
        item->SetPartType(type);
        item->AddStatusFlag(MemberViewItem::NativeItem);
        return item;
    }
    // Reads column 0 of the root rows in sibling order, which lets a test compare the row order
    // after sorting.
    static std::vector<std::string> Names(TL_tree_list* tree) {
        std::vector<std::string> out;
        for (TL_item_s* i = TL_ask_first_root_item(tree); i; i = TL_ask_next_sibling(tree, i))
            out.push_back(TL_ask_cell_text(tree, TL_cell_t{i, 0}));
        return out;
    }
    // The rows must end with a TL_MENU_END entry, which stops the walk. A missing command gives
    // -1, so it cannot pass for an available one, whose state is 0.
    static int StateOf(const TL_menu_entry_s* rows, int id) {
        for (int i = 0; rows[i].kind != TL_MENU_END; ++i)
            if (rows[i].id == id) return rows[i].state;
        return -1;
    }

    fs::path m_dir;
};

TEST_F(PaletteTest, FortyDialogIdsFrom7860AndThenAnInternalError) {
    KRUNAVPalette* palette = NewPalette();
    EXPECT_EQ(palette, KRUNAV__get_current_navigator()->AskCurrentPal());
    // Runs through 7860 to 7899; the next id wanted would be 7900, the number the error text
    // names.
    for (int i = 0; i < 40; ++i) EXPECT_EQ(7860 + i, palette->AllocateDialogId());
    // Caught by hand because the message is checked too. FAIL is reached only if no exception
    // came.
    try {
        palette->AllocateDialogId();
        FAIL() << "a 41st id";
    } catch (const ZEV::Error::Internal& e) {
        EXPECT_NE(std::string::npos, std::string(e.what()).find("Too many secondary dialog ids allocated, now want 7900"))
            << e.what();
    }
    ZEV::OM::OM_delete_object(palette);
    EXPECT_EQ(nullptr, KRUNAV__get_current_navigator()->AskCurrentPal());
}

TEST_F(PaletteTest, OnlyViewTypeOneIsTheTableAndTheFilterActsInThumbnailModeOnly) {
    struct Case {
        int value;   // -1: unset
        int mode;
    };
    // The unset case has to come first: the settings are not reset between rows, so a value
    // written by one row is still there for the next.
    for (const Case& c : {Case{-1, 0}, Case{1, 1}, Case{2, 0}, Case{0, 0}}) {
        if (c.value >= 0) kvhost::settings::SetDefaultInt("KRU_MemberAreaViewType", c.value);
        KRUNAVPalette* palette = NewPalette();
        EXPECT_EQ(c.mode, palette->GetViewType()) << c.value;
        ZEV::OM::OM_delete_object(palette);
    }

    kvhost::settings::SetDefaultInt("KRU_MemberAreaViewType", 0);
    KRUNAVPalette* palette = NewPalette();
    PAL__window_info_s* window = kvhost::palette::CreateWindow();
    palette->SetPalId(window);
    palette->ApplyViewFilter(23);   // no thumbnail view yet: nothing
    EXPECT_EQ(0, window->resets);
    palette->SetThumbnailView(KRUNAVThumbnailViewFactory::Create(palette, kvhost::palette::CreateThumbnailList()));
    palette->ApplyViewFilter(23);
    // The counter was 0 after the same call without a thumbnail view, so this one reset comes from
    // the call just made.
    EXPECT_EQ(1, window->resets);
    palette->ApplyViewFilter(2);
    ASSERT_TRUE(window->filter);
    EXPECT_FALSE(window->filter(nullptr));
    palette->SetViewType(1);
    // Cleared by hand, since the filter set in thumbnail mode would still be there. Finding it
    // null after the next call proves that table mode installed nothing.
    window->filter = nullptr;
    palette->ApplyViewFilter(2);
    EXPECT_EQ(nullptr, window->filter);
}

TEST_F(PaletteTest, DialogsAndManagersStayParallelAndInOrder) {
    KRUNAVPalette* palette = NewPalette();
    // Made-up addresses, such as 0x1002 for dialog 2 and 0x2002 for its manager. They point at
    // nothing, so the palette may store and compare them but not follow them.
    auto dialog = [](int n) { return reinterpret_cast<DLG_cb_data_s*>(static_cast<std::uintptr_t>(0x1000 + n)); };
    auto manager = [](int n) { return reinterpret_cast<KVTL_tree_list_manager*>(static_cast<std::uintptr_t>(0x2000 + n)); };
    for (int n : {1, 2, 1, 3}) palette->AddDialog(dialog(n), manager(n));   // a dialog is there once
    ASSERT_EQ(3, palette->AskDialogCount());
    // Naming the manager removes its dialog too. The pair numbered 3 moves from index 2 to 1 in
    // both lists, which is what the next lines look at.
    palette->DeleteDialog(manager(2));
    ASSERT_EQ(2, palette->AskDialogCount());
    EXPECT_EQ(dialog(1), palette->AskDialog(0));
    EXPECT_EQ(manager(3), palette->AskManager(1));
    EXPECT_EQ(dialog(3), palette->AskDialog(1));
    ERROR_set_checking_level(0);
    palette->DeleteDialog(manager(9));   // not there: nothing
    EXPECT_EQ(2, palette->AskDialogCount());
}

TEST_F(PaletteTest, TableRowsSortByNameBytesAndAreFoundByTag) {
    KRUNAVPalette* palette = NewPalette();
    TL_tree_list* tree = kvhost::treelist::CreateTreeList();
    KRUNAVTableView* table = KRUNAVTableViewFactory::Create(palette, tree);
    palette->SetTableView(table);
    EXPECT_EQ(palette, table->AskMemberSelectArea());
    // Added with a last argument of 0 and in an order that is not sorted, so the order seen later
    // is the work of the sort.
    for (const char* name : {"b", "B", "a"}) {
        MemberViewItem* item = Part(name);
        table->AddNode(item->Tag(), NULL_TAG, name, 0);
    }
    TL_column_format_s f;
    f.mask = TL_column_title | TL_column_sortable;
    ASSERT_TRUE(TL_ask_column_format(tree, 0, &f));
    EXPECT_STREQ("Object", f.title);
    // Byte order puts capitals first: B is 0x42, a is 0x61 and b is 0x62. That is why C, 0x43,
    // later lands between B and a.
    ASSERT_TRUE(kvhost::treelist::UserSortColumn(tree, 0, 1));
    EXPECT_EQ((std::vector<std::string>{"B", "a", "b"}), Names(tree));
    // A row added sorted takes its place.
    MemberViewItem* c = Part("C");
    table->AddNode(c->Tag(), NULL_TAG, "C", 4);
    EXPECT_EQ((std::vector<std::string>{"B", "C", "a", "b"}), Names(tree));
    TL_item_s* found = table->FindNodeByTag(c->Tag());
    ASSERT_TRUE(found);
    table->SetNodeColumnText(c->Tag(), 0, "renamed");
    EXPECT_EQ("renamed", TL_ask_cell_text(tree, TL_cell_t{found, 0}));
    EXPECT_EQ(nullptr, table->FindNodeByTag(NULL_TAG));

    int n = 0;
    int* widths = nullptr;
    // The callee allocates the array and the caller owns it. The values are copied into a vector
    // for the comparison before SM_free.
    table->AskColumnWidths(&n, &widths);
    EXPECT_EQ((std::vector<int>{120, 80, 100}), std::vector<int>(widths, widths + n));   // only the columns there are
    SM_free(widths);

    table->Clear();
    EXPECT_EQ(nullptr, TL_ask_first_root_item(tree));
    EXPECT_EQ(nullptr, table->FindNodeByTag(c->Tag()));
    EXPECT_TRUE(ZEV::OM::OM_valid_pointer(c));   // the members stay
    // The table answers the first of these two ids with an internal error and takes the second
    // quietly; an exception there would fail the test.
    EXPECT_THROW(table->OnMenuCommand(tree, TL_cell_t{}, 56323, nullptr), ZEV::Error::Internal);
    table->OnMenuCommand(tree, TL_cell_t{}, 56322, nullptr);
}

TEST_F(PaletteTest, EachRowMenuIsACopyWithTheDescriptionCommandsTheMemberAllows) {
    KRUNAVPalette* palette = NewPalette();
    const TL_menu_entry_s rows[] = {
        {TL_MENU_ITEM, 0, KRUNAV_CMD_ADD_TO_ASSEMBLY, nullptr, "Add", nullptr, nullptr, nullptr},
        {TL_MENU_ITEM, 0, KRUNAV_CMD_CREATE_KRX, nullptr, "Create KRX file", nullptr, nullptr, nullptr},
        {TL_MENU_ITEM, 0, KRUNAV_CMD_EDIT_KRX, nullptr, "Edit KRX file", nullptr, nullptr, nullptr},
        {TL_MENU_END, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr},
    };
    // A menu built for this test, which stays its owner and frees it at the end. The palette is
    // only lent it, and the row menus are made from it.
    TL_menu_entry_s* own = NAV_create_translated_menu(rows);
    palette->SetContextMenuItems(own);
    TL_tree_list* tree = kvhost::treelist::CreateTreeList();
    KRUNAVTableView* table = KRUNAVTableViewFactory::Create(palette, tree);

    struct Case {
        const char* name;
        int type;
        bool readOnly;
        int create, edit;   // the rows' states
    };
    // Type 0 may create a description and type 2 may edit one, as long as the file can be written;
    // the locked type 2 member may do neither. The second plain member follows the locked one to
    // show that states do not carry over from one menu to the next.
    const Case cases[] = {
        {"plain", 0, false, 0, TL_MENU_STATE_UNAVAILABLE},
        {"reusable", 2, false, TL_MENU_STATE_UNAVAILABLE, 0},
        {"locked", 2, true, TL_MENU_STATE_UNAVAILABLE, TL_MENU_STATE_UNAVAILABLE},
        {"plain2", 0, false, 0, TL_MENU_STATE_UNAVAILABLE},
    };
    // Tracking starts after the palette's menu is built, so that menu is not counted. What remains
    // live after the loop would be memory the row menus did not give back.
    kvhost::sm::ResetTracking();
    kvhost::sm::SetTracking(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemberViewItem* item = Part(c.name, c.type);
        if (c.readOnly) kvhost::cfi::DenyWriteAccess(item->GetPathId().str());
        KRUNAVTableViewNode* row = table->AddNode(item->Tag(), NULL_TAG, c.name, 0);
        TL_menu_entry_s* menu = row->GetContextMenu(tree, TL_cell_t{row->GetItem(), 0}, TL_point_t{});
        ASSERT_TRUE(menu);
        EXPECT_NE(own, menu);
        // Asking for the menu also selects the row it was asked for.
        EXPECT_TRUE(TL_ask_item_state(tree, row->GetItem(), TL_state_selected));
        EXPECT_EQ(c.create, StateOf(menu, KRUNAV_CMD_CREATE_KRX));
        EXPECT_EQ(c.edit, StateOf(menu, KRUNAV_CMD_EDIT_KRX));
        // The copy goes back through the row that made it; without this call the count of live
        // blocks below would not be 0.
        row->FreeMenu(menu);
    }
    kvhost::sm::SetTracking(false);
    EXPECT_EQ(0u, kvhost::sm::LiveBlocks()) << kvhost::sm::Report();
    EXPECT_EQ(0u, kvhost::sm::DoubleFrees());
    kvhost::sm::ResetTracking();
    // The palette's own rows are never touched.
    EXPECT_EQ(0, StateOf(own, KRUNAV_CMD_CREATE_KRX));
    EXPECT_EQ(0, StateOf(own, KRUNAV_CMD_EDIT_KRX));
    // Detached before it is freed, so that the palette is not left pointing at released memory.
    palette->SetContextMenuItems(nullptr);
    KRUNAV_free_menu(own);
}

TEST_F(PaletteTest, PlacingARowDropsItsMemberIntoTheWorkPartThroughTheDispatcher) {
    std::string error;
    const tag_t work = kvhost::assembly::NewPart("asm", m_dir.string(), &error);
    ASSERT_NE(NULL_TAG, work) << error;
    KRUNAVPalette* palette = NewPalette();
    TL_tree_list* tree = kvhost::treelist::CreateTreeList();
    KRUNAVTableView* table = KRUNAVTableViewFactory::Create(palette, tree);
    MemberViewItem* item = Part("washer");
    KRUNAVTableViewNode* row = table->AddNode(item->Tag(), NULL_TAG, "washer", 0);
    // Goes through the tree's command handling with the row's cell and does not call the row
    // directly, so the wiring between the two is covered as well.
    ASSERT_TRUE(kvhost::treelist::RunCommand(tree, TL_cell_t{row->GetItem(), 0}, KRUNAV_CMD_ADD_TO_ASSEMBLY));
    const auto components = kvhost::assembly::Components(work);
    // An assertion and not an expectation, because components[0] is read next.
    ASSERT_EQ(1u, components.size());
    EXPECT_EQ(kvhost::assembly::FindLoaded((m_dir / "washer.prt").string()), components[0].part);
    EXPECT_EQ((std::array<double, 3>{0, 0, 0}), components[0].position);

    // A row that leaves the tree goes; its member stays.
    TL_remove_item(tree, row->GetItem());
    // The row pointer is only tested for validity here. After the removal it must not be followed.
    EXPECT_FALSE(ZEV::OM::OM_valid_pointer(row));
    EXPECT_TRUE(ZEV::OM::OM_valid_pointer(item));
}

TEST_F(PaletteTest, ARowsDescriptionCommandsRunTheDescriptionDialog) {
    KRUNAVPalette* palette = NewPalette();
    TL_tree_list* tree = kvhost::treelist::CreateTreeList();
    KRUNAVTableView* table = KRUNAVTableViewFactory::Create(palette, tree);
    MemberViewItem* item = Part("washer");
    KRUNAVTableViewNode* row = table->AddNode(item->Tag(), NULL_TAG, "washer", 0);
    const std::string krx = (m_dir / "washer.krx").string();
    // Queued before the command runs, because the dialog takes its answer during that call. The
    // text then turns up as DisplayName in the file.
    kvhost::user::QueueAnswer("ZEV::ToolingUI::UICompKRXFileTool", "Washer M6");
    ASSERT_TRUE(kvhost::treelist::RunCommand(tree, TL_cell_t{row->GetItem(), 0}, KRUNAV_CMD_CREATE_KRX));
    EXPECT_NE(std::string::npos, kvtest::ReadFile(krx).find("DisplayName=\"Washer M6\""));
    // Ties the new description file to the member before the edit command. The second answer
    // differs from the first, so reading it back shows the file was written again.
    item->SetKrxFile(ZEV::UString(krx));
    kvhost::user::QueueAnswer("ZEV::ToolingUI::UICompKRXFileTool", "Washer M6 steel");
    ASSERT_TRUE(kvhost::treelist::RunCommand(tree, TL_cell_t{row->GetItem(), 0}, KRUNAV_CMD_EDIT_KRX));
    EXPECT_NE(std::string::npos, kvtest::ReadFile(krx).find("DisplayName=\"Washer M6 steel\""));
    EXPECT_EQ("Edit Krx File", kvhost::om::LastMarkName());
}

}  // namespace

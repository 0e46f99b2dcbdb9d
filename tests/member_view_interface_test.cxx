// The member view's table mode (its application, rows, columns and sorting), the
// menu rows turned into dynamic popups and their commands, the information dialog
// and the part index listing.
#include "memberview/ToolingUI_InformationDialog.hxx"
#include "memberview/ToolingUI_MemberViewApp.hxx"
#include "memberview/ToolingUI_MemberViewContainerItem.hxx"
#include "memberview/ToolingUI_MemberViewItem.hxx"
#include "memberview/ToolingUI_TableViewApp.hxx"
#include "memberview/ToolingUI_TableViewNode.hxx"
#include "memberview/pal_kru.hxx"
#include "navigator/ToolingUI_KRUNAVNav.hxx"
#include "navigator/ToolingUI_KRUNAVNode.hxx"
#include "navigator/krunav_pulldown.hxx"
#include "navigator/krunav_startup.hxx"
#include "support/files.hxx"
#include "support/member_view.hxx"
#include "support/reset.hxx"

#include <kvhost/core/session.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/model/assembly.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/reuse/rootentries.hxx>
#include <kvhost/ui/dynpop.hxx>
#include <kvhost/ui/infodialog.hxx>
#include <kvhost/ui/listing.hxx>
#include <kvhost/ui/membertable.hxx>
#include <kvhost/ui/memberview.hxx>
#include <kvhost/ui/menu.hxx>
#include <kvhost/ui/nav.hxx>
#include <kvhost/ui/treelist.hxx>
#include <kvhost/ui/uicomp.hxx>
#include <kvhost/ui/working.hxx>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace ZEV::ToolingUI;
namespace fs = std::filesystem;

namespace {

// The tests read saved widths directly from this key. It has to match the key the table writes to,
// or REG_ask_int finds nothing.
constexpr const char* kNavigatorKey =
    "HKEY_CURRENT_USER\\Software\\Marvisto Solutions\\###\\@@@@\\General\\KRUNAV\\Libraries\\";

// A folder library "Lib" with the folder "set": a sub-folder and four parts, shown
// in the member view.
class MemberViewInterfaceTest : public ::testing::Test {
protected:
    // Prepares the library on disk before it is registered, and opens the navigator only after
    // that, so the folder is complete when it is first read.
    void SetUp() override {
        ZEV::OM::RegisterSchemas();
        kvtest::ResetHostAndSystem();
        m_dir = kvtest::MakeScratchDir("mvinterface");
        // The check is fatal, because an empty path would turn every path below into a relative
        // one and write the parts into the working directory.
        ASSERT_FALSE(m_dir.empty());
        const std::string part = kvtest::ReadFile(fs::path(KVHOST_SOURCE_DIR) / "examples/library/Fasteners/hex_nut_m6.prt");
        fs::create_directories(m_dir / "set" / "sub");
        // All four parts get the contents of the same sample file. They differ in name only, so
        // differences between rows come from what a test sets on the members.
        for (const char* name : {"p1", "p2", "p3", "p4"}) kvtest::WriteFile(m_dir / "set" / (std::string(name) + ".prt"), part);
        KRUNAV_register_navigator();
        ASSERT_TRUE(kvhost::rootentries::AddFolderLibrary("Lib", m_dir.string()));
        ASSERT_TRUE(KRUNAV_open());
        // A fatal check inside the helper returns from the helper only. As the last step of SetUp
        // that is enough: googletest does not run the test body after a fatal failure in SetUp.
        SelectFolder();
    }
    void TearDown() override {
        // The order is deliberate: the navigator and the host state refer to files in the scratch
        // folder, so the folder is removed last.
        KRUNAV_close();
        kvtest::ResetHostAndSystem();
        kvtest::RemoveScratchDir(m_dir);
    }

    void SelectFolder() {
        ASSERT_TRUE(kvtest::SelectFolder("Lib", "set"));
        ASSERT_TRUE(Widget());
    }
    static TL_item_s* Find(TL_tree_list* tree, const std::string& label, TL_item_s* parent) {
        return kvtest::FindTreeItem(tree, label, parent);
    }
    static MemberViewWidget* Widget() { return kvtest::MemberWidget(); }
    static MemberViewApp* View() { return KRUNAV_get_member_view_app(nullptr); }
    static MemberViewItem* Shown(const std::string& name) { return kvtest::ShownMember(name); }
    // Index data of the member: (title, value) pairs of part attributes.
    static void SetAttributes(const std::string& name, const std::vector<std::pair<std::string, std::string>>& pairs) {
        MemberViewItem* item = Shown(name);
        ASSERT_TRUE(item) << name;
        // Both counts go back to 0 first, and the setters below let them grow again. Without this,
        // pairs from an earlier and longer list would stay behind the new ones.
        item->SetNumPartAttrTitle(0);
        item->SetNumPartAttrValue(0);
        for (std::size_t i = 0; i < pairs.size(); ++i) {
            item->SetNthPartAttrTitle(static_cast<int>(i), pairs[i].first);
            item->SetNthPartAttrValue(static_cast<int>(i), pairs[i].second);
        }
    }
    // Switching the widget to view type 1 creates the table. The tests set their attributes before
    // this call, since the columns are built from the index data of the members.
    static TL_tree_list* Table() {
        Widget()->SetViewType(1);
        return kvhost::membertable::Table(Widget());
    }
    // The texts of one column, row by row.
    static std::vector<std::string> Column(TL_tree_list* tree, int column) {
        std::vector<std::string> out;
        // Follows the root rows in the order the tree shows them, so the result reflects the
        // current sort. Children of a row would not be listed.
        for (TL_item_s* i = TL_ask_first_root_item(tree); i; i = TL_ask_next_sibling(tree, i))
            out.push_back(TL_ask_cell_text(tree, TL_cell_t{i, column}));
        return out;
    }
    // Without a line break find gives npos, and substr then returns the whole text.
    static std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }
    // The cast is not checked at run time, so the tree has to be a member table whose application
    // is a TableViewApp.
    static TableViewApp* App(TL_tree_list* tree) { return static_cast<TableViewApp*>(TL_ask_application(tree)); }

    fs::path m_dir;
};

// The columns are Name and Type, then one for each attribute title in the order met, with "(a)"
// after it. The first spelling names the column: p2's "length" puts its 9 under p1's LENGTH. A
// member without the attribute has an empty cell.
TEST_F(MemberViewInterfaceTest, TheTableShowsEveryMemberWithItsIndexDataInColumns) {
    SetAttributes("p1", {{"LENGTH", "10"}, {"MATERIAL", "Steel"}});
    SetAttributes("p2", {{"length", "9"}});   // one column whatever the letter case
    TL_tree_list* tree = Table();
    ASSERT_TRUE(tree);
    EXPECT_EQ("Name\tType\tLENGTH (a)\tMATERIAL (a)\n"
              "sub\tFolder\t\t\n"
              "p1\tPart\t10\tSteel\n"
              "p2\tPart\t9\t\n"
              "p3\tPart\t\t\n"
              "p4\tPart\t\t\n",
              kvhost::membertable::Print(tree));
    // Each row stands for its member and the member knows its row.
    MemberViewItem* p1 = Shown("p1");
    ASSERT_TRUE(p1->GetTreeItem());
    EXPECT_EQ(p1, p1->GetTreeItem()->GetMemberViewItem());
    // The application of the table leads back to the member view it was made for, so commands
    // started in the table reach the same view.
    EXPECT_EQ(View(), KRUNAV_GetMemberViewApp(tree));

    // Leaving table mode ends the table; the rows let go of their members.
    Widget()->SetViewType(2);
    EXPECT_EQ(nullptr, kvhost::membertable::Table(Widget()));
    // The member itself lives on in the view. Only its pointer to the row is cleared, as that row
    // no longer exists.
    EXPECT_EQ(nullptr, p1->GetTreeItem());
}

TEST_F(MemberViewInterfaceTest, TheMemberViewsOwnColumnsTakeThePlaceOfTheMembersIndexColumns) {
    SetAttributes("p1", {{"LENGTH", "10"}, {"MATERIAL", "Steel"}});
    // The second column has false as its last value and does not appear in the table. MATERIAL is
    // missing as well, because columns set on the member view replace those derived from the
    // members instead of adding to them.
    Widget()->SetColumns({{1000, "LENGTH (a)", 60, false, true, true}, {1001, "d (e)", 60, false, true, false}});
    TL_tree_list* tree = Table();
    ASSERT_TRUE(tree);
    EXPECT_EQ("Name\tType\tLENGTH (a)", FirstLine(kvhost::membertable::Print(tree)));
    // The width of 60 given in SetColumns reaches the table, and the title is looked up without
    // regard to letter case.
    EXPECT_EQ(60, App(tree)->AskColumnWidth("length (a)"));
    // A change of the member view's columns reaches the table when it is next shown.
    Widget()->SetColumns({});
    EXPECT_EQ("Name\tType\tLENGTH (a)\tMATERIAL (a)",
              FirstLine(kvhost::membertable::Print(kvhost::membertable::Table(Widget()))));
}

// Ascending, the folder comes first, then p4 with an empty cell, 9 before 10, and last "1a", which
// is not a number. Compared as texts, 10 would come before 9.
TEST_F(MemberViewInterfaceTest, AValueColumnSortsFoldersFirstThenEmptyCellsThenNumbersByValueThenTexts) {
    SetAttributes("p1", {{"LENGTH", "10"}});
    SetAttributes("p2", {{"LENGTH", "9"}});
    SetAttributes("p3", {{"LENGTH", "1a"}});
    TL_tree_list* tree = Table();
    ASSERT_TRUE(tree);
    ASSERT_TRUE(kvhost::membertable::SortByTitle(tree, "length (a)", 1));
    EXPECT_EQ((std::vector<std::string>{"sub", "p4", "p2", "p1", "p3"}), Column(tree, 0));
    // Direction 2 reverses the whole order, including the rules about folders and empty cells, so
    // the folder ends up last.
    ASSERT_TRUE(kvhost::membertable::SortByTitle(tree, "LENGTH (a)", 2));
    EXPECT_EQ((std::vector<std::string>{"p3", "p1", "p2", "p4", "sub"}), Column(tree, 0));
    // The name column compares texts ignoring case; folders still lead.
    ASSERT_TRUE(kvhost::membertable::SortByTitle(tree, "Name", 2));
    EXPECT_EQ((std::vector<std::string>{"p4", "p3", "p2", "p1", "sub"}), Column(tree, 0));

    // New rows of the same columns come in the sorted order.
    ASSERT_TRUE(kvhost::membertable::SortByTitle(tree, "LENGTH (a)", 1));
    // Sorting the member view makes the table build new rows. They follow the table's own sort on
    // LENGTH, not the order the member view hands over.
    ASSERT_TRUE(Widget()->Sort("none"));
    EXPECT_EQ((std::vector<std::string>{"sub", "p4", "p2", "p1", "p3"}), Column(kvhost::membertable::Table(Widget()), 0));
    // An unknown title is refused with false.
    EXPECT_FALSE(kvhost::membertable::SortByTitle(tree, "Weight", 1));
}

// The tree has five columns and the new list four, one of them the sorted column in other letter
// case. The sort has to move with that column, and the column left over has to be hidden, as the
// tree keeps all five.
TEST_F(MemberViewInterfaceTest, UpdateColumnsKeepsTheSortOfTheSameColumnAndHidesTheColumnsNoLongerWanted) {
    SetAttributes("p1", {{"A", "1"}, {"B", "2"}});
    TL_tree_list* tree = Table();
    ASSERT_TRUE(tree);
    ASSERT_EQ(5, TL_ask_column_count(tree));
    ASSERT_TRUE(kvhost::membertable::SortByTitle(tree, "B (a)", 2));
    // The same column again (another letter case) and one column fewer.
    auto column = [](int type, const char* title) {
        ZEV::NAV_column* c = ZEV::NAV_columnFactory::object();
        c->set_type(type);
        c->set_title(title);
        return c;
    };
    std::vector<ZEV::NAV_column*> columns{column(0, "Name"), column(1, "Type"), column(2, "Revision"), column(1000, "b (A)")};
    TableViewApp* app = App(tree);
    ZEV::NAV_column** old = nullptr;
    // The old columns have to be fetched before they are replaced. AskColumnData allocates the
    // array that holds them, and that array is released with SM_free.
    const int n = app->AskColumnData(&old);
    app->SetColumnData(columns.data(), static_cast<int>(columns.size()));
    // The replaced column objects are the caller's to delete, and this happens only after
    // SetColumnData, when the application no longer uses them. The new ones stay with the
    // application.
    for (int i = 0; i < n; ++i) ZEV::OM::OM_delete_object(old[i]);
    SM_free(old);
    app->UpdateColumns();
    ASSERT_EQ(5, TL_ask_column_count(tree));
    TL_column_format_s f;
    // The mask says which fields the query fills in; the others in the structure must not be read.
    f.mask = TL_column_title | TL_column_sort_direction | TL_column_shown;
    // Column B was sorted in direction 2. Its counterpart "b (A)" now stands at tree column 3 with
    // the same direction and the new spelling, and the column object has recorded that index.
    ASSERT_TRUE(TL_ask_column_format(tree, 3, &f));
    EXPECT_STREQ("b (A)", f.title);
    EXPECT_EQ(2, f.sort_direction);
    EXPECT_EQ(3, columns[3]->ask_tree_column());
    ASSERT_TRUE(TL_ask_column_format(tree, 4, &f));
    // The fifth column stays in the tree but is not shown. Its sort direction is 0, so no hidden
    // column affects the order.
    EXPECT_EQ(0, f.shown);
    EXPECT_EQ(0, f.sort_direction);
    // Redrawing must be on again once the update has finished, or later changes to the table would
    // not appear.
    EXPECT_TRUE(kvhost::treelist::RedrawOn(tree));
}

TEST_F(MemberViewInterfaceTest, ColumnWidthsGoToTheRegistryOnlyWhenAsked) {
    TL_tree_list* tree = Table();
    ASSERT_TRUE(tree);
    TableViewApp* app = App(tree);
    int width = 0;
    // With false nothing is written, so the value is still missing from the registry.
    app->SaveColumnWidth(false);
    EXPECT_FALSE(REG_ask_int(kNavigatorKey, "ReuseLibraryTableViewObjectWidth", &width));
    TL_column_format_s f;
    // Only the width is named in the mask, so the title, sort and visibility of the column are not
    // touched.
    f.mask = TL_column_width;
    f.width = 250;
    TL_set_column_format(tree, 0, &f);   // the user widens the name column
    app->SaveColumnWidth(true);
    ASSERT_TRUE(REG_ask_int(kNavigatorKey, "ReuseLibraryTableViewObjectWidth", &width));
    EXPECT_EQ(250, width);
    ASSERT_TRUE(REG_ask_int(kNavigatorKey, "ReuseLibraryTableViewStandardWidth", &width));
    // The columns nobody resized share one value for the standard width, here 100, while the name
    // column has its own with the new 250.
    EXPECT_EQ(100, width);
    EXPECT_EQ(250, app->AskColumnWidth("NAME"));
    // An empty title and a title no column has both give -1, which cannot be mistaken for a width.
    EXPECT_EQ(-1, app->AskColumnWidth(""));
    EXPECT_EQ(-1, app->AskColumnWidth("Weight"));
}

TEST_F(MemberViewInterfaceTest, ARowForwardsToItsMemberAndARowWithoutMemberDoesNothing) {
    TL_tree_list* tree = Table();
    ASSERT_TRUE(tree);
    TL_item_s* first = TL_ask_first_root_item(tree);
    // The first row is the sub-folder, so its next sibling is p1. The assertion on the name below
    // guards that assumption.
    auto* row = static_cast<TableViewNode*>(TL_ask_node_of_item(tree, TL_ask_next_sibling(tree, first)));
    MemberViewItem* p1 = row->GetMemberViewItem();
    ASSERT_EQ("p1", p1->GetDescriptiveName().str());
    // The row's menu is the member's, shown as a popup whose commands reach that member.
    kvhost::treelist::OpenContextMenu(tree, TL_cell_t{row->GetItem(), 0}, TL_point_t{5, 5});
    // Opening the menu on a row also selects that row, so the menu and the selection refer to the
    // same member.
    EXPECT_TRUE(TL_ask_item_state(tree, row->GetItem(), TL_state_selected));
    ASSERT_TRUE(kvhost::dynpop::ShownPopup());
    ASSERT_TRUE(kvhost::dynpop::FindShown("56331"));
    EXPECT_TRUE(kvhost::dynpop::ChooseShown(kvhost::dynpop::FindShown("56361")));   // Copy
    KRUNAVNav* navigator = KRUNAV__get_current_navigator();
    // Copy uses the navigator's list of cut items. It holds exactly the member behind the row,
    // which shows that the popup command was forwarded.
    ASSERT_EQ(1, navigator->GetNumCutItems());
    EXPECT_EQ(p1, navigator->GetNthCutItems(0));
    // At x -1 the menu is built but nothing shows.
    kvhost::treelist::OpenContextMenu(tree, TL_cell_t{row->GetItem(), 0}, TL_point_t{-1, 0});
    EXPECT_EQ(nullptr, kvhost::dynpop::ShownPopup());

    // A member that goes leaves its row empty: no menu, tooltip or children.
    ZEV::OM::OM_delete_object(p1);
    EXPECT_EQ(nullptr, row->GetMemberViewItem());
    kvhost::treelist::OpenContextMenu(tree, TL_cell_t{row->GetItem(), 0}, TL_point_t{5, 5});
    EXPECT_EQ(nullptr, kvhost::dynpop::ShownPopup());
    EXPECT_EQ("", kvhost::treelist::Tooltip(tree, TL_cell_t{row->GetItem(), 0}));
    EXPECT_FALSE(row->ItemHasChildren());
    int n = 0;
    char** formats = nullptr;
    int* sizes = nullptr;
    void** data = nullptr;
    TL_item_s* items[] = {row->GetItem()};
    // Without a member there is nothing to drag, so the start is refused with the drop type none.
    EXPECT_EQ(DDM_droptype_none, App(tree)->OnExtDragStart(tree, 1, items, 0, &n, &formats, &sizes, &data));
}

TEST_F(MemberViewInterfaceTest, DraggingARowWhileApplication80IsCurrentOpensThePartInstead) {
    TL_tree_list* tree = Table();
    ASSERT_TRUE(tree);
    // The row after the sub-folder is p1, the part whose path is checked at the end.
    TL_item_s* p1 = TL_ask_next_sibling(tree, TL_ask_first_root_item(tree));
    int n = 0;
    char** formats = nullptr;
    int* sizes = nullptr;
    void** data = nullptr;
    TL_item_s* items[] = {p1};
    const DDM_droptype_t started = App(tree)->OnExtDragStart(tree, 1, items, 0, &n, &formats, &sizes, &data);
    EXPECT_NE(DDM_droptype_none, started);
    ASSERT_EQ(1, n);
    EXPECT_STREQ("ReuseNavigatorDrag", formats[0]);
    // A drag that starts hands its arrays to the caller, who frees each format name and data block
    // first and then the three arrays.
    for (int i = 0; i < n; ++i) {
        SM_free(formats[i]);
        SM_free(data[i]);
    }
    SM_free(formats);
    SM_free(sizes);
    SM_free(data);

    const std::string path = (m_dir / "set" / "p1.prt").string();
    // The ordinary drag has only described the part and not loaded it. This makes the check at the
    // end meaningful.
    EXPECT_EQ(NULL_TAG, kvhost::assembly::FindLoaded(path));
    // After the switch the same call starts no drag and answers none, yet the part is found loaded
    // afterwards: it was opened in place of the drag.
    ASSERT_TRUE(kvhost::session::SetApplication("KV_APP_VIEWER"));
    EXPECT_EQ(DDM_droptype_none, App(tree)->OnExtDragStart(tree, 1, items, 0, &n, &formats, &sizes, &data));
    EXPECT_NE(NULL_TAG, kvhost::assembly::FindLoaded(path));
}

// ---- dynamic popups ------------------------------------------------------------------

// An entry as "name|type|state", with its sub-entries after "/".
std::string Describe(const DYN_POP_item_s* e) {
    // Works through nested cascades by calling itself. The name must not be null, which holds here
    // because converted entries take the row's id as their name.
    std::string out = std::string(e->name) + "|" + std::to_string(e->item_type) + "|" + std::to_string(e->state);
    if (e->sub_list)
        for (const DYN_POP_item_s* sub : e->sub_list->items) out += " / " + Describe(sub);
    return out;
}

TEST(DynamicMenus, RowsBecomeEntriesByKindAndStateAndUnavailableRowsGo) {
    // The array is const, and the cast below only fits it to the type of the field, so the
    // conversion must not write to the rows it reads.
    const TL_menu_entry_s sub[] = {{TL_MENU_ITEM, TL_MENU_STATE_DEFAULT, 21, nullptr, "In", nullptr, nullptr, nullptr},
                                   {TL_MENU_END, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr}};
    TL_menu_entry_s rows[] = {
        {TL_MENU_ITEM, 0, 1, nullptr, "Plain", "icon", nullptr, nullptr},
        {TL_MENU_ITEM, TL_MENU_STATE_UNAVAILABLE, 2, nullptr, "Gone", nullptr, nullptr, nullptr},
        {TL_MENU_ITEM, TL_MENU_STATE_TOGGLE_ON, 3, nullptr, "On", nullptr, nullptr, nullptr},
        {TL_MENU_ITEM, TL_MENU_STATE_TOGGLE_OFF | TL_MENU_STATE_16, 4, nullptr, "Off", nullptr, nullptr, nullptr},
        {TL_MENU_SEPARATOR, 0, 5, nullptr, nullptr, nullptr, nullptr, nullptr},
        {TL_MENU_ITEM, TL_MENU_STATE_DEFAULT | TL_MENU_STATE_256, 6, nullptr, "Default", nullptr, nullptr, nullptr},
        {TL_MENU_CASCADE, 0, 7, nullptr, "More", nullptr, nullptr, const_cast<TL_menu_entry_s*>(sub)},
        {TL_MENU_END, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr},
        {TL_MENU_ITEM, 0, 8, nullptr, "After the end", nullptr, nullptr, nullptr},
    };
    int data = 0;
    // Row 2 is unavailable and leaves no entry, and reading stops at the end row, so row 8 is not
    // reached.
    DYN_POP_manager_list_s* list = KRUNAV_ConvertTlMenuToDynMenu(rows, KRUNAV_OnDynMenuCmdCbForItem, &data);
    std::vector<std::string> got;
    for (const DYN_POP_item_s* e : list->items) got.push_back(Describe(e));
    // Each state starts from 16. A toggle that is on adds 1, giving 17; the off toggle with the
    // extra state adds 6, giving 22. Default adds 32, as in 48 for row 21, and the other flag of
    // row 6 adds 64 more, giving 112.
    EXPECT_EQ((std::vector<std::string>{"1|1|16", "3|0|17", "4|0|22", "5|2|16", "6|1|112", "7|3|16 / 21|1|48"}), got);
    // The default is remembered per list: row 6, now at position 5 because row 2 is gone, for the
    // top list, and row 21 for the cascade's own list. Positions count from 1 here, while items is
    // indexed from 0.
    EXPECT_EQ(DYN_POP_ask_item(list, 5), list->default_item);
    EXPECT_EQ(list->items[5]->sub_list->items[0], list->items[5]->sub_list->default_item);
    EXPECT_STREQ("icon", list->items[0]->icon);
    EXPECT_EQ(&data, list->items[0]->client_data);
    EXPECT_EQ(DYN_POP_MODE_LIBRARY, list->items[0]->mode);
    DYN_POP_free_list(list);

    // Only unavailable rows: an empty list.
    const TL_menu_entry_s none[] = {{TL_MENU_ITEM, TL_MENU_STATE_UNAVAILABLE, 1, nullptr, "x", nullptr, nullptr, nullptr},
                                    {TL_MENU_END, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr}};
    // A null callback and null client data are accepted when the entries are not going to be
    // chosen.
    list = KRUNAV_ConvertTlMenuToDynMenu(none, nullptr, nullptr);
    EXPECT_EQ(0, DYN_POP_count_items(list));
    DYN_POP_free_list(list);
}

// Makes an entry that belongs to no list and carries only a command id as its name, which is what
// the callbacks read. The caller has to free it after the call.
DYN_POP_item_s* EntryOf(int id) {
    DYN_POP_item_s* e = DYN_POP_init_item();
    e->name = SM_string_copy_persistent(std::to_string(id).c_str());
    return e;
}

TEST_F(MemberViewInterfaceTest, CommandsOfSeveralItemsAndOfANodeReachTheirTargets) {
    // The groups are given as b, a and c, but are processed by key: p1 and p2 from a, then p3 from
    // b. The empty group c adds nothing and does not disturb the others.
    KRUNAV_dyn_menu_items_data_s record{View(), {{"b", {Shown("p3")}}, {"a", {Shown("p1"), Shown("p2")}}, {"c", {}}}};
    DYN_POP_item_s* cut = EntryOf(KRUNAV_CMD_CUT);
    DYN_POP_data_s data{cut, nullptr};
    KRUNAV_OnDynMenuCmdCbForMultipleItems(0, &record, &data);
    DYN_POP_free_item(cut);
    // One cut of the items of every group, groups in key order.
    KRUNAVNav* navigator = KRUNAV__get_current_navigator();
    ASSERT_EQ(3, navigator->GetNumCutItems());
    EXPECT_EQ(Shown("p1"), navigator->GetNthCutItems(0));
    EXPECT_EQ(Shown("p2"), navigator->GetNthCutItems(1));
    EXPECT_EQ(Shown("p3"), navigator->GetNthCutItems(2));

    // A node's entry runs the node's command: Open Source Folder of the folder.
    TL_tree_list* tree = navigator->AskTree();
    // The library is searched for at the root and the folder below it, so a folder named "set"
    // elsewhere in the tree would not match.
    TL_item_s* folder = Find(tree, "set", Find(tree, "Lib", TL_null_item));
    KRUNAV_dyn_menu_node_data_s node{static_cast<KRUNAVNode*>(TL_ask_node_of_item(tree, folder)), tree, folder};
    DYN_POP_item_s* explore = EntryOf(56328);
    DYN_POP_data_s chosen{explore, nullptr};
    KRUNAV_OnDynMenuCmdCbForNode(0, &node, &chosen);
    DYN_POP_free_item(explore);
    const auto calls = kvhost::working::ShellCalls();
    // Checked fatally before the first call is read. Exactly one shell call shows that the command
    // ran once, with the folder's path on disk.
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ("explore", calls[0].verb);
    EXPECT_EQ((m_dir / "set").string(), calls[0].file);
}

// ---- information -----------------------------------------------------------------------

TEST_F(MemberViewInterfaceTest, TheInformationDialogOpensOnTheCommandAndThenFollowsTheSelection) {
    // The companions are written after the folder was selected. They are still found, because the
    // information is looked up when a member is selected.
    kvtest::WriteFile(m_dir / "set" / "p1.html", "<p>one</p>");
    kvtest::WriteFile(m_dir / "set" / "p2.htm", "<p>two</p>");
    EXPECT_FALSE(ToolingUI_IsInformationDialogOn());
    ASSERT_TRUE(Widget()->Select(2));   // p1: its companion becomes its information
    MemberViewItem* p1 = Shown("p1");
    EXPECT_EQ((m_dir / "set" / "p1.html").string(), p1->GetInformationData().str());
    EXPECT_FALSE(ToolingUI_IsInformationDialogOn());   // selecting does not open it

    KRUNAV_dyn_menu_item_data_s record{View(), MemberView_cell_t{p1->Tag(), 0}, p1};
    DYN_POP_item_s* info = EntryOf(56384);
    DYN_POP_data_s data{info, nullptr};
    // The callback is called directly with a record like the one a menu entry carries. Only this
    // command creates the dialog; it shows the information the selection has already stored in p1.
    KRUNAV_OnDynMenuCmdCbForItem(0, &record, &data);
    DYN_POP_free_item(info);
    ZEV::ToolingUI::InformationViewDialog* dialog = kvhost::infodialog::Dialog();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_EQ(7801, dialog->DialogId());
    EXPECT_EQ((std::vector<ZEV::UString>{p1->GetInformationData()}), dialog->Lines());
    EXPECT_TRUE(dialog->Flag());

    // The sub-folder takes row 1, so rows 2, 3 and 4 are p1, p2 and p3. Once the dialog is open, a
    // new selection replaces its lines.
    ASSERT_TRUE(Widget()->Select(3));   // p2 follows
    EXPECT_EQ((std::vector<ZEV::UString>{ZEV::UString((m_dir / "set" / "p2.htm").string())}), dialog->Lines());
    ASSERT_TRUE(Widget()->Select(4));   // p3 has no information: the dialog hides
    EXPECT_FALSE(dialog->IsShown());
    EXPECT_TRUE(dialog->Lines().empty());   // emptied when p2 was deselected
    // The member has information again, but a dialog that was hidden does not return by selection
    // alone.
    ASSERT_TRUE(Widget()->Select(2));   // and stays hidden
    EXPECT_FALSE(dialog->IsShown());
}

TEST(InformationDialog, TextsBecomeLinesAndADialogThatCannotBeMadeShowsNothing) {
    ZEV::OM::RegisterSchemas();
    kvtest::ResetHostAndSystem();
    ToolingUI_ShowHideInformationDialog(true, nullptr);   // no dialog yet: nothing
    EXPECT_EQ(nullptr, kvhost::infodialog::Dialog());
    std::vector<ZEV::UString> lines{"kept"};
    // Without a dialog the vector is left untouched, so its earlier line is still there. Callers
    // must not take a filled vector as proof that a dialog exists.
    ToolingUI_GetInformationDialogData(lines);
    EXPECT_EQ(1u, lines.size());

    ToolingUI_DisplayInformation("Title", ZEV::UString(), false, true);
    ZEV::ToolingUI::InformationViewDialog* dialog = kvhost::infodialog::Dialog();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->Lines().empty());   // an empty text is no line
    EXPECT_EQ("Title", dialog->Title().str());
    // The dialog made above is used again. Reading the lines now replaces the vector's content, so
    // "kept" is gone and only a and b remain.
    ToolingUI_DisplayInformation("", std::vector<ZEV::UString>{"a", "b"}, true, false);
    ToolingUI_GetInformationDialogData(lines);
    EXPECT_EQ((std::vector<ZEV::UString>{"a", "b"}), lines);
    ToolingUI_ShowHideBitmapWidget(false);
    EXPECT_FALSE(dialog->PictureShown());
    // A null catalog is stored as an empty text.
    ToolingUI_DisplayCommentCatalogInformation("comment", nullptr);
    EXPECT_EQ("comment", dialog->Comment());
    EXPECT_EQ("", dialog->Catalog());
    kvhost::infodialog::UserClose();
    EXPECT_FALSE(ToolingUI_IsInformationDialogOn());

    kvtest::ResetHostAndSystem();
    // Set after the reset, so that the refusal is in force when the next display has to create a
    // dialog. The request then ends without a dialog, and the state reads as off.
    kvhost::infodialog::SetCreateRefused(true);
    ToolingUI_DisplayInformation("", ZEV::UString("x"), true, true);
    EXPECT_EQ(nullptr, kvhost::infodialog::Dialog());
    EXPECT_FALSE(ToolingUI_IsInformationDialogOn());
    // Leaves the host in its starting state, so the refusal does not carry over into later tests.
    kvtest::ResetHostAndSystem();
}

// Values start at column 12: the longest listed title, "lengthy", has 7 characters and 5 blanks
// follow. "Länge" gets 7 blanks for its 5 characters, although it takes 6 bytes in UTF-8. Both
// sections share this width.
TEST(PartIndexListing, ValuesLineUpAfterTheLongestTitleCountedInCharacters) {
    ZEV::OM::RegisterSchemas();
    kvtest::ResetHostAndSystem();
    MemberViewItem* item = MemberViewContainerItemFactory::Create(NULL_TAG);
    // The value "%s%n" has to appear exactly as it is, which shows that values are written as
    // plain text and not used as a format.
    const std::vector<std::string> titles{"A", "Länge"}, values{"%s%n", "12"};
    for (int i = 0; i < 2; ++i) {
        item->SetNthPartAttrTitle(i, titles[static_cast<std::size_t>(i)]);
        item->SetNthPartAttrValue(i, values[static_cast<std::size_t>(i)]);
    }
    // This title has 8 characters and would move the values to column 13 if it counted. It has no
    // value, so it neither appears nor affects the width.
    item->SetNthPartAttrTitle(2, "no value");   // titles beyond the values are not listed
    item->SetNthPartExpTitle(0, "dia");
    item->SetNthPartExpValue(0, "6");
    item->SetNthPartExpTitle(1, "lengthy");
    item->SetNthPartExpValue(1, "20");
    // A listing the host does not manage is cleared first, so this line is missing from the
    // expected text.
    listUIwrite("old text\n");
    ToolingUI_DisplayPartIndexInformation(item);
    EXPECT_EQ("Part Attributes:\n"
              "A           %s%n\n"
              "Länge       12\n"
              "\n"
              "Part Expressions:\n"
              "dia         6\n"
              "lengthy     20\n",
              kvhost::listing::Text());

    // Expressions only; a listing the host manages is written into as it is.
    item->SetNumPartAttrTitle(0);
    kvhost::listing::Reset();
    kvhost::listing::SetManagedByHost(true);
    listUIwrite("host\n");
    ToolingUI_DisplayPartIndexInformation(item);
    // A null item writes nothing, so the expected text holds a single set of expressions after the
    // host's own line.
    ToolingUI_DisplayPartIndexInformation(nullptr);
    EXPECT_EQ("host\n\nPart Expressions:\ndia         6\nlengthy     20\n", kvhost::listing::Text());
    // The text was written although the listing is not reported as open: opening it is left to the
    // host that manages it.
    EXPECT_FALSE(kvhost::listing::IsOpen());
    kvtest::ResetHostAndSystem();
}

}  // namespace

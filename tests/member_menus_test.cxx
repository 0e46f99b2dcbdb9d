// Dynamic popup lists, the member items' favourites and add-to-location entries
// and their commands, and the navigator's use of the member view (selection,
// dragged item, deletion and row redraw by notification).
#include "libraries/managed/ToolingUI_MemberViewClassificationItem.hxx"
#include "memberview/ToolingUI_MemberViewApp.hxx"
#include "memberview/ToolingUI_MemberViewContainerItem.hxx"
#include "memberview/ToolingUI_MemberViewFolderItem.hxx"
#include "memberview/ToolingUI_MemberViewItem.hxx"
#include "memberview/pal_kru.hxx"
#include "navigator/ToolingUI_KRUNAVNav.hxx"
#include "navigator/krunav_rules.hxx"
#include "navigator/krunav_startup.hxx"
#include "search/ToolingUI_MemberViewSearchFolderItem.hxx"
#include "support/member_view.hxx"
#include "support/reset.hxx"

#include <kvhost/ui/dynpop.hxx>
#include <kvhost/ui/listing.hxx>
#include <kvhost/core/error.hxx>
#include <kvhost/core/l10n.hxx>
#include <kvhost/ui/launch.hxx>
#include <kvhost/ui/memberview.hxx>
#include <kvhost/core/om.hxx>
#include <kvhost/reuse/rootentries.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/ui/treelist.hxx>
#include <kvhost/ui/uicomp.hxx>

#include "search/ToolingUI_ReuseSearchService.hxx"
#include <kvhost/core/user.hxx>
#include <kvhost/ui/menubar.hxx>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace ZEV::ToolingUI;

using ZEV::ToolingUI::ReuseSearchService;

namespace {

// Taking the new log lines throws them away here, so a test that reads the log later sees only
// what was written after this reset.
void ResetAll() {
    kvtest::ResetHostAndSystem();
    kvhost::dynpop::Reset();
    kvhost::launch::Reset();
    kvhost::l10n::Reset();
    kvhost::log::TakeNewLines();
}

// An entry as "name|label|icon|type|state|mode".
std::string Describe(const DYN_POP_item_s* e) {
    // A null pointer is printed as "(null)", because building a std::string from null is
    // undefined. It also keeps a missing text apart from an empty one, which prints as nothing: a
    // separator with empty texts reads "|||2|16|2".
    auto text = [](const char* s) { return std::string(s ? s : "(null)"); };
    return text(e->name) + "|" + text(e->label) + "|" + text(e->icon) + "|" + std::to_string(e->item_type) + "|" +
           std::to_string(e->state) + "|" + std::to_string(e->mode);
}
// Positions in a dynamic popup list start at 1, so the loop runs up to and including the count.
std::vector<std::string> Describe(const DYN_POP_manager_list_s* list) {
    std::vector<std::string> out;
    for (int n = 1; n <= DYN_POP_count_items(list); ++n) out.push_back(Describe(DYN_POP_ask_item(list, n)));
    return out;
}

// Name and label are two separate persistent copies, because freeing the entry gives back both.
// The type is left as DYN_POP_init_item sets it, and the tests below rely on that being a command
// that can be chosen.
DYN_POP_item_s* Entry(const char* name, int state = DYN_POP_STATE_NORMAL) {
    DYN_POP_item_s* e = DYN_POP_init_item();
    e->name = SM_string_copy_persistent(name);
    e->label = SM_string_copy_persistent(name);
    e->state = state;
    return e;
}

// Reads the name without a null check, so it suits only lists whose entries have names; Describe
// copes with null texts.
std::vector<std::string> Names(const DYN_POP_manager_list_s* list) {
    std::vector<std::string> out;
    for (int n = 1; n <= DYN_POP_count_items(list); ++n) out.push_back(DYN_POP_ask_item(list, n)->name);
    return out;
}

// These three globals are what Count leaves behind for the assertions. They live across tests, so
// a test that checks g_calls sets it to 0 first.
int g_calls = 0;
void* g_lastClientData = nullptr;
DYN_POP_item_s* g_lastItem = nullptr;
// The item comes from the popup data, which may be null; g_lastItem is then null instead of
// keeping the item of an earlier call.
void Count(int, void* clientData, DYN_POP_data_s* data) {
    ++g_calls;
    g_lastClientData = clientData;
    g_lastItem = data ? data->item : nullptr;
}

// Covers the list from creation to release: the meaning of positions, the separate list of a
// cascade, which entries run, and that no memory is left afterwards.
TEST(DynPopList, InsertsCountsFindsAndChooses) {
    kvhost::sm::ResetTracking();
    kvhost::sm::SetTracking(true);
    DYN_POP_manager_list_s* list = DYN_POP_init_list();
    // The order grows as b, then b d, then a b d after inserting at 1, then a b c d after
    // inserting at 3. Position -1, position 99 and position 0 append, which gives a b c d e f.
    DYN_POP_add_item(list, Entry("b"), -1);
    DYN_POP_add_item(list, Entry("d"), -1);
    DYN_POP_add_item(list, Entry("a"), 1);    // first
    DYN_POP_add_item(list, Entry("c"), 3);    // becomes the third
    DYN_POP_add_item(list, Entry("e"), 99);   // past the end appends
    DYN_POP_add_item(list, Entry("f"), 0);
    EXPECT_EQ((std::vector<std::string>{"a", "b", "c", "d", "e", "f"}), Names(list));
    EXPECT_EQ(6, DYN_POP_count_items(list));
    // The search answers with a position counted from 1, so 0 is free to mean "not found". Asking
    // for the item at 0 or one past the end gives null rather than a neighbour.
    EXPECT_EQ(3, DYN_POP_find_item(list, "c"));
    EXPECT_EQ(0, DYN_POP_find_item(list, "x"));
    EXPECT_EQ(nullptr, DYN_POP_ask_item(list, 0));
    EXPECT_EQ(nullptr, DYN_POP_ask_item(list, 7));

    // A cascade keeps its entries in a list of its own; only the top list is searched.
    DYN_POP_item_s* cascade = Entry("g");
    // The type is set by hand; the list in sub_list exists once the first sub-entry is added.
    // Inserting g1 at 1 puts it ahead of g2, so positions work there as in the top list.
    cascade->item_type = DYN_POP_ITEM_CASCADE;
    DYN_POP_add_cascade_subitem(cascade, Entry("g2"), -1);
    DYN_POP_add_cascade_subitem(cascade, Entry("g1"), 1);
    DYN_POP_add_item(list, cascade, -1);
    EXPECT_EQ((std::vector<std::string>{"g1", "g2"}), Names(cascade->sub_list));
    EXPECT_EQ(0, DYN_POP_find_item(list, "g1"));

    // Only a visible command with a callback runs.
    g_calls = 0;
    int data = 0;
    // Every one of the seven entries gets the callback first, the cascade included. An entry that
    // then does not run is held back by its state, its type or its removed callback, not by
    // missing setup.
    for (int n = 1; n <= DYN_POP_count_items(list); ++n) {
        DYN_POP_ask_item(list, n)->callback = Count;
        DYN_POP_ask_item(list, n)->client_data = &data;
    }
    DYN_POP_ask_item(list, 2)->state = DYN_POP_STATE_HIDDEN;
    DYN_POP_ask_item(list, 3)->item_type = DYN_POP_ITEM_SEPARATOR;
    DYN_POP_ask_item(list, 4)->callback = nullptr;
    // Entry 2 is hidden, 3 is a separator, 4 has lost its callback and 7 is the cascade. That
    // leaves 1, 5 and 6, hence three calls with entry 6 as the last item.
    const std::vector<bool> ran{true, false, false, false, true, true, false};
    for (int n = 1; n <= DYN_POP_count_items(list); ++n)
        EXPECT_EQ(ran[n - 1], DYN_POP_choose_item(list, DYN_POP_ask_item(list, n))) << n;
    EXPECT_EQ(3, g_calls);
    EXPECT_EQ(&data, g_lastClientData);
    EXPECT_EQ(DYN_POP_ask_item(list, 6), g_lastItem);

    // A list without an owner does not lose the item it is given.
    DYN_POP_add_item(nullptr, Entry("lost"), -1);
    // Freeing the list has to take the cascade, its sub-list and the copied names and labels with
    // it. The zero counts below hold only if that happens, and if the entry given to the null list
    // was released too.
    DYN_POP_free_list(list);
    kvhost::sm::SetTracking(false);
    EXPECT_EQ(0u, kvhost::sm::LiveBlocks()) << kvhost::sm::Report();
    EXPECT_EQ(0u, kvhost::sm::PersistentBlocks());
    EXPECT_EQ(0u, kvhost::sm::DoubleFrees());
    kvhost::sm::ResetTracking();
}

// The test frees neither popup itself. The zero block counts at the end show that the host
// released the first list when the second was shown, and the second after the pick.
TEST(DynPopList, AShownPopupBelongsToTheHostUntilAPickOrTheNextPopup) {
    kvhost::sm::ResetTracking();
    kvhost::sm::SetTracking(true);
    g_calls = 0;
    auto popup = [] {
        DYN_POP_manager_list_s* list = DYN_POP_init_list();
        // The insensitive bit is added to the normal one, so the entry is visible but greyed. It
        // still gets the callback below, which makes the refused pick a matter of state alone.
        DYN_POP_add_item(list, Entry("1", DYN_POP_STATE_NORMAL | DYN_POP_STATE_INSENSITIVE), -1);
        DYN_POP_item_s* cascade = Entry("2");
        cascade->item_type = DYN_POP_ITEM_CASCADE;
        DYN_POP_add_cascade_subitem(cascade, Entry("21"), -1);
        DYN_POP_add_item(list, cascade, -1);
        // The callback goes to entry 1 and to the sub-entry 21; the cascade gets none, as it only
        // opens its sub-list.
        for (DYN_POP_item_s* item : {DYN_POP_ask_item(list, 1), cascade->sub_list->items[0]}) item->callback = Count;
        return list;
    };
    DYN_POP_show_menu(popup(), nullptr, 0, 0);
    DYN_POP_show_menu(popup(), nullptr, 0, 0);   // the first one closes
    DYN_POP_manager_list_s* shown = kvhost::dynpop::ShownPopup();
    ASSERT_NE(nullptr, shown);
    // A greyed entry cannot be picked and leaves the popup open; an entry of a cascade can.
    EXPECT_FALSE(kvhost::dynpop::ChooseShown(kvhost::dynpop::FindShown("1")));
    EXPECT_EQ(shown, kvhost::dynpop::ShownPopup());
    EXPECT_EQ(nullptr, kvhost::dynpop::FindShown("3"));
    // FindShown also looks inside cascades, unlike DYN_POP_find_item, which searches the top list
    // only. The successful pick runs the callback once and closes the popup.
    EXPECT_TRUE(kvhost::dynpop::ChooseShown(kvhost::dynpop::FindShown("21")));
    EXPECT_EQ(1, g_calls);
    EXPECT_EQ(nullptr, kvhost::dynpop::ShownPopup());
    kvhost::sm::SetTracking(false);
    EXPECT_EQ(0u, kvhost::sm::LiveBlocks()) << kvhost::sm::Report();
    EXPECT_EQ(0u, kvhost::sm::PersistentBlocks());
    kvhost::sm::ResetTracking();
}

// Checks what KRUNAV_AppendDynMenuItem fills in beyond its arguments. The state argument is added
// to the normal state: 16 with 4 gives the 20 in the description, and the mode comes out as 2.
TEST(DynPopList, AppendedItemsCarryTheLibrarysFieldsAndCopies) {
    DYN_POP_manager_list_s* list = DYN_POP_init_list();
    char name[] = "56330";
    int data = 0, user = 0;
    DYN_POP_item_s* item =
        KRUNAV_AppendDynMenuItem(list, &data, Count, name, "Add", "add_icon", DYN_POP_ITEM_COMMAND, &user, 4);
    // The caller's buffer is changed after the append. The entry still reads 56330, so it holds a
    // copy and the caller may reuse or drop its text.
    name[0] = 'X';
    ASSERT_EQ(item, DYN_POP_ask_item(list, 1));
    EXPECT_EQ("56330|Add|add_icon|1|20|2", Describe(item));
    EXPECT_EQ(&data, item->client_data);
    EXPECT_EQ(&user, item->user_data);
    EXPECT_EQ(Count, item->callback);
    // Without a list there is nothing to append to, and the result is null, so a caller has to
    // check before using it.
    EXPECT_EQ(nullptr, KRUNAV_AppendDynMenuItem(nullptr, nullptr, nullptr, "1", "", "", 1, nullptr, 0));
    DYN_POP_free_list(list);
}

// The fixture owns m_menu, and every entry of it points to m_data as client data. Entries
// therefore act on whatever item m_data holds when they are chosen, not on the item that was
// current when the menu was built.
class MemberMenusTest : public ::testing::Test {
protected:
    void SetUp() override {
        ZEV::OM::RegisterSchemas();
        ResetAll();
    }
    void TearDown() override {
        // A test may already have freed its menu and set m_menu to null, so this call has to
        // accept a null list.
        DYN_POP_free_list(m_menu);
        std::error_code ec;
        // The catalog file goes before the reset, so that translations loaded after the reset can
        // no longer pick up this test's texts. The error code keeps a failed removal from
        // throwing.
        if (!m_catalog.empty()) std::filesystem::remove(m_catalog, ec);
        ResetAll();
    }

    // The factory decides the kind of item, and the kind decides which entry AppendFavoritesMenu
    // adds. The new item also becomes the target in m_data, so the item made last is the one the
    // menu commands reach.
    template <class Factory>
    MemberViewItem* Make(const char* name) {
        MemberViewItem* item = Factory::Create(NULL_TAG);
        item->SetDescriptiveName(ZEV::UString(name));
        m_data.item = item;
        return item;
    }

    // A member-view menu with the plain "Add to Saved Search" entry between two others.
    DYN_POP_manager_list_s* Menu(const char* savedSearchId, int state) {
        // The old pointer is overwritten, not freed. A test that builds a second menu has to free
        // the first one before it calls this again.
        m_menu = DYN_POP_init_list();
        KRUNAV_AppendDynMenuItem(m_menu, &m_data, KRUNAV_OnDynMenuCmdCbForItem, "56331", "Open", "", 1, nullptr, 0);
        DYN_POP_item_s* plain = KRUNAV_AppendDynMenuItem(m_menu, &m_data, KRUNAV_OnDynMenuCmdCbForItem, savedSearchId,
                                                         "Add to Saved Search", "", 1, nullptr, 0);
        // The state is assigned whole and replaces the normal state set by the append. That lets a
        // case pass the hidden state alone, or the normal state together with the greyed one.
        plain->state = state;
        KRUNAV_AppendDynMenuItem(m_menu, &m_data, KRUNAV_OnDynMenuCmdCbForItem, "56360", "Cut", "", 1, nullptr, 0);
        return m_menu;
    }

    DYN_POP_item_s* Chosen(const char* name) {
        // Position 0 means that the name was not found, and the result is then null. An entry
        // hidden by its state is still found, since only the name is compared here.
        const int at = DYN_POP_find_item(m_menu, name);
        return at ? DYN_POP_ask_item(m_menu, at) : nullptr;
    }

    DYN_POP_manager_list_s* m_menu = nullptr;
    KRUNAV_dyn_menu_item_data_s m_data;
    std::filesystem::path m_catalog;
};

// The rows that AppendFavoritesMenu adds for locations: a separator of type 2 with empty texts,
// then the ribbon entry. That entry has mode 0, while the entries made by KRUNAV_AppendDynMenuItem
// have mode 2.
const std::vector<std::string> kLocationRows{"|||2|16|2", "UI_ADD_TO_LOCATION_1|Ribbon||1|16|0"};

TEST_F(MemberMenusTest, FavoritesCascadeTakesThePlaceOfThePlainEntry) {
    MemberViewItem* item = Make<MemberViewContainerItemFactory>("bolt");
    // Position -2 asks for the place of the plain entry. The cascade is inserted there, at 2, and
    // the plain entry moves to 3 and changes from state 16 to the hidden state 8, so the command
    // is not offered twice.
    item->AppendFavoritesMenu(Menu("56424", DYN_POP_STATE_NORMAL), &m_data, -2);
    EXPECT_EQ((std::vector<std::string>{"56331|Open||1|16|2", "56438|Favorites|favorites|3|16|2",
                                        "56424|Add to Saved Search||1|8|2", "56360|Cut||1|16|2"}),
              Describe(m_menu));
    DYN_POP_item_s* cascade = DYN_POP_ask_item(m_menu, 2);
    EXPECT_EQ(nullptr, cascade->callback);
    // The entry in the cascade is a new one in the normal state 16, followed by the separator and
    // the ribbon entry.
    std::vector<std::string> expected{"56424|Add to Saved Search||1|16|2"};
    expected.insert(expected.end(), kLocationRows.begin(), kLocationRows.end());
    EXPECT_EQ(expected, Describe(cascade->sub_list));
    DYN_POP_item_s* add = DYN_POP_ask_item(cascade->sub_list, 1);
    // The new entry has the same callback and client data as the plain one, so picking it in the
    // cascade reaches the same item.
    EXPECT_EQ(KRUNAV_OnDynMenuCmdCbForItem, add->callback);
    EXPECT_EQ(&m_data, add->client_data);
    // No saved search holds the item: the entries get the fresh name a button would take.
    EXPECT_EQ((std::vector<std::string>{"UI_REUSE_SEARCH_BUTTON_0"}), kvhost::dynpop::AppendedNames());
    // Building the menu only works out the name. Nothing is reserved among the favorites until a
    // command is run.
    EXPECT_FALSE(ReuseSearchService::GetInstance()->GetSearchFavorites()->IsButtonNameExists("UI_REUSE_SEARCH_BUTTON_0"));
}

// The state has to equal the normal state exactly. A greyed entry still contains the normal bit,
// yet it does not mark the place, and the menu is then left as it was.
TEST_F(MemberMenusTest, PlainEntryPositionIsFoundOnlyInTheNormalState) {
    struct Case {
        const char* id;
        int state;
        bool search;   // a search folder item
        bool added;
        const char* addId;
    };
    // The id in the menu marks the place, but the kind of item picks the id that is added. In the
    // third row the menu holds 56419 and the item is a container, so the cascade offers 56424.
    const Case cases[] = {
        {"56424", DYN_POP_STATE_NORMAL, false, true, "56424"},
        {"56419", DYN_POP_STATE_NORMAL, true, true, "56419"},
        {"56419", DYN_POP_STATE_NORMAL, false, true, "56424"},   // either id marks the place
        {"56424", DYN_POP_STATE_HIDDEN, false, false, ""},
        {"56424", DYN_POP_STATE_NORMAL | DYN_POP_STATE_INSENSITIVE, false, false, ""},
        {"56425", DYN_POP_STATE_NORMAL, false, false, ""},
    };
    for (const Case& c : cases) {
        MemberViewItem* item = c.search ? Make<MemberViewSearchFolderItemFactory>("search")
                                        : Make<MemberViewContainerItemFactory>("bolt");
        item->AppendFavoritesMenu(Menu(c.id, c.state), &m_data, -2);
        if (!c.added) {
            EXPECT_EQ(3, DYN_POP_count_items(m_menu)) << c.id << " " << c.state;
            EXPECT_EQ(c.state, DYN_POP_ask_item(m_menu, 2)->state);
        } else {
            // This check is fatal because the lines after it follow the sub-list of entry 2, which
            // exists only if the cascade was inserted.
            ASSERT_EQ(4, DYN_POP_count_items(m_menu)) << c.id;
            EXPECT_STREQ("56438", DYN_POP_ask_item(m_menu, 2)->name);
            EXPECT_EQ(DYN_POP_STATE_HIDDEN, DYN_POP_ask_item(m_menu, 3)->state);
            EXPECT_STREQ(c.addId, DYN_POP_ask_item(DYN_POP_ask_item(m_menu, 2)->sub_list, 1)->name) << c.id;
        }
        // Each round builds a new menu, so the old one is freed here. Setting the pointer to null
        // keeps TearDown from freeing the last one a second time.
        DYN_POP_free_list(m_menu);
        m_menu = nullptr;
    }
}

TEST_F(MemberMenusTest, GivenPositionInsertsWithoutHidingAndSavedSearchItemsGetOnlyLocations) {
    MemberViewItem* item = Make<MemberViewContainerItemFactory>("bolt");
    // With an explicit position the plain entry is neither looked for nor hidden. The cascade
    // comes first and 56424 keeps its normal state at position 3.
    item->AppendFavoritesMenu(Menu("56424", DYN_POP_STATE_NORMAL), &m_data, 1);
    EXPECT_EQ((std::vector<std::string>{"56438", "56331", "56424", "56360"}), Names(m_menu));
    EXPECT_EQ(DYN_POP_STATE_NORMAL, DYN_POP_ask_item(m_menu, 3)->state);
    DYN_POP_free_list(m_menu);

    // With flag 3 set no cascade is built, even though -2 is passed and the plain entry is there.
    // The location rows go directly to the end of the menu, and the plain entry stays visible.
    item->SetMemberViewItemFlag(3);
    item->AppendFavoritesMenu(Menu("56424", DYN_POP_STATE_NORMAL), &m_data, -2);
    std::vector<std::string> expected{"56331|Open||1|16|2", "56424|Add to Saved Search||1|16|2", "56360|Cut||1|16|2"};
    expected.insert(expected.end(), kLocationRows.begin(), kLocationRows.end());
    EXPECT_EQ(expected, Describe(m_menu));
}

TEST_F(MemberMenusTest, CascadeTextsAreTranslated) {
    const char* home = std::getenv("KVHOST_HOME");
    ASSERT_TRUE(home);
    std::filesystem::create_directories(std::filesystem::path(home) / "l10n");
    // The path is stored before the file is written, so TearDown removes the file even if a later
    // check fails.
    m_catalog = std::filesystem::path(home) / "l10n" / "libtessalor.json";
    // The stream is a temporary that closes at the end of this statement, so the catalog is
    // complete on disk before the reset below. The keys are the English texts.
    std::ofstream(m_catalog) << R"({"Favorites": "Favoriten", "Add to Saved Search": "Zur Suche"})";
    kvhost::l10n::Reset();
    MemberViewItem* item = Make<MemberViewContainerItemFactory>("bolt");
    item->AppendFavoritesMenu(Menu("56424", DYN_POP_STATE_NORMAL), &m_data, -2);
    EXPECT_STREQ("Favoriten", DYN_POP_ask_item(m_menu, 2)->label);
    EXPECT_STREQ("Zur Suche", DYN_POP_ask_item(DYN_POP_ask_item(m_menu, 2)->sub_list, 1)->label);
}

TEST_F(MemberMenusTest, SavedSearchAndLocationCommandsSaveTheItemAndPlaceItsButton) {
    auto* favorites = ReuseSearchService::GetInstance()->GetSearchFavorites();
    MemberViewItem* item = Make<MemberViewContainerItemFactory>("bolt");
    item->AppendFavoritesMenu(Menu("56424", DYN_POP_STATE_NORMAL), &m_data, -2);
    DYN_POP_manager_list_s* sub = DYN_POP_ask_item(m_menu, 2)->sub_list;
    // The first row of the cascade saves the item under its descriptive name, which gives one
    // saved search labelled "bolt".
    EXPECT_TRUE(DYN_POP_choose_item(sub, DYN_POP_ask_item(sub, 1)));
    ASSERT_EQ(favorites->GetSavedSearchNum(), 1);
    EXPECT_EQ(favorites->GetSavedSearch(0).GetLabel().str(), "bolt");
    // A location entry of the saved item: the error says it is saved, the name is stored
    // and handed to the host, and the button comes at the next start.
    const std::size_t shown = kvhost::user::Transcript().size();
    // Row 3 is the ribbon entry, as row 2 is the separator. The item is already saved, so the
    // count stays at 1 and only the button name of that saved search is filled in.
    EXPECT_TRUE(DYN_POP_choose_item(sub, DYN_POP_ask_item(sub, 3)));
    EXPECT_EQ(favorites->GetSavedSearchNum(), 1);
    EXPECT_EQ(favorites->GetSavedSearch(0).GetRibbonBarButtonName().str(), "UI_REUSE_SEARCH_BUTTON_0");
    // Checked fatally, because the transcript must have grown before its last line can be taken as
    // the answer to this command.
    ASSERT_GT(kvhost::user::Transcript().size(), shown);
    EXPECT_EQ(kvhost::user::Transcript().back().text, "Error 3860080");
    EXPECT_EQ(MB_ask_button_by_name(nullptr, "UI_REUSE_SEARCH_BUTTON_0"), 0);
}

TEST_F(MemberMenusTest, ItemCommandsRunByTheEntryName) {
    MemberViewItem* item = Make<MemberViewContainerItemFactory>("bolt");
    item->SetSpecFile(0, "www.example.com/bolt");
    item->SetSpecFile(1, "www.example.com/bolt-sheet");
    m_menu = DYN_POP_init_list();
    // The entry name carries the command id, and here it also serves as the label. The empty name
    // can be reached only by position, which is why entry 4 is picked by its number below.
    for (const char* name : {"56445", "56546", "abc", "", "56403"})
        KRUNAV_AppendDynMenuItem(m_menu, &m_data, KRUNAV_OnDynMenuCmdCbForItem, name, name, "", 1, nullptr, 0);
    kvhost::log::TakeNewLines();
    DYN_POP_choose_item(m_menu, Chosen("56445"));   // the first auxiliary entry
    DYN_POP_choose_item(m_menu, Chosen("56546"));   // anything else: the item's own command (link 1)
    EXPECT_EQ((std::vector<std::string>{"http://www.example.com/bolt", "http://www.example.com/bolt-sheet"}),
              kvhost::launch::BrowsedUrls());
    // A name that is no command id runs nothing and says so.
    DYN_POP_choose_item(m_menu, Chosen("abc"));
    DYN_POP_choose_item(m_menu, DYN_POP_ask_item(m_menu, 4));
    const std::string log = kvhost::log::TakeNewLines();
    EXPECT_NE(std::string::npos, log.find("menu entry \"abc\" names no command")) << log;
    EXPECT_NE(std::string::npos, log.find("menu entry \"\" names no command")) << log;
    kvhost::listing::Reset();
    DYN_POP_choose_item(m_menu, Chosen("56403"));   // the part index listing, empty for a member without index data
    EXPECT_TRUE(kvhost::listing::IsOpen());
    EXPECT_EQ("\n", kvhost::listing::Text());
    EXPECT_EQ(2u, kvhost::launch::BrowsedUrls().size());

    // A deleted item runs nothing.
    ZEV::OM::OM_delete_object(item);
    DYN_POP_choose_item(m_menu, Chosen("56445"));
    EXPECT_EQ(2u, kvhost::launch::BrowsedUrls().size());
}

// The navigator with the sample library, a folder selected in it.
class MemberViewWiringTest : public ::testing::Test {
protected:
    void SetUp() override {
        ZEV::OM::RegisterSchemas();
        // The settings file is removed before the library is added, so libraries recorded by an
        // earlier run do not show up in the navigator.
        Clean();
        KRUNAV_register_navigator();
        // The library has to be known before the navigator opens, and the folder selected before
        // the member view has a widget. Each step is fatal, since the tests use the results
        // without further checks.
        ASSERT_TRUE(
            kvhost::rootentries::AddFolderLibrary("Examples", std::string(KVHOST_SOURCE_DIR) + "/examples/library"));
        ASSERT_TRUE(KRUNAV_open());
        ASSERT_TRUE(kvtest::SelectFolder("Examples", "Fasteners"));
        ASSERT_TRUE(Widget());
    }
    void TearDown() override {
        DYN_POP_free_list(m_menu);
        // The navigator closes while the host state it was opened on still exists; Clean drops
        // that state and the settings file afterwards.
        KRUNAV_close();
        Clean();
    }
    static void Clean() {
        ResetAll();
        std::error_code ec;
        std::filesystem::remove(kvhost::rootentries::SettingsFile(), ec);
    }
    static TL_item_s* Find(TL_tree_list* tree, const std::string& label, TL_item_s* parent) {
        return kvtest::FindTreeItem(tree, label, parent);
    }
    static MemberViewWidget* Widget() { return kvtest::MemberWidget(); }
    static MemberViewApp* View() { return KRUNAV_get_member_view_app(nullptr); }
    static MemberViewItem* Shown(const std::string& name) { return kvtest::ShownMember(name); }
    // Builds the text the navigator receives for a member: the folder path, a star, the member
    // name and a closing star. A rename adds the new name and another star, as in
    // ".../Fasteners*hex_nut_m6*nut_m6*".
    static std::string Notification(const char* member) {
        return std::string(KVHOST_SOURCE_DIR) + "/examples/library/Fasteners*" + member + "*";
    }

    DYN_POP_manager_list_s* m_menu = nullptr;
};

// The argument of KRUNAV_ask_selected_member_item chooses the source: false gives the selected
// item, true prefers a dragged item and falls back to the selected one.
TEST_F(MemberViewWiringTest, SelectedAndDraggedItemsComeFromTheMemberView) {
    ASSERT_TRUE(View());
    EXPECT_EQ(nullptr, KRUNAV_ask_selected_member_item(false));
    ASSERT_TRUE(Widget()->Select(2));
    MemberViewItem* nut = Shown("hex_nut_m6");
    ASSERT_TRUE(nut);
    EXPECT_EQ(nut, KRUNAV_ask_selected_member_item(false));
    EXPECT_EQ(nut, KRUNAV_ask_selected_member_item(true));   // no dragged item: the selected one

    // A command from an item's menu makes the item the dragged one, which is handed out once.
    MemberViewItem* bolt = Shown("hex_bolt_m6x20");
    ASSERT_TRUE(bolt);
    KRUNAV_dyn_menu_item_data_s data{View(), MemberView_cell_t{ZEV::OM::OM_ask_object_tag(bolt), 0}, bolt};
    m_menu = DYN_POP_init_list();
    KRUNAV_AppendDynMenuItem(m_menu, &data, KRUNAV_OnDynMenuCmdCbForItem, "56424", "", "", 1, nullptr, 0);
    DYN_POP_choose_item(m_menu, DYN_POP_ask_item(m_menu, 1));
    EXPECT_EQ(bolt, KRUNAV_ask_selected_member_item(true));
    // The call before this one took the bolt and cleared it, so the same question now gives the
    // selected nut. Asking twice for one drag would therefore give two different items.
    EXPECT_EQ(nut, KRUNAV_ask_selected_member_item(true));
    EXPECT_EQ(nullptr, View()->GetDraggedItem());

    // For a classified item the item it classifies is the one dragged.
    auto* classified = MemberViewClassificationItemFactory::Create(NULL_TAG);
    classified->SetClassifiedItem(bolt);
    // The entry holds a pointer to data, so replacing the item here is enough to aim the existing
    // entry at the classified item.
    data.item = classified;
    DYN_POP_choose_item(m_menu, DYN_POP_ask_item(m_menu, 1));
    EXPECT_EQ(bolt, KRUNAV_ask_selected_member_item(true));
    // The link is cut before the classified item is deleted, because the bolt still belongs to the
    // member view and must not be affected.
    classified->SetClassifiedItem(nullptr);
    ZEV::OM::OM_delete_object(classified);
}

TEST_F(MemberViewWiringTest, NotificationsDeleteAndRedrawMembersInTheView) {
    MemberViewItem* nut = Shown("hex_nut_m6");
    ASSERT_TRUE(nut);
    // The tag is taken while the item exists. After the deletion the pointer can no longer be
    // used, but the tag can still be looked up and then gives null.
    const tag_t nutTag = ZEV::OM::OM_ask_object_tag(nut);
    std::string text = Notification("hex_nut_m6") + "nut_m6*";
    // The member is found by its old name and renamed in place, so the same object and tag remain.
    // The tag then has to be among the rows the widget redrew.
    KRUNAV_call_cbs(KRUNAV_MEMBER_ITEM_UPDATED_CB, text.data());
    EXPECT_EQ("nut_m6", nut->GetDescriptiveName().str());
    const std::vector<tag_t>& redrawn = Widget()->RedrawnItems();
    EXPECT_NE(redrawn.end(), std::find(redrawn.begin(), redrawn.end(), nutTag));

    // The member has to be addressed by its new name, as the rename above has already taken effect
    // in the view.
    text = Notification("nut_m6");
    KRUNAV_call_cbs(KRUNAV_MEMBER_ITEM_DELETED_CB, text.data());
    EXPECT_EQ(nullptr, ZEV::OM::TAG_ask_pointer_of_tag(nutTag));
    const std::string page = Widget()->Print();
    EXPECT_EQ("page 1 of 1, 2 members", page.substr(0, page.find('\n'))) << page;
    // The tab ties the match to the end of a cell in the printed page, so a name that merely
    // continues after nut_m6 would not count.
    EXPECT_EQ(std::string::npos, page.find("nut_m6\t")) << page;
}

}  // namespace

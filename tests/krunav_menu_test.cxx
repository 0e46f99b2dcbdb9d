// Menu tables: translation, joining, shortening, marking and freeing, watched
// by the tracking allocator.
#include "navigator/krunav_pulldown.hxx"

#include <kvhost/core/error.hxx>
#include <kvhost/core/l10n.hxx>
#include <kvhost/ui/menu.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/core/sm.hxx>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Argument order differs from the struct's: the further text comes last here but sits before the
// label in the row. The state always starts at 0, so any bit a test finds later was set by the
// call under test.
TL_menu_entry_s Row(int kind, int id, const char* label, const char* icon = nullptr,
                    TL_menu_entry_s* sub = nullptr, const char* further = nullptr) {
    return TL_menu_entry_s{kind, 0, id, further, label, icon, nullptr, sub};
}
// The end row has id 0 and an empty, non-null label. Id 0 is also what separators carry, so a
// search by id can match either.
TL_menu_entry_s End() { return Row(TL_MENU_END, 0, ""); }

// Literal tables as a node lays them out; they must never be changed or freed.
TL_menu_entry_s g_links[] = {
    Row(TL_MENU_ITEM, 56545, "First link", "link"),
    Row(TL_MENU_ITEM, 56424, "Add to Saved Search"),
    End(),
};
// Id 56424 occurs twice in reach of this table: at index 3, behind the cascade, and at index 1 of
// the sub-menu. The separator has a null label, and the "##53" label is the one text expected to
// come through translation unmarked.
TL_menu_entry_s g_menu[] = {
    Row(TL_MENU_ITEM, 56331, "Open", "comp_open"),
    Row(TL_MENU_CASCADE, 56445, "Auxiliary file", "aux", g_links, "tip"),
    Row(TL_MENU_SEPARATOR, 0, nullptr),
    Row(TL_MENU_ITEM, 56424, "##53Add to Saved Search", "favorites"),
    Row(TL_MENU_ITEM, 56333, "Öffnen", "delete"),
    End(),
};
// The same id stands at indexes 1 and 3, so a function that stops at the first match is told apart
// from one that handles both.
TL_menu_entry_s g_flat[] = {
    Row(TL_MENU_ITEM, 56360, "Cut", "cut"),
    Row(TL_MENU_ITEM, 56424, "Add to Saved Search", "favorites"),
    Row(TL_MENU_ITEM, 56361, "Copy"),
    Row(TL_MENU_ITEM, 56424, "Add to Saved Search"),
    End(),
};

// Stops before the end row and yields an empty list for null. There is no row limit, so pass only
// tables that have an end row.
std::vector<int> Ids(const TL_menu_entry_s* table) {
    std::vector<int> ids;
    for (; table && table->kind != TL_MENU_END; ++table) ids.push_back(table->id);
    return ids;
}
std::vector<std::string> Labels(const TL_menu_entry_s* table) {
    std::vector<std::string> labels;
    // A std::string must not be built from a null pointer, so separators show up as "(null)" in
    // the expected lists.
    for (; table && table->kind != TL_MENU_END; ++table) labels.emplace_back(table->label ? table->label : "(null)");
    return labels;
}

// Leaks and stray frees are asserted in TearDown rather than in the tests, so a test that merely
// frees its tables still checks ownership. A new test has to free everything it allocates.
class Menus : public ::testing::Test {
protected:
    void SetUp() override {
        // Copying raw bytes takes any padding along, so the memcmp in TearDown can differ only if
        // somebody wrote to the table. The comparison covers pointer values: a label replaced by
        // an equal copy would fail too.
        std::memcpy(m_menu, g_menu, sizeof g_menu);
        std::memcpy(m_links, g_links, sizeof g_links);
        std::memcpy(m_flat, g_flat, sizeof g_flat);
        kvhost::menu::SetTranslationMark("[t]");
        // Kept as a baseline because TearDown compares the counter with its value at the start of
        // the test, not with zero.
        m_unknownFrees = kvhost::sm::UnknownFrees();
        kvhost::sm::SetTracking(true);
        kvhost::sm::ResetTracking();
    }
    void TearDown() override {
        EXPECT_EQ("", kvhost::sm::Report());
        EXPECT_EQ(0u, kvhost::sm::PersistentBlocks());
        EXPECT_EQ(m_unknownFrees, kvhost::sm::UnknownFrees());
        kvhost::sm::SetTracking(false);
        kvhost::menu::Reset();
        // The literal tables are untouched, texts and sub-menu pointers included.
        EXPECT_EQ(0, std::memcmp(m_menu, g_menu, sizeof g_menu));
        EXPECT_EQ(0, std::memcmp(m_links, g_links, sizeof g_links));
        EXPECT_EQ(0, std::memcmp(m_flat, g_flat, sizeof g_flat));
    }
    TL_menu_entry_s m_menu[std::size(g_menu)];
    TL_menu_entry_s m_links[std::size(g_links)];
    TL_menu_entry_s m_flat[std::size(g_flat)];
    std::size_t m_unknownFrees = 0;
};

// The count covers the top level only: g_menu gives 5 rows plus the end row = 6, and the rows of
// its sub-menu are not added. Null gives 0, while an empty table gives 1.
TEST_F(Menus, CountingIncludesTheEndRow) {
    TL_menu_entry_s endOnly[] = {End()};
    EXPECT_EQ(0, KRUNAV_count_menu_entries(nullptr));
    EXPECT_EQ(1, KRUNAV_count_menu_entries(endOnly));
    EXPECT_EQ(6, KRUNAV_count_menu_entries(g_menu));
    EXPECT_EQ(3, KRUNAV_count_menu_entries(g_links));
}

// Each of the three free functions gets its own fresh copy and has to release rows, texts and
// sub-menu alike; whatever one of them leaves behind fails in TearDown.
TEST_F(Menus, TranslationIsADeepCopyThatEveryFreeFunctionFrees) {
    using FreeFn = void (*)(TL_menu_entry_s*);
    const FreeFn frees[] = {KRUNAV_free_menu_contents, KRUNAV_free_menu_entries, KRUNAV_free_menu};
    for (FreeFn free : frees) {
        TL_menu_entry_s* menu = NAV_create_translated_menu(g_menu);
        ASSERT_NE(nullptr, menu);
        EXPECT_EQ(Ids(g_menu), Ids(menu));
        EXPECT_EQ((std::vector<std::string>{"[t]Open", "[t]Auxiliary file", "(null)", "##53Add to Saved Search",
                                            "[t]Öffnen"}),
                  Labels(menu));
        ASSERT_NE(nullptr, menu[1].sub_menu);
        EXPECT_NE(g_links, menu[1].sub_menu);
        EXPECT_EQ((std::vector<std::string>{"[t]First link", "[t]Add to Saved Search"}), Labels(menu[1].sub_menu));
        // A different pointer with the same text shows that the icon was copied, so freeing the
        // menu cannot reach the literal.
        EXPECT_NE(g_menu[0].icon, menu[0].icon);
        EXPECT_STREQ("comp_open", menu[0].icon);
        EXPECT_STREQ("tip", menu[1].further_text);
        free(menu);
    }
    TL_menu_entry_s endOnly[] = {End()};
    for (FreeFn free : frees) free(NAV_create_translated_menu(endOnly));
    for (FreeFn free : frees) free(nullptr);
}

TEST_F(Menus, TranslationTakesTheCatalog) {
    // Drops the "[t]" mark set in SetUp; with it the labels expected below would not match.
    kvhost::menu::Reset();
    const std::string dir = kvhost::settings::HomeDir() + "/l10n";
    std::filesystem::create_directories(dir);
    // The temporary stream closes at the end of this statement, so the catalog is completely
    // written before the reset that follows. "Copy" and "Add to Saved Search" are left out on
    // purpose: texts without an entry must come back unchanged.
    std::ofstream(dir + "/libtessalor.json") << R"({"Open": "Öffnen", "Cut": "Ausschneiden"})";
    kvhost::l10n::Reset();
    TL_menu_entry_s* menu = NAV_create_translated_menu(g_flat);
    EXPECT_EQ((std::vector<std::string>{"Ausschneiden", "Add to Saved Search", "Copy", "Add to Saved Search"}),
              Labels(menu));
    KRUNAV_free_menu_contents(menu);
    EXPECT_STREQ("Öffnen", nat110("Open"));
    // The file goes first and the reset second, so that later tests do not pick up these
    // translations.
    std::filesystem::remove(dir + "/libtessalor.json");
    kvhost::l10n::Reset();
}

TEST_F(Menus, InsertAppendsCopiesThatOwnTheirTexts) {
    TL_menu_entry_s twoRows[] = {Row(TL_MENU_ITEM, 1, "One"), Row(TL_MENU_ITEM, 2, "Two"), End()};
    TL_menu_entry_s threeRows[] = {Row(TL_MENU_ITEM, 3, "Three"), Row(TL_MENU_SEPARATOR, 0, nullptr),
                                   Row(TL_MENU_CASCADE, 4, "Links", nullptr, g_links), End()};
    TL_menu_entry_s* menu = NAV_create_translated_menu(twoRows);
    // Remembers the address, not the text: after the insert, the existing row must still hold this
    // very string.
    const char* firstLabel = menu[0].label;
    TL_menu_entry_s* rows = NAV_create_translated_menu(threeRows);

    // Continue with the returned pointer only, as the table may have been reallocated. The result
    // has 2 + 3 rows and one end row, 6 in all, so the first table's end row must not stay in the
    // middle.
    menu = KRUNAV_insert_menu_items(menu, rows, 0);
    EXPECT_EQ(6, KRUNAV_count_menu_entries(menu));
    EXPECT_EQ((std::vector<int>{1, 2, 3, 0, 4}), Ids(menu));
    EXPECT_EQ(firstLabel, menu[0].label);
    // Labels are copied as they are: translated once, not again.
    EXPECT_EQ((std::vector<std::string>{"[t]One", "[t]Two", "[t]Three", "(null)", "[t]Links"}), Labels(menu));
    EXPECT_NE(rows[2].sub_menu, menu[4].sub_menu);
    EXPECT_EQ(Labels(rows[2].sub_menu), Labels(menu[4].sub_menu));

    // Callers free the second table right away, cascades included.
    KRUNAV_free_menu_contents(rows);
    // Reads the sub-menu after its source has been freed, which works only if the insert copied
    // the cascade in depth rather than sharing the pointer.
    EXPECT_EQ((std::vector<std::string>{"[t]First link", "[t]Add to Saved Search"}), Labels(menu[4].sub_menu));
    KRUNAV_free_menu(menu);
    EXPECT_EQ(0u, kvhost::sm::DoubleFrees());
}

// Inserting into null builds a new table whose labels carry no "[t]", so inserting copies but does
// not translate. Inserting null hands back the same table.
TEST_F(Menus, InsertIntoNullAndOfNull) {
    TL_menu_entry_s* copy = KRUNAV_insert_menu_items(nullptr, g_menu, 0);
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(Ids(g_menu), Ids(copy));
    EXPECT_EQ((std::vector<std::string>{"Open", "Auxiliary file", "(null)", "##53Add to Saved Search", "Öffnen"}),
              Labels(copy));
    EXPECT_NE(g_menu[0].label, copy[0].label);
    EXPECT_EQ(copy, KRUNAV_insert_menu_items(copy, nullptr, 0));
    KRUNAV_free_menu_entries(copy);
}

// Occurrences count from 1. Id 56424 stands at indexes 1 and 4, so occurrence 2 removes index 4,
// while 0 and 3 match nothing and leave the table as it was. Id 0 belongs to the end row alone
// here, and that row must survive.
TEST_F(Menus, DeleteRemovesTheNthRowWithTheId) {
    struct Case {
        const char* what;
        int id, occurrence;
        std::vector<int> left;
    };
    const Case cases[] = {
        {"third row", 56333, 1, {56360, 56424, 56361, 56424}},
        {"absent id", 99999, 1, {56360, 56424, 56333, 56361, 56424}},
        {"second occurrence", 56424, 2, {56360, 56424, 56333, 56361}},
        {"occurrence never reached", 56424, 3, {56360, 56424, 56333, 56361, 56424}},
        {"occurrence 0", 56424, 0, {56360, 56424, 56333, 56361, 56424}},
        {"lands on the end row", 0, 1, {56360, 56424, 56333, 56361, 56424}},
    };
    TL_menu_entry_s rows[] = {Row(TL_MENU_ITEM, 56360, "Cut", "cut"),
                              Row(TL_MENU_ITEM, 56424, "Add to Saved Search", "favorites"),
                              Row(TL_MENU_CASCADE, 56333, "Links", "link", g_links, "tip"),
                              Row(TL_MENU_ITEM, 56361, "Copy"), Row(TL_MENU_ITEM, 56424, "Add"), End()};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TL_menu_entry_s* menu = NAV_create_translated_menu(rows);
        // Holds the label pointer of the last row from before the delete. In the "second
        // occurrence" case that row is gone and the pointer is stale, but then no row with this id
        // and a null icon is left, so the loop below never compares it.
        const TL_menu_entry_s last = menu[4];
        KRUNAV_delete_menu_item(menu, c.id, c.occurrence);
        EXPECT_EQ(c.left, Ids(menu));
        // With 4 rows left the count is 5 and 1 is added; with all 5 left the count is already 6.
        EXPECT_EQ(6, KRUNAV_count_menu_entries(menu) + (c.left.size() == 4 ? 1 : 0));
        // Rows keep their own texts when they move: no new copies, no second translation.
        for (const TL_menu_entry_s* r = menu; r->kind != TL_MENU_END; ++r)
            if (r->icon == nullptr && r->id == 56424) {
                EXPECT_EQ(last.label, r->label);
                EXPECT_STREQ("[t]Add", r->label);
            }
        KRUNAV_free_menu_contents(menu);
    }
    KRUNAV_delete_menu_item(nullptr, 56333, 1);
}

TEST_F(Menus, DeletedRowGivesBackWhatItOwned) {
    TL_menu_entry_s* menu = NAV_create_translated_menu(g_menu);
    // This row owns a label, an icon, a further text and a sub-menu. Any of them not released by
    // the delete is out of reach of the later free and shows up in TearDown.
    KRUNAV_delete_menu_item(menu, 56445, 1);   // the cascade, with its sub-menu and further text
    EXPECT_EQ((std::vector<int>{56331, 0, 56424, 56333}), Ids(menu));
    EXPECT_EQ(5, KRUNAV_count_menu_entries(menu));
    KRUNAV_free_menu(menu);
}

TEST_F(Menus, MarkingReachesRowsAfterACascade) {
    // A command after a cascade can be disabled too; the rows under the cascade as well.
    TL_menu_entry_s* menu = NAV_create_translated_menu(g_menu);
    KRUNAV__mark_menu_item_unavailable(menu, 56424);
    EXPECT_EQ(TL_MENU_STATE_UNAVAILABLE, menu[3].state);
    EXPECT_EQ(TL_MENU_STATE_UNAVAILABLE, menu[1].sub_menu[1].state);
    EXPECT_EQ(0, menu[0].state);
    // The cascade itself stays unmarked although a row beneath it was marked.
    EXPECT_EQ(0, menu[1].state);
    EXPECT_EQ(0, menu[1].sub_menu[0].state);
    KRUNAV_free_menu_contents(menu);

    TL_menu_entry_s* flat = NAV_create_translated_menu(g_flat);
    KRUNAV__set_menu_item_state(flat, 56424, TL_MENU_STATE_TOGGLE_ON | TL_MENU_STATE_TOGGLE_OFF);
    EXPECT_EQ((std::vector<int>{0, 3, 0, 3}),
              (std::vector<int>{flat[0].state, flat[1].state, flat[2].state, flat[3].state}));
    KRUNAV__mark_menu_item_unavailable(flat, 56424);
    // Marking adds its bit to the state already there: the two toggle bits make 3, and 3 + 64 =
    // 67.
    EXPECT_EQ(67, flat[1].state);
    KRUNAV_free_menu_entries(flat);

    KRUNAV__mark_menu_item_unavailable(nullptr, 56424);
}

TEST_F(Menus, TablesWithoutEndRowAreLeftAlone) {
    // One row more than the limit and no end row among them, so a function has to give up at the
    // limit instead of searching on.
    const std::size_t n = TL_MENU_MAX_ROWS + 1;
    auto* endless = static_cast<TL_menu_entry_s*>(SM_alloc(sizeof(TL_menu_entry_s) * n));
    // Each id equals its index, which makes a shifted row visible: had row 5 been deleted below,
    // endless[5].id would be 6. All labels are one shared literal that must not be freed.
    for (std::size_t i = 0; i < n; ++i) endless[i] = Row(TL_MENU_ITEM, static_cast<int>(i), "x");
    TL_menu_entry_s* menu = NAV_create_translated_menu(g_flat);
    // Discards earlier log lines, so the message looked for below must come from the calls in
    // between.
    kvhost::log::TakeNewLines();

    EXPECT_EQ(0, KRUNAV_count_menu_entries(endless));
    EXPECT_EQ(nullptr, NAV_create_translated_menu(endless));
    // A refused insert returns its first argument unchanged, whichever of the two tables lacks the
    // end row.
    EXPECT_EQ(menu, KRUNAV_insert_menu_items(menu, endless, 0));
    EXPECT_EQ(4, static_cast<int>(Ids(menu).size()));
    EXPECT_EQ(endless, KRUNAV_insert_menu_items(endless, g_flat, 0));
    KRUNAV_delete_menu_item(endless, 5, 1);
    EXPECT_EQ(5, endless[5].id);
    KRUNAV__mark_menu_item_unavailable(endless, 5);
    KRUNAV_free_menu_contents(endless);   // refused: the table's texts are not known to be its own
    EXPECT_EQ(0, endless[5].state);
    EXPECT_NE(std::string::npos, kvhost::log::TakeNewLines().find("without end row"));

    // A cascade whose sub-menu has no end row is refused as a whole.
    TL_menu_entry_s badCascade[] = {Row(TL_MENU_CASCADE, 1, "Sub", nullptr, endless), End()};
    EXPECT_EQ(menu, KRUNAV_insert_menu_items(menu, badCascade, 0));
    EXPECT_EQ(nullptr, NAV_create_translated_menu(badCascade));

    // Only the row block itself was allocated, so it is released directly. This is its single
    // free, since the refused call above must have left the block alone.
    SM_free(endless);
    KRUNAV_free_menu_contents(menu);
}

}  // namespace

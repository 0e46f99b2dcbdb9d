// Saved and recent searches: the favourites file as written and read back, what the
// reader keeps of hand-edited and hostile files, a file that cannot be read, the
// matching rule, ribbon-button names and the lazy load.
#include "search/ToolingUI_ReuseSearchService.hxx"

#include "support/files.hxx"
#include "support/images.hxx"

#include "libraries/managed/ToolingUI_MemberViewFolderClassificationItem.hxx"
#include "support/reset.hxx"

#include <kvhost/core/error.hxx>
#include <kvhost/core/om.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/files/imageio.hxx>
#include <kvhost/ui/menubar.hxx>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using ZEV::Tooling::SearchResultItem;
using ZEV::Tooling::SearchResultItemField;
using ZEV::ToolingUI::ReuseSearchFavorites;
using ZEV::ToolingUI::ReuseSearchFavoritesItem;
using ZEV::ToolingUI::ReuseSearchService;
namespace fs = std::filesystem;

namespace {

// A record counts as a criteria search because its criteria text is not empty. The label doubles
// as the search string, which is why the written file shows SearchString="My bolts" next to
// Label="My bolts".
ReuseSearchFavoritesItem Criteria(const std::string& label, const std::string& criteria,
                                  const std::string& button = "") {
    ReuseSearchFavoritesItem r;
    r.SetLabel(ZEV::UString(label));
    r.SetSearchCriteria(ZEV::UString(criteria));
    r.SetSearchString(ZEV::UString(label));
    r.SetRibbonBarButtonName(ZEV::UString(button));
    r.SetIndexSearch(true);
    return r;
}

// Leaves the criteria empty and stores a hit instead, which makes the record a saved member. The
// id has the form path|library, and type_i goes in as an integer field, while a record read back
// from the file holds it as text.
ReuseSearchFavoritesItem Member(const std::string& label, const std::string& id, const std::string& library = "Lib") {
    ReuseSearchFavoritesItem r;
    r.SetLabel(ZEV::UString(label));
    r.SetIndexSearch(true);
    SearchResultItem hit;
    hit.AddField(SearchResultItemField("id", id));
    hit.AddField(SearchResultItemField("in", library));
    hit.AddField(SearchResultItemField("type_i", 3LL));
    r.SetSearchResult(hit);
    return r;
}

// Has no label; the same text serves as search string and criteria, so RecentRows can identify an
// entry by its criteria alone.
ReuseSearchFavoritesItem Recent(const std::string& text) {
    ReuseSearchFavoritesItem r;
    r.SetSearchString(ZEV::UString(text));
    r.SetSearchCriteria(ZEV::UString(text));
    r.SetIndexSearch(true);
    return r;
}

// "label|kind|criteria-or-id|button" of each saved search, newest first.
std::vector<std::string> SavedRows(const ReuseSearchFavorites& f) {
    std::vector<std::string> out;
    for (int i = 0; i < f.GetSavedSearchNum(); ++i) {
        const ReuseSearchFavoritesItem r = f.GetSavedSearch(i);
        // The kind follows from the content: non-empty criteria mean a criteria search, otherwise
        // the row shows the member's id. An id holds a bar itself, so Alpha/a.prt|Lib without a
        // button gives the row "Alpha|item|Alpha/a.prt|Lib|".
        const bool criteria = !r.GetSearchCriteria().empty();
        out.push_back(r.GetLabel().str() + "|" + (criteria ? "criteria|" + r.GetSearchCriteria().str()
                                                            : "item|" + f.GetPathIdFromSavedSearch(r).str()) +
                      "|" + r.GetRibbonBarButtonName().str());
    }
    return out;
}

// Index 0 is the newest entry, so the rows come out newest first, the reverse of the order in the
// file.
std::vector<std::string> RecentRows(const ReuseSearchFavorites& f) {
    std::vector<std::string> out;
    for (int i = 0; i < f.GetRecentSearchNum(); ++i) out.push_back(f.GetRecentSearch(i).GetSearchCriteria().str());
    return out;
}

// Gives each test a reset host, no favourites file and an empty log. The collection itself belongs
// to the service singleton, so tests reach it through Favorites() and go through NewRun() when
// they want to see what the file alone holds.
class SavedSearchesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ZEV::OM::RegisterSchemas();
        kvtest::ResetHostAndSystem();
        m_file = fs::path(kvhost::settings::HomeDir()) / "FavoriteSearch.krx";
        // Removing a file that does not exist is no error for this call, so the first test needs
        // no special case.
        fs::remove(m_file);
        // Throws away what the set-up logged, so that a later TakeNewLines() returns lines the
        // test itself caused.
        kvhost::log::TakeNewLines();
    }
    ReuseSearchFavorites* Favorites() { return ReuseSearchService::GetInstance()->GetSearchFavorites(); }
    // A fresh collection reading the file as a new run does.
    ReuseSearchFavorites* NewRun() {
        // Without the reset the read would do nothing, because the file is read once per
        // collection. It also drops the records in memory, so whatever the caller sees afterwards
        // came from the file.
        Favorites()->Reset();
        ToolingUI_ReadFavoriteFile();
        return Favorites();
    }
    fs::path m_file;
};

// New records go to the front of the list, but the file lists the oldest first. A reader that adds
// record after record to the front thus restores the same order, and the test pins both directions
// as well as the exact bytes.
TEST_F(SavedSearchesTest, TheFileIsWrittenExactlyAsLaidOutAndReadsBackInTheSameOrder) {
    ReuseSearchFavorites* f = Favorites();
    ToolingUI_ReadFavoriteFile();
    ReuseSearchFavoritesItem member = Member("Alpha", "Alpha/a.prt|Lib");
    member.SetBitmap(ZEV::UString("userdefined"));
    // The hit is changed in a local copy, so it has to be put back with SetSearchResult, or the
    // added field would be lost.
    SearchResultItem hit = member.GetSearchResult();
    hit.AddField(SearchResultItemField("krx", std::string()));   // empty: left out
    member.SetSearchResult(hit);
    f->AddSavedSearch(member);
    f->AddSavedSearch(Criteria("My bolts", "name:bolt", "UI_REUSE_SEARCH_BUTTON_0"));
    ReuseSearchFavoritesItem bare;   // no label, no strings: only IndexSearch
    // The ampersand and angle brackets must come out escaped in the file and unescaped after
    // reading.
    bare.SetSearchCriteria(ZEV::UString("x & <y>"));
    f->AddSavedSearch(bare);
    f->AddRecentSearch(Recent("older"));
    f->AddRecentSearch(Recent("newer"));
    ASSERT_TRUE(f->WriteFavoriteSearchFile());

    // Empty attributes are left out, while IndexSearch is written even when false. The member's
    // fields become str children, the integer type_i included, and a criteria search carries its
    // text as the element's content. Saved searches precede recent ones.
    EXPECT_EQ(kvtest::ReadFile(m_file),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
              "<Favorites>\n"
              "\n<SavedSearch Label=\"Alpha\" Bitmap=\"userdefined\" IndexSearch=\"true\">"
              "\n\t<str name=\"id\">Alpha/a.prt|Lib</str>\n\t<str name=\"in\">Lib</str>\n\t<str name=\"type_i\">3</str>\n"
              "</SavedSearch>\n"
              "<SavedSearch Label=\"My bolts\" SearchString=\"My bolts\" ButtonName=\"UI_REUSE_SEARCH_BUTTON_0\" "
              "IndexSearch=\"true\">name:bolt</SavedSearch>\n"
              "<SavedSearch IndexSearch=\"false\">x &amp; &lt;y&gt;</SavedSearch>\n"
              "<RecentSearch SearchString=\"older\" IndexSearch=\"true\">older</RecentSearch>\n"
              "<RecentSearch SearchString=\"newer\" IndexSearch=\"true\">newer</RecentSearch>"
              "</Favorites>\n");

    ReuseSearchFavorites* again = NewRun();
    EXPECT_EQ(SavedRows(*again), (std::vector<std::string>{"|criteria|x & <y>|",
                                                           "My bolts|criteria|name:bolt|UI_REUSE_SEARCH_BUTTON_0",
                                                           "Alpha|item|Alpha/a.prt|Lib|"}));
    EXPECT_EQ(RecentRows(*again), (std::vector<std::string>{"newer", "older"}));
    // Alpha was added first, so with three records it sits at index 2; the record without a label,
    // added last, is at index 0.
    const ReuseSearchFavoritesItem back = again->GetSavedSearch(2);
    EXPECT_EQ(back.GetBitmap().str(), "userdefined");   // an icon name survives the reload
    EXPECT_TRUE(back.GetIndexSearch());
    EXPECT_FALSE(again->GetSavedSearch(0).GetIndexSearch());
    // The int field comes back as text and still reads as a number.
    EXPECT_EQ(back.GetFieldValue(ZEV::UString("type_i")).str(), "3");
    // The label is matched without regard to case, and the empty id accepts the first member of
    // that label. The stored text "3" must be turned into the number 3.
    EXPECT_EQ(KRUNAV_get_type_i_for_favorite_item(ZEV::UString("alpha"), ZEV::UString()), 3);
    // Written again unchanged, the file is the same byte for byte.
    const std::string first = kvtest::ReadFile(m_file);
    // Guards against slow drift: a load and save that reversed the order, escaped twice or wrote
    // the former integer field differently would change the bytes here.
    ASSERT_TRUE(again->WriteFavoriteSearchFile());
    EXPECT_EQ(kvtest::ReadFile(m_file), first);
}

// One row of the reader table. The body is wrapped in a root element by the loop, managed sets the
// mode during the read, and saved and recent are expected newest first. A null logged text means
// the log is not checked.
struct ReaderCase {
    const char* name;
    std::string body;   // the root's children
    bool managed;
    std::vector<std::string> saved;
    std::vector<std::string> recent;
    const char* logged;   // a text the log holds, or null
};

// Entries are numbered in file order, so q0 is the oldest and the highest number the newest.
std::string ManyRecent(int n) {
    std::string out;
    for (int i = 0; i < n; ++i)
        out += "<RecentSearch SearchString=\"s" + std::to_string(i) + "\" IndexSearch=\"true\">q" + std::to_string(i) +
               "</RecentSearch>";
    return out;
}

// Expected rows after the cut, newest first. LastRecent(30, 40) starts at q39 and stops at q10,
// which makes thirty; the ten oldest, q0 to q9, are gone.
std::vector<std::string> LastRecent(int n, int of) {
    std::vector<std::string> out;
    for (int i = of - 1; i >= of - n; --i) out.push_back("q" + std::to_string(i));
    return out;
}

// Each row states what survives of a damaged or unusual body. A faulty record costs at most
// itself: the neighbour with usable content is still listed, and a field with a bad number does
// not drop its record. The root is called Root here, so its name does not matter to the reader.
TEST_F(SavedSearchesTest, TheReaderKeepsWhatIsValidOfHandEditedFiles) {
    // Two rows share this record and differ in the mode alone, so the difference in their results
    // comes from managed mode. Its itemUID field is what the other members in the table lack.
    const std::string uidItem = "<SavedSearch Label=\"Managed\" IndexSearch=\"true\"><str name=\"id\">p|d|Lib</str>"
                                "<str name=\"itemUID\">U1</str></SavedSearch>";
    const std::vector<ReaderCase> cases = {
        {"forty recent keep the thirty written last", ManyRecent(40), false, {}, LastRecent(30, 40), nullptr},
        {"a lower-case element is ignored",
         "<savedsearch Label=\"a\">q</savedsearch><SavedSearch Label=\"B\" IndexSearch=\"TRUE\">q</SavedSearch>",
         false,
         {"B|criteria|q|"},
         {},
         nullptr},
        {"STR and Int children are fields",
         "<SavedSearch Label=\"P\"><STR name=\"id\">x|Lib</STR><Int name=\"level\">2</Int><other/></SavedSearch>",
         false,
         {"P|item|x|Lib|"},
         {},
         nullptr},
        {"a bad int is read as 0 and logged",
         "<SavedSearch Label=\"P\"><str name=\"id\">x|Lib</str><int name=\"level\">12abc</int></SavedSearch>",
         false,
         {"P|item|x|Lib|"},
         {},
         "is no integer"},
        {"white space alone is no search",
         "<SavedSearch Label=\"Blank\">\n\t </SavedSearch><SavedSearch Label=\"Q\">q</SavedSearch>",
         false,
         {"Q|criteria|q|"},
         {},
         "neither criteria nor fields"},
        {"a managed member is held back outside managed mode", uidItem, false, {}, {}, nullptr},
        {"a managed member is listed in managed mode", uidItem, true, {"Managed|item|p|d|Lib|"}, {}, nullptr},
        {"a huge attribute is read",
         "<SavedSearch Label=\"" + std::string(100000, 'L') + "\">q</SavedSearch>",
         false,
         {std::string(100000, 'L') + "|criteria|q|"},
         {},
         nullptr},
        {"deep nesting inside a record is skipped",
         "<SavedSearch Label=\"D\">q" + [] {
             // Opens 2000 nested elements and closes them again behind the text q. The criteria
             // must still read as q, and the depth must not upset the reader.
             std::string s;
             for (int i = 0; i < 2000; ++i) s += "<n>";
             for (int i = 0; i < 2000; ++i) s += "</n>";
             return s;
         }() + "</SavedSearch>",
         false,
         {"D|criteria|q|"},
         {},
         nullptr},
    };
    for (const ReaderCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Has to be set before NewRun(), since whether a managed member is listed is decided while
        // the file is read.
        RTENV_set_kvmanager_active(c.managed);
        kvtest::WriteFile(m_file, "<?xml version=\"1.0\"?>\n<Root>" + c.body + "</Root>\n");
        // Empties the log once more, so a message found below comes from this row's read and not
        // from the row before.
        kvhost::log::TakeNewLines();
        ReuseSearchFavorites* f = NewRun();
        EXPECT_EQ(SavedRows(*f), c.saved);
        EXPECT_EQ(RecentRows(*f), c.recent);
        const std::string log = kvhost::log::TakeNewLines();
        if (c.logged) {
            EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        }
    }
    // Leaves managed mode off whichever row the table ends with.
    RTENV_set_kvmanager_active(false);
}

// Holding a managed member back must not lose it. The count is 0 after the first read, yet a write
// from that state has to keep the record, and in its old place: it comes back behind New, as the
// older of the two.
TEST_F(SavedSearchesTest, ManagedMembersReadOutsideManagedModeAreWrittenBack) {
    kvtest::WriteFile(m_file, "<Favorites><SavedSearch Label=\"Managed\" IndexSearch=\"true\"><str name=\"id\">p|d|Lib"
                              "</str><str name=\"itemUID\">U1</str></SavedSearch></Favorites>");
    ReuseSearchFavorites* f = NewRun();
    EXPECT_EQ(f->GetSavedSearchNum(), 0);
    f->AddSavedSearch(Criteria("New", "q"));
    ASSERT_TRUE(f->WriteFavoriteSearchFile());
    // The mode is on for the read alone. The rows can be compared after switching it off, because
    // the records are already in the collection by then.
    RTENV_set_kvmanager_active(true);
    f = NewRun();
    RTENV_set_kvmanager_active(false);
    EXPECT_EQ(SavedRows(*f), (std::vector<std::string>{"New|criteria|q|", "Managed|item|p|d|Lib|"}));
}

TEST_F(SavedSearchesTest, AMissingBitmapIsLookedForInTheIconFolder) {
    // A stored path that no longer exists is retried by its bare file name in this folder:
    // /gone/fav-icon.bmp is found as fav-icon.bmp here.
    const fs::path icons = CFI_ask_temp_directory();
    kvtest::WriteFile(icons / "fav-icon.bmp", "BM");
    const fs::path here = fs::path(kvhost::settings::HomeDir()) / "here.bmp";
    kvtest::WriteFile(here, "BM");
    // Four outcomes: A is found in the icon folder, B is in neither place and ends up empty, C
    // exists where it says and stays, and D is an icon name without a path, which is not treated
    // as a lost file.
    kvtest::WriteFile(m_file, "<Favorites>"
                              "<SavedSearch Label=\"A\" Bitmap=\"/gone/fav-icon.bmp\">q</SavedSearch>"
                              "<SavedSearch Label=\"B\" Bitmap=\"/gone/nowhere.bmp\">q</SavedSearch>"
                              "<SavedSearch Label=\"C\" Bitmap=\"" + here.string() + "\">q</SavedSearch>"
                              "<SavedSearch Label=\"D\" Bitmap=\"reuse_search\">q</SavedSearch></Favorites>");
    ReuseSearchFavorites* f = NewRun();
    // The empty id and the true flag ask for a criteria search by its label; all four records have
    // the text q and so are of that kind.
    auto bitmap = [&](const char* label) { return f->GetBitmap(ZEV::UString(label), {}, true).str(); };
    EXPECT_EQ(bitmap("A"), (icons / "fav-icon.bmp").string());
    EXPECT_EQ(bitmap("B"), "");
    EXPECT_EQ(bitmap("C"), here.string());
    EXPECT_EQ(bitmap("D"), "reuse_search");
}

// A file that exists but yields no document blocks writing, so a user's damaged file is not
// replaced by an almost empty one. A file that does not exist is different: the other tests start
// that way and write without trouble.
TEST_F(SavedSearchesTest, AFileThatCannotBeReadIsNeverWrittenOver) {
    const std::string malformed = "<Favorites><SavedSearch Label=\"x\">q</Saved";
    // The malformed text breaks off inside a closing tag. Zero bytes count as unreadable too, not
    // as a collection without entries.
    for (const std::string& text : {malformed, std::string()}) {
        SCOPED_TRACE(text.empty() ? "empty" : "malformed");
        kvtest::WriteFile(m_file, text);
        ReuseSearchFavorites* f = NewRun();
        EXPECT_EQ(f->GetSavedSearchNum(), 0);
        EXPECT_NE(kvhost::log::TakeNewLines().find(m_file.string()), std::string::npos);
        // Adding still works in memory; it is the write that refuses and answers false.
        f->AddSavedSearch(Criteria("New", "q"));
        EXPECT_FALSE(f->WriteFavoriteSearchFile());
        // Both calls write the file as part of their work, so they must respect the same block.
        // Their results are of no interest here, just the unchanged bytes afterwards.
        f->GetRibbonBarButtonName(ZEV::UString("New"), {}, true);
        f->RemoveInvalidSavedSearch({});
        EXPECT_EQ(kvtest::ReadFile(m_file), text);
        // The earlier TakeNewLines() emptied the log, so this message stems from the refused
        // writes and not from the failed read.
        EXPECT_NE(kvhost::log::TakeNewLines().find("not written"), std::string::npos);
    }
}

TEST_F(SavedSearchesTest, TheMatchingRuleTakesLabelIdAndKind) {
    ReuseSearchFavorites* f = Favorites();
    ToolingUI_ReadFavoriteFile();
    // Two members and a criteria search share one label in different case. The member a|Lib is
    // added after b|Lib and so stands before it, which is why an empty id finds a|Lib.
    f->AddSavedSearch(Member("Part", "b|Lib"));
    f->AddSavedSearch(Member("PART", "a|Lib"));
    f->AddSavedSearch(Criteria("Part", "q1"));
    struct Case {
        const char* label;
        const char* id;
        bool criteria;
        const char* found;   // the id or criteria of the match, "" none
    } cases[] = {
        {"part", "", false, "a|Lib"},       // empty id: the first member of the label
        {"part", "B|LIB", false, "b|Lib"},  // id without case
        {"part", "c|Lib", false, ""},
        {"Part", "anything", true, "q1"},   // a criteria search by label alone
        {"Other", "", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.label) + " " + c.id);
        // A search without a match returns an empty record, not an error, so both the id and the
        // criteria read as "" and can be compared with the table directly.
        const ReuseSearchFavoritesItem r = f->GetSavedSearch(ZEV::UString(c.label), ZEV::UString(c.id), c.criteria);
        const std::string got = c.criteria ? r.GetSearchCriteria().str() : f->GetPathIdFromSavedSearch(r).str();
        EXPECT_EQ(got, c.found);
        // The existence check must follow the same rule as the lookup: true exactly where the
        // table names a match.
        EXPECT_EQ(f->IsSavedSearchExist(ZEV::UString(c.label), ZEV::UString(c.id), c.criteria), *c.found != '\0');
    }
    // Erasing by an id removes that member, not the first of the label.
    EXPECT_TRUE(f->EraseSavedSearch(ZEV::UString("part"), ZEV::UString("b|lib"), false));
    // The criteria search has the same label but stays, because the erase asked for a member.
    EXPECT_EQ(SavedRows(*f), (std::vector<std::string>{"Part|criteria|q1|", "PART|item|a|Lib|"}));
}

// Two criteria searches may share a label, so the label alone would not say which to erase. The
// criteria text decides: "third" matches neither and removes nothing, "second" takes the newer one
// and leaves "first".
TEST_F(SavedSearchesTest, ACriteriaSearchIsErasedByItsLabelAndCriteria) {
    ReuseSearchFavorites* f = Favorites();
    ToolingUI_ReadFavoriteFile();
    f->AddSavedSearch(Criteria("Same", "first"));
    f->AddSavedSearch(Criteria("Same", "second", "UI_REUSE_SEARCH_BUTTON_4"));
    // Puts the record's button in the menu bar, so the test can see that erasing the saved search
    // removes it as well; a lookup result of 0 means no such button.
    ZEV::UITools::MB::DynamicButton("UI_REUSE_SEARCH_BUTTON_4", "libtessalor", {}, {}).CreateButton();
    EXPECT_FALSE(f->EraseSavedCriteriaSearch(ZEV::UString("same"), ZEV::UString("third")));
    EXPECT_TRUE(f->EraseSavedCriteriaSearch(ZEV::UString("same"), ZEV::UString("second")));
    EXPECT_EQ(SavedRows(*f), (std::vector<std::string>{"Same|criteria|first|"}));
    EXPECT_EQ(MB_ask_button_by_name(nullptr, "UI_REUSE_SEARCH_BUTTON_4"), 0);
}

TEST_F(SavedSearchesTest, RecentSearchesDropTheOldestAndCompareAsSaid) {
    ReuseSearchFavorites* f = Favorites();
    // One more than the limit of 30: adding q30 pushes out q0. Index 0 is then q30 and index 29 is
    // q1, while index 30 lies past the end and gives an empty record.
    for (int i = 0; i < 31; ++i) f->AddRecentSearch(Recent("q" + std::to_string(i)));
    EXPECT_EQ(f->GetRecentSearchNum(), 30);
    EXPECT_EQ(f->GetRecentSearch(0).GetSearchCriteria().str(), "q30");
    EXPECT_EQ(f->GetRecentSearch(29).GetSearchCriteria().str(), "q1");
    EXPECT_EQ(f->GetRecentSearch(30).GetSearchCriteria().str(), "");
    // The existence check ignores surrounding blanks and case, whereas erasing ignores case but
    // not blanks. So " Q5 " is found, " q5" erases nothing and "Q5" erases q5.
    EXPECT_TRUE(f->IsRecentSearchExist(ZEV::UString(" Q5 ")));
    EXPECT_FALSE(f->EraseRecentSearch(ZEV::UString(" q5")));
    EXPECT_TRUE(f->EraseRecentSearch(ZEV::UString("Q5")));
    EXPECT_FALSE(f->IsRecentSearchExist(ZEV::UString("q5")));
}

TEST_F(SavedSearchesTest, ButtonNamesAreUniqueAmongRecordsAndTheMenuBar) {
    ReuseSearchFavorites* f = Favorites();
    ToolingUI_ReadFavoriteFile();
    // The lower-case name must still block number 0. With 1 taken by the second record, the lowest
    // free number is 2.
    f->AddSavedSearch(Criteria("A", "a", "ui_reuse_search_button_0"));
    f->AddSavedSearch(Criteria("B", "b", "UI_REUSE_SEARCH_BUTTON_1"));
    EXPECT_EQ(f->GetUniqueButtonName().str(), "UI_REUSE_SEARCH_BUTTON_2");
    // Number 2 is now held by a button in the menu bar that no record knows, so the next free name
    // moves on to 3.
    ZEV::UITools::MB::DynamicButton("UI_REUSE_SEARCH_BUTTON_2", "libtessalor", {}, {}).CreateButton();
    EXPECT_EQ(f->GetUniqueButtonName().str(), "UI_REUSE_SEARCH_BUTTON_3");

    // A label that matches nothing gets a fresh name; nothing stores it, the file is written.
    EXPECT_EQ(f->GetRibbonBarButtonName(ZEV::UString("None"), {}, true).str(), "UI_REUSE_SEARCH_BUTTON_3");
    EXPECT_FALSE(f->IsButtonNameExists(ZEV::UString("UI_REUSE_SEARCH_BUTTON_3")));
    EXPECT_TRUE(fs::exists(m_file));
    // A match without a name gets one stored; asked again it answers the same.
    f->AddSavedSearch(Criteria("C", "c"));
    EXPECT_EQ(f->GetRibbonBarButtonName(ZEV::UString("c"), {}, true).str(), "UI_REUSE_SEARCH_BUTTON_3");
    EXPECT_EQ(f->GetRibbonBarButtonName(ZEV::UString("C"), {}, true).str(), "UI_REUSE_SEARCH_BUTTON_3");
    // C was added last and is therefore at index 0. Finding the name in a new run shows that the
    // call which stored it also wrote the file.
    EXPECT_EQ(NewRun()->GetSavedSearch(0).GetRibbonBarButtonName().str(), "UI_REUSE_SEARCH_BUTTON_3");
}

TEST_F(SavedSearchesTest, TheFileIsReadOnceAndAddingReadsItFirst) {
    kvtest::WriteFile(m_file, "<Favorites><SavedSearch Label=\"Old\">q</SavedSearch></Favorites>");
    ReuseSearchFavorites* f = Favorites();
    // The lazy read has to come before the insertion. Otherwise Old would be loaded on top of New,
    // or not at all, and a later write could lose it.
    f->AddSavedSearch(Criteria("New", "n"));   // reads the file before it adds
    // Changes the file behind the collection's back. The explicit read that follows must do
    // nothing, so Changed does not appear.
    kvtest::WriteFile(m_file, "<Favorites><SavedSearch Label=\"Changed\">q</SavedSearch></Favorites>");
    ToolingUI_ReadFavoriteFile();
    EXPECT_EQ(SavedRows(*f), (std::vector<std::string>{"New|criteria|n|", "Old|criteria|q|"}));
}

TEST_F(SavedSearchesTest, FavouritesOfLibrariesNoLongerShownAreDropped) {
    ReuseSearchFavorites* f = Favorites();
    ToolingUI_ReadFavoriteFile();
    // Both members have the label Same, so dropping by label would remove the wrong one as well;
    // the library decides. The criteria search Q names no library and is kept.
    f->AddSavedSearch(Member("Same", "a|Gone", "Gone"));
    f->AddSavedSearch(Member("Same", "b|Lib", "Lib"));
    f->AddSavedSearch(Criteria("Q", "q"));
    f->RemoveInvalidSavedSearch({ZEV::UString("Lib")});
    EXPECT_EQ(SavedRows(*f), (std::vector<std::string>{"Q|criteria|q|", "Same|item|b|Lib|"}));
    // No write was asked for above, so the shortened list in a new run shows that
    // RemoveInvalidSavedSearch saved the file itself.
    EXPECT_EQ(SavedRows(*NewRun()), (std::vector<std::string>{"Q|criteria|q|", "Same|item|b|Lib|"}));
}

}  // namespace

namespace {

TEST_F(SavedSearchesTest, ButtonsShowTheirBitmapOnlyWhenItCanBeShown) {
    const fs::path dir = kvhost::settings::HomeDir();
    kvtest::WriteFile(dir / "icon.bmp", "BM");
    // The two escaped bytes are one UTF-8 letter. The file really exists, so the fallback to
    // vq_app is due to its name and not to a failed lookup.
    kvtest::WriteFile(dir / "ic\xc3\xb6n.bmp", "BM");
    struct Case {
        std::string bitmap, icon;
    } cases[] = {
        {"", "vq_app"},
        {"reuse_search", "reuse_search"},   // an icon name
        {(dir / "icon.bmp").string(), (dir / "icon.bmp").string()},
        {(dir / "gone.bmp").string(), "vq_app"},
        {dir.string(), "vq_app"},                       // a directory
        {(dir / "ic\xc3\xb6n.bmp").string(), "vq_app"},  // not plain ASCII
    };
    // Whatever cannot be shown falls back to vq_app. A plain word such as reuse_search passes as
    // an icon name without looking for a file.
    for (const Case& c : cases)
        EXPECT_EQ(KRUNAV_saved_search_button_icon(ZEV::UString(c.bitmap)).str(), c.icon) << c.bitmap;
}

TEST_F(SavedSearchesTest, ButtonsMadeAtStartTakeTheirRecordsLabelAndIcon) {
    // The records differ in what decides about a button: Feature has type_i 3 and gets the
    // userdefined icon, Part has type_i 0 and gets vq_app, and Plain has no ButtonName, so no
    // button is made for it.
    kvtest::WriteFile(m_file,
                      "<Favorites>"
                      "<SavedSearch Label=\"Feature\" ButtonName=\"UI_REUSE_SEARCH_BUTTON_1\"><str name=\"id\">f|Lib</str>"
                      "<str name=\"type_i\">3</str></SavedSearch>"
                      "<SavedSearch Label=\"Part\" ButtonName=\"UI_REUSE_SEARCH_BUTTON_0\"><str name=\"id\">p|Lib</str>"
                      "<str name=\"type_i\">0</str></SavedSearch>"
                      "<SavedSearch Label=\"Plain\">q</SavedSearch></Favorites>");
    KRUNAV_LoadDynamicButtons();
    std::vector<std::string> made;
    // Skips buttons that are not dynamic, so the comparison covers just those made from the
    // favourites file.
    for (const kvhost::menubar::Button& b : kvhost::menubar::Buttons())
        if (b.dynamic) made.push_back(b.name + "|" + b.label + "|" + b.icon + "|" + b.library + "|" + b.message);
    // Newest first; a user-defined feature shows its own icon, as when its button was made.
    EXPECT_EQ(made, (std::vector<std::string>{"UI_REUSE_SEARCH_BUTTON_0|Part|vq_app|libtessalor| ",
                                              "UI_REUSE_SEARCH_BUTTON_1|Feature|userdefined|libtessalor| "}));
    EXPECT_EQ(kvhost::menubar::Buttons().back().dynamicValues, (std::vector<int>{7, 27, 14, 4, 46, 0}));
    // Erasing the saved search removes its button.
    EXPECT_TRUE(Favorites()->EraseSavedSearch(ZEV::UString("Part"), {}, false));
    EXPECT_EQ(MB_ask_button_by_name(nullptr, "UI_REUSE_SEARCH_BUTTON_0"), 0);
}

}  // namespace

#include "search/ToolingUI_KRUNAVSearchRules.hxx"
#include "search/ToolingUI_MemberViewSearchFolderItem.hxx"
#include "memberview/ToolingUI_MemberViewFolderItem.hxx"

#include <kvhost/core/sm.hxx>
#include <kvhost/ui/menu.hxx>

namespace {

using ZEV::ToolingUI::MemberViewSearchFolderItem;

// Hidden rows stay in the table and are marked unavailable, so the ids of the remaining rows are
// collected and compared in order. The folder type and the choice between node and item menu
// together decide what is left.
TEST_F(SavedSearchesTest, MenuRowsAreHiddenByFolderType) {
    const TL_menu_entry_s node[] = {
        {TL_MENU_ITEM, 0, 56327, nullptr, "Refresh", nullptr, nullptr, nullptr},
        {TL_MENU_ITEM, 0, 56423, nullptr, "Clear", nullptr, nullptr, nullptr},
        {TL_MENU_ITEM, 0, 56364, nullptr, "Delete", nullptr, nullptr, nullptr},
        {TL_MENU_ITEM, 0, 56419, nullptr, "Add", nullptr, nullptr, nullptr},
        {TL_MENU_END, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr},
    };
    const TL_menu_entry_s item[] = {
        {TL_MENU_ITEM, 0, 56422, nullptr, "Search", nullptr, nullptr, nullptr},
        {TL_MENU_ITEM, 0, 56420, nullptr, "Delete", nullptr, nullptr, nullptr},
        {TL_MENU_ITEM, 0, 56419, nullptr, "Add", nullptr, nullptr, nullptr},
        {TL_MENU_END, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr},
    };
    auto shown = [](const TL_menu_entry_s* rows, int type, bool forNode) {
        // Works on a copy, because hiding changes the state of the rows in place and the tables
        // are used again for the next type. It reads five rows, so whatever is passed in must have
        // that many.
        std::vector<TL_menu_entry_s> copy(rows, rows + 5);
        ZEV::ToolingUI::KRUNAV_hide_search_menu_rows(copy.data(), type, forNode);
        std::vector<int> ids;
        for (const TL_menu_entry_s& r : copy)
            if (r.kind != TL_MENU_END && !(r.state & TL_MENU_STATE_UNAVAILABLE)) ids.push_back(r.id);
        return ids;
    };
    // Going up in type, the node menu trades Clear for Delete at type 2, and the item menu goes
    // from nothing to Search and Delete. Add joins both menus at type 3.
    struct Case {
        int type;
        std::vector<int> node, item;
    } cases[] = {
        {0, {56327}, {}},
        {1, {56327, 56423}, {}},
        {2, {56327, 56364}, {56422, 56420}},
        {3, {56327, 56364, 56419}, {56422, 56420, 56419}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(shown(node, c.type, true), c.node);
        // The item table has four rows with its end row, one fewer than the lambda copies.
        // Repeating the end row brings it to five, so the copy does not run past the array.
        std::vector<TL_menu_entry_s> rows(item, item + 4);
        rows.push_back(item[3]);
        EXPECT_EQ(shown(rows.data(), c.type, false), c.item);
    }
}

TEST_F(SavedSearchesTest, WithoutIndexSearchTheLibraryShowsOnlyItsSavedMembers) {
    ToolingUI_ReadFavoriteFile();
    Favorites()->AddSavedSearch(Criteria("Bolts", "bolt"));
    auto* rules = ZEV::ToolingUI::KRUNAVSearchRulesFactory::Object();
    auto* root = ZEV::ToolingUI::MemberViewFolderItemFactory::Create(NULL_TAG);
    root->SetIsRootItem(true);
    root->SetRuleType(21);
    int count = 0;
    ZEV::OM::Object** children = nullptr;
    // Hands back an array that the caller releases with SM_free, along with the count. The items
    // in it are a separate matter: they stay with the root until DeleteAllChildrenItems.
    rules->AskChildEntities(root, nullptr, 0, &count, &children);
    ASSERT_EQ(count, 1);   // no Recent Search folder
    auto* saved = static_cast<MemberViewSearchFolderItem*>(children[0]);
    EXPECT_EQ(saved->GetFolderType(), MemberViewSearchFolderItem::kSavedFolder);
    EXPECT_EQ(saved->GetDescriptiveName().str(), "Saved Search");
    // The folder reports children although listing them below yields none, so a true answer here
    // is no promise of a non-empty list.
    EXPECT_TRUE(rules->HasChildren(saved, nullptr, 0));
    // Frees the array and not the folder in it, which is why saved can still be used in the next
    // call.
    SM_free(children);
    // The saved criteria search needs the index: the folder stays empty.
    rules->AskChildEntities(saved, nullptr, 0, &count, &children);
    EXPECT_EQ(count, 0);
    SM_free(children);
    // The children go first, while the root that leads to them still exists; then the root and the
    // rules object are deleted.
    root->DeleteAllChildrenItems();
    ZEV::OM::OM_delete_object(root);
    ZEV::OM::OM_delete_object(rules);
}

}  // namespace

#include "search/ToolingUI_IndexSearchService.hxx"
#include "memberview/ToolingUI_MemberViewContainerItem.hxx"

#include <cstdio>
#include <jpeglib.h>

namespace {

// A 2 x 2 JPEG picture.
std::string TinyJpeg() {
    jpeg_compress_struct info{};
    jpeg_error_mgr error{};
    // The error handler must be in place before jpeg_create_compress, because the library reports
    // failures of that call through it too.
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // The library allocates the buffer and fills in out and size; both are final only after
    // jpeg_finish_compress.
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = 2;
    info.image_height = 2;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space, so that has to be set beforehand.
    jpeg_set_defaults(&info);
    jpeg_start_compress(&info, TRUE);
    // One row of two RGB pixels, red and green, three bytes each. The loop writes the same row
    // twice, and next_scanline advances with each write.
    unsigned char row[6] = {255, 0, 0, 0, 255, 0};
    while (info.next_scanline < 2) {
        JSAMPROW r = row;
        jpeg_write_scanlines(&info, &r, 1);
    }
    jpeg_finish_compress(&info);
    std::string bytes(reinterpret_cast<char*>(out), size);
    jpeg_destroy_compress(&info);
    // jpeg_destroy_compress does not release the memory buffer, so it is freed here, after its
    // bytes were copied into the string.
    std::free(out);
    return bytes;
}

// When the member shown cannot be rebuilt, there is no id to compare, and the label is all that is
// left. With two Bolt records that is ambiguous, so nothing is removed and the log says so; once
// one is erased by its id, the same call removes the other.
TEST_F(SavedSearchesTest, AMemberThatCannotBeRebuiltIsDeletedOnlyWhenAloneWithItsLabel) {
    ToolingUI_ReadFavoriteFile();
    Favorites()->AddSavedSearch(Member("Bolt", "a|Lib"));
    Favorites()->AddSavedSearch(Member("Bolt", "b|Lib"));
    auto* shown = ZEV::ToolingUI::MemberViewContainerItemFactory::Create(NULL_TAG);
    shown->SetDescriptiveName("Bolt");
    shown->SetPathId("/nowhere/b.prt");
    shown->SetMemberViewItemFlag(3);   // rebuilt from a favourite; without the index it cannot be again
    ToolingUI_DeleteItemFromSavedSearch(shown);
    EXPECT_EQ(Favorites()->GetSavedSearchNum(), 2);
    EXPECT_NE(kvhost::log::TakeNewLines().find("not removed from the saved searches"), std::string::npos);
    EXPECT_TRUE(Favorites()->EraseSavedSearch(ZEV::UString("Bolt"), ZEV::UString("a|Lib"), false));
    ToolingUI_DeleteItemFromSavedSearch(shown);
    EXPECT_EQ(Favorites()->GetSavedSearchNum(), 0);
    ZEV::OM::OM_delete_object(shown);
}

TEST_F(SavedSearchesTest, BuildingAStoredHitPutsTheIndexOptionsBack) {
    auto* service = ZEV::ToolingUI::IndexSearchService::GetInstance();
    // Both options are switched on first, so a call that left either one off would be noticed
    // afterwards.
    service->SetCreateIndexForAttribute(true);
    service->SetCreateIndexForExpression(true);
    auto* item = ZEV::ToolingUI::MemberViewContainerItemFactory::Create(NULL_TAG);
    item->SetDescriptiveName("Loose");
    // The last two arguments replace the library and the parent path of the item; they come back
    // as the fields in and path.
    const SearchResultItem hit = KRUNAV_FAVORITE_build_search_result_item(item, ZEV::UString("Lib"), ZEV::UString("P"));
    EXPECT_TRUE(service->GetCreateIndexForAttribute());
    EXPECT_TRUE(service->GetCreateIndexForExpression());
    std::vector<std::string> names;
    for (const SearchResultItemField& f : hit.GetFields()) names.push_back(f.Name());
    // The item has little more than a name, yet eleven fields are stored in a fixed order. Fields
    // without a value are present in the hit; it is the file writer that leaves empty ones out.
    EXPECT_EQ(names, (std::vector<std::string>{"id", "path", "in", "krx", "descriptiveNameDisplay", "type_i", "type",
                                               "level", "imageFile", "itemId", "itemUID"}));
    EXPECT_EQ(hit.AskFieldByName(ZEV::UString("path"))->Text(), "P");
    EXPECT_EQ(hit.AskFieldByName(ZEV::UString("in"))->Text(), "Lib");
    ZEV::OM::OM_delete_object(item);
}

TEST_F(SavedSearchesTest, APreviewFileIsReadOnlyAsFarAsItReaches) {
    const fs::path dir = kvhost::settings::HomeDir();
    // The byte strings are built with an explicit length of 4, since otherwise they would end at
    // the first zero byte. The second row claims 16 bytes and holds 3; the last one has the right
    // length, 4, but its content is no picture.
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"claims four gigabytes", std::string("\xff\xff\xff\xff", 4) + "JPEG"},
        {"claims more than it holds", std::string("\x10\x00\x00\x00", 4) + "abc"},
        {"too short for a length", "ab"},
        {"no JPEG inside", std::string("\x04\x00\x00\x00", 4) + "abcd"},
    };
    const fs::path target = dir / "previews";
    fs::create_directories(target);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kvtest::WriteFile(dir / "p.qaf", c.bytes);
        EXPECT_EQ(KRUNAV_save_qaf_to_unique_bmp(ZEV::UString((dir / "p.qaf").string()), ZEV::UString(target.string())).str(),
                  "");
    }
    // A refused file must not leave an empty or half-written bitmap behind.
    EXPECT_TRUE(fs::is_empty(target));
    // A sound one: its length, then the JPEG picture, becomes a 24-bit bitmap.
    const std::string jpeg = TinyJpeg();
    const unsigned n = static_cast<unsigned>(jpeg.size());
    // Builds the length with the lowest byte first. The word trailing behind the picture lies
    // outside that length and must be ignored.
    std::string qaf = {static_cast<char>(n & 0xFF), static_cast<char>((n >> 8) & 0xFF), static_cast<char>((n >> 16) & 0xFF),
                       static_cast<char>(n >> 24)};
    kvtest::WriteFile(dir / "p.qaf", qaf + jpeg + "trailing");
    const std::string bmp =
        KRUNAV_save_qaf_to_unique_bmp(ZEV::UString((dir / "p.qaf").string()), ZEV::UString(target.string())).str();
    ASSERT_FALSE(bmp.empty());
    const std::string written = kvtest::ReadFile(bmp);
    EXPECT_EQ(written.substr(0, 2), "BM");
    // The headers take 54 bytes. A row of two pixels needs 6 bytes and is padded to 8, so two rows
    // make 16 and the file has 70 bytes.
    EXPECT_EQ(written.size(), 54u + 2 * 8);   // two rows of two pixels, padded to four bytes
    // The check is case-sensitive and does not ask for the ending: .qaf inside a.qaf.bmp counts,
    // the upper-case X.QAF does not.
    EXPECT_TRUE(KRUNAV_is_qaf_file(ZEV::UString("a.qaf.bmp")));
    EXPECT_FALSE(KRUNAV_is_qaf_file(ZEV::UString("X.QAF")));
}

TEST_F(SavedSearchesTest, APictureOfAFavouriteBecomesABitmapInTheFavouritesFolder) {
    const fs::path dir = fs::path(kvhost::settings::HomeDir()) / "pictures";
    ASSERT_TRUE(kvtest::WritePicture(dir / "a/icon.png", CFI_TYPE_PNG, {250, 0, 0}));
    ASSERT_TRUE(kvtest::WritePicture(dir / "b/icon.png", CFI_TYPE_PNG, {0, 250, 0}));
    kvtest::WriteFile(dir / "photo.jpg", TinyJpeg());
    kvtest::WriteFile(dir / "broken.png", "no picture");
    auto* item = ZEV::ToolingUI::MemberViewFolderClassificationItemFactory::Create(NULL_TAG);
    // Reuses one item with a changing image file, so each result depends on the picture just set.
    auto bitmapOf = [item](const fs::path& picture) {
        item->SetImageFile(picture.string().c_str());
        return KRUNAV_get_bmp_from_member_view_item(item).str();
    };
    const std::string folder = KRUNAV_ask_directory_for_favorites_icon().str();
    const std::string a = bitmapOf(dir / "a/icon.png"), b = bitmapOf(dir / "b/icon.png");
    for (const std::string& bmp : {a, b}) {
        EXPECT_EQ(".bmp", fs::path(bmp).extension().string()) << bmp;
        // Searching backwards from position 0 can match at the start alone, so this checks that
        // the path begins with the favourites folder.
        EXPECT_EQ(0u, bmp.rfind(folder, 0)) << bmp;
    }
    // Two pictures of one name from two folders stay two bitmaps.
    EXPECT_NE(a, b);
    // PNG keeps colours exactly, so they can be compared. They also prove that the second icon.png
    // did not overwrite the bitmap of the first. The JPEG picture below is lossy, and only its
    // width is checked.
    EXPECT_EQ((std::array<int, 3>{250, 0, 0}), kvtest::ReadPicture(a).first);
    EXPECT_EQ((std::array<int, 3>{0, 250, 0}), kvtest::ReadPicture(b).first);
    const std::string photo = bitmapOf(dir / "photo.jpg");
    EXPECT_EQ(".bmp", fs::path(photo).extension().string());
    EXPECT_EQ(2, kvtest::ReadPicture(photo).width);
    // What cannot be read keeps its own path and makes no bitmap.
    EXPECT_EQ((dir / "broken.png").string(), bitmapOf(dir / "broken.png"));
    EXPECT_NE(kvhost::log::TakeNewLines().find("broken.png cannot be read"), std::string::npos);
    ZEV::OM::OM_delete_object(item);
}

}  // namespace

namespace {

TEST_F(SavedSearchesTest, UpdatingAMemberKeepsItsButtonAndItsStoredLevel) {
    ToolingUI_ReadFavoriteFile();
    auto* item = ZEV::ToolingUI::MemberViewContainerItemFactory::Create(NULL_TAG);
    item->SetDescriptiveName("New name");
    // The id is taken from the item itself, so the stored record is sure to match it even though
    // its label is still the old one.
    const std::string id = ToolingUI_GetSearchPathIdFromMemberViewItem(item).str();
    ReuseSearchFavoritesItem old = Member("Old name", id);
    old.SetRibbonBarButtonName(ZEV::UString("UI_REUSE_SEARCH_BUTTON_5"));
    SearchResultItem hit = old.GetSearchResult();
    // Stored as text, as a record read from the file would have it. A hit built afresh holds level
    // as an integer, so finding the text "7" afterwards shows that the stored field was carried
    // over.
    hit.AddField(SearchResultItemField("level", std::string("7")));
    old.SetSearchResult(hit);
    // Shares the old label but not the id, and must therefore stay as it is.
    Favorites()->AddSavedSearch(Member("Old name", "another|Lib"));
    Favorites()->AddSavedSearch(old);

    KRUNAV_FAVORITE_update_item_to_saved_search(ZEV::UString("old NAME"), item);
    // The label comes from the item, the button from the old record. Keeping the button name
    // matters because the ribbon button finds its searches by it.
    EXPECT_EQ(SavedRows(*Favorites()), (std::vector<std::string>{"New name|item|" + id + "|UI_REUSE_SEARCH_BUTTON_5",
                                                                 "Old name|item|another|Lib|"}));
    const SearchResultItem updated = Favorites()->GetSavedSearch(0).GetSearchResult();
    std::vector<std::string> names;
    for (const SearchResultItemField& f : updated.GetFields()) names.push_back(f.Name());
    EXPECT_EQ(names[7], "level");
    EXPECT_EQ(updated.GetFields()[7].GetType(), SearchResultItemField::kString);
    EXPECT_EQ(updated.GetFields()[7].Text(), "7");
    // No favourite of the old label: nothing changes, the file is still written.
    fs::remove(m_file);
    KRUNAV_FAVORITE_update_item_to_saved_search(ZEV::UString("Unknown"), item);
    EXPECT_EQ(Favorites()->GetSavedSearchNum(), 2);
    EXPECT_TRUE(fs::exists(m_file));
    ZEV::OM::OM_delete_object(item);
}

}  // namespace

#include "search/ToolingUI_IndexValues.hxx"

#include <functional>

namespace {

// The stored hit of each kind of member: its saved-search id and its fields in order.
TEST_F(SavedSearchesTest, StoredHitsTakeTheIdAndFieldsOfTheirKind) {
    auto* service = ZEV::ToolingUI::IndexSearchService::GetInstance();
    // Paths below a registered root are stored relative to it: with Lib at /lib, /lib/sub/m6.prt
    // becomes the id sub/m6.prt|Lib. Srv has a root that does not match the image path, so that
    // path stays whole.
    service->AddRelativeNamePath(ZEV::UString("Lib"), ZEV::UString("/lib"));
    service->AddRelativeNamePath(ZEV::UString("Srv"), ZEV::UString("@srv"));
    const std::vector<std::string> plain{"id", "path", "in", "krx", "descriptiveNameDisplay", "type_i", "type",
                                         "level", "imageFile", "itemId", "itemUID"};
    // Takes the names by value, so plain stays untouched for the other rows. Position 8 lies
    // between level and imageFile, position 0 before id.
    auto with = [&](std::vector<std::string> names, std::size_t at, std::vector<std::string> extra) {
        names.insert(names.begin() + static_cast<std::ptrdiff_t>(at), extra.begin(), extra.end());
        return names;
    };
    // set changes the common values filled in by the loop, so a row shows just what is special
    // about its kind. An empty library or path means no override.
    struct Case {
        const char* name;
        std::function<void(KRUNAV_index_values_t&)> set;
        int ruleType;
        const char* library;   // override
        const char* path;      // override
        std::string id, parent, krx, image;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"native part in a sub-folder", [](auto&) {}, 0, "", "", "sub/m6.prt|Lib", "sub", "sub/m6.krx", "sub/m6.jpg", plain},
        {"native folder keeps its image path and has no krx", [](auto& v) { v.fileType = 14; }, 0, "", "",
         "sub/m6.prt|Lib", "sub", "", "/lib/sub/m6.jpg", plain},
        {"server item: relative parent before the document",
         [](auto& v) {
             // The parent path loses the root @srv and becomes sub, while the item's own path
             // stays whole. That gives the id sub|@srv/m6|Srv.
             v.library = "Srv";
             v.path = "@srv/m6";
             v.parentPath = "@srv/sub";
             v.itemId = "000123";
         },
         0, "", "", "sub|@srv/m6|Srv", "sub", "", "/lib/sub/m6.jpg", plain},
        {"tooling standard part: name and unit in the id, wizard block after level",
         [](auto& v) {
             // The id grows by the name and the unit, so the same part file in another size or
             // unit gets an id of its own.
             v.wizardType = 1;
             v.unit = "mm";
             v.catalogName = "DME";
             v.className = "EJ";
         },
         0, "", "", "sub/m6.prt|M6 bolt|mm|Lib", "sub", "sub/m6.krx", "sub/m6.jpg",
         with(plain, 8, {"catalogName", "className", "wizardType", "unit", "toolingLibraryDataType"})},
        {"2D component: no server prefix, data type before the image",
         [](auto& v) {
             // The path stays absolute in the id here, though the parent is still stored as sub.
             // Where the row above gains five fields, this one gains toolingLibraryDataType alone.
             v.fileType = 15;
             v.itemId = "000124";
             v.wizardType = 0;
         },
         0, "", "", "/lib/sub/m6.prt|Lib", "sub", "", "/lib/sub/m6.jpg", with(plain, 8, {"toolingLibraryDataType"})},
        {"catalog item starts with its catalog names", [](auto& v) { v.itemName = "M6"; }, 19, "", "",
         "sub/m6.prt|Lib", "sub", "sub/m6.krx", "sub/m6.jpg", with(plain, 0, {"catalogName", "className", "itemName"})},
        {"overrides take the library and the path", [](auto&) {}, 0, "Other", "P", "/lib/sub/m6.prt|Other", "P",
         "/lib/sub/m6.krx", "/lib/sub/m6.jpg", plain},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KRUNAV_index_values_t v;
        v.path = "/lib/sub/m6.prt";
        v.parentPath = "/lib/sub";
        v.library = "Lib";
        v.krxFile = "/lib/sub/m6.krx";
        v.imageFile = "/lib/sub/m6.jpg";
        v.descriptiveName = v.descriptiveNameDisplay = "M6 bolt";
        v.type = "Part";
        v.level = 2;
        // Runs after the common values are set, so the row's changes win; v is new in each round,
        // so nothing carries over.
        c.set(v);
        const SearchResultItem hit =
            KRUNAV__stored_hit_of_index_values(v, c.ruleType, ZEV::UString(c.library), ZEV::UString(c.path));
        std::vector<std::string> names;
        for (const SearchResultItemField& f : hit.GetFields()) names.push_back(f.Name());
        EXPECT_EQ(names, c.names);
        auto text = [&](const char* field) {
            // A field that does not exist yields "(none)" and so cannot be mistaken for one that
            // is present but empty, such as krx of a folder.
            const SearchResultItemField* f = hit.AskFieldByName(ZEV::UString(field));
            return f ? f->Text() : std::string("(none)");
        };
        EXPECT_EQ(text("id"), c.id);
        EXPECT_EQ(text("path"), c.parent);
        // The override wins over the library of the values. The library Other has no registered
        // root, which is why that row keeps absolute paths in id and krx.
        EXPECT_EQ(text("in"), *c.library ? std::string(c.library) : v.library.str());
        EXPECT_EQ(text("krx"), c.krx);
        EXPECT_EQ(text("imageFile"), c.image);
        EXPECT_EQ(hit.AskFieldByName(ZEV::UString("level"))->GetType(), SearchResultItemField::kInt);
    }
    // The roots were registered with a service singleton, so they are taken out again to keep them
    // from affecting other tests.
    service->EraseNamePathFromName(ZEV::UString("Lib"));
    service->EraseNamePathFromName(ZEV::UString("Srv"));
}

}  // namespace

#include "memberview/ToolingUI_MemberViewItem.hxx"

namespace {

// A favourite's member is rebuilt from its stored hit; members of the same label that
// are not the one asked for go again with their parent folders.
TEST_F(SavedSearchesTest, ItemForExpandKeepsOnlyTheMatchingMemberAndItsFolders) {
    const fs::path dir = kvtest::MakeScratchDir("item-for-expand");
    const std::string lib = (dir / "lib").string();
    fs::create_directories(lib);
    auto* service = ZEV::ToolingUI::IndexSearchService::GetInstance();
    service->AddRelativeNamePath(ZEV::UString("Lib"), ZEV::UString(lib));
    ToolingUI_ReadFavoriteFile();
    // Both members have the label Bolt and the same parent folder, so the label cannot tell them
    // apart. Since b.prt stands first, it is the wrong candidate met before a1.prt.
    for (const char* file : {"a1.prt", "b.prt"}) {
        ReuseSearchFavoritesItem r;
        r.SetLabel(ZEV::UString("Bolt"));
        SearchResultItem hit;
        for (auto [name, value] : {std::pair<const char*, std::string>{"id", std::string("Alpha/") + file + "|Lib"},
                                   {"path", "Alpha"}, {"in", "Lib"}, {"type", "Part"},
                                   {"descriptiveNameDisplay", "Bolt"}})
            hit.AddField(SearchResultItemField(name, value));
        hit.AddField(SearchResultItemField("type_i", 0LL));
        hit.AddField(SearchResultItemField("level", 2LL));
        r.SetSearchResult(hit);
        Favorites()->AddSavedSearch(r);   // b.prt ends up first
    }
    Favorites()->AddSavedSearch(Criteria("Bolt", "bolt"));   // never rebuilt
    // What the host makes once, on the first folder item, belongs to no favourite.
    ZEV::OM::OM_delete_object(ZEV::ToolingUI::MemberViewFolderItemFactory::Create(NULL_TAG));

    ReuseSearchFavorites* f = Favorites();
    // The baseline is taken after the host's one-time objects exist; counted earlier, they would
    // look like a leak.
    const std::size_t before = kvhost::om::LiveObjectCount();
    auto* item = static_cast<ZEV::ToolingUI::MemberViewItem*>(
        f->GetItemForExpand(ZEV::UString("bolt"), ZEV::UString(lib + "/ALPHA/a1.prt")));
    ASSERT_NE(nullptr, item);
    EXPECT_EQ(item->GetPathId().str(), lib + "/Alpha/a1.prt");
    std::size_t chain = 0;
    for (ZEV::OM::Object* o = item; o; o = static_cast<ZEV::ToolingUI::MemberViewItem*>(o)->GetParent()) ++chain;
    EXPECT_EQ(chain, 3u);   // the member, Alpha and the library
    // Just the three objects of the chain may remain. A leftover b.prt, or folders built for it,
    // would raise the count.
    EXPECT_EQ(kvhost::om::LiveObjectCount(), before + chain);
    // The caller owns the member with its parent folders and gives them back through this call,
    // which brings the count down to the baseline.
    f->DeleteItemForExpand(item);
    EXPECT_EQ(kvhost::om::LiveObjectCount(), before);
    // No member has this path, so the result is null, and the candidates built for the comparison
    // must be gone as well.
    EXPECT_EQ(nullptr, f->GetItemForExpand(ZEV::UString("Bolt"), ZEV::UString(lib + "/Alpha/c.prt")));
    EXPECT_EQ(kvhost::om::LiveObjectCount(), before);
    service->EraseNamePathFromName(ZEV::UString("Lib"));
    kvtest::RemoveScratchDir(dir);
}

}  // namespace

#include "navigator/krunav_pulldown.hxx"

#include <kvhost/model/sketch.hxx>

namespace {

// A search folder item offers no menu while a sketch is edited.
TEST_F(SavedSearchesTest, SearchFolderItemsOfferNoMenuWhileASketchIsActive) {
    auto* entry = ZEV::ToolingUI::MemberViewSearchFolderItemFactory::Create(NULL_TAG);
    entry->SetFolderType(MemberViewSearchFolderItem::kRecentEntry);
    // The first call runs without an active sketch and must give a menu, which shows that the null
    // below is due to the sketch. The caller owns the rows and releases them with
    // KRUNAV_free_menu.
    TL_menu_entry_s* rows = entry->GetContextMenu(nullptr, MemberView_cell_t{}, MemberView_point_t{});
    ASSERT_NE(nullptr, rows);
    KRUNAV_free_menu(rows);
    kvhost::sketch::SetActiveSketch(static_cast<tag_t>(4711));
    EXPECT_EQ(nullptr, entry->GetContextMenu(nullptr, MemberView_cell_t{}, MemberView_point_t{}));
    // The active sketch is host state that outlives the item, so it is cleared by hand.
    kvhost::sketch::SetActiveSketch(NULL_TAG);
    ZEV::OM::OM_delete_object(entry);
}

}  // namespace

// The search dialog's phrases: bare words over many fields, criteria texts and
// saved-search phrases, field names, unit filters, and the filters of displayed
// and indexed libraries, whose names (with quotes, colons, backslashes, stars and
// blanks) keep the query's meaning on the server.
#include "navigator/ToolingUI_KRUNAVNav.hxx"
#include "navigator/krunav_startup.hxx"
#include "search/ToolingUI_IndexSearchPhrases.hxx"
#include "search/ToolingUI_IndexSearchService.hxx"

#include "support/files.hxx"
#include "support/reset.hxx"
#include "support/search_server.hxx"

#include <kvhost/core/sm.hxx>
#include <kvhost/model/assembly.hxx>
#include <kvhost/reuse/rootentries.hxx>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using kvtest::Doc;
using ZEV::ToolingUI::IndexSearchQuery;
using ZEV::ToolingUI::IndexSearchService;
using Names = std::vector<ZEV::UString>;

namespace {

// Checks the texts that the search dialog sends to the server, partly by comparing exact strings
// and partly by running the built filters against posted documents. The pure rewriting tests only
// call functions, while the filter tests first show libraries through Open and index them with
// Library and PostUpdate. Libraries then runs a filter as a query and returns the library of each
// hit. The switches sit on the shared IndexSearchService instance, so within a test each setting
// holds for the later checks until it is changed. A navigator must be open before displayed
// libraries exist, and it is closed before the scratch directory is removed.
class SearchPhrasesTest : public kvtest::SearchServerTest {
protected:
    void SetUp() override {
        ZEV::OM::RegisterSchemas();
        kvtest::SearchServerTest::SetUp();
        m_dir = kvtest::MakeScratchDir("phrases");
    }
    // The navigator is closed first because its libraries are folders below m_dir. The host is
    // reset next, and the directory goes last, when the earlier steps are done with it.
    void TearDown() override {
        KRUNAV_close();
        kvtest::ResetHostAndSystem();
        kvtest::RemoveScratchDir(m_dir);
    }
    // Folder libraries shown in an open navigator.
    void Open(const std::vector<std::string>& libraries) {
        for (const std::string& name : libraries) {
            // The directory is named by the hash, since names such as "back\slash", "star*" or
            // "a:b" are not usable as one folder name on every platform. The odd name itself goes
            // only to AddFolderLibrary.
            const std::filesystem::path dir = m_dir / std::to_string(std::hash<std::string>()(name));
            std::filesystem::create_directories(dir);
            ASSERT_TRUE(kvhost::rootentries::AddFolderLibrary(name, dir.string()));
        }
        // The libraries are added before the navigator opens. A failed assertion in this helper
        // leaves only the helper, so the calling test still goes on.
        KRUNAV_register_navigator();
        ASSERT_NE(nullptr, KRUNAV_open());
    }
    // Documents of a library: its own and one part named after the library.
    static std::string Library(const std::string& name) {
        // Gives two documents: a folder whose id is a bar and the library name, and a part with
        // "p.prt" before the bar. A test that counts hits must expect both unless it also filters
        // on type. In the part's path key one bar stands for a blank and two for a folder
        // separator, so "Sub|dir||p" is the path "Sub dir/p".
        return Doc({{"id", "|" + name}, {"in", name}, {"type", "Folder"}, {"sortType", "0"}, {"level", "0"}}) +
               Doc({{"id", "p.prt|" + name}, {"in", name}, {"type", "Part"}, {"descriptiveName", "bolt"},
                    {"sortType", "2"}, {"level", "1"}, {"pathWithoutSeparator", "Sub|dir||p"}});
    }
    std::vector<std::string> Libraries(const std::string& q) {
        // Returns one entry per hit, so a library with two matching documents appears twice. The
        // page of 100 holds all the documents these tests post, and the sort on id makes the order
        // repeatable. Every hit must have an "in" field, because its text is read without a check.
        IndexSearchQuery query;
        query.SetPageNum(100);
        query.SetSortMethod("id asc");
        query.DoSearch(ZEV::UString(q));
        std::vector<std::string> out;
        for (const auto& hit : query.GetItemList()) out.push_back(hit.AskFieldByName("in")->Text());
        return out;
    }
    std::filesystem::path m_dir;
};

TEST_F(SearchPhrasesTest, BareWordsAreSearchedInEveryField) {
    IndexSearchService* s = IndexSearchService::GetInstance();
    s->SetValueBeSearched(true);
    // The first field of this list is present only while values are searched. The expected text
    // further down, with that switch off, starts at aid.
    const std::string list =
        "reservedtextgeneralone:abc OR aid:abc OR aname:abc OR exp:abc OR attr:abc OR cname:abc OR cid:abc OR "
        "itemDesc:abc OR itemName:abc OR itemId:abc OR fileName:abc OR descriptiveName:abc";
    // A bare word gets the field or the whole list, but quoted phrases, terms with a field and
    // bracketed groups pass through. In "level:[1 TO 3]  x" the blanks inside the range do not
    // split it, the two blanks after it become one, and only x gets fileName. A negated word over
    // all fields is put behind a star, because a purely negative group has nothing to subtract
    // from. Empty text stays empty, without the leading blank the others get.
    struct Case {
        const char* text;
        const char* field;
        std::string out;
    } cases[] = {
        {"abc", "all", " (" + list + ")"},
        {"!abc", "ALL", " (* !(" + list + "))"},
        {"abc", "fileName", " (fileName:abc)"},
        {"\"two words\" type:Part", "fileName", " \"two words\" type:Part"},
        {"level:[1 TO 3]  x", "fileName", " level:[1 TO 3] (fileName:x)"},
        {"a AND (b)", "fileName", " (fileName:a) AND (b)"},
        {"", "all", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.out, Tooling_Search_update_search_string_for_attribute_expression_search(c.text, c.field).str())
            << c.text;
    s->SetValueBeSearched(false);
    // With hierarchy information on, the last field of the list is name instead of
    // descriptiveName.
    s->SetHierarchyInformation(true);
    EXPECT_EQ(" (aid:w OR aname:w OR exp:w OR attr:w OR cname:w OR cid:w OR itemDesc:w OR itemName:w OR itemId:w OR "
              "fileName:w OR name:w)",
              Tooling_Search_update_search_string_for_attribute_expression_search("w", "all").str());
}

TEST_F(SearchPhrasesTest, CriteriaTextAndSavedPhraseRoundTripAPathTerm) {
    // Everything below the folder "Bolts/Hex M6".
    const ZEV::UString phrase("type:Part pathWithoutSeparator:Bolts||Hex|M6||*");
    // The field name has no effect here, as the phrase holds no bare word.
    const ZEV::UString criteria = Tooling_Search_ask_search_criteria(phrase, "fileName");
    // Each double bar becomes one backslash and each single bar a blank, so the path now needs
    // quotes. The closing star stays inside them.
    EXPECT_EQ(" type:Part relativePath:\"Bolts\\Hex M6\\*\"", criteria.str());
    EXPECT_EQ(" type:Part pathWithoutSeparator:Bolts||Hex|M6||*",
              Tooling_Search_update_search_phrase_for_favorite(criteria).str());
    // Text without a path term comes back as it was, with no blank put in front.
    EXPECT_EQ("plain text", Tooling_Search_update_search_phrase_for_favorite("plain text").str());
}

TEST_F(SearchPhrasesTest, FieldNamesAreNormalised) {
    // Values and operators are lowered too: "Bolt AND" becomes "bolt and". Two things keep their
    // case: the quoted value of relativePath, whose folder names would otherwise change, and the
    // TO of a range. Known names then get their mixed-case spelling, also where only the prefix is
    // known, as in solrAttrInt_n.
    struct Case {
        const char* text;
        const char* out;
    } cases[] = {
        {"ITEMNAME:Bolt AND FileName:X", "itemName:bolt and fileName:x"},
        {"Type:Part relativePath:\"Sub\\Dir*\" SOLRATTRINT_n:[1 TO 2]",
         "type:part relativePath:\"Sub\\Dir*\" solrAttrInt_n:[1 TO 2]"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.out, Tooling_Search_update_string_for_search_string(c.text).str()) << c.text;
}

TEST_F(SearchPhrasesTest, UnitFiltersGoOnTheInClausesOfToolingLibraries) {
    const Names names{"Mold Metric", "Inch \"Lib\""};
    // Runs parallel to names: 0 gives unit:metric for "Mold Metric" and 1 gives unit:inch for the
    // second name.
    const std::vector<int> units{0, 1};
    struct Case {
        const char* phrase;
        const char* out;
    } cases[] = {
        {"(in:\"Mold Metric\" OR in:\"Other\")", "((in:\"Mold Metric\" AND unit:metric) OR in:\"Other\")"},
        {"in:\"Inch \\\"Lib\\\"\" bolt", "(in:\"Inch \\\"Lib\\\"\" AND unit:inch) bolt"},   // escaped quotes
        {"in:mold\\ metric x", "(in:\"mold metric\" AND unit:metric) x"},                    // ignoring case
        {"in:Other", "in:Other"},                                                             // to the end
        {"bolt in:", "bolt in:"},                                                             // nothing after
        {"no clause", "no clause"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.out, Tooling_Search_add_unit_filter_to_phrase(c.phrase, names, units).str()) << c.phrase;
    // Without a navigator no tooling library is displayed.
    EXPECT_EQ("", Tooling_Search_update_search_phrase_for_tooling(nullptr).str());
    EXPECT_EQ("in:x", Tooling_Search_update_search_phrase_for_tooling("in:x").str());
}

TEST_F(SearchPhrasesTest, UnitWordsAndPostTexts) {
    IndexSearchService* s = IndexSearchService::GetInstance();
    EXPECT_EQ("w", KRUNAV_update_search_word_with_units("w").str());   // match units off
    s->SetMatchUnits(true);
    EXPECT_EQ("w", KRUNAV_update_search_word_with_units("w").str());   // no work part
    // The new part becomes the work part. The word then excludes the opposite unit rather than
    // requiring its own, so documents without a units field still match.
    ASSERT_NE(NULL_TAG, kvhost::assembly::NewPart("metric", m_dir.string()));
    EXPECT_EQ("w !units:inch ", KRUNAV_update_search_word_with_units("w").str());
    kvtest::WriteFile(m_dir / "inch.prt", R"({"kvhostPart": 1, "units": "inch"})");
    // Opening this part makes it the work part, and the excluded unit changes from inch to metric.
    ASSERT_NE(NULL_TAG, kvhost::assembly::OpenPart((m_dir / "inch.prt").string()));
    EXPECT_EQ("w !units:metric ", KRUNAV_update_search_word_with_units("w").str());

    s->SetUpdateIndexOption(1);
    EXPECT_EQ("a&b", KRUNAV_update_string_for_post("a&b").str());
    s->SetUpdateIndexOption(2);
    EXPECT_EQ("a b", KRUNAV_update_string_for_post("a&b").str());
    EXPECT_EQ("x/y", Tooling_Search_ask_relative_path("/lib", "/lib/x/y").str());
    EXPECT_EQ("/other/y", Tooling_Search_ask_relative_path("/lib", "/other/y").str());
    // The library path must end at a folder boundary. "/lib2/y" begins with the same characters as
    // "/lib" but is not below it, so it stays whole.
    EXPECT_EQ("/lib2/y", Tooling_Search_ask_relative_path("/lib", "/lib2/y").str());
}

TEST_F(SearchPhrasesTest, LibraryFiltersKeepOddNamesOneValue) {
    const std::vector<std::string> odd = {"Odd \"Lib\": one", "back\\slash", "star*", "a:b", "x (y)", "OR", "Plain"};
    Open(odd);
    std::string add = "<add>";
    for (const std::string& n : odd) add += Library(n);
    // These three are indexed but not displayed. "star" and "a" are there to be caught if "star*"
    // or "a:b" were taken for a pattern or cut at the colon.
    add += Library("Hidden") + Library("star") + Library("a") + "</add>";
    ASSERT_TRUE(kvtest::PostUpdate(m_base, add));

    std::vector<ZEV::UString> shown;
    KRUNAV_get_displayed_library_name(nullptr, shown);
    ASSERT_EQ(odd.size(), shown.size());
    EXPECT_TRUE(KRUNAV_is_library_displayed("star*"));
    EXPECT_FALSE(KRUNAV_is_library_displayed("Hidden"));

    // The display filter finds the shown libraries' documents only.
    const std::string display = KRUNAV_get_display_library_filter_for_index_search().str();
    // The type term drops the folder documents, which leaves one hit for each displayed library.
    std::vector<std::string> found = Libraries(display + " AND type:Part");
    std::sort(found.begin(), found.end());
    std::vector<std::string> expected = odd;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, found) << display;

    // Each library alone through the current index filter, plain and quoted names alike.
    for (const std::string& name : odd) {
        char* filter = nullptr;
        KRUNAV_get_current_index_filter(nullptr, {ZEV::UString(name)}, {}, true, false, &filter);
        ASSERT_NE(nullptr, filter) << name;
        // The name comes twice, for the library's folder document and its part. A third entry
        // would mean that the filter also reached another library.
        EXPECT_EQ(std::vector<std::string>({name, name}), Libraries(filter)) << filter;
        // The filter is allocated for the caller, who frees it on each pass.
        SM_free(filter);
    }

    Names libraries, types;
    KRUNAV_get_current_indexed_info(nullptr, libraries, types);
    EXPECT_EQ(odd.size(), libraries.size());
    EXPECT_EQ((Names{"Folder", "Part"}), types);
}

TEST_F(SearchPhrasesTest, TheCurrentIndexFilter) {
    Open({"A lib", "B(x)", "Cee", "Dee"});
    ASSERT_TRUE(kvtest::PostUpdate(m_base, "<add>" + Library("A lib") + Library("B(x)") + Library("Cee") + "</add>"));
    IndexSearchService* s = IndexSearchService::GetInstance();
    // A text given as before is copied with SM_string_copy, so that it can be freed like a
    // returned filter. "(null)" tells an untouched null pointer from an empty filter.
    auto filter = [](const Names& libs, const Names& folders, bool l, bool t, const char* before = nullptr) {
        char* f = before ? SM_string_copy(before) : nullptr;
        KRUNAV_get_current_index_filter(nullptr, libs, folders, l, t, &f);
        std::string out = f ? f : "(null)";
        SM_free(f);
        return out;
    };
    // Dee is displayed but has no documents, so it is left out. Names with blanks or brackets are
    // quoted, and Cee stays plain.
    EXPECT_EQ("(in:\"A lib\" OR in:\"B(x)\" OR in:Cee)", filter({}, {}, true, false));
    EXPECT_EQ("(in:\"A lib\" OR in:\"B(x)\" OR in:Cee) (type:\"Folder\" OR type:\"Part\")", filter({}, {}, true, true));
    EXPECT_EQ("(type:\"Folder\" OR type:\"Part\")", filter({}, {}, false, true));
    EXPECT_EQ("kept", filter({}, {}, false, false, "kept"));
    // Only libraries of the caller that are indexed count; none indexed matches nothing.
    EXPECT_EQ("(in:Cee OR in:Dee)", filter({"Cee", "Dee"}, {}, true, false));
    // In the check above, Dee stays in the list because Cee beside it is indexed. Alone, it leaves
    // no indexed library, and the filter must then match nothing instead of being dropped, which
    // would match everything.
    EXPECT_EQ("(in: emptyListNoDuplicated)", filter({"Dee"}, {}, true, false));
    // One filter on with nothing left to match also matches nothing.
    s->AddExcludedLibraryName("A lib");
    s->AddExcludedLibraryName("B(x)");
    s->AddExcludedLibraryName("Cee");
    EXPECT_EQ("(in: emptyListNoDuplicated)", filter({}, {}, true, false));
    s->ClearExcludedLibraryName();
    // This exclusion stays set to the end of the test, but the last check has the type filter off.
    s->AddExcludedTypeName("Part");
    EXPECT_EQ("(type:\"Folder\")", filter({}, {}, false, true));

    // A folder of the first library adds its path key.
    const std::string cee = s->GetRelativePathFromName("Cee").str();
    // The library's own path is cut off and the rest turned into a key: "Sub dir:x/p" becomes
    // Sub|dir\:x||p. The colon is escaped so it does not read as a field separator, and the star
    // takes in everything that starts with this key.
    EXPECT_EQ("(in:Cee) pathWithoutSeparator:Sub|dir\\:x||p*", filter({"Cee"}, {ZEV::UString(cee + "/Sub dir:x/p")}, true, false));
}

TEST_F(SearchPhrasesTest, NoNavigatorNoLibraries) {
    EXPECT_EQ("", KRUNAV_get_display_library_filter_for_index_search().str());
    Names names;
    KRUNAV_get_displayed_library_name(nullptr, names);
    EXPECT_TRUE(names.empty());
    char* f = nullptr;
    // With both filters on and no libraries, the result is the text that matches nothing, while
    // the display filter above is simply empty.
    KRUNAV_get_current_index_filter(nullptr, {}, {}, true, true, &f);
    EXPECT_STREQ("(in: emptyListNoDuplicated)", f);
    SM_free(f);
}

}  // namespace

// One select query: the URL it builds, the rewrites of its text, paging and
// fetching every hit, failures that leave no stale hits, and the column titles
// derived from the hits' typed fields.
#include "search/ToolingUI_IndexSearchService.hxx"

#include "support/reset.hxx"
#include "support/search_server.hxx"

#include <kvhost/core/error.hxx>
#include <kvhost/core/settings.hxx>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using kvtest::Doc;
using ZEV::Tooling::SearchResultItem;
using ZEV::Tooling::SearchResultItemField;
using ZEV::ToolingUI::IndexSearchQuery;
using ZEV::ToolingUI::IndexSearchService;
using Names = std::vector<ZEV::UString>;

namespace {

// Runs select queries against the test server and checks the URL, the stored text, the hits and
// the titles drawn from them. A query keeps its text, start, page size and type filter between
// calls, so searching with an empty text repeats the stored search at the current start. AddParts
// supplies documents in a known order and Ids reads back the hits of the current page. DoSearch
// returns the total number of matches, which can be larger than the number of hits held.
class SearchQueryTest : public kvtest::SearchServerTest {
protected:
    void AddParts(int n) {
        std::string add = "<add>";
        // Names run from "Part a" upwards, so n must not go past 26 letters. type_i cycles through
        // 0, 1 and 2: five parts get 0, 1, 2, 0, 1. All share one sortType, which leaves the
        // default sort to order them by display name.
        for (int i = 0; i < n; ++i) {
            const std::string name = "Part " + std::string(1, static_cast<char>('a' + i));
            add += Doc({{"id", name}, {"descriptiveName", name}, {"descriptiveNameDisplay", name}, {"type", "Part"},
                        {"sortType", "2"}, {"type_i", std::to_string(i % 3)}, {"level", "1"}});
        }
        ASSERT_TRUE(kvtest::PostUpdate(m_base, add + "</add>"));
    }
    static std::vector<std::string> Ids(const IndexSearchQuery& q) {
        std::vector<std::string> ids;
        for (const SearchResultItem& hit : q.GetItemList()) ids.push_back(hit.AskFieldByName("id")->Text());
        return ids;
    }
};

TEST_F(SearchQueryTest, TheSelectUrlOfEachSetting) {
    // This is the default sort, "sortType asc, descriptiveNameDisplay asc", in percent encoding.
    const std::string tail = "&sort=sortType%20asc%2C%20descriptiveNameDisplay%20asc";
    // The set function changes a fresh query before its search. Types 2 and 3 add "(type_i:2 OR
    // type_i:3)" behind the star, but a list that also holds 23 adds no filter at all. The field
    // "all" becomes descriptiveName even when hierarchy information is on, where an unset field
    // would give name. In "OR&rows=1" the ampersand is encoded as %26, so it cannot start a second
    // rows parameter.
    struct Case {
        const char* what;
        std::function<void(IndexSearchQuery&)> set;
        bool hierarchy;
        std::string url;
    } cases[] = {
        {"new query", [](IndexSearchQuery&) {}, false,
         "/select?q=%2A" + tail + "&q.op=AND&df=descriptiveName&start=0&rows=50&wt=xml"},
        {"hierarchy information", [](IndexSearchQuery&) {}, true,
         "/select?q=%2A" + tail + "&q.op=AND&df=name&start=0&rows=50&wt=xml"},
        {"types", [](IndexSearchQuery& q) { q.SetFilterType({2, 3}); }, false,
         "/select?q=%2A%20%28type_i%3A2%20OR%20type_i%3A3%29" + tail +
             "&q.op=AND&df=descriptiveName&start=0&rows=50&wt=xml"},
        {"all types", [](IndexSearchQuery& q) { q.SetFilterType({2, 23, 3}); }, false,
         "/select?q=%2A" + tail + "&q.op=AND&df=descriptiveName&start=0&rows=50&wt=xml"},
        {"field all, paged",
         [](IndexSearchQuery& q) {
             q.SetDefaultField("all");
             q.SetStart(100);
         },
         true, "/select?q=%2A" + tail + "&q.op=AND&df=descriptiveName&start=100&rows=50&wt=xml"},
        // Operator and field are one parameter each, whatever they hold.
        {"encoded parameters",
         [](IndexSearchQuery& q) {
             q.SetDefaultOperator("OR&rows=1");
             q.SetDefaultField("fileName#x");
             q.SetSortMethod("level desc");
         },
         false, "/select?q=%2A&sort=level%20desc&q.op=OR%26rows%3D1&df=fileName%23x&start=0&rows=50&wt=xml"},
    };
    // Gives the rows=50 of every expected URL. It is set before the queries are made.
    kvhost::settings::SetDefaultInt("KRU_MemberSelectPageSize", 50);
    for (const Case& c : cases) {
        IndexSearchService::GetInstance()->SetHierarchyInformation(c.hierarchy);
        IndexSearchQuery q;
        c.set(q);
        // The empty text runs the stored one, which is a star in a new query. The index holds no
        // documents here, and only the URL matters.
        q.DoSearch("");
        EXPECT_EQ(m_base + c.url, q.GetURL().str()) << c.what;
    }
}

TEST_F(SearchQueryTest, TheTextIsRewrittenBeforeItIsStored) {
    // Only field names change, and values and operators keep their case. The prefix is also found
    // after an exclamation mark, as in !units:metric, and names already spelled correctly, such as
    // id and level, stay as they are.
    struct Case {
        const char* text;
        const char* stored;
    } cases[] = {
        {"itemname:Bolt AND filename:m6", "itemName:Bolt AND fileName:m6"},
        {"ITEMNAME:Bolt", "ITEMNAME:Bolt"},   // only the exact lower-case prefix
        {"units:inch AND !units:metric", "unit:inch AND !unit:metric"},
        {"descriptivename:x itemid:1 itemdesc:d", "descriptiveName:x itemId:1 itemDesc:d"},
        {"id:a|Lib AND level:0 AND type:Part", "id:a|Lib AND level:0 AND type:Part"},
    };
    for (const Case& c : cases) {
        IndexSearchQuery q;
        q.DoSearch(c.text);
        EXPECT_EQ(c.stored, q.GetSearchString().str()) << c.text;
    }
}

TEST_F(SearchQueryTest, PagesRepeatTheSearchFromTheNextStart) {
    AddParts(5);
    IndexSearchQuery q;
    q.SetPageNum(2);
    EXPECT_EQ(5, q.DoSearch("type:Part"));
    EXPECT_EQ((std::vector<std::string>{"Part a", "Part b"}), Ids(q));
    // The start moves on by the page size, from 0 to 2 and later to 4, where only the fifth part
    // is left. The returned count stays 5 on each page.
    EXPECT_EQ(5, q.NextPage());
    EXPECT_EQ(2, q.GetStart());
    EXPECT_EQ((std::vector<std::string>{"Part c", "Part d"}), Ids(q));
    EXPECT_EQ(5, q.DoSearch(""));   // the stored search at the current start
    EXPECT_EQ((std::vector<std::string>{"Part c", "Part d"}), Ids(q));
    q.NextPage();
    EXPECT_EQ(std::vector<std::string>{"Part e"}, Ids(q));

    // Types 0 and 2 match parts a, d and c, hence 3 below. The filter is set before the reset and
    // still applies after it.
    q.SetFilterType({0, 2});
    q.Reset(false);
    EXPECT_EQ(3, q.DoSearch(""));
    EXPECT_EQ("type:Part", q.GetSearchString().str());
    // Passing true also drops the stored text, which goes back to the star, whereas false kept
    // "type:Part".
    q.Reset(true);
    EXPECT_EQ("*", q.GetSearchString().str());
}

TEST_F(SearchQueryTest, RowsZeroAndTheCountThenAllPatternFetchEveryHit) {
    AddParts(5);
    // A page size of 0 does not mean an empty result: the search still returns all five hits in
    // one page. The next page then lies past the end, so it has no hits while the count is still
    // 5.
    IndexSearchQuery unset;   // no page size: one page of every hit
    ASSERT_EQ(0, unset.GetPageNum());
    EXPECT_EQ(5, unset.DoSearch("*"));
    EXPECT_EQ(5u, unset.GetItemList().size());
    EXPECT_EQ(5, unset.NextPage());
    EXPECT_TRUE(unset.GetItemList().empty());

    IndexSearchQuery q;
    q.SetPageNum(2);
    // All five hits are fetched in spite of the page size of 2, and that size is back in place
    // afterwards.
    EXPECT_EQ(5, q.FetchEveryHit("*"));
    EXPECT_EQ(5u, q.GetItemList().size());
    EXPECT_EQ(2, q.GetPageNum());
}

TEST_F(SearchQueryTest, AFailedSelectLeavesNoHitsOfTheLastOne) {
    AddParts(3);
    IndexSearchQuery q;
    q.SetPageNum(10);
    // Each failure below follows a search that found three hits, so that an empty list proves the
    // old hits were cleared and not merely absent.
    ASSERT_EQ(3, q.DoSearch("*"));
    EXPECT_EQ(0, q.DoSearch("in:\"unbalanced"));   // refused: 400
    EXPECT_TRUE(q.GetItemList().empty());
    EXPECT_NE(std::string::npos, kvhost::log::TakeNewLines().find("select failed"));

    ASSERT_EQ(3, q.DoSearch("*"));
    // This text is turned down with a log message of its own, different from the "select failed"
    // of the refused query before it.
    EXPECT_EQ(0, q.DoSearch("{!lucene}*"));   // may not choose the parser
    EXPECT_TRUE(q.GetItemList().empty());
    EXPECT_NE(std::string::npos, kvhost::log::TakeNewLines().find("query parser"));

    ASSERT_EQ(3, q.DoSearch("*"));
    kvhost::search::SetServerAddress("http://127.0.0.1:1/solr/reuse");   // nothing listens there
    // The empty text repeats the stored search, so the only thing that can fail is the connection.
    EXPECT_EQ(0, q.DoSearch(""));
    EXPECT_TRUE(q.GetItemList().empty());
    EXPECT_FALSE(q.CheckSearchQuery());
}

TEST_F(SearchQueryTest, StoredHitsAreAddedAfterAReset) {
    IndexSearchQuery q;
    q.SetSearchString("bolt");
    q.SetStart(30);
    SearchResultItem hit;
    hit.AddField(SearchResultItemField("id", std::string("a|L")));
    // Adding a hit resets the query first: the start goes from 30 to 0 and the text from "bolt" to
    // the star. Two hits added in turn would therefore leave only the second, and any setting that
    // must last has to be made after the add.
    q.AddSearchResult(hit);
    EXPECT_EQ(0, q.GetStart());
    EXPECT_EQ("*", q.GetSearchString().str());
    EXPECT_EQ(std::vector<std::string>{"a|L"}, Ids(q));
    std::vector<ZEV::OM::Object*> out;
    Names none;
    EXPECT_EQ(0, q.GetSearchItems(none, none, none, none, false, false, out));
}

// Hits as stored fields of the four typed families.
SearchResultItem Hit(std::vector<SearchResultItemField> fields) {
    SearchResultItem hit;
    // Fields keep the order in which they are given, and the expected titles below follow it.
    for (auto& f : fields) hit.AddField(std::move(f));
    return hit;
}

TEST_F(SearchQueryTest, TitlesAreTheAttributesWhoseValuesHoldATitle) {
    // The given titles act as search words: a field whose value contains one of them adds its own
    // name to the list. Numbers are compared as text, so 88 and 8.5 both hold "8". The family
    // prefix picks the list and is cut off together with the value type, which turns
    // solrAttrString_material into "material" in attrs.
    IndexSearchQuery q;
    // Stored hits go in one at a time (each add resets): build the result from two.
    q.AddSearchResult(Hit({SearchResultItemField("solrAttrString_material", std::string("Steel 8.8")),
                           SearchResultItemField("solrAttrString_finish", std::string("EmptyAttribute")),
                           SearchResultItemField("solrAttrInt_count", 88LL),
                           SearchResultItemField("solrExpDouble_len", 8.5),
                           SearchResultItemField("classAttrNameString_grade", std::string("8.8")),
                           SearchResultItemField("classAttrIdInt_7", 8LL)}));
    Names attrs{"8"}, exps{"8"}, names{"8"}, ids{"8"};
    q.UpdateSearchItemsTitles(attrs, exps, names, ids);
    EXPECT_EQ((Names{"8", "material", "count"}), attrs);   // "emptyattribute" counts as empty
    EXPECT_EQ((Names{"8", "len"}), exps);
    EXPECT_EQ((Names{"8", "grade"}), names);
    EXPECT_EQ((Names{"8", "7"}), ids);

    // With no titles to look for, no value can match, and the list stays empty.
    Names none;
    q.UpdateSearchItemsTitle(none, "solrAttr");
    EXPECT_TRUE(none.empty());
    Names caseSensitive{"steel"};
    q.UpdateSearchItemsTitle(caseSensitive, "solrAttr");   // "Steel" does not hold "steel"
    EXPECT_EQ(Names{"steel"}, caseSensitive);
}

TEST_F(SearchQueryTest, NamesAddedForOneHitAreMatchedByLaterHits) {
    ASSERT_TRUE(kvtest::PostUpdate(
        m_base, "<add>" + Doc({{"id", "1"}, {"solrAttrString_a", "x"}}) +
                    Doc({{"id", "2"}, {"solrAttrString_b", "value a"}, {"solrAttrString_c", "a"}}) + "</add>"));
    IndexSearchQuery q;
    // The order matters. If hit 2 came first, neither of its values would hold "x", and the result
    // would be only "x" and "a".
    q.SetSortMethod("id asc");
    q.SetPageNum(10);
    ASSERT_EQ(2, q.DoSearch("*"));
    Names titles{"x"};
    q.UpdateSearchItemsTitle(titles, "solrAttr");
    // Hit 1 adds "a"; hit 2's values hold "a", so "b" and "c" follow.
    EXPECT_EQ((Names{"x", "a", "b", "c"}), titles);
}

}  // namespace

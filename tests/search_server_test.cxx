// The stand-in search server over HTTP, as the host's client reaches it: what its
// query syntax matches, refusals that change nothing, commits, sorting, paging,
// facet counts, streaming and POST switches, and a locked index.
#include "support/files.hxx"
#include "support/reset.hxx"
#include "support/search_server.hxx"

#include <kvhost/core/error.hxx>
#include <kvhost/search/result.hxx>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using kvtest::Doc;
using ZEV::Tooling::IndexSearchResult;

namespace {

// Queries contain quotes, blanks, colons and non-ASCII letters, which have to be encoded before
// they go into a URL.
std::string Enc(const std::string& s) { return Tooling_Search_convert_url_string(ZEV::UString(s)).str(); }

// Adds the reading side to the shared server of the base class: requests go to m_base, and the
// answers are read back through the host's own client and parser.
class StandInServerTest : public kvtest::SearchServerTest {
protected:

    // GET of a select; false when the server refused it or did not answer.
    bool Get(const std::string& params, IndexSearchResult* result) {
        // The client writes the answer to a file, and every call uses the same name. The result
        // has to be read before the next request is sent.
        const std::string file = Tooling_Search_ask_temporary_directory_for_index().str() + "/test_select.xml";
        if (!Tooling_Search_download_http_file(ZEV::UString(m_base + "/select?" + params), ZEV::UString(file), false, 0,
                                               {}))
            return false;
        return result->ReadSearchResultFile(ZEV::UString(file));
    }
    // The ids of the hits of q in sort order (by id when no sort is given).
    std::vector<std::string> Ids(const std::string& q, const std::string& extra = "&sort=" + Enc("id asc")) {
        // A refused query gives the single entry "refused", so it cannot be mistaken for a query
        // that matches nothing. Bare words are looked up in descriptiveName. Whatever is passed as
        // extra replaces the default sort, so such a caller must name its own order.
        IndexSearchResult r;
        if (!Get("q=" + Enc(q) + "&df=descriptiveName&rows=100&wt=xml" + extra, &r)) return {"refused"};
        std::vector<std::string> ids;
        for (const auto& hit : r.GetItemList()) ids.push_back(hit.AskFieldByName("id")->Text());
        return ids;
    }
    // Adds three documents whose ids sort as a, b, c. The first library name contains quotes and a
    // colon to exercise the escaping, and the third document has no pathWithoutSeparator. The
    // assertion leaves only this helper if the server refuses them.
    void AddSample() {
        ASSERT_TRUE(kvtest::PostUpdate(
            m_base,
            "<add>" +
                Doc({{"id", "a|Odd \"Lib\": one"}, {"in", "Odd \"Lib\": one"}, {"descriptiveName", "Hex bolt M6"},
                     {"descriptiveNameDisplay", "Hex bolt M6"}, {"type", "Part"}, {"sortType", "2"}, {"level", "1"},
                     {"pathWithoutSeparator", "Bolts||Hex"}, {"attr", "material"}, {"attr", "count"},
                     {"solrAttrDouble_length", "12.5"}}) +
                Doc({{"id", "b|Plain"}, {"in", "Plain"}, {"descriptiveName", "Gear ratio 3:1"},
                     {"descriptiveNameDisplay", "Gear ratio 3:1"}, {"type", "Part"}, {"sortType", "2"}, {"level", "2"},
                     {"pathWithoutSeparator", "bolts||gear"}}) +
                Doc({{"id", "c|Plain"}, {"in", "Plain"}, {"descriptiveName", "Schraube Größe 5"},
                     {"descriptiveNameDisplay", "Schraube Größe 5"}, {"type", "Folder"}, {"sortType", "0"},
                     {"level", "0"}}) +
                "</add>"));
    }
};

TEST_F(StandInServerTest, QuerySyntaxMatchesAsLucenesDoes) {
    AddSample();
    using V = std::vector<std::string>;
    // Expected ids are listed in ascending order, as Ids sorts them. For "(bolt OR gear) AND
    // level:[2 TO 5]" both a and b match the words, but a has level 1, so only b is left. A phrase
    // depends on the order of its words: "ratio 3:1" matches where "ratio 1:3" does not.
    struct Case {
        const char* q;
        V ids;
    } cases[] = {
        {"*", {"a|Odd \"Lib\": one", "b|Plain", "c|Plain"}},
        {"*:*", {"a|Odd \"Lib\": one", "b|Plain", "c|Plain"}},
        // Every object, also those without the field.
        {"pathWithoutSeparator:*", {"a|Odd \"Lib\": one", "b|Plain", "c|Plain"}},
        {R"(in:"Odd \"Lib\": one")", {"a|Odd \"Lib\": one"}},
        {"in:Plain AND level:0", {"c|Plain"}},
        {"in: Plain", {"b|Plain", "c|Plain"}},   // a blank after the colon
        {"bolt", {"a|Odd \"Lib\": one"}},        // on df, case folded
        {"\"ratio 3:1\"", {"b|Plain"}},
        {"\"ratio 1:3\"", {}},
        {"Größe", {"c|Plain"}},                  // non-ASCII text survives both ways
        {"type:Part AND !in:Plain", {"a|Odd \"Lib\": one"}},
        {"type:Part NOT bolt", {"b|Plain"}},
        {"(bolt OR gear) AND level:[2 TO 5]", {"b|Plain"}},
        {"solrAttrDouble_length:[10 TO 20]", {"a|Odd \"Lib\": one"}},
        {"level:1", {"a|Odd \"Lib\": one"}},
        {"attr:count", {"a|Odd \"Lib\": one"}},
        {"He*", {"a|Odd \"Lib\": one"}},                                // text prefix folded
        {"pathWithoutSeparator:Bolts\\|\\|*", {"a|Odd \"Lib\": one"}},  // exact prefix keeps case
        {"type:part", {}},                                               // exact fields keep case
    };
    for (const Case& c : cases) EXPECT_EQ(c.ids, Ids(c.q)) << c.q;

    IndexSearchResult r;
    ASSERT_TRUE(Get("q=" + Enc("in:Plain") + "&q.op=AND&df=descriptiveName&wt=xml&rows=10", &r));
    EXPECT_EQ(2, r.GetResultCount());
    // Two documents are in Plain and only b also has the word gear. AND therefore gives 1 and OR
    // gives 2 for the same text.
    ASSERT_TRUE(Get("q=" + Enc("in:Plain gear") + "&q.op=AND&df=descriptiveName&wt=xml", &r));
    EXPECT_EQ(1, r.GetResultCount());   // the implicit operator is q.op's
    ASSERT_TRUE(Get("q=" + Enc("in:Plain gear") + "&q.op=OR&df=descriptiveName&wt=xml", &r));
    EXPECT_EQ(2, r.GetResultCount());
}

TEST_F(StandInServerTest, FieldsComeBackTyped) {
    AddSample();
    IndexSearchResult r;
    // The prefix matches only document a, the one that holds a decimal number and a repeated
    // field.
    ASSERT_TRUE(Get("q=" + Enc("id:a*") + "&wt=xml", &r));
    ASSERT_EQ(1u, r.GetItemList().size());
    const auto& hit = r.GetItemList()[0];
    // The getters used here go with the type: 3 is read as an integer and 4 as a double, while the
    // text field reports 5.
    EXPECT_EQ(3, hit.AskFieldByName("level")->GetType());
    EXPECT_EQ(1, hit.AskFieldByName("level")->GetIntValue());
    EXPECT_EQ(4, hit.AskFieldByName("solrAttrDouble_length")->GetType());
    EXPECT_DOUBLE_EQ(12.5, hit.AskFieldByName("solrAttrDouble_length")->GetDoubleValue());
    EXPECT_EQ(5, hit.AskFieldByName("in")->GetType());
    ASSERT_EQ(2u, hit.AskFieldVectorByName("attr").size());   // repeated values, in order
    EXPECT_EQ("count", hit.AskFieldVectorByName("attr")[1]->Text());
}

// Sends updates and queries that break one rule each, then checks that the index still holds just
// the sample.
TEST_F(StandInServerTest, RefusedRequestsChangeNothing) {
    AddSample();
    // Placed ahead of the faulty document in the first four requests. If a refused request were
    // applied in part, "new" would be in the index and the count below would be 4.
    const std::string good = Doc({{"id", "new"}, {"type", "Part"}});
    const std::string refused[] = {
        "<add>" + good + Doc({{"id", "x"}, {"colour", "red"}}) + "</add>",   // unknown field
        "<add>" + good + Doc({{"id", "y"}, {"level", "deep"}}) + "</add>",   // no number
        "<add>" + good + Doc({{"id", "z"}, {"in", "A"}, {"in", "B"}}) + "</add>",   // single-valued twice
        "<add>" + good + Doc({{"type", "Part"}}) + "</add>",                  // no id
        "<add><doc><field name=\"id\">broken</doc></add>",                    // malformed
        "<delete><query>in:\"open</query></delete>",                          // bad query
        "<replace/>",
    };
    for (const std::string& doc : refused) EXPECT_FALSE(kvtest::PostUpdate(m_base, doc)) << doc;
    EXPECT_EQ(3u, Ids("*").size());
    EXPECT_NE(std::string::npos, kvhost::log::TakeNewLines().find("HTTP 400"));

    IndexSearchResult r;
    // Besides unknown fields and bad values, sorting by descriptiveName is refused, although the
    // same field is accepted as the default field of a query.
    for (const char* bad : {"q=in%3A%22open&wt=xml", "q=colour%3Ared&wt=xml", "q=*&sort=colour%20asc&wt=xml",
                            "q=*&sort=descriptiveName%20asc&wt=xml", "q=*&rows=-1&wt=xml", "q=*&wt=json",
                            "q=*&df=colour&wt=xml"})
        EXPECT_FALSE(Get(bad, &r)) << bad;
}

TEST_F(StandInServerTest, UpdatesAreSeenFromTheirCommitOn) {
    AddSample();
    const std::string add = "<add>" + Doc({{"id", "late"}, {"type", "Part"}}) + "</add>";
    // Posts without a commit, unlike PostUpdate, whose documents can be found right after it
    // returns. The count stays at 3 until the commit two lines below.
    ASSERT_TRUE(Tooling_Search_post_fields(ZEV::UString(m_base + "/update"), ZEV::UString(add)));
    EXPECT_EQ(3u, Ids("*").size());
    ASSERT_TRUE(kvtest::PostUpdate(m_base, "<commit/>"));
    EXPECT_EQ(4u, Ids("*").size());

    // A document with the same id replaces the old one.
    ASSERT_TRUE(kvtest::PostUpdate(m_base, "<add>" + Doc({{"id", "late"}, {"type", "Folder"}}) + "</add>"));
    EXPECT_EQ(std::vector<std::string>{"late"}, Ids("type:Folder AND id:late"));

    // One request deletes by id and by query: the id removes "late" and the query removes document
    // a. The inner quotes are escaped for the query syntax as well as for C++.
    ASSERT_TRUE(kvtest::PostUpdate(m_base, "<delete><id>late</id><query>in:\"Odd \\\"Lib\\\": one\"</query></delete>"));
    EXPECT_EQ((std::vector<std::string>{"b|Plain", "c|Plain"}), Ids("*"));
}

TEST_F(StandInServerTest, SortsPagesAndCountsFacets) {
    AddSample();
    // Document c comes first with sortType 0. The other two tie at 2, so the display name decides
    // and "Gear" comes before "Hex".
    EXPECT_EQ((std::vector<std::string>{"c|Plain", "b|Plain", "a|Odd \"Lib\": one"}),
              Ids("*", "&sort=" + Enc("sortType asc, descriptiveNameDisplay asc")));
    EXPECT_EQ((std::vector<std::string>{"c|Plain", "a|Odd \"Lib\": one", "b|Plain"}),
              Ids("*", "&sort=" + Enc("level asc")));
    EXPECT_EQ((std::vector<std::string>{"b|Plain", "a|Odd \"Lib\": one", "c|Plain"}),
              Ids("*", "&sort=" + Enc("level desc")));

    // A sort field no document holds sorts nothing, also when it would be the last
    // field of the index.
    EXPECT_EQ((std::vector<std::string>{"a|Odd \"Lib\": one", "b|Plain", "c|Plain"}),
              Ids("*", "&sort=" + Enc("wizardType asc, id asc")));

    IndexSearchResult r;
    // The second page of one hit holds b, while the result count still gives all 3 matches. A
    // start beyond the last hit is no error either: the count stays and the list is empty.
    ASSERT_TRUE(Get("q=*&sort=" + Enc("id asc") + "&start=1&rows=1&wt=xml", &r));
    EXPECT_EQ(3, r.GetResultCount());
    ASSERT_EQ(1u, r.GetItemList().size());
    EXPECT_EQ("b|Plain", r.GetItemList()[0].AskFieldByName("id")->Text());
    ASSERT_TRUE(Get("q=*&start=5&rows=10&wt=xml", &r));
    EXPECT_EQ(3, r.GetResultCount());
    EXPECT_TRUE(r.GetItemList().empty());

    std::vector<ZEV::UString> terms;
    // Part occurs twice and Folder once, which fixes the order without a tie. The list is replaced
    // by each call, so the same vector can be reused below.
    ASSERT_TRUE(Tooling_Search_get_frequent_terms(nullptr, nullptr, 20, "", {ZEV::UString("type")}, terms));
    EXPECT_EQ((std::vector<ZEV::UString>{"Part", "Folder"}), terms);   // most frequent first
    // The query narrows the documents counted to c alone, so the term Part no longer appears.
    ASSERT_TRUE(Tooling_Search_get_frequent_terms("in:Plain AND level:0", nullptr, 20, "", {ZEV::UString("type")}, terms));
    EXPECT_EQ(std::vector<ZEV::UString>{"Folder"}, terms);
    // The limit cuts the list after the most frequent term.
    ASSERT_TRUE(Tooling_Search_get_frequent_terms(nullptr, nullptr, 1, "", {ZEV::UString("type")}, terms));
    EXPECT_EQ(std::vector<ZEV::UString>{"Part"}, terms);
}

TEST_F(StandInServerTest, StreamingAndPostFollowTheSwitches) {
    const std::filesystem::path dir = kvtest::MakeScratchDir("stream");
    // The outer file is named after the directory plus ".xml", so its path begins with the same
    // text as the stream root. A plain comparison of prefixes would take it for a file inside.
    const std::filesystem::path inside = dir / "docs.xml", outside = dir.parent_path() / (dir.filename().string() + ".xml");
    const std::string add = "<add>" + Doc({{"id", "s"}, {"type", "Part"}}) + "</add>";
    kvtest::WriteFile(inside, add);
    kvtest::WriteFile(outside, add);
    // Asks the server to read the file itself and to commit at once. The outcome is that of the
    // download, so a refusal by the server comes back as false.
    auto stream = [](const std::string& base, const std::filesystem::path& file) {
        return Tooling_Search_download_http_file(
            ZEV::UString(base + "/update/?stream.file=" + Enc(file.string()) + "&commit=true"),
            ZEV::UString(Tooling_Search_ask_temporary_directory_for_index().str() + "/stream.xml"), false, 0, {});
    };
    // The shared server streams nothing.
    EXPECT_FALSE(stream(m_base, inside));

    kvhost::search::StandInServer other;
    kvhost::search::StandInOptions options;
    // This server has its own index inside the scratch directory, takes no posts and may stream
    // from that directory.
    options.indexDir = (dir / "index").string();
    options.post = false;
    options.streamRoot = dir.string();
    ASSERT_TRUE(other.Start(options));
    EXPECT_TRUE(stream(other.BaseUrl(), inside));
    EXPECT_FALSE(stream(other.BaseUrl(), outside));
    // This path starts below the stream root but leads to the outer file through "..", so it has
    // to be resolved before it is compared.
    EXPECT_FALSE(stream(other.BaseUrl(), dir / ".." / outside.filename()));
    EXPECT_FALSE(kvtest::PostUpdate(other.BaseUrl(), add));

    // A second server on the same index is refused; the first keeps it.
    kvhost::search::StandInServer second;
    // The same options mean the same index directory, which the running server holds locked.
    EXPECT_FALSE(second.Start(options));
    EXPECT_NE(std::string::npos, kvhost::log::TakeNewLines().find("locked"));
    // Stopped before the directory is removed, because its index lies in there.
    other.Stop();
    EXPECT_FALSE(other.Running());
    // The file lies beside the scratch directory, not in it, so removing the directory would leave
    // it behind.
    std::filesystem::remove(outside);
    kvtest::RemoveScratchDir(dir);
}

}  // namespace

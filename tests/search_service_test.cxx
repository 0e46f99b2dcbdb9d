// The search service: its options in the per-user registry, excluded names, the
// library directories, the names of indexed libraries and types, and the probe of
// how updates reach a server (POST, stream file, neither, none; value field or not).
#include "search/ToolingUI_IndexSearchService.hxx"

#include "support/files.hxx"
#include "support/reset.hxx"
#include "support/search_server.hxx"

#include <kvhost/core/error.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/reuse/kruutils.hxx>
#include <kvhost/reuse/rootentries.hxx>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

using kvtest::Doc;
using ZEV::Tooling::ReuseLibraryRootNodeEntry;
using ZEV::Tooling::ReuseLibraryRootNodeEntryCollection;
using ZEV::ToolingUI::IndexSearchQuery;
using ZEV::ToolingUI::IndexSearchService;
using Names = std::vector<ZEV::UString>;

namespace {

// The service's own key macro, so options stored by a test and those written back by the service
// meet under the same key.
const char* const kKey = KRUNAV_INDEX_SEARCH_REGISTRY_KEY;

class SearchServiceTest : public kvtest::SearchServerTest {
protected:
    void SetUp() override {
        std::error_code ec;
        // The file goes before the cache is reset, so the next read finds neither stored options
        // nor remembered ones. With the error code overload, a file that does not exist yet raises
        // no exception.
        std::filesystem::remove(kvhost::settings::RegistryFile(), ec);
        kvhost::settings::ResetRegistryCache();
        kvtest::SearchServerTest::SetUp();
        m_dir = kvtest::MakeScratchDir("service");
    }
    void TearDown() override {
        kvtest::RemoveScratchDir(m_dir);
        kvtest::ResetHostAndSystem();
    }
    // Replaces the whole entries file. Call it before the first GetInstance of a test, since the
    // service reads the entries while it is being made. ASSERT_TRUE needs a void function and on
    // failure leaves only this helper, so the calling test still runs on.
    static void WriteEntries(const std::vector<ReuseLibraryRootNodeEntry>& entries) {
        ReuseLibraryRootNodeEntryCollection c;
        for (const auto& e : entries) c.AddRootNodeEntry(e);
        ASSERT_TRUE(c.ExportXmlFile(ZEV::UString(kvhost::rootentries::SettingsFile())));
    }
    // The default category 2 is read in every mode of the symbol library test below. Only category
    // 5 is used there as the one whose reading depends on the run environment.
    static ReuseLibraryRootNodeEntry Entry(const std::string& name, const std::string& path, int category = 2,
                                           int env = 1) {
        ReuseLibraryRootNodeEntry e;
        e.SetLibraryName(name);
        e.SetLibraryPath(path);
        e.SetCategoryType(category);
        e.SetRunEnvironment(env);
        return e;
    }
    // The library document of a top-level folder.
    static std::string Library(const std::string& name, const std::string& id) {
        // The id is the given part, a bar and the name: ("Here", "") gives "|Here" and ("Twice",
        // "b") gives "b|Twice". Differing ids are what let two documents carry the same library
        // name.
        return Doc({{"id", id + "|" + name}, {"in", name}, {"type", "Folder"}, {"sortType", "0"}, {"level", "0"}});
    }
    // Takes the number of hits from the return value of DoSearch. It also points the process at
    // the given server, and that address stays set after the call.
    int Count(const std::string& base, const std::string& q) {
        kvhost::search::SetServerAddress(base);
        IndexSearchQuery query;
        return query.DoSearch(ZEV::UString(q));
    }

    std::filesystem::path m_dir;
};

TEST_F(SearchServiceTest, OptionsComeFromTheRegistryAndMissingOnesAreWrittenBack) {
    struct Case {
        std::vector<std::pair<const char*, int>> stored;
        bool frequent;
        int number;
        bool hierarchy, units, withFrequent, attributes, expressions;
        // A number means the name must be stored with that value after the service was made,
        // nullopt that it must still be missing. Names left out are not checked, so the empty list
        // of the last case checks none.
        std::vector<std::pair<const char*, std::optional<int>>> after;
    } cases[] = {
        {{}, true, 6, false, false, true, true, false,
         {{"ReuseLibraryShowFrequentTerms", 1}, {"ReuseLibraryFrequentTermsNumber", 6},
          {"ReuseLibraryHierarchyInformation", 0}, {"ReuseLibraryMatchUnits", 0},
          {"ReuseLibrarySearchWithFrequentTerm", 1}, {"ReuseLibraryCreateIndexForAttribute", 1},
          {"ReuseLibraryCreateIndexForExpression", 0}}},
        // The number is read only beside the flag, and then not written when missing.
        {{{"ReuseLibraryShowFrequentTerms", 0}}, false, 0, false, false, true, true, false,
         {{"ReuseLibraryFrequentTermsNumber", std::nullopt}}},
        {{{"ReuseLibraryShowFrequentTerms", 1}, {"ReuseLibraryFrequentTermsNumber", 9},
          {"ReuseLibraryHierarchyInformation", 1}, {"ReuseLibraryMatchUnits", 7},
          {"ReuseLibrarySearchWithFrequentTerm", 0}, {"ReuseLibraryCreateIndexForAttribute", 0},
          {"ReuseLibraryCreateIndexForExpression", 1}},
         true, 9, true, true, false, false, true, {}},
    };
    for (const Case& c : cases) {
        // The cases expect different answers from the same accessors, so each has to start with a
        // service that reads its options anew and with an empty registry.
        kvtest::ResetHostAndSystem();
        std::error_code ec;
        std::filesystem::remove(kvhost::settings::RegistryFile(), ec);
        kvhost::settings::ResetRegistryCache();
        // Stored before GetInstance, because that call reads the options and fills in the missing
        // ones. Values stored later would come too late for the getters below.
        for (const auto& [name, value] : c.stored) REG_store_int(kKey, name, value);
        IndexSearchService* s = IndexSearchService::GetInstance();
        EXPECT_EQ(c.frequent, s->GetShowFrequentTerms());
        EXPECT_EQ(c.number, s->GetFrequentTermsNumber());
        EXPECT_EQ(c.hierarchy, s->GetHierarchyInformation());
        // Any value but zero counts as set: the last case stores 7 and expects true.
        EXPECT_EQ(c.units, s->GetMatchUnits());
        EXPECT_EQ(c.withFrequent, s->GetDoSearchWithFrequentItem());
        EXPECT_EQ(c.attributes, s->GetCreateIndexForAttribute());
        EXPECT_EQ(c.expressions, s->GetCreateIndexForExpression());
        for (const auto& [name, value] : c.after) {
            // No case expects -1, so a call that reports the option as found without filling in
            // the value fails the comparison.
            int v = -1;
            const bool found = REG_ask_int(kKey, name, &v);
            EXPECT_EQ(value.has_value(), found) << name;
            if (value) {
                EXPECT_EQ(*value, v) << name;
            }
        }
        // Setters change the running process only.
        s->SetMatchUnits(!c.units);
        int v = -1;
        REG_ask_int(kKey, "ReuseLibraryMatchUnits", &v);
        // The registry must still hold the value from before the setter. In the first case 0 was
        // written back and the setter then chose true, so v has to stay 0; in the last the stored
        // 7 has to survive a setter of false.
        EXPECT_EQ(c.units, v != 0);
    }
}

TEST_F(SearchServiceTest, ExcludedNamesAnswerEmptyOutsideTheList) {
    IndexSearchService* s = IndexSearchService::GetInstance();
    s->AddExcludedTypeName("Part");
    // The list does not merge equal names: two adds count as 2, and index 1, the second place
    // counted from zero, answers the repeated one.
    s->AddExcludedTypeName("Part");
    EXPECT_EQ(2, s->GetExcludedTypeNameNum());
    EXPECT_EQ("Part", s->GetExcludedTypeName(1).str());
    // With two names held, 5 lies past the end and -1 before the start. Both answer an empty
    // string, so callers need no range check of their own.
    EXPECT_EQ("", s->GetExcludedTypeName(5).str());
    EXPECT_EQ("", s->GetExcludedTypeName(-1).str());
    s->ClearExcludedTypeName();
    EXPECT_EQ(0, s->GetExcludedTypeNameNum());
}

TEST_F(SearchServiceTest, DirectoriesAreFoundByNameOrItsTranslations) {
    // The untranslated name comes first and its translation second. The entries hold only
    // "Schrauben", so the lookups by "Screws" work through this pair alone.
    kvhost::kruutils::SetTranslation("Schrauben", "Screws");
    // The order of the two "Plain" entries matters: the first answers until it is erased, then the
    // second shows.
    WriteEntries({Entry("Schrauben", "/lib/de"), Entry("Plain", "/lib/plain"), Entry("Plain", "/lib/second"),
                  Entry("Managed", "@DX/1/A")});
    IndexSearchService* s = IndexSearchService::GetInstance();
    EXPECT_EQ("/lib/de", s->GetRelativePathFromName("Schrauben").str());
    EXPECT_EQ("/lib/de", s->GetRelativePathFromName("Screws").str());   // its untranslated form
    EXPECT_EQ("/lib/plain", s->GetRelativePathFromName("Plain").str());   // the first pair
    EXPECT_EQ("", s->GetRelativePathFromName("plain").str());             // exact
    // The second argument decides whether a path that starts with "@DX" may be answered. With
    // false it comes back empty, while an ordinary path such as that of "Plain" is answered just
    // the same.
    EXPECT_EQ("", s->GetRelativePathFromName("Managed", false).str());
    EXPECT_EQ("@DX/1/A", s->GetRelativePathFromName("Managed", true).str());
    EXPECT_EQ("/lib/plain", s->GetRelativePathFromName("Plain", false).str());

    // Takes away one pair, not all of that name: "/lib/plain" goes and "/lib/second" is found
    // next.
    s->EraseNamePathFromName("Plain");
    EXPECT_EQ("/lib/second", s->GetRelativePathFromName("Plain").str());
    s->AddRelativeNamePath("Screws", "/lib/en");   // replaces the pair of its untranslated name too
    EXPECT_EQ("/lib/en", s->GetRelativePathFromName("Schrauben").str());
    s->ClearRelativeNamePath();
    EXPECT_EQ("", s->GetRelativePathFromName("Screws").str());
}

TEST_F(SearchServiceTest, SymbolLibrariesAreReadForWhereSymbolsAreKept) {
    WriteEntries({Entry("Native", "/s/n", 5, 1), Entry("Server", "/s/s", 5, 2), Entry("Folder", "/f", 2, 2)});
    struct Case {
        // Both flags are needed to switch the source. Managed mode alone still reads "Native", the
        // category 5 entry of environment 1; only with symbols on the server does "Server", of
        // environment 2, take its place.
        bool managed, symbolsOnServer;
        std::vector<const char*> read;
    } cases[] = {
        {false, false, {"Native", "Folder"}},
        {true, false, {"Native", "Folder"}},
        {true, true, {"Server", "Folder"}},
    };
    for (const Case& c : cases) {
        RTENV_set_kvmanager_active(c.managed);
        kvhost::kruutils::SetSymbolsInDorvex(c.symbolsOnServer);
        IndexSearchService* s = IndexSearchService::GetInstance();
        // No reset separates the cases, so this read must drop the earlier pairs: "Native" is held
        // after the second case and has to be gone in the third.
        s->ReadNamePathFromEntrySet();
        for (const char* name : {"Native", "Server", "Folder"}) {
            const bool expected = std::find_if(c.read.begin(), c.read.end(), [&](const char* n) {
                                      return std::string(n) == name;
                                  }) != c.read.end();
            EXPECT_EQ(expected, !s->GetRelativePathFromName(name).empty()) << name << " managed " << c.managed;
        }
    }
}

TEST_F(SearchServiceTest, AFailedReadOfTheEntriesIsSevereAndKeepsWhatWasRead) {
    WriteEntries({Entry("First", "/a"), Entry("Second", "/b"), Entry("Third", "/c")});
    // Has to stand between writing the entries and the first GetInstance, which does the read. The
    // limit of 2 lets "First" and "Second" through and fails before "Third".
    kvhost::rootentries::SetReadFailureAfter(2);
    IndexSearchService* s = IndexSearchService::GetInstance();
    // An ASSERT, because the next line indexes the first severe and would read past the end of an
    // empty list.
    ASSERT_EQ(1u, kvhost::log::Severes().size());
    EXPECT_NE(std::string::npos, kvhost::log::Severes()[0].File().find("IndexSearchService"));
    EXPECT_EQ("/b", s->GetRelativePathFromName("Second").str());
    EXPECT_EQ("", s->GetRelativePathFromName("Third").str());
}

TEST_F(SearchServiceTest, LibraryNamesAreTheIndexedLibrariesWhoseFoldersExist) {
    const std::string exists = m_dir.string();
    // "Here" and "Twice" share the scratch directory, which exists, while the folder of "Gone" is
    // never made. "Server" gets an indexed document below but no entry here.
    WriteEntries({Entry("Here", exists), Entry("Gone", exists + "/missing"), Entry("Twice", exists)});
    ASSERT_TRUE(kvtest::PostUpdate(
        m_base, "<add>" + Library("Here", "") + Library("Gone", "") + Library("Twice", "") + Library("Twice", "b") +
                    Library("Server", "") + Doc({{"id", "x|"}, {"in", ""}, {"type", "Folder"}, {"level", "0"}}) +
                    Doc({{"id", "m.prt|Here"}, {"in", "Here"}, {"type", "Part"}, {"level", "1"}}) + "</add>"));
    IndexSearchService* s = IndexSearchService::GetInstance();
    Names names = s->GetLibraryNames(false);
    // The order of the answer is not part of what is tested, so both sides are compared sorted.
    // The document with an empty name and the part of level 1 must add nothing to the list.
    std::sort(names.begin(), names.end());
    EXPECT_EQ((Names{"Here", "Twice", "Twice"}), names);   // duplicates stay
    EXPECT_TRUE(s->IsLibraryIndexed("Here"));
    EXPECT_FALSE(s->IsLibraryIndexed("Gone"));

    // In managed mode a library whose id names no folder is listed without one.
    RTENV_set_kvmanager_active(true);
    // Passing true asks the server again. The list cached before the switch to managed mode has no
    // "Server" in it.
    names = s->GetLibraryNames(true);
    EXPECT_NE(names.end(), std::find(names.begin(), names.end(), ZEV::UString("Server")));
    RTENV_set_kvmanager_active(false);

    // The cache answers without asking; a refresh with the server gone answers nothing.
    s->GetLibraryNames(true);
    // No search server answers at this address. The refresh just before it, made with managed mode
    // off again, left the three native names in the cache for the next line to find.
    kvhost::search::SetServerAddress("http://127.0.0.1:1/solr/reuse");
    EXPECT_EQ(3u, s->GetLibraryNames(false).size());
    // A failed refresh empties the cache instead of keeping the old names. That is why the call
    // with false now answers nothing too and "Here" no longer counts as indexed.
    EXPECT_TRUE(s->GetLibraryNames(true).empty());
    EXPECT_TRUE(s->GetLibraryNames(false).empty());
    EXPECT_FALSE(s->IsLibraryIndexed("Here"));
}

TEST_F(SearchServiceTest, TypeNamesTakeTheirKnownSpelling) {
    ASSERT_TRUE(kvtest::PostUpdate(
        m_base, "<add>" + Doc({{"id", "1"}, {"type", "standard PART"}}) + Doc({{"id", "2"}, {"type", "standard PART"}}) +
                    Doc({{"id", "3"}, {"type", "Gadget"}}) + "</add>"));
    // Two documents of one type give one name, in its known spelling "Standard Part". "Gadget" has
    // no other spelling and comes back as it was stored.
    EXPECT_EQ((Names{"Standard Part", "Gadget"}), IndexSearchService::GetInstance()->GetTypeNames(nullptr, true));
}

TEST_F(SearchServiceTest, TheProbeFindsHowUpdatesReachTheServerAndLeavesNoDocument) {
    struct Case {
        const char* what;
        bool post, stream, values, down;
        // Option 1 stands for streaming, 2 for POST and 0 for no way to update. When both work,
        // streaming wins. Values count as searchable only where POST works and the value field
        // exists, so "streaming only" expects false although its server has the field.
        int option;
        bool valueBeSearched;
    } cases[] = {
        {"POST only", true, false, true, false, 2, true},
        {"streaming only", false, true, true, false, 1, false},   // the value probe always POSTs
        {"both", true, true, true, false, 1, true},
        {"neither", false, false, true, false, 0, false},
        {"no value field", true, false, false, false, 2, false},
        {"down", true, false, true, true, 0, false},
    };
    for (const Case& c : cases) {
        kvtest::ResetHostAndSystem();
        // Each case gets an index directory of its own, so documents from one server cannot turn
        // up in the count of the next.
        const std::filesystem::path dir = m_dir / c.what;
        kvhost::search::StandInServer server;
        kvhost::search::StandInOptions options;
        options.indexDir = (dir / "index").string();
        options.post = c.post;
        options.valueField = c.values;
        // The server streams the host's own temporary files.
        if (c.stream) options.streamRoot = Tooling_Search_ask_temporary_directory_for_index().str();
        ASSERT_TRUE(server.Start(options)) << c.what;
        const std::string base = server.BaseUrl();
        // Stopped only after its address was taken, so the "down" case probes an address that did
        // answer and no longer does.
        if (c.down) server.Stop();
        kvhost::search::SetServerAddress(base);

        IndexSearchService* s = IndexSearchService::GetInstance();
        s->CheckIfUpdateIndexIsAvaliable();
        EXPECT_EQ(c.option, s->GetUpdateIndexOption()) << c.what;
        EXPECT_EQ(c.valueBeSearched, s->GetValueBeSearched()) << c.what;
        EXPECT_EQ(c.valueBeSearched, s->DoesServerSupportValues()) << c.what;
        // A stopped server has nothing to count. For the others zero hits on the query for
        // everything shows that the probe removed whatever it added, whichever way it went in.
        if (!c.down) {
            EXPECT_EQ(0, Count(base, "*:*")) << c.what << ": a probe document is left";
        }
    }
}

TEST_F(SearchServiceTest, UseOfIndexSearchIsTheFirstProbesAnswer) {
    IndexSearchService* s = IndexSearchService::GetInstance();
    s->SetUseIndexSearch(false);   // overwritten by the first probe
    EXPECT_TRUE(s->GetUseIndexSearch());
    // The first answer is kept: the address no longer leads to a server, yet GetUseIndexSearch
    // stays true. IsIndexSearchServerRunning looks at the present state and says false.
    kvhost::search::SetServerAddress("off");
    EXPECT_TRUE(s->GetUseIndexSearch());
    EXPECT_FALSE(s->IsIndexSearchServerRunning());
    // After the first probe the setter does hold, unlike the same call at the start of the test.
    s->SetUseIndexSearch(false);
    EXPECT_FALSE(s->GetUseIndexSearch());
}

TEST_F(SearchServiceTest, DeletesByQueryKeepTheValueOneValue) {
    IndexSearchService* s = IndexSearchService::GetInstance();
    // POST is set by hand, so the deletes do not depend on a probe having run first.
    s->SetUpdateIndexOption(2);
    const char* odd = R"(Odd "Lib": one\ *)";
    ASSERT_TRUE(kvtest::PostUpdate(m_base, "<add>" + Doc({{"id", "1"}, {"in", odd}}) + Doc({{"id", "2"}, {"in", "Odd"}}) +
                                               Doc({{"id", "3"}, {"in", "one"}}) + "</add>"));
    // The value holds quotes, a colon, a blank, a backslash and a star. Documents 2 and 3 carry
    // single words of it, "Odd" and "one", and would go too if the query fell apart into words or
    // the star matched freely. Only document 1 may go, which leaves 2.
    s->DeleteIndexFromQuery("in", odd);
    EXPECT_EQ(2, Count(m_base, "*:*"));
    s->DeleteIndexFromPathIds({"2", "3"});
    EXPECT_EQ(0, Count(m_base, "*:*"));
    // Inside the quoted value only the quotes and the backslash get a backslash in front; the
    // colon, the blank and the star stay as they are.
    EXPECT_EQ(R"(in:"Odd \"Lib\": one\\ *")", IndexSearchService::FieldQuery("in", odd));
}

}  // namespace

// Index operations over many documents: a folder renamed (what lies below it, and
// nothing beside it; also one of a user-defined-feature library, through its rules), a library renamed (every document under the new name, the
// key attributes file with it), and whole libraries rebuilt through temporary roots
// of the navigator's tree, which is left as it was found.
#include "libraries/folder/ToolingUI_KRUNAVFolderRules.hxx"
#include "libraries/managed/ToolingUI_KRUNAVClassificationRootNode.hxx"
#include "libraries/managed/ToolingUI_KRUNAVClassificationRules.hxx"
#include "libraries/managed/ToolingUI_MemberViewFolderClassificationItem.hxx"
#include "memberview/ToolingUI_MemberViewApp.hxx"
#include "memberview/ToolingUI_MemberViewFolderItem.hxx"
#include "memberview/pal_kru.hxx"
#include "navigator/ToolingUI_KRUNAVNav.hxx"
#include "navigator/ToolingUI_KRUNAVNavRules.hxx"
#include "navigator/ToolingUI_KRUNAVNode.hxx"
#include "navigator/ToolingUI_KRUNAVRules.hxx"
#include "navigator/krunav_pulldown.hxx"
#include "navigator/krunav_startup.hxx"
#include "navigator/krunav_types.hxx"
#include "search/ToolingUI_IndexSearchService.hxx"

#include "fixture/Fixture_Rules.hxx"
#include "support/catalog.hxx"
#include "support/files.hxx"
#include "support/items.hxx"
#include "support/reset.hxx"
#include "support/search_server.hxx"

#include <kvhost/core/error.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/core/user.hxx>
#include <kvhost/model/assembly.hxx>
#include <kvhost/core/session.hxx>
#include <kvhost/model/assyoptions.hxx>
#include <kvhost/model/pdmstore.hxx>
#include <kvhost/reuse/rootentries.hxx>
#include <kvhost/reuse/tooling.hxx>
#include <kvhost/search/client.hxx>
#include <kvhost/search/criteria.hxx>
#include <kvhost/ui/listing.hxx>
#include <kvhost/ui/treelist.hxx>
#include <kvhost/ui/working.hxx>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <sstream>
#include <string>
#include <vector>

using ZEV::ToolingUI::IndexSearchQuery;
using ZEV::ToolingUI::IndexSearchService;
using ZEV::ToolingUI::MemberViewItem;
namespace fs = std::filesystem;

namespace {

// id -> (field -> value) of every document the index holds.
using Index = std::map<std::string, std::map<std::string, std::string>>;

// Reads the whole index through a query of its own, so the service's query is not disturbed. A
// document must have an "id", as the field is used without a check. When a field occurs more than
// once in a document, emplace keeps the first value.
Index Held() {
    IndexSearchQuery query;
    query.FetchEveryHit(ZEV::UString("*:*"));
    Index out;
    for (const auto& hit : query.GetItemList()) {
        auto& fields = out[hit.AskFieldByName(ZEV::UString("id"))->Text()];
        for (const auto& f : hit.GetFields()) fields.emplace(f.Name(), f.Text());
    }
    return out;
}

// The ids come in the byte order of the map's keys, so the expected lists in the tests must be
// written in that order: "/" sorts before ":", then "\", then "|". That is why "AB\q|Lib" stands
// before "AB|Lib".
std::vector<std::string> Ids(const Index& index) {
    std::vector<std::string> ids;
    for (const auto& [id, fields] : index) ids.push_back(id);
    return ids;
}

std::string Part() { return R"({"kvhostPart": 1, "units": "mm"})"; }

// Each test gets a search server, a scratch directory with the folder libraries Lib and Two, and
// an open navigator. Tests fill the index through Post or a rebuild, run one operation of the
// service, and compare what Held reads back. Snapshot is taken before and after a rebuild to show
// that nothing stays switched.
class IndexRebuildTest : public kvtest::SearchServerTest {
protected:
    void SetUp() override {
        ZEV::OM::RegisterSchemas();
        kvtest::SearchServerTest::SetUp();
        m_dir = kvtest::MakeScratchDir("index-rebuild");
        m_lib = m_dir / "lib";
        for (const char* part : {"A/pa.prt", "A/Deep/pd.prt", "B/pb.prt"}) kvtest::WriteFile(m_lib / part, Part());
        kvtest::WriteFile(m_dir / "two/t.prt", Part());
        ASSERT_TRUE(kvhost::rootentries::AddFolderLibrary("Lib", m_lib.string()));
        ASSERT_TRUE(kvhost::rootentries::AddFolderLibrary("Two", (m_dir / "two").string()));
        // A kind whose listing fails when a test asks it to.
        m_failing.name = "failing";
        m_failing.ruleType = KRUNAV_ROOT_NODE_2D_COMPONENT;
        m_failing.childEntities = [this](kvtest::TestRules*, ZEV::OM::Object*) -> std::vector<ZEV::OM::Object*> {
            // Read before the throw, so that a test can still see which assembly options were in
            // force when the listing failed.
            ASSY_ask_assy_options(&m_optionsInWalk);
            if (m_fail) throw std::runtime_error("the library cannot be listed");
            return {};
        };
        // Libraries and the extra kind are in place before KRUNAV_open, so the navigator opens
        // with them. A test that adds a library to the navigator later has to close and open it
        // again.
        kvtest::RegisterTestRulesKind(&m_failing, KRUNAV_CATEGORY_2D_COMPONENT);
        KRUNAV_register_navigator();
        ASSERT_NE(nullptr, KRUNAV_open());
        m_service = IndexSearchService::GetInstance();
        // With 2 the service sends updates; tests that set 0 expect it to send none.
        m_service->SetUpdateIndexOption(2);
        m_service->SetValueBeSearched(false);
    }
    void TearDown() override {
        // The navigator is closed while the host state and the library files it was opened on are
        // still there.
        KRUNAV_close();
        kvtest::ResetHostAndSystem();
        kvtest::RemoveScratchDir(m_dir);
    }
    // Each inner list is one document of field and value pairs, and all go to the server in one
    // add. The documents need not match files on disk, so a test can index paths that do not
    // exist. A failed assertion here ends only this helper, not the test that called it.
    void Post(std::initializer_list<std::initializer_list<std::pair<const char*, std::string>>> docs) {
        std::string xml = "<add>";
        for (const auto& d : docs) xml += kvtest::Doc(d);
        ASSERT_TRUE(kvtest::PostUpdate(m_base, xml + "</add>"));
    }
    // The member item of a folder renamed to name (below the library root item).
    MemberViewItem* Renamed(const std::string& name) {
        // Only member items are made; nothing on disk is renamed. The new name therefore reaches
        // the service through the item, and the old one through the path given to
        // RenameFolderName. The parent named "Lib" ties the folder to its library.
        MemberViewItem* root = kvtest::FolderItem(m_lib.c_str());
        root->SetDescriptiveName(ZEV::UString("Lib"));
        root->SetRuleType(KRUNAV_ROOT_NODE_FOLDER);
        MemberViewItem* item = kvtest::FolderItem((m_lib / name).c_str());
        item->SetDescriptiveName(ZEV::UString(name));
        item->SetRuleType(KRUNAV_ROOT_NODE_FOLDER);
        kvtest::AddChild(root, item);
        return item;
    }
    static TL_tree_list* Tree() { return KRUNAV__get_current_navigator()->AskTree(); }

    // Everything a rebuild switches for its walk, as it stands.
    struct Switches {
        ASSY_options_s assembly;
        int classification, filter, viewOption;
        bool browse;
        std::string tree;
        // Of the assembly options only the three load settings are compared. The tree is compared
        // as dumped text, so a temporary root left behind makes two snapshots differ.
        bool operator==(const Switches& o) const {
            return assembly.load_method == o.assembly.load_method &&
                   assembly.load_components == o.assembly.load_components &&
                   assembly.load_fully == o.assembly.load_fully && classification == o.classification &&
                   filter == o.filter && viewOption == o.viewOption && browse == o.browse && tree == o.tree;
        }
    };
    Switches Snapshot() {
        Switches s{};
        ASSY_ask_assy_options(&s.assembly);
        s.classification = KRUNAV_get_show_classification_status();
        s.filter = KRUNAV_get_show_fastener_assembly_filter_status();
        ZEV::ToolingUI::MemberViewApp* view = KRUNAV_get_member_view_app(nullptr);
        // Without a member view the option is recorded as -1.
        s.viewOption = view ? view->GetClassificationViewOption() : -1;
        s.browse = m_service->GetBrowseFromIndexSearchServer();
        s.tree = kvhost::treelist::Dump(Tree());
        return s;
    }
    // The tally runs on through the life of the service, so tests take its value before an
    // operation and compare the difference.
    int Documents() const { return m_service->GetUpdateTally().documents; }
    int Deletes() const { return m_service->GetUpdateTally().deletes; }

    fs::path m_dir, m_lib;
    IndexSearchService* m_service = nullptr;
    // The listing function kept in here captures the fixture, so it must not be called after the
    // fixture is gone.
    kvtest::TestRulesKind m_failing;
    bool m_fail = false;
    // Filled only when a walk reaches the failing kind; until then it holds no meaningful values.
    ASSY_options_s m_optionsInWalk;
};

// ---- folder rename ------------------------------------------------------------------------

TEST_F(IndexRebuildTest, AFolderRenameMovesTheFolderAndWhatLiesBelowItOnly) {
    // An id is the path in the library, "|" and the library name. The documents cover each
    // separator that may follow the folder name: "\", "/", ":" and "|". "AB" begins with the same
    // letter but has no separator after the A, and "A/p|Other" is in another library, so neither
    // may move.
    Post({{{"id", "A|Lib"}, {"in", "Lib"}, {"type", "Folder"}, {"level", "1"}, {"name", "A Lib"},
           {"descriptiveName", "A"}, {"descriptiveNameDisplay", "A"}},
          {{"id", "A\\x|Lib"}, {"path", "A"}, {"in", "Lib"}, {"type", "Part"}, {"level", "2"},
           {"name", "x Apple A Lib"}, {"descriptiveName", "x"}, {"descriptiveNameDisplay", "x"}},
          {{"id", "A/y|Lib"}, {"path", "A"}, {"in", "Lib"}, {"type", "Part"}, {"level", "2"}, {"name", "y A A Lib"},
           {"solrAttrInt_count", "4"}, {"attr", "count"}},
          {{"id", "A:z|Lib"}, {"in", "Lib"}, {"type", "Part"}, {"level", "2"}, {"name", "z A Lib"}},
          // A member of the product-data-management server keeps its own path.
          {{"id", "A|m1|Lib"}, {"path", "A"}, {"in", "Lib"}, {"type", "Part"}, {"level", "2"}, {"itemId", "X1"},
           {"name", "m A Lib"}},
          {{"id", "AB|Lib"}, {"in", "Lib"}, {"type", "Folder"}, {"level", "1"}, {"name", "AB Lib"}},
          {{"id", "AB\\q|Lib"}, {"path", "AB"}, {"in", "Lib"}, {"type", "Part"}, {"level", "2"}, {"name", "q AB Lib"}},
          {{"id", "A/p|Other"}, {"in", "Other"}, {"type", "Part"}, {"level", "2"}, {"name", "p A Other"}}});
    // The old name comes from the path and the new one from the item: A becomes C.
    m_service->RenameFolderName(ZEV::UString((m_lib / "A").string()), Renamed("C"));

    const Index held = Held();
    // Each moved id keeps the separator it was stored with, so "A\x|Lib" becomes "C\x|Lib" and not
    // "C/x|Lib".
    EXPECT_EQ((std::vector<std::string>{"A/p|Other", "AB\\q|Lib", "AB|Lib", "C/y|Lib", "C:z|Lib", "C\\x|Lib", "C|Lib",
                                        "C|m1|Lib"}),
              Ids(held));
    // The folder's own document takes the new names; those below keep theirs, and
    // only the first whole word of the old name changes in "name".
    EXPECT_EQ("C", held.at("C|Lib").at("descriptiveNameDisplay"));
    EXPECT_EQ("C Lib", held.at("C|Lib").at("name"));
    // Apple starts with the old name but is a longer word, so it is passed over and the A after it
    // is replaced.
    EXPECT_EQ("x Apple C Lib", held.at("C\\x|Lib").at("name"));
    EXPECT_EQ("x", held.at("C\\x|Lib").at("descriptiveName"));
    EXPECT_EQ("C", held.at("C\\x|Lib").at("path"));
    EXPECT_EQ("y C A Lib", held.at("C/y|Lib").at("name"));
    // A moved document is added anew under its new id, so fields that have nothing to do with the
    // name must be carried over or they would be lost.
    EXPECT_EQ("4", held.at("C/y|Lib").at("solrAttrInt_count"));
    EXPECT_EQ("q AB Lib", held.at("AB\\q|Lib").at("name"));
    EXPECT_EQ("C", held.at("C|m1|Lib").at("path"));
    EXPECT_EQ("X1", held.at("C|m1|Lib").at("itemId"));
}

TEST_F(IndexRebuildTest, AFolderRenameThatChangesNothingOrCannotReachTheServerSendsNothing) {
    Post({{{"id", "A|Lib"}, {"in", "Lib"}, {"type", "Folder"}, {"level", "1"}}});
    struct Case {
        const char* what;
        std::string oldPath;
        int option;
    };
    // The new name is A in each case. The first old path differs from it only in case, the second
    // would be a real rename but for the option, and the third is the library itself, which is not
    // a folder below the root.
    const Case cases[] = {
        {"the same path in other case", (m_lib / "a").string(), 2},
        {"updates off", (m_lib / "X").string(), 0},
        {"the library root itself", m_lib.string(), 2},
    };
    for (const Case& c : cases) {
        m_service->SetUpdateIndexOption(c.option);
        // Both counts matter: a needless rename could add the same document again and leave the
        // index looking unchanged.
        const int documents = Documents(), deletes = Deletes();
        m_service->RenameFolderName(ZEV::UString(c.oldPath), Renamed("A"));
        EXPECT_EQ(documents, Documents()) << c.what;
        EXPECT_EQ(deletes, Deletes()) << c.what;
    }
    m_service->SetUpdateIndexOption(2);
    EXPECT_EQ((std::vector<std::string>{"A|Lib"}), Ids(Held()));
}

TEST_F(IndexRebuildTest, AFolderRenameKeepsTheOldDocumentsUnlessTheServerTookTheNewOnes) {
    Post({{{"id", "A|Lib"}, {"in", "Lib"}, {"type", "Folder"}, {"level", "1"}},
          {{"id", "A/pa.prt|Lib"}, {"path", "A"}, {"in", "Lib"}, {"type", "Part"}, {"level", "2"}},
          // A stored path that would lead out of the library is not followed, with
          // either separator.
          {{"id", "A/../../x.prt|Lib"}, {"path", "A"}, {"in", "Lib"}, {"type", "Part"}, {"level", "2"}},
          {{"id", "A\\..\\..\\y.prt|Lib"}, {"path", "A"}, {"in", "Lib"}, {"type", "Part"}, {"level", "2"}}});
    // Only the next add is refused, so the same rename can be repeated below and then succeeds.
    kvhost::search::RefuseNextUpdate("add");
    m_service->RenameFolderName(ZEV::UString((m_lib / "A").string()), Renamed("C"));
    // Had the old documents been deleted although the add was refused, the folder would be gone
    // from the index under both names.
    EXPECT_EQ((std::vector<std::string>{"A/../../x.prt|Lib", "A/pa.prt|Lib", "A\\..\\..\\y.prt|Lib", "A|Lib"}),
              Ids(Held()));
    EXPECT_NE(std::string::npos, kvhost::log::TakeNewLines().find("the old ones are kept"));

    m_service->RenameFolderName(ZEV::UString((m_lib / "A").string()), Renamed("C"));
    // In "A/../../x.prt" the first ".." cancels A and the second climbs out of the library. Such a
    // document keeps its old id, while the folder and pa.prt move in the same call.
    EXPECT_EQ((std::vector<std::string>{"A/../../x.prt|Lib", "A\\..\\..\\y.prt|Lib", "C/pa.prt|Lib", "C|Lib"}),
              Ids(Held()));
    EXPECT_NE(std::string::npos, kvhost::log::TakeNewLines().find("names a path outside its library"));
}

TEST_F(IndexRebuildTest, AFolderOfAUdfLibraryRenamedThroughItsRulesMovesItsDocuments) {
    // Set before the navigator is opened again, so that the library of user-defined features has a
    // root row to be found below.
    kvhost::settings::SetDefaultLogical("KRU_DISPLAY_UDF_LIB", true);
    const fs::path shop = m_dir / "shop";
    kvtest::WriteFile(shop / "Holes/hole.prt", Part());
    ASSERT_TRUE(kvhost::rootentries::AddFolderLibrary("Shop", shop.string(), "", KRUNAV_CATEGORY_UDF));
    // SetUp opened the navigator before "Shop" was added, so it is opened anew. The service also
    // dates from before, which is why its names and paths are read again.
    KRUNAV_close();
    ASSERT_NE(nullptr, KRUNAV_open());
    m_service->ReadNamePathFromEntrySet();
    Post({{{"id", "Holes|Shop"}, {"in", "Shop"}, {"type", "Folder"}, {"level", "1"}, {"name", "Holes Shop"},
           {"descriptiveName", "Holes"}, {"descriptiveNameDisplay", "Holes"}},
          {{"id", "Holes/hole.prt|Shop"}, {"path", "Holes"}, {"in", "Shop"}, {"type", "UDF"}, {"level", "2"},
           {"name", "hole Holes Shop"}}});

    TL_tree_list* tree = Tree();
    // Looks at one level only: the root rows when parent is null, otherwise the children of
    // parent. It compares the text of the first column and gives the null item when no row has the
    // label.
    const auto find = [&](const std::string& label, TL_item_s* parent) {
        for (TL_item_s* i = parent ? TL_ask_first_child(tree, parent, true) : TL_ask_first_root_item(tree); i;
             i = TL_ask_next_sibling(tree, i))
            if (TL_ask_cell_text(tree, TL_cell_t{i, 0}) == label) return i;
        return TL_null_item;
    };
    TL_item_s* root = find("UDF Library", TL_null_item);
    ASSERT_NE(TL_null_item, root);
    // Each level is expanded before the next is looked up, as find sees only rows that are already
    // in the tree.
    kvhost::treelist::UserExpand(tree, root, TL_expand);
    TL_item_s* library = find("Shop", root);
    ASSERT_NE(TL_null_item, library);
    kvhost::treelist::UserExpand(tree, library, TL_expand);
    TL_item_s* row = find("Holes", library);
    ASSERT_NE(TL_null_item, row);
    auto* holes = static_cast<ZEV::ToolingUI::KRUNAVNode*>(TL_ask_node_of_item(tree, row));
    // The item is given the new name first; the rename operation then carries it to the directory
    // on disk and to the index.
    static_cast<MemberViewItem*>(holes->AskObject())->SetDescriptiveName(ZEV::UString("Bores"));
    ZEV::ToolingUI::KRUNAVRules* rules =
        KRUNAV__get_current_navigator()->AskRules()->AskRulesByType(KRUNAV_ROOT_NODE_UDF);
    ASSERT_NE(nullptr, rules);
    EXPECT_TRUE(rules->OnNodeOperation(KRUNAV__get_current_navigator(), holes, ZEV::ToolingUI::KRUNAV_FOLDER_RENAME_OPERATION,
                                       nullptr, nullptr));
    EXPECT_TRUE(fs::is_directory(shop / "Bores"));
    const Index held = Held();
    // Both the folder and the part below it have moved, and no document is left under Holes.
    EXPECT_EQ((std::vector<std::string>{"Bores/hole.prt|Shop", "Bores|Shop"}), Ids(held));
    EXPECT_EQ("Bores", held.at("Bores/hole.prt|Shop").at("path"));
    EXPECT_EQ("hole Bores Shop", held.at("Bores/hole.prt|Shop").at("name"));
}

// ---- library rename -----------------------------------------------------------------------

TEST_F(IndexRebuildTest, ALibraryRenameReAddsEveryDocumentUnderTheNewNameAndThenDeletesTheOld) {
    struct Case {
        std::string from, to;
        int deletes;   // elements of the delete sent: one query, or one id per document
    };
    // The quote marks in the second name would end a quoted search term early if they were passed
    // on as they are. In the third the names differ only in case, so a delete by library name that
    // ignored case would take the new documents along; there the three old ids are deleted one by
    // one.
    const Case cases[] = {{"L", "M", 1}, {"Lib \"A\"", "Plain", 1}, {"Case", "CASE", 3}};
    for (const Case& c : cases) {
        // Each case starts from an empty index, or the documents of the case before would show up
        // among its ids.
        ASSERT_TRUE(kvtest::EmptyIndex(m_base));
        const std::string f = c.from;
        Post({{{"id", "|" + f}, {"in", f}, {"type", "Folder"}, {"level", "0"}, {"name", f},
               {"descriptiveName", f}, {"descriptiveNameDisplay", f}},
              {{"id", "A|" + f}, {"in", f}, {"type", "Folder"}, {"level", "1"}, {"name", "A " + f}},
              {{"id", "A/p.prt|" + f}, {"path", "A"}, {"in", f}, {"type", "Part"}, {"level", "2"},
               {"name", "p A " + f}, {"descriptiveName", "p"}, {"descriptiveNameDisplay", "p"}},
              {{"id", "A|Other"}, {"in", "Other"}, {"type", "Folder"}, {"level", "1"}, {"name", "A Other"}}});
        m_service->AddRelativeNamePath(ZEV::UString(c.to), ZEV::UString((m_dir / "renamed").string()));
        // Counted after the index was emptied and filled, so the difference holds only the deletes
        // of the rename.
        const int deletes = Deletes();
        m_service->RenameLibraryName(ZEV::UString(c.from), ZEV::UString(c.to));
        const Index held = Held();
        const std::string t = c.to;
        std::vector<std::string> expected{"A/p.prt|" + t, "A|Other", "A|" + t, "|" + t};
        // Where "A|Other" falls depends on the new name: it comes after "A|M" but before
        // "A|Plain". Held gives sorted ids, so the expected ones are sorted too.
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(expected, Ids(held)) << c.from;
        // The comparison above does not stop the test, and at() throws on a missing id. The check
        // lets the other cases run after one has failed.
        if (held.count("|" + t)) {
            EXPECT_EQ(t, held.at("|" + t).at("descriptiveNameDisplay"));
            EXPECT_EQ(t, held.at("|" + t).at("in"));
        }
        if (held.count("A/p.prt|" + t)) {
            // The library name is replaced in "name" for every document of the library, but the
            // descriptive name changes only on the root document; the part remains "p".
            EXPECT_EQ("p A " + t, held.at("A/p.prt|" + t).at("name"));
            EXPECT_EQ("A", held.at("A/p.prt|" + t).at("path"));
            EXPECT_EQ("p", held.at("A/p.prt|" + t).at("descriptiveNameDisplay"));
        }
        EXPECT_EQ(c.deletes, Deletes() - deletes) << c.from;
    }
}

TEST_F(IndexRebuildTest, RenamingALibraryToItsOwnNameKeepsItsDocuments) {
    Post({{{"id", "|L"}, {"in", "L"}, {"type", "Folder"}, {"level", "0"}},
          {{"id", "A|L"}, {"in", "L"}, {"type", "Folder"}, {"level", "1"}}});
    // A rename adds the new documents and then deletes the old ones. With equal names both have
    // the same ids, so the delete would remove what was just added; the unchanged count shows that
    // nothing is added at all.
    const int documents = Documents();
    m_service->RenameLibraryName(ZEV::UString("L"), ZEV::UString("L"));
    EXPECT_EQ((std::vector<std::string>{"A|L", "|L"}), Ids(Held()));
    EXPECT_EQ(documents, Documents());
}

TEST_F(IndexRebuildTest, TheKeyAttributesFileFollowsALibraryRenameAlsoWithTheServerDown) {
    const fs::path file = Tooling_Search_ask_key_attributes_expressions_file().str();
    // The second library is there to show that entries of other libraries stay as they are.
    kvtest::WriteFile(file, R"({"L": {"attributes": ["Material"], "expressions": ["d"]}, "Other": {"attributes": []}})");
    // The file is local, so its entry must move to the new name even when no document can be
    // changed.
    kvhost::search::SetServerAddress("off");
    m_service->RenameLibraryName(ZEV::UString("L"), ZEV::UString("M"));
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    // Parsing and dumping takes out differences in white space and key order, so only the content
    // is compared.
    EXPECT_EQ(R"({"M":{"attributes":["Material"],"expressions":["d"]},"Other":{"attributes":[]}})",
              nlohmann::json::parse(text.str()).dump());

    // A file that is no JSON object is left byte for byte.
    kvtest::WriteFile(file, "[1, 2");
    // Called directly with the file's path, so that the result can be checked: false means that
    // nothing was renamed.
    EXPECT_FALSE(ZEV::Tooling::IndexSearchCriteria::RenameLibraryName(ZEV::UString(file.string()),
                                                                       ZEV::UString("M"), ZEV::UString("N")));
    std::ifstream again(file);
    std::stringstream kept;
    kept << again.rdbuf();
    EXPECT_EQ("[1, 2", kept.str());
}

// ---- rebuild ------------------------------------------------------------------------------

TEST_F(IndexRebuildTest, ARebuildIndexesWholeLibrariesAndLeavesTheTreeAndEverySwitchAsItFoundThem) {
    // A link inside the library to a folder it holds: that folder is walked once.
    fs::create_directory_symlink(m_lib / "B", m_lib / "C");
    // One library stands expanded before the snapshot, so a rebuild that collapsed the user's rows
    // would be noticed.
    ASSERT_TRUE(kvhost::treelist::UserExpand(Tree(), TL_ask_first_root_item(Tree()), TL_expand));
    kvhost::settings::SetDebugFlag("KRU_debug", 1);
    const Switches before = Snapshot();
    // The lists run side by side: entry i of each one describes library i, so they must have the
    // same length.
    m_service->CreateIndexForLibrary({ZEV::UString("Lib"), ZEV::UString("Two")},
                                     {ZEV::UString(m_lib.string()), ZEV::UString((m_dir / "two").string())}, {2, 2},
                                     {0, 0});
    // "|Lib" and "|Two" are the libraries' own documents, with an empty path. The link has a
    // document, "C|Lib", but there is no "C/pb.prt|Lib": its content is indexed under B only.
    EXPECT_EQ((std::vector<std::string>{"A/Deep/pd.prt|Lib", "A/Deep|Lib", "A/pa.prt|Lib", "A|Lib", "B/pb.prt|Lib",
                                        "B|Lib", "C|Lib", "t.prt|Two", "|Lib", "|Two"}),
              Ids(Held()));
    EXPECT_TRUE(before == Snapshot()) << before.tree << "\n--\n" << Snapshot().tree;
    // Under the debug flag the time of the rebuild goes to the listing window.
    const std::string listing = kvhost::listing::Text();
    EXPECT_NE(std::string::npos, listing.find("Create index with: " + m_base)) << listing;
    EXPECT_NE(std::string::npos, listing.find("  Total Time       :-  cpu ")) << listing;
}

TEST_F(IndexRebuildTest, ARebuildOfAShownClassificationLibraryKeepsItsRootAndRemovesTheOneItMade) {
    auto* navigator = KRUNAV__get_current_navigator();
    auto* rules = navigator->AskRules()->AskRulesByType(KRUNAV_ROOT_NODE_CLASSIFICATION);
    // Makes sure of the type before the static_cast below relies on it.
    ASSERT_TRUE(ZEV::OM::IsSubClass<ZEV::ToolingUI::KRUNAVClassificationRules>(rules));
    // A classification library shown in the tree, its classes on the server: a top
    // class with a storage class below it.
    kvhost::session::SetClassificationServicePresent(true);
    kvtest::WriteFile(m_dir / "classes.json",
                      R"({"classes": [{"id": "TOP", "name": "Top", "type": 0, "parent": ""},
                                      {"id": "S", "name": "Sub", "type": 2, "parent": "TOP"}]})");
    std::string error;
    ASSERT_TRUE(kvhost::pdmstore::LoadFixture((m_dir / "classes.json").string(), &error)) << error;
    // The kind is switched on before the snapshot, so this setting must survive the rebuild as
    // well.
    static_cast<ZEV::ToolingUI::KRUNAVClassificationRules*>(rules)->SetShowClassification(true);
    MemberViewItem* classes = ZEV::ToolingUI::MemberViewFolderClassificationItemFactory::Create(NULL_TAG);
    classes->SetDescriptiveName(ZEV::UString("Classes"));
    classes->SetPathId(ZEV::UString("TOP"));
    classes->SetRuleType(KRUNAV_ROOT_NODE_CLASSIFICATION);
    classes->SetIsRootItem(true);
    auto* shown = ZEV::ToolingUI::KRUNAVClassificationRootNodeFactory::Object(NULL_TAG);
    shown->SetObject(classes);
    shown->SetNavRules(navigator->AskRules());
    ASSERT_TRUE(navigator->InsertNode(nullptr, ZEV::ToolingUI::KRUNAVInsertPosition::MakeFirst(), shown));
    // The user has looked into it: its classes are made (the walk makes them too).
    TL_expand_item(Tree(), shown->GetItem(), TL_expand);
    // Collapsed again, so that the snapshot also shows whether the walk leaves the row as the user
    // left it.
    TL_expand_item(Tree(), shown->GetItem(), TL_collapse);
    const Switches before = Snapshot();
    // The name is given in small letters while the shown root is called "Classes". It is matched
    // without regard to case, and the ids below carry the name as shown.
    m_service->CreateIndexForLibrary({ZEV::UString("classes"), ZEV::UString("Two")},
                                     {ZEV::UString(""), ZEV::UString((m_dir / "two").string())}, {1, 2}, {0, 0});
    // The root's item has the path id TOP, so its document is "TOP|Classes" and not "|Classes",
    // and the class below it is "TOP/S|Classes".
    EXPECT_EQ((std::vector<std::string>{"TOP/S|Classes", "TOP|Classes", "t.prt|Two", "|Two"}), Ids(Held()));
    EXPECT_TRUE(before == Snapshot()) << before.tree << "\n--\n" << Snapshot().tree;
    // The user's root still holds the very item it was given, so the rebuild walked it without
    // replacing it.
    EXPECT_EQ(classes, shown->AskObject());
}

TEST_F(IndexRebuildTest, AClassificationLibraryNotShownIsIndexedThroughARootOfItsOwnAndTheDisplayComesBack) {
    auto* rules = static_cast<ZEV::ToolingUI::KRUNAVClassificationRules*>(
        KRUNAV__get_current_navigator()->AskRules()->AskRulesByType(KRUNAV_ROOT_NODE_CLASSIFICATION));
    ASSERT_TRUE(rules);
    // The case depends on this: with the library shown, the rebuild could use the root in the
    // tree.
    ASSERT_FALSE(rules->IsShowClassification());
    const Switches before = Snapshot();
    m_service->CreateIndexForLibrary({ZEV::UString("Classes")}, {ZEV::UString("")}, {1}, {0});
    // This test loads no classes, so there is just the document of the root, with an empty path.
    EXPECT_EQ((std::vector<std::string>{"|Classes"}), Ids(Held()));
    // The user's display setting as it was (never stored: shown), not switched off.
    EXPECT_EQ(1, before.classification);
    EXPECT_TRUE(before == Snapshot()) << before.tree << "\n--\n" << Snapshot().tree;
    EXPECT_FALSE(rules->IsShowClassification());
}

TEST_F(IndexRebuildTest, StopEndsTheWalkAndWhatWasWrittenIsSent) {
    // Answers are used in the order queued: the walk is let on twice and stopped the third time it
    // asks.
    for (const char* answer : {"continue", "continue", "stop"}) kvhost::user::QueueAnswer(MT_WORKING_DIALOG_KEY, answer);
    const Switches before = Snapshot();
    m_service->CreateIndexForLibrary({ZEV::UString("Lib"), ZEV::UString("Two")},
                                     {ZEV::UString(m_lib.string()), ZEV::UString((m_dir / "two").string())}, {2, 2},
                                     {0, 0});
    // The root's members and A's were written before Stop (asked at A's first child);
    // the second library writes its own document and its walk ends at once.
    EXPECT_EQ((std::vector<std::string>{"A/Deep|Lib", "A/pa.prt|Lib", "A|Lib", "B|Lib", "|Lib", "|Two"}), Ids(Held()));
    // A stopped walk has to clean up like a finished one: temporary roots gone and switches set
    // back.
    EXPECT_TRUE(before == Snapshot());
    EXPECT_FALSE(kvhost::working::Dialog().open);
}

TEST_F(IndexRebuildTest, ARebuildThatCannotBeMadeSendsNothing) {
    struct Case {
        const char* what;
        std::vector<ZEV::UString> names;
        int option;
        const char* logged;
    };
    // The first case gives two names but only one path, kind and last entry. The second has lists
    // that match, so only the option keeps it from building.
    const Case cases[] = {
        {"lists of different lengths", {ZEV::UString("Lib"), ZEV::UString("Two")}, 2, "do not match; nothing is built"},
        {"updates off", {ZEV::UString("Lib")}, 0, ""},
    };
    for (const Case& c : cases) {
        m_service->SetUpdateIndexOption(c.option);
        // Takes away the lines logged so far, so that the check below sees only those of this
        // case.
        kvhost::log::TakeNewLines();
        const Switches before = Snapshot();
        const IndexSearchService::UpdateTally sent = m_service->GetUpdateTally();
        m_service->CreateIndexForLibrary(c.names, {ZEV::UString(m_lib.string())}, {2}, {0});
        // No update was even tried (a stream request the server refuses counts too).
        EXPECT_EQ(sent.documents, m_service->GetUpdateTally().documents) << c.what;
        EXPECT_EQ(sent.refused, m_service->GetUpdateTally().refused) << c.what;
        EXPECT_TRUE(Ids(Held()).empty()) << c.what;
        EXPECT_NE(std::string::npos, kvhost::log::TakeNewLines().find(c.logged)) << c.what;
        EXPECT_TRUE(before == Snapshot()) << c.what;
    }
}

TEST_F(IndexRebuildTest, AToolingLibraryIsWalkedInBothUnitSystemsAndSwitchedBack) {
    // As far as the tooling kind exists here: its root is written, the library is
    // switched to its other unit system for the second walk and back afterwards.
    const fs::path mold = m_dir / "mold";
    fs::create_directories(mold);
    m_service->AddRelativeNamePath(ZEV::UString("Mold"), ZEV::UString(mold.string()));
    // The reference is to the library the host itself holds, so its unit can be read again after
    // the rebuild.
    ZEV::Tooling::StandardPartClientData& library = kvhost::tooling::AddLibrary(1, 3, "Mold", mold.string());
    const Switches before = Snapshot();
    m_service->CreateIndexForLibrary({ZEV::UString("Mold")}, {ZEV::UString(mold.string())}, {8}, {3});
    // A standard-part item's id carries its name and the unit of its library: one
    // document per unit system walked.
    EXPECT_EQ((std::vector<std::string>{"|Mold|inch|Mold", "|Mold|metric|Mold"}), Ids(Held()));
    // One switch goes to the other unit system for the second walk and one goes back, which leaves
    // the unit at 0.
    EXPECT_EQ(2, kvhost::tooling::UnitSwitches());
    EXPECT_EQ(0, library.unit);
    EXPECT_TRUE(before == Snapshot());
}

TEST_F(IndexRebuildTest, ARebuildThatFailsOnTheWayRestoresEverythingItSwitched) {
    // Lib comes first and can be walked, so the failure strikes when the rebuild is under way and
    // its switches are already set.
    m_fail = true;
    const Switches before = Snapshot();
    // The exception must reach the caller; the clean-up may not swallow it.
    EXPECT_THROW(m_service->CreateIndexForLibrary({ZEV::UString("Lib"), ZEV::UString("Failing")},
                                                  {ZEV::UString(m_lib.string()), ZEV::UString("failing")}, {2, 16},
                                                  {0, 0}),
                 std::runtime_error);
    // The walk read the library with components left unloaded.
    EXPECT_EQ(0, m_optionsInWalk.load_components);
    EXPECT_EQ(2, m_optionsInWalk.load_method);
    // The setting was 1 beforehand and 0 during the walk, so the equal snapshots below prove that
    // it was set back and not merely left alone.
    EXPECT_EQ(1, before.assembly.load_components);
    EXPECT_TRUE(before == Snapshot()) << before.tree << "\n--\n" << Snapshot().tree;
    // The dialog has to close on the way out of the exception too, or it would stay open with
    // nothing running behind it.
    EXPECT_FALSE(kvhost::working::Dialog().open);
}

TEST_F(IndexRebuildTest, ARebuildOfTheCatalogIndexesItsShownVendorsFoldersAndParts) {
    kvtest::UseCatalog(m_dir / "catalog");
    const std::string lib = (m_dir / "catalog/lib").string();
    // The service is told where the catalog library lies under the name used in the rebuild.
    m_service->AddRelativeNamePath(ZEV::UString("CADENAS Library"), ZEV::UString(lib));
    const Switches before = Snapshot();
    m_service->CreateIndexForLibrary({ZEV::UString("CADENAS Library")}, {ZEV::UString(lib)}, {19}, {0});
    const Index held = Held();
    // The hidden vendor has nothing indexed; the folder whose listing fails only itself.
    std::vector<std::string> ids = Ids(held);
    // Every level has a document of its own: "ACME", "ACME/screws", "ACME/screws/metric" and the
    // part "m8" below it. "ACME/broken" is there without anything below, and the walk goes on to
    // the other folders and to BOLTS after its failure.
    EXPECT_EQ((std::vector<std::string>{"ACME/broken|CADENAS Library", "ACME/screws/hex|CADENAS Library",
                                        "ACME/screws/metric/m8|CADENAS Library", "ACME/screws/metric|CADENAS Library",
                                        "ACME/screws/script|CADENAS Library", "ACME/screws/sheet|CADENAS Library",
                                        "ACME/screws/socket|CADENAS Library", "ACME/screws|CADENAS Library",
                                        "ACME|CADENAS Library", "BOLTS/carriage|CADENAS Library",
                                        "BOLTS|CADENAS Library", "|CADENAS Library"}),
              ids);
    const auto& hex = held.at("ACME/screws/hex|CADENAS Library");
    EXPECT_EQ("CADENAS Part", hex.at("type"));
    EXPECT_EQ("u/hex", hex.at("itemName"));
    EXPECT_TRUE(before == Snapshot()) << before.tree << "\n--\n" << Snapshot().tree;
}

}  // namespace

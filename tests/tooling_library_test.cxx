// Tooling standard-part libraries: the library file the tooling database reads,
// the six rules classes in the shown navigator, the member items, the root node's
// commands, the drop that hands a part to its tooling command, and opening a
// library at a standard part. Every test writes its own small library file.
#include "support/reset.hxx"
#include "libraries/tooling/ToolingUI_ElectrodeStandardRules.hxx"
#include "libraries/tooling/ToolingUI_FormavexStandardMemberViewItem.hxx"
#include "libraries/tooling/ToolingUI_FormavexStandardNode.hxx"
#include "libraries/tooling/ToolingUI_FormavexStandardRootNode.hxx"
#include "libraries/tooling/ToolingUI_FormavexStandardRules.hxx"
#include "libraries/tooling/ToolingUI_KRUNAVStandardPartUtils.hxx"
#include "libraries/tooling/ToolingUI_StampDieStandardRules.hxx"
#include "libraries/tooling/ToolingUI_StandardRulesCommon.hxx"
#include "libraries/tooling/krunav_tooling_services.hxx"
#include <kvhost/model/partfile.hxx>
#include "memberview/krunav_dragdrop.hxx"
#include "navigator/ToolingUI_KRUNAVNav.hxx"
#include "navigator/ToolingUI_KRUNAVNavRules.hxx"
#include "navigator/krunav_rules.hxx"
#include "navigator/krunav_pulldown.hxx"
#include "navigator/krunav_startup.hxx"
#include <kvhost/core/error.hxx>
#include <kvhost/core/om.hxx>
#include <kvhost/core/session.hxx>
#include <kvhost/model/assembly.hxx>
#include <kvhost/model/modeling.hxx>
#include <kvhost/ui/working.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/reuse/rootentries.hxx>
#include <kvhost/reuse/tooling.hxx>
#include <kvhost/reuse/toolingparts.hxx>
#include <kvhost/search/result.hxx>
#include <kvhost/reuse/krucore.hxx>
#include <kvhost/core/user.hxx>
#include <kvhost/model/partops.hxx>
#include <kvhost/model/scene.hxx>
#include <kvhost/model/sketch.hxx>
#include <kvhost/ui/memberview.hxx>
#include <kvhost/ui/infodialog.hxx>
#include "memberview/ToolingUI_InformationDialog.hxx"
#include "memberview/ToolingUI_MemberViewApp.hxx"
#include "memberview/pal_kru.hxx"
#include "search/ToolingUI_ReuseSearchService.hxx"
#include "search/ToolingUI_IndexSearchService.hxx"
#include "search/ToolingUI_IndexValues.hxx"
#include <kvhost/ui/launch.hxx>
#include <kvhost/ui/menu.hxx>
#include <kvhost/ui/treelist.hxx>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {
namespace fs = std::filesystem;
using namespace ZEV::ToolingUI;
using ZEV::OM::Object;
using ZEV::Tooling::SingleStandardPartInformation;
using ZEV::Tooling::StandardPartClientData;

// Two catalogs with classifications, an invisible one and one without, metric; one
// inch catalog. The title "PIN" is in two classifications of ELECTRODES.
const char* kLibrary = R"({"kvhostTooling": 1, "unit": "metric", "colonIds": false,
 "metric": {"catalogs": [
   {"name": "SLIDE", "visibility": 1, "registerFile": "slide/reg.xls::S1",
    "classifications": [{"name": "ANGLE", "parts": [
        {"title": "AL-20", "path": "slide/al20.prt", "partFile": "slide/al20.prt", "storage": 1},
        {"title": "AL-30", "path": "slide/al30.prt", "partFile": "slide/AL30.PRT"}]}]},
   {"name": "HIDDEN", "visibility": 0, "parts": [{"title": "H", "path": "h.prt"}]},
   {"name": "ELECTRODES", "visibility": 1, "classifications": [
       {"name": "ROUND", "parts": [{"title": "PIN", "path": "el/round_pin.prt"}]},
       {"name": "SQUARE", "parts": [{"title": "PIN", "path": "el/square_pin.prt"}]}]},
   {"name": "SCREWS", "visibility": 2, "parts": [{"title": "M6", "path": "screws/m6.prt"},
                                                 {"title": "M8", "path": ""}]}]},
 "inch": {"catalogs": [{"name": "SLIDE_IN", "visibility": 1, "parts": [{"title": "AL-1", "path": "in/al1.prt"}]}]}})";

// A directory that lives as long as the object. The fixture holds one as a member, and since
// GoogleTest builds a new fixture object for each test, libraries written by one test are not seen
// by another.
class Folder {
public:
    // The name joins the process id and a counter that is static to this constructor, so the
    // second Folder of process 4000 is "tooling-4000-2". Parallel test processes therefore do not
    // meet in one directory.
    Folder() {
        static int serial = 0;
        m_root = fs::path(::testing::TempDir()) / ("tooling-" + std::to_string(getpid()) + "-" + std::to_string(++serial));
        // Process ids are reused, so a run that was killed may have left a directory of this very
        // name with old library files in it.
        fs::remove_all(m_root);
        fs::create_directories(m_root);
    }
    ~Folder() {
        // The overload with an error code does not throw; an exception leaving a destructor would
        // end the whole test program.
        std::error_code ec;
        fs::remove_all(m_root, ec);
    }
    // An empty rel is handled apart because joining an empty path would add a trailing separator.
    // Tests compare these strings exactly, for example dir + "/SLIDE" against a path id, so the
    // root must come back without one.
    std::string Path(const std::string& rel = "") const { return rel.empty() ? m_root.string() : (m_root / rel).string(); }
    // Creates the missing folders above the file, replaces an existing file, and returns the full
    // path so that a test can compare it with what the code under test reports.
    std::string Write(const std::string& rel, const std::string& text) const {
        fs::create_directories((m_root / rel).parent_path());
        std::ofstream(m_root / rel) << text;
        return Path(rel);
    }
    // A library folder holding the library file.
    std::string Library(const std::string& name, const std::string& text = kLibrary) const {
        // The return value is the folder and not the JSON file, because both GetLibrary and the
        // root entries are given the folder. Calling it twice with one name overwrites the first
        // library file.
        Write(name + "/tooling_library.json", text);
        return Path(name);
    }

private:
    // Fixed in the constructor; the destructor removes the whole tree below it, including files
    // that the code under test wrote there.
    fs::path m_root;
};

// Turns the host's strings into std::string so that a whole list can be compared in one EXPECT_EQ
// and is printed readably when it differs.
std::vector<std::string> Names(const std::vector<ZEV::UString>& list) {
    std::vector<std::string> out;
    for (const ZEV::UString& u : list) out.push_back(u.str());
    return out;
}

// Each test runs on a reset host with a registered but unopened navigator. Tests that need the
// tree first write library files and call Add for the entries, and then call KRUNAV_open; the
// helpers that look at rows work from that point on.
class ToolingTest : public ::testing::Test {
protected:
    void SetUp() override {
        ZEV::OM::RegisterSchemas();
        // Has to precede the registration in the next line, since the reset also clears the
        // navigator's registries.
        Clean();
        KRUNAV_register_navigator();
    }
    void TearDown() override {
        // The navigator is closed while the host modules it uses are still populated; the reset
        // follows. This also runs for tests that never opened it.
        KRUNAV_close();
        Clean();
    }
    static void Clean() {
        kvtest::ResetHostAndSystem();
        std::error_code ec;
        // A file that is already gone leaves this without effect, and the error code keeps other
        // failures from throwing.
        fs::remove(kvhost::rootentries::SettingsFile(), ec);
    }
    // Appends one library entry to the settings file. The category selects the application, so 7
    // gives a mold library with wizard type 1 and 20 a die-casting one with wizard type 6. An
    // ASSERT that fails in here ends this helper and marks the test as failed, but the calling
    // test goes on.
    static void Add(const std::string& name, const std::string& path, int category, int dataType = 3,
                    bool hidden = false) {
        kvhost::rootentries::LibrarySettings s;
        s.category = category;
        s.dataType = dataType;
        s.applications.push_back("");
        ASSERT_TRUE(kvhost::rootentries::AddLibrary(name, path, s));
        if (!hidden) return;
        // Hiding needs a second pass over the file: the entry has been saved by AddLibrary, so the
        // collection is read back, changed and exported to the same path.
        ZEV::Tooling::ReuseLibraryRootNodeEntryCollection c;
        c.SetXmlFileName(ZEV::UString(kvhost::rootentries::SettingsFile()));
        ASSERT_TRUE(c.ReadLibraryData(true));
        // The entry just added is the last one, which holds because AddLibrary appends.
        c.GetRootNodeEntry(c.GetRootNodeEntryCount() - 1)->SetHide(true);
        ASSERT_TRUE(c.ExportXmlFile(c.GetXmlFileName()));
    }
    // Asked anew at each use and not stored, since the navigator exists only after KRUNAV_open.
    static TL_tree_list* Tree() { return KRUNAV__get_current_navigator()->AskTree(); }
    // Searches one level: the root items when parent is null, otherwise the direct children of
    // parent, which are loaded by asking for them. The first row whose column 0 equals the label
    // wins. The null item is both the answer for "not found" and the request for root items, so
    // check a result before passing it on as a parent.
    static TL_item_s* Find(const std::string& label, TL_item_s* parent = TL_null_item) {
        TL_tree_list* tree = Tree();
        for (TL_item_s* i = parent ? TL_ask_first_child(tree, parent, true) : TL_ask_first_root_item(tree); i;
             i = TL_ask_next_sibling(tree, i))
            if (TL_ask_cell_text(tree, TL_cell_t{i, 0}) == label) return i;
        return TL_null_item;
    }
    // The tree hands out a general node pointer and the cast is unchecked, so the row must come
    // from the navigator and must not be null.
    static KRUNAVNode* NodeAt(TL_item_s* item) { return static_cast<KRUNAVNode*>(TL_ask_node_of_item(Tree(), item)); }
    // Valid for rows of tooling libraries, whose nodes carry this item class; the cast itself
    // would not notice another kind of row.
    static FormavexStandardMemberViewItem* ItemAt(TL_item_s* item) {
        return static_cast<FormavexStandardMemberViewItem*>(NodeAt(item)->AskObject());
    }
    // Asks the rules that belong to the item's own rule type for its children. The call has an
    // effect beyond its result: the children are built if they were not yet, which changes what
    // KRUNAV_has_children_for_tooling answers afterwards.
    static std::vector<FormavexStandardMemberViewItem*> Children(FormavexStandardMemberViewItem* item) {
        // Builds them through the navigator's rules, as the tree does.
        KRUNAVRules* rules = KRUNAV__get_current_navigator()->AskRules()->AskRulesByType(item->GetRuleType());
        int n = 0;
        Object** list = nullptr;
        rules->AskChildEntities(item, nullptr, 0, &n, &list);
        std::vector<FormavexStandardMemberViewItem*> out;
        for (int i = 0; i < n; ++i) out.push_back(static_cast<FormavexStandardMemberViewItem*>(list[i]));
        // The caller owns the array but not the items in it, so the pointers copied into out
        // remain usable.
        SM_free(list);
        return out;
    }
    // Keeps the order of the items, which lets a test check the order of the children along with
    // their names.
    static std::vector<std::string> NamesOf(const std::vector<FormavexStandardMemberViewItem*>& items) {
        std::vector<std::string> out;
        for (auto* i : items) out.push_back(i->GetDescriptiveName().str());
        return out;
    }

    // As a member of the fixture it is destroyed after TearDown, so the navigator is closed and
    // the host reset before the library files disappear.
    Folder m_folder;
};

// ---- the library file ----------------------------------------------------------------------

TEST_F(ToolingTest, TheLibraryFileGivesCatalogsTitlesAndRecordsInBothUnits) {
    const std::string dir = m_folder.Library("mold");
    StandardPartClientData* lib = ZEV::Tooling::ToolingDataBaseCollection::Instance()->GetLibrary(1, 3, "Mold", dir);
    ASSERT_TRUE(lib);
    // The trailing separator does not make it a second library: the same object is returned.
    EXPECT_EQ(lib, ZEV::Tooling::ToolingDataBaseCollection::GetLibrary(1, 3, "Mold", dir + "/"));   // read once
    // Unit 0 is metric and 1 is inch, here and in the checks of the other tests.
    EXPECT_EQ(0, lib->GetUnit());
    // The invisible catalog is listed here too. Leaving it out is the work of the navigator's
    // rules, which ask for the visibility separately.
    EXPECT_EQ((std::vector<std::string>{"SLIDE", "HIDDEN", "ELECTRODES", "SCREWS"}), Names(lib->GetCatalogNames()));
    EXPECT_EQ(0, lib->GetCatalogVisibilty("HIDDEN"));
    EXPECT_EQ(2, lib->GetCatalogVisibilty("SCREWS"));
    EXPECT_EQ((std::vector<std::string>{"AL-20", "AL-30"}),
              Names(lib->GetStandardPartTitlesByDetailClassification("SLIDE", "ANGLE")));
    // SCREWS has no classifications, so its titles are asked for with an empty one. M8 is listed
    // although its record has an empty path.
    EXPECT_EQ((std::vector<std::string>{"M6", "M8"}), Names(lib->GetStandardPartTitles("SCREWS", "")));

    SingleStandardPartInformation r;
    ASSERT_TRUE(lib->FindMatchedSingleStandardPartRecord("SLIDE", "AL-20", r));
    // The library file holds the relative "slide/al20.prt"; the record answers with the library
    // folder put in front.
    EXPECT_EQ(dir + "/slide/al20.prt", r.GetPath());
    // A title in two classifications: the two-key lookup refuses, the three-key finds each.
    EXPECT_FALSE(lib->FindMatchedSingleStandardPartRecord("ELECTRODES", "PIN", r));
    ASSERT_TRUE(lib->FindMatchedSingleStandardPartRecord("ELECTRODES", "SQUARE", "PIN", r));
    EXPECT_EQ(dir + "/el/square_pin.prt", r.GetPath());
    // Unlike a part's path, the register file comes back just as the library file states it,
    // without the folder.
    EXPECT_EQ("slide/reg.xls::S1", lib->GetRegisterFileOfCatalog("SLIDE").str());

    // Toggles the unit of this same object in place, so lib stays valid while its catalogs and
    // records change. The metric title AL-20 is then no longer found, and the second toggle below
    // brings it back.
    StandardPartClientData::SwitchLibraryUnit(lib);
    EXPECT_EQ(1, lib->GetUnit());
    EXPECT_EQ(std::vector<std::string>{"SLIDE_IN"}, Names(lib->GetCatalogNames()));
    EXPECT_FALSE(lib->FindMatchedSingleStandardPartRecord("SLIDE", "AL-20", r));
    ASSERT_TRUE(lib->FindMatchedSingleStandardPartRecord("SLIDE_IN", "AL-1", r));
    StandardPartClientData::SwitchLibraryUnit(lib);
    EXPECT_TRUE(lib->FindMatchedSingleStandardPartRecord("SLIDE", "AL-20", r));
}

TEST_F(ToolingTest, BadLibraryFilesGiveNoLibraryOrLeaveTheBadCatalogOut) {
    // One library file and what reading it must yield. A fault in the header fields yields no
    // library at all, while a fault inside a catalog costs that catalog or a single record.
    struct Case {
        const char* text;        // null: no file at all
        bool library;            // a library is read
        const char* catalogs;    // its catalogs, joined
        const char* log;         // what the log line names
    };
    // The position in this table becomes the folder name, lib0 to lib8, and the checks after the
    // loop ask for lib7 and lib8 by name. Inserting a case before those two means changing these
    // names as well.
    const Case cases[] = {
        {nullptr, false, "", "cannot be read"},
        {"{not json", false, "", "not a JSON object"},
        {R"({"kvhostTooling": 2, "metric": {"catalogs": []}})", false, "", "kvhostTooling"},
        {R"({"kvhostTooling": 1, "unit": "cm"})", false, "", "unit"},
        {R"({"kvhostTooling": 1, "colonIds": "yes"})", false, "", "colonIds"},
        {R"({"kvhostTooling": 1, "metric": {"catalogs": [{"name": "A", "visibility": "1"}, {"name": "B"}]}})", true,
         "B", "metric.catalogs[0].visibility"},
        {R"({"kvhostTooling": 1, "metric": {"catalogs": [{"name": "A", "classifications": [{"name": 3}]}, {"name": "B"}]}})",
         true, "B", "metric.catalogs[0].classifications[0]"},
        {R"({"kvhostTooling": 1, "metric": {"catalogs": [{"name": "A", "parts": [{"title": "T", "path": "../../etc/x.prt"}, {"title": "U", "path": "u.prt"}]}]}})",
         true, "A", "outside the library folder"},
        // A bad classification after a good one takes the catalog's parts out with it.
        {R"({"kvhostTooling": 1, "metric": {"catalogs": [{"name": "A", "classifications": [{"name": "X", "parts": [{"title": "T", "path": "t.prt"}]}, {"name": 3}]}, {"name": "B", "parts": [{"title": "U", "path": "u.prt"}]}]}})",
         true, "B", "metric.catalogs[0].classifications[1]"},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string name = "lib" + std::to_string(n++);
        // For the case without text nothing is created, so the path names a folder that does not
        // exist.
        const std::string dir = c.text ? m_folder.Library(name, c.text) : m_folder.Path(name);
        // Throws away older log lines, so that the first line looked at below comes from this
        // read.
        kvhost::log::TakeNewLines();
        StandardPartClientData* lib = ZEV::Tooling::ToolingDataBaseCollection::GetLibrary(1, 3, name, dir);
        EXPECT_EQ(c.library, lib != nullptr) << name;
        std::string joined;
        // Without a library the joined string stays empty, which is what the table expects for
        // those rows.
        if (lib)
            for (const std::string& s : Names(lib->GetCatalogNames())) joined += s;
        EXPECT_EQ(c.catalogs, joined) << name;
        const std::string log = kvhost::log::TakeNewLines();
        // The first line must name both the faulty place and the library file. If the log holds no
        // line break, find gives npos and the whole text is taken.
        const std::string first = log.substr(0, log.find('\n'));
        EXPECT_NE(std::string::npos, first.find(c.log)) << name << ": " << log;
        EXPECT_NE(std::string::npos, first.find(name + "/tooling_library.json")) << log;
        if (c.text) {
            std::ifstream in(dir + "/tooling_library.json");
            EXPECT_EQ(std::string(c.text), std::string(std::istreambuf_iterator<char>(in), {}));   // never written
        }
    }
    // The record outside the folder is left out, its neighbour kept.
    SingleStandardPartInformation r;
    // Asking again for a library that the loop has read, now to look at its individual records.
    StandardPartClientData* last = ZEV::Tooling::ToolingDataBaseCollection::GetLibrary(1, 3, "lib7", m_folder.Path("lib7"));
    ASSERT_TRUE(last);
    EXPECT_FALSE(last->FindMatchedSingleStandardPartRecord("A", "T", r));
    EXPECT_TRUE(last->FindMatchedSingleStandardPartRecord("A", "U", r));
    StandardPartClientData* rolledBack =
        ZEV::Tooling::ToolingDataBaseCollection::GetLibrary(1, 3, "lib8", m_folder.Path("lib8"));
    ASSERT_TRUE(rolledBack);
    // The single record is U of catalog B. T of catalog A had been read without a fault, but the
    // bad second classification removed all of A, so a count of 2 would mean that T had stayed
    // behind.
    EXPECT_EQ(1u, rolledBack->records.size());
    ASSERT_TRUE(rolledBack->FindMatchedSingleStandardPartRecord("B", "U", r));
    EXPECT_EQ(m_folder.Path("lib8") + "/u.prt", r.GetPath());
}

// ---- the rules in the navigator ------------------------------------------------------------

TEST_F(ToolingTest, EachApplicationsEntriesBecomeRootsWithTheirPositionAndRuleType) {
    // Ties an entry's category to the rule type and wizard type of its root. For category 7 these
    // are 8 and 1, for category 20 they are 10 and 6; the values follow no common formula, so each
    // pair is listed.
    struct Case {
        int category, ruleType, wizardType;
    };
    const Case cases[] = {{7, 8, 1}, {8, 12, 2}, {9, 13, 3}, {10, 14, 4}, {12, 15, 5}, {20, 10, 6}};
    // All twelve entries point at this one folder, so rows are told apart by label and category
    // and not by path.
    const std::string dir = m_folder.Library("lib");
    for (const Case& c : cases) {
        // The hidden entry is added before the shown one of the same category. That puts the shown
        // one second, which is what the sub id 2 and the order index 1 below rest on.
        Add("Hidden" + std::to_string(c.category), dir, c.category, 3, true);
        Add("Lib" + std::to_string(c.category), dir, c.category);
    }
    KRUNAV_open();
    for (const Case& c : cases) {
        const std::string label = "Lib" + std::to_string(c.category);
        TL_item_s* row = Find(label);
        ASSERT_TRUE(row) << label;
        EXPECT_FALSE(Find("Hidden" + std::to_string(c.category)));
        auto* root = static_cast<FormavexStandardRootNode*>(NodeAt(row));
        // Confirms the class that the unchecked cast in the line above took for granted.
        ASSERT_TRUE(ZEV::OM::IsOfClass<FormavexStandardRootNode>(root));
        FormavexStandardMemberViewItem* item = ItemAt(row);
        EXPECT_EQ(c.ruleType, item->GetRuleType()) << label;
        EXPECT_EQ(c.wizardType, item->GetWizardType()) << label;
        EXPECT_EQ(3, item->GetLibraryDataType());
        EXPECT_EQ(2, item->GetRootObjectSubId()) << label;   // the hidden entry counts
        EXPECT_EQ(1, root->GetRootNodeOrderIndex()) << label;
        EXPECT_TRUE(KRUNAV_has_children_for_tooling(item, nullptr, 0));
        // Looks the root up the other way, from rules row and folder to node. The hidden entry of
        // the category has the same folder, yet the shown root must be the answer.
        EXPECT_EQ(root, StandardRules::GetFormavexStandardRootNode(*KRUNAV__tooling_rules_row(c.ruleType),
                                                                   KRUNAV__get_current_navigator(), ZEV::UString(dir)));
    }
}

TEST_F(ToolingTest, ChildrenAndIdsFollowTheApplicationsRules) {
    const std::string dir = m_folder.Library("lib");
    const std::string colon = m_folder.Library(
        "colon", R"({"kvhostTooling": 1, "colonIds": true, "metric": {"catalogs": [{"name": "C", "classifications": [{"name": "K", "parts": [{"title": "P", "path": "p.prt"}]}]}]}})");
    Add("Mold", dir, 7);
    Add("Colon", colon, 7);
    // Uses the library that allows colon ids, so the slash expected further down shows that this
    // application ignores the setting.
    Add("Stamp", colon, 9);
    Add("Electrode", dir, 10);
    KRUNAV_open();

    FormavexStandardMemberViewItem* mold = ItemAt(Find("Mold"));
    // HIDDEN has visibility 0 and is skipped, so the indexes used below are 0 for SLIDE, 1 for
    // ELECTRODES and 2 for SCREWS.
    const auto catalogs = Children(mold);
    // Visible catalogs in order; visibility 2 counts as shown.
    EXPECT_EQ((std::vector<std::string>{"SLIDE", "ELECTRODES", "SCREWS"}), NamesOf(catalogs));
    EXPECT_EQ(dir + "/SLIDE", catalogs[0]->GetPathId().str());
    // A catalog shows an expand box until built, then only with classifications.
    EXPECT_TRUE(KRUNAV_has_children_for_tooling(catalogs[2], nullptr, 0));
    const auto classes = Children(catalogs[0]);
    EXPECT_EQ(std::vector<std::string>{"ANGLE"}, NamesOf(classes));
    EXPECT_EQ(dir + "/SLIDE/ANGLE", classes[0]->GetPathId().str());
    // The answer is false although the classification holds two parts: parts are listed in the
    // member view and get no row of their own in the tree.
    EXPECT_FALSE(KRUNAV_has_children_for_tooling(classes[0], nullptr, 0));
    const auto parts = Children(classes[0]);
    ASSERT_EQ(2u, parts.size());
    // Node types count the levels downwards: 0 for the library, 1 for a catalog, 2 for a
    // classification and 3 for a part.
    EXPECT_EQ(3, parts[0]->GetNodeType());
    EXPECT_EQ(11, parts[0]->GetPartType());
    EXPECT_EQ(4, parts[0]->GetComponentType());   // mold data type 3: a slider
    // A part's id is the full path of its record. It is not built from the names above it, which
    // would have given "/SLIDE/ANGLE/AL-20".
    EXPECT_EQ(dir + "/slide/al20.prt", parts[0]->GetPathId().str());
    EXPECT_EQ("SLIDE", parts[0]->GetCatalogName().str());
    EXPECT_EQ("ANGLE", parts[0]->GetClassificationName().str());
    EXPECT_EQ("Mold", parts[0]->GetLibraryName().str());
    EXPECT_EQ(dir, parts[0]->GetLibraryPath().str());
    const auto screws = Children(catalogs[2]);
    // The same question was answered with true before Children built the catalog. Now it is known
    // that SCREWS holds parts and no classifications, so the expand box goes.
    EXPECT_FALSE(KRUNAV_has_children_for_tooling(catalogs[2], nullptr, 0));
    ASSERT_EQ(2u, screws.size());
    EXPECT_EQ("M8", screws[1]->GetPathId().str());   // an empty record path takes the title (mold)
    EXPECT_EQ("", screws[1]->GetClassificationName().str());

    // Colon ids where allowed; the stamping die always merges.
    const auto colonCatalogs = Children(ItemAt(Find("Colon")));
    ASSERT_EQ(1u, colonCatalogs.size());
    EXPECT_EQ(colon + ":C", colonCatalogs[0]->GetPathId().str());
    EXPECT_EQ(colon + ":C:K", Children(colonCatalogs[0])[0]->GetPathId().str());
    EXPECT_EQ(colon + "/C", Children(ItemAt(Find("Stamp")))[0]->GetPathId().str());

    // Electrode parts come with their classification, each its own record.
    const auto electrodeClasses = Children(Children(ItemAt(Find("Electrode")))[1]);
    ASSERT_EQ(2u, electrodeClasses.size());
    int n = 0;
    Object** held = nullptr;
    // Asks the item for the children it already holds, without going through the rules. One part
    // must be there, since asking for the classifications brought it along.
    electrodeClasses[1]->AskChildren(&n, &held);
    ASSERT_EQ(1, n);
    auto* pin = static_cast<FormavexStandardMemberViewItem*>(held[0]);
    // Frees the array after the pointer has been taken from it; the item itself stays with its
    // parent.
    SM_free(held);
    EXPECT_EQ(12, pin->GetPartType());
    // Both classifications have a part titled PIN, so the file name shows that the record was
    // looked up with the classification and not by catalog and title alone.
    EXPECT_EQ(dir + "/el/square_pin.prt", pin->GetPathId().str());
}

TEST_F(ToolingTest, TheUnitSubFolderChangesIdsButNotTheLibrary) {
    const std::string dir = m_folder.Library("lib");
    // The folder named after the unit has to exist before the ids are made. It then becomes part
    // of them, while the library file is still read from the folder above.
    fs::create_directories(dir + "/metric");
    Add("Mold", dir, 7);
    KRUNAV_open();
    const auto catalogs = Children(ItemAt(Find("Mold")));
    ASSERT_FALSE(catalogs.empty());
    EXPECT_EQ(dir + "/metric/SLIDE", catalogs[0]->GetPathId().str());
}

// Most die-casting data types lie 43 above the mold type with the same component type: 3 and 46
// give 4, 4 and 47 give 6, 2 and 45 give 3. Types 5 and 48 also depend on the parent's name, as
// "WORKPIECE" gives 0 and another name gives 9.
TEST_F(ToolingTest, ComponentTypesOfMoldAndDieCastingParts) {
    struct Case {
        int dataType;
        const char* parent;
        int component;
    };
    const Case cases[] = {{3, "", 4},  {46, "", 4}, {5, "WORKPIECE", 0}, {48, "X", 9}, {4, "", 6},
                          {47, "", 6}, {2, "", 3},  {45, "", 3},         {6, "", 7},  {49, "", 7},
                          {1, "", 2},  {44, "", 2}, {9, "", 2}};
    // One item made by hand serves all rows, as each call overwrites the component type. It
    // belongs to no tree, so the test deletes it itself at the end.
    FormavexStandardMemberViewItem* item = FormavexStandardMemberViewItemFactory::Create(NULL_TAG);
    for (const Case& c : cases) {
        SetComponentTypeFromLibraryType(item, c.dataType, c.parent);
        EXPECT_EQ(c.component, item->GetComponentType()) << c.dataType << " " << c.parent;
    }
    ZEV::OM::OM_delete_object(item);
}

// ---- member items -------------------------------------------------------------------------

TEST_F(ToolingTest, MemberItemsAnswerTitlesIconsFiltersAndImages) {
    const std::string dir = m_folder.Library("lib");
    m_folder.Write("lib/slide/AL30.bmp", "bmp");
    Add("Mold", dir, 7);
    KRUNAV_open();
    // Walks from the library to SLIDE, then to ANGLE, and takes its two parts AL-20 and AL-30.
    const auto parts = Children(Children(Children(ItemAt(Find("Mold")))[0])[0]);
    ASSERT_EQ(2u, parts.size());
    struct Title {
        int wizard;
        const char* title;
    };
    for (const Title& t : {Title{1, "Formavex Part Library"}, Title{4, "Electrode Part Library"},
                           Title{2, "Progressive Die Part Library"}, Title{6, "Pressure Die Casting Part Library"},
                           Title{3, ""}}) {
        // The palette title is derived from the item's current wizard type, so changing that on
        // one item is enough to see all the titles. Type 3 has an empty one.
        parts[0]->SetWizardType(t.wizard);
        EXPECT_STREQ(t.title, parts[0]->GetPaletteTitle());
    }
    // Back to the mold type, so that the checks below do not run with the last type of the loop.
    parts[0]->SetWizardType(1);
    EXPECT_EQ("standardparts", parts[0]->GetIconName().str());
    EXPECT_EQ("folder", static_cast<FormavexStandardMemberViewItem*>(parts[0]->GetParent())->GetIconName().str());
    // An empty filter takes any part; otherwise the item's part type must be among those listed.
    EXPECT_TRUE(parts[0]->IsDesiredItem({}));
    EXPECT_TRUE(parts[0]->IsDesiredItem({11}));
    EXPECT_FALSE(parts[0]->IsDesiredItem({2}));
    parts[0]->SetPartType(12);
    EXPECT_TRUE(parts[0]->IsDesiredItem({11}));   // an electrode part is a standard part

    // No bitmap: the part file; "AL30.PRT" finds its ".bmp" whatever the case.
    char* image = parts[0]->GetPaletteImage(0);
    // The returned text belongs to the caller, hence the SM_free after each of the two
    // comparisons.
    EXPECT_STREQ((dir + "/slide/al20.prt").c_str(), image);
    SM_free(image);
    image = parts[1]->GetPaletteImage(0);
    EXPECT_STREQ((dir + "/slide/AL30.bmp").c_str(), image);
    SM_free(image);
}

TEST_F(ToolingTest, AuxiliaryFilesMakeASubMenuOfAtMostAHundredRows) {
    const std::string dir = m_folder.Library("lib");
    const std::string sheet = m_folder.Write("lib/slide/al20.pdf", "pdf");
    Add("Mold", dir, 7);
    KRUNAV_open();
    auto* part = Children(Children(Children(ItemAt(Find("Mold")))[0])[0])[0];
    // Builds a new menu at every call. The result is owned by the test and must go back through
    // KRUNAV_free_menu.
    auto menuOf = [&] { return part->GetContextMenu(nullptr, MemberView_cell_t{}, MemberView_point_t{}); };
    // Menus are arrays closed by a TL_MENU_END row, so the search runs up to that row. The pointer
    // it returns lies inside the menu and dies with it.
    auto aux = [](TL_menu_entry_s* menu) {
        for (TL_menu_entry_s* r = menu; r->kind != TL_MENU_END; ++r)
            if (r->id == 56445) return r;
        return static_cast<TL_menu_entry_s*>(nullptr);
    };
    // A null first column stands for the data sheet, whose full path is known at run time only.
    // Its second column is not passed on: the item gets the full path as the name too, and the
    // label must still come out as the bare file name.
    const char* entries[][2] = {{"https://a.example/x", "Vendor"}, {nullptr, "al20.pdf"}, {"www.b.example", "Sheet"}};
    for (int i = 0; i < 3; ++i) {
        part->SetSpecFile(i, entries[i][0] ? entries[i][0] : sheet.c_str());
        part->SetSpecFileName(i, entries[i][0] ? entries[i][1] : sheet.c_str());
    }
    TL_menu_entry_s* menu = menuOf();
    ASSERT_TRUE(menu);
    TL_menu_entry_s* row = aux(menu);
    ASSERT_TRUE(row && row->sub_menu);
    EXPECT_EQ(TL_MENU_CASCADE, row->kind);
    // Links have a count of their own. The file between the two links takes no number, so the
    // third entry is "Link2" and not "Link3".
    const char* labels[] = {"Link1: Vendor", "al20.pdf", "Link2: Sheet"};
    for (int i = 0; i < 3; ++i) {
        // Row ids follow the entry's position from 56545 on, so files and links share one run of
        // ids.
        EXPECT_EQ(56545 + i, row->sub_menu[i].id);
        EXPECT_STREQ(labels[i], row->sub_menu[i].label);
    }
    EXPECT_EQ(TL_MENU_END, row->sub_menu[3].kind);
    KRUNAV_free_menu(menu);

    // Adds entries 3 to 119, making 120 in all. The menu stops at 100 rows, the last of which has
    // the id 56545 + 99 = 56644.
    for (int i = 3; i < 120; ++i) {
        part->SetSpecFile(i, ("www.c.example/" + std::to_string(i)).c_str());
        part->SetSpecFileName(i, "more");
    }
    // The first menu has been freed and did not know the new entries, so both menu and row are
    // fetched again.
    menu = menuOf();
    row = aux(menu);
    ASSERT_TRUE(row && row->sub_menu);
    int rows = 0;
    while (row->sub_menu[rows].kind != TL_MENU_END) ++rows;
    EXPECT_EQ(100, rows);
    EXPECT_EQ(56644, row->sub_menu[99].id);
    KRUNAV_free_menu(menu);
}

// ---- the root node ------------------------------------------------------------------------

TEST_F(ToolingTest, TheUnitSwitchRebuildsTheRootAndASelectedCatalogGivesWayToTheRoot) {
    const std::string dir = m_folder.Library("lib");
    Add("Mold", dir, 7);
    KRUNAV_open();
    TL_item_s* root = Find("Mold");
    // Expanded on purpose, since a check below wants the root still expanded after its children
    // have been replaced.
    TL_expand_item(Tree(), root, TL_expand);
    TL_item_s* slide = Find("SLIDE", root);
    ASSERT_TRUE(slide);
    // The catalog's menu, a heap copy, goes back through its node (leak-checked).
    TL_menu_entry_s* catalogMenu = NodeAt(slide)->GetContextMenu(Tree(), TL_cell_t{slide, 0}, TL_point_t{});
    ASSERT_TRUE(catalogMenu);
    // Makes sure that the menu holds a real first row before it is handed back.
    EXPECT_EQ(56328, catalogMenu[0].id);
    NodeAt(slide)->FreeMenu(catalogMenu);
    // The selected row is one that the unit switch removes, so the selection has to move to a row
    // that survives.
    TL_select_item(Tree(), slide, true);
    auto* nav = KRUNAV__get_current_navigator();
    // Starts from false, so that the check after the command can tell whether a value changed
    // during the rebuild was put back.
    nav->SetForceToSelectNode(false);

    TL_menu_entry_s* menu = NodeAt(root)->GetContextMenu(Tree(), TL_cell_t{root, 0}, TL_point_t{});
    ASSERT_TRUE(menu);
    bool found = false;
    // The label names the unit the library would change to: it is metric now, so the row offers
    // inch.
    for (TL_menu_entry_s* r = menu; r->kind != TL_MENU_END; ++r)
        if (r->id == 56387) found = std::string(r->label) == "Switch to inch library";
    EXPECT_TRUE(found);
    NodeAt(root)->FreeMenu(menu);

    // Sends the command straight to the node, as choosing the row would. The root row itself is
    // kept and only its children are exchanged, which is why root can still be used below.
    NodeAt(root)->OnMenuCommand(Tree(), root, 56387, nullptr);
    EXPECT_TRUE(TL_ask_item_state(Tree(), root, TL_state_expanded));   // as expanded as it was
    EXPECT_TRUE(Find("SLIDE_IN", root));
    EXPECT_FALSE(Find("SLIDE", root));
    EXPECT_EQ(NodeAt(root), nav->AskSelNode());
    EXPECT_FALSE(nav->IsForcedToSelectNode());   // put back

    auto* rootNode = static_cast<FormavexStandardRootNode*>(NodeAt(root));
    // The name is allocated for the caller and freed after the comparison. A state without an icon
    // gives null, as the last check shows, so there is nothing to free.
    char* icon = rootNode->GetStateIconName(1000);
    EXPECT_STREQ("index_tree", icon);
    SM_free(icon);
    EXPECT_EQ(nullptr, rootNode->GetStateIconName(7));
}

TEST_F(ToolingTest, MakeDefaultWithoutADefaultPathChangesNothing) {
    const std::string dir = m_folder.Library("lib");
    Add("Mold", dir, 7);
    KRUNAV_open();
    TL_item_s* root = Find("Mold");
    // The entry made by Add has no default path, so the command has nowhere to go back to and must
    // leave path and entry as they are.
    NodeAt(root)->OnMenuCommand(Tree(), root, 56390, nullptr);
    EXPECT_EQ(dir, ItemAt(root)->GetPathId().str());
    // Reads the settings file afresh, because the shown item could be right while the saved entry
    // was changed.
    ZEV::Tooling::ReuseLibraryRootNodeEntryCollection c;
    c.SetXmlFileName(ZEV::UString(kvhost::rootentries::SettingsFile()));
    ASSERT_TRUE(c.ReadLibraryData(true));
    EXPECT_EQ(dir, c.GetRootNodeEntry(c.GetRootNodeEntryCount() - 1)->GetLibraryPath().str());
}

// ---- the drop and its command -------------------------------------------------------------

TEST_F(ToolingTest, DataTypesAndCommandsOfTheApplications) {
    struct DataType {
        int wizard, component, dataType;
    };
    // Pure table lookups, so no navigator is opened. With wizard type 1 the component types 9 and
    // 0 both give data type 5; component type 8 gives 3 for a mold and 46 for die casting. Pairs
    // without an entry, such as wizard 1 with component 5, give 0.
    for (const DataType& d : {DataType{1, 2, 1}, DataType{1, 3, 2}, DataType{1, 9, 5}, DataType{1, 0, 5},
                              DataType{1, 8, 3}, DataType{6, 8, 46}, DataType{6, 11, 50}, DataType{2, 2, 11},
                              DataType{2, 3, 0}, DataType{5, 2, 21}, DataType{3, 2, 0}, DataType{1, 5, 0}})
        EXPECT_EQ(d.dataType, KRUNAVStandardPartUtils::AnalyzeLibraryDataTypeByComponentType(d.wizard, d.component))
            << d.wizard << "/" << d.component;
    struct Command {
        int wizard, dataType, component;
        const char *menubar, *title, *dialog;
    };
    // The component type decides within data type 5, where 9 leads to the sub-insert command and 2
    // to the insert box. The wizard type 6 rows carry the prefix "MX_" on the menu bar name, as
    // data types 3 and 46 show with the same title and dialog.
    const Command commands[] = {
        {1, 3, 2, "KVMOLD_SLIDER", "Slide and Lifter Design", "ZEV::ToolingUI::UICompStandardPart"},
        {6, 46, 2, "MX_KVMOLD_SLIDER", "Slide and Lifter Design", "ZEV::ToolingUI::UICompStandardPart"},
        {1, 5, 9, "KVMOLD_SUBINSERT", "Sub-insert Design", "ZEV::ToolingUI::UICompStandardPart"},
        {1, 5, 2, "KVMOLD_INSERT_BOX", "Workpiece Insert Design", "ZEV::ToolingUI::UICompStandardPart"},
        {1, 6, 2, "KVMOLD_DESIGN_EJECTOR_PIN", "Design Ejector Pin", "ZEV::ToolingUI::UICompDesignEjectorPin"},
        {6, 50, 2, "MX_KVMOLD_GATE", "Design Fill", "ZEV::ToolingUI::UICompMoldFilling"},
        {1, 1, 2, "KVMOLD_STANDARD_PART", "Standard Part Management", "ZEV::ToolingUI::UICompStandardPart"},
    };
    // All three values are compared for each row, since two commands may share title and dialog
    // and differ in the menu bar name alone.
    for (const Command& c : commands) {
        const StandardPartCommand got = KRUNAVStandardPartUtils::CommandOfDataType(c.wizard, c.dataType, c.component);
        EXPECT_EQ(c.menubar, got.menubarName) << c.dataType;
        EXPECT_EQ(c.title, got.title) << c.dataType;
        EXPECT_EQ(c.dialog, got.dialogClass) << c.dataType;
    }
}

TEST_F(ToolingTest, TheDropStartsTheCommandAndItsEndRestoresTheState) {
    const std::string dir = m_folder.Library("lib");
    Add("Mold", dir, 7);
    KRUNAV_open();
    const auto parts = Children(Children(Children(ItemAt(Find("Mold")))[0])[0]);
    // The dragged part is of wizard type 1. Starting from 5 makes it visible whether the old value
    // is put back or the part's own one is left behind.
    TOOLING_set_wizard_type(5);
    // Checked before the drop, as finding the preference on at the end proves nothing unless it
    // was on at the start.
    ASSERT_TRUE(VQOpen_Preferences_SessionPmi_ask());
    KRUNAV_drag_data_s record{};
    double at[3] = {1, 2, 3};
    // Not in an application that takes standard parts: nothing is saved or started.
    ASSERT_TRUE(kvhost::session::SetApplication("KV_APP_DRAFTING"));
    // The count of one command further down also covers this call: a refused drop must not have
    // recorded any.
    EXPECT_FALSE(KRUNAVStandardPartUtils::KRUNAVStandardPartDrop(&record, parts[0], 7, at));
    ASSERT_TRUE(kvhost::session::SetApplication("KV_APP_MODELING"));

    // The command runs while the end callback has not: its state is what the drop set.
    ASSERT_TRUE(KRUNAVStandardPartUtils::KRUNAVStandardPartDrop(&record, parts[0], 7, at));
    ASSERT_EQ(1u, kvhost::tooling::Commands().size());
    // A reference into the recorded list, used up to the next drop only, because another command
    // could move the list's elements.
    const kvhost::tooling::Command& c = kvhost::tooling::Commands()[0];
    EXPECT_EQ("ZEV::ToolingUI::UICompStandardPart", c.dialogClass);
    EXPECT_EQ("KVMOLD_SLIDER", c.menubarName);
    EXPECT_EQ("Slide and Lifter Design", c.title);
    // The data type comes from the library entry, where Add used its default of 3.
    EXPECT_EQ(3, c.dataType);
    ASSERT_TRUE(c.hasPosition);
    // The middle coordinate of the place passed in, which shows that the values were copied over
    // in order.
    EXPECT_EQ(2.0, c.position[1]);
    // The command has ended: wizard type, PMI preference and title are back.
    EXPECT_FALSE(KRUNAV__is_standard_part_command_running());
    EXPECT_EQ(5, TOOLING_get_wizard_type());
    EXPECT_TRUE(VQOpen_Preferences_SessionPmi_ask());
    EXPECT_EQ("", ZEV::Tooling::ToolingDataBaseCollection::Instance()->GetTitle());

    // A target without a position is no place: none is kept.
    ASSERT_TRUE(KRUNAVStandardPartUtils::KRUNAVStandardPartDrop(&record, parts[0], 7, nullptr));
    // The latest command is the one in question here; the first one in the list did have a
    // position.
    EXPECT_FALSE(kvhost::tooling::Commands().back().hasPosition);
}

TEST_F(ToolingTest, TheEndCallbackRestoresWhatItsOwnDropSet) {
    const std::string dir = m_folder.Library("lib");
    Add("Mold", dir, 7);
    KRUNAV_open();
    ASSERT_TRUE(kvhost::session::SetApplication("KV_APP_MODELING"));
    auto* part = Children(Children(Children(ItemAt(Find("Mold")))[0])[0])[0];
    // An initial-project part (data type 9) clears the command's object at its end,
    // whatever the collection's data type says.
    part->SetLibraryDataType(9);
    KRUNAV_drag_data_s record{};
    // Called without key and position, which have default values. The part's changed data type 9
    // now selects a different dialog from the slider one.
    ASSERT_TRUE(KRUNAVStandardPartUtils::KRUNAVStandardPartDrop(&record, part));
    EXPECT_EQ(nullptr, UIFW_ask_current_object());
    EXPECT_EQ("FX_enter_initial_project_dialog", std::string(kvhost::tooling::Commands().back().dialogClass));
    // A drop while a command runs is refused.
    KVUI_enter_global_da2(
        nullptr,
        [](void* p) {
            // The callback captures nothing, since it is passed as a plain function, and so gets
            // the part through its void pointer. It runs while the outer command is active, which
            // is when the inner drop has to be turned down.
            KRUNAV_drag_data_s r{};
            EXPECT_FALSE(KRUNAVStandardPartUtils::KRUNAVStandardPartDrop(&r, static_cast<MemberViewItem*>(p)));
        },
        part, nullptr);
}

TEST_F(ToolingTest, ThePreFilterTakesTheApplicationsComponentTypes) {
    struct Case {
        // One part and one command title. The answer 0 lets the part through and -1 refuses it.
        int wizard;
        const char* component;   // null: no attribute
        const char* title;
        int answer;
    };
    const Case cases[] = {
        {1, nullptr, "Slide and Lifter Design", 0}, {1, "8", "Slide and Lifter Design", 0},
        {1, "3", "Slide and Lifter Design", -1},    {2, "3", "Slide and Lifter Design", 0},
        {2, "6", nullptr, -1},                      {6, "2", nullptr, 0},
    };
    kvhost::assembly::NewPart("asm");
    for (const Case& c : cases) {
        // The offset of the case in the table makes the names p0 to p5, so each case has a part of
        // its own and no attribute carries over.
        const tag_t part = kvhost::assembly::NewPart("p" + std::to_string(&c - cases));
        // Skipping the call leaves the part without the attribute, which is different from an
        // empty value. Such parts are let through in this table.
        if (c.component) ATTR_set_string_attribute(part, "FX_COMPONENT_TYPE", c.component);
        TOOLING_set_wizard_type(c.wizard);
        EXPECT_EQ(c.answer, KRUNAVStandardPartUtils::KRUNAVStandardPartPreFilterFun(
                                part, const_cast<char*>(c.title)))
            << (&c - cases);
    }
    // An integer-typed attribute counts as well as a text one; an object without a part is refused.
    const tag_t typed = kvhost::assembly::NewPart("typed");
    // Written directly into the part's data, because ATTR_set_string_attribute would store the 8
    // as text.
    kvhost::assembly::Find(typed)->data.SetAttribute("FX_COMPONENT_TYPE", kvhost::part::AttributeType::Integer,
                                                     std::int64_t{8});
    TOOLING_set_wizard_type(1);
    EXPECT_EQ(0, KRUNAVStandardPartUtils::KRUNAVStandardPartPreFilterFun(typed, const_cast<char*>("Slide and Lifter Design")));
    EXPECT_EQ(-1, KRUNAVStandardPartUtils::KRUNAVStandardPartPreFilterFun(typed, const_cast<char*>("Mold Base Library")));
    // Component type 8 read from the part gives data type 3 for wizard type 1, in line with the
    // lookup table tested above.
    EXPECT_EQ(3, KRUNAVStandardPartUtils::AnalyzeStandardPartDataType(typed, 1));
    EXPECT_EQ(-1, KRUNAVStandardPartUtils::KRUNAVStandardPartPreFilterFun(987654, nullptr));
    // A mold base part that is no standard part is refused, except by the mold base command.
    const tag_t base = kvhost::assembly::NewPart("base");
    // This part has no component type, so the mold base attribute alone decides. The two checks
    // use the same part and wizard type and differ in the title.
    ATTR_set_string_attribute(base, "PQ_MOLDBASE", "1");
    TOOLING_set_wizard_type(2);
    EXPECT_EQ(-1, KRUNAVStandardPartUtils::KRUNAVStandardPartPreFilterFun(base, nullptr));
    EXPECT_EQ(0, KRUNAVStandardPartUtils::KRUNAVStandardPartPreFilterFun(base, const_cast<char*>("Mold Base Library")));
}

// ---- opening a library at a part -----------------------------------------------------------

TEST_F(ToolingTest, TheTemporaryChainLocatesThePartAndGoesAgain) {
    const std::string dir = m_folder.Library("lib");
    Add("Mold", dir, 7);
    KRUNAV_open();
    auto* nav = KRUNAV__get_current_navigator();
    StandardPartClientData* lib = ZEV::Tooling::ToolingDataBaseCollection::GetLibrary(1, 3, "Mold", dir);
    FormavexStandardMemberViewItem* root = ItemAt(Find("Mold"));
    // Taken after the navigator, the library and the root item exist, so that the comparison in
    // the loop counts nothing but the temporary items.
    const std::size_t before = kvhost::om::LiveObjectCount();
    // The place asked for, the title of the part expected and the path of its parent below the
    // library folder.
    struct Case {
        const char *catalog, *classification, *title;
        const char* part;   // null: no part item
        const char* parentPath;
    };
    // No classification is called "All Standards", yet AL-20 is found under ANGLE. An empty
    // request and one in the invisible catalog both end at AL-20, the first part of the first
    // visible catalog. A wrong title in a valid place is not replaced by another part.
    const Case cases[] = {
        {"SLIDE", "ANGLE", "AL-30", "AL-30", "/SLIDE/ANGLE"},
        {"SLIDE", "All Standards", "AL-20", "AL-20", "/SLIDE/ANGLE"},
        {"", "", "", "AL-20", "/SLIDE/ANGLE"},                   // the first visible catalog
        {"HIDDEN", "", "H", "AL-20", "/SLIDE/ANGLE"},            // an invisible catalog is passed over
        {"SLIDE", "ANGLE", "NOPE", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        FormavexStandardMemberViewItem* item = KRUNAVStandardPartUtils::CreateTemporaryItemForExpandingTree(
            lib, nav, 1, c.catalog, c.classification, c.title);
        if (!c.part) {
            EXPECT_EQ(nullptr, item) << c.title;
            // With no item there is nothing to dispose of, so the rest of the loop body does not
            // apply.
            continue;
        }
        ASSERT_TRUE(item) << c.title;
        EXPECT_EQ(c.part, item->GetDescriptiveName().str());
        auto* parent = static_cast<MemberViewItem*>(item->GetParent());
        EXPECT_EQ(dir + c.parentPath, parent->GetPathId().str());
        // Removes the part together with the temporary parents above it; the object count must
        // return to its earlier value. The shown root does not belong to the chain and has to
        // survive, which the last check in the loop confirms.
        KRUNAVStandardPartUtils::DisposeTemporaryMemberViewItem(item);
        EXPECT_EQ(before, kvhost::om::LiveObjectCount()) << c.title;
        EXPECT_TRUE(ZEV::OM::OM_valid_pointer(root));
    }
    // Opened at the part: the classification's node is selected, the part in the member view.
    KRUNAVStandardPartUtils::ExpandReuseLibraryWithGivenInfo("Mold", "SLIDE", "ANGLE", "AL-30", 1, 8);
    // The selected tree node is the classification, since a part has no node that could be
    // selected.
    KRUNAVNode* selected = nav->AskSelNode();
    ASSERT_TRUE(selected);
    EXPECT_EQ("ANGLE", static_cast<MemberViewItem*>(selected->AskObject())->GetDescriptiveName().str());
}

TEST_F(ToolingTest, AnInchPartSwitchesTheLibraryAndEveryApplicationsRootFollowsAUnitChange) {
    const std::string dir = m_folder.Library("lib");
    Add("Cast", dir, 20, 46);
    KRUNAV_open();
    TL_item_s* root = Find("Cast");
    TL_expand_item(Tree(), root, TL_expand);
    ASSERT_TRUE(Find("SLIDE", root));
    FormavexStandardMemberViewItem* item = ItemAt(root);
    // Wizard type 6 and data type 46 have to match the entry, in order to get the library object
    // that the navigator shows and not another one.
    StandardPartClientData* lib = ZEV::Tooling::ToolingDataBaseCollection::GetLibrary(6, 46, "Cast", dir);
    ASSERT_TRUE(lib);

    const tag_t metric = kvhost::assembly::NewPart("metric");
    const tag_t inch = kvhost::assembly::NewPart("inch");
    // The unit is set on the part's data directly; the other part keeps the unit it was created
    // with.
    kvhost::assembly::Find(inch)->data.units = kvhost::part::Units::Inch;
    // False means that nothing had to change. For the inch part the call switches the library and
    // rebuilds the rows, and it returns true.
    EXPECT_FALSE(KRUNAV__refresh_tooling_library_node(metric, item));   // already in its unit
    EXPECT_TRUE(KRUNAV__refresh_tooling_library_node(inch, item));
    EXPECT_EQ(1, lib->GetUnit());
    EXPECT_TRUE(Find("SLIDE_IN", root));

    // A die-casting library's tree follows a unit switch too, not only a mold library's.
    StandardPartClientData::SwitchLibraryUnit(lib);
    // Switching the unit changes the library's data and leaves the tree alone. This call finds the
    // root that belongs to the library and rebuilds its children.
    KRUNAVStandardPartUtils::RefreshReuseLibraryForUnitChange(lib);
    EXPECT_TRUE(Find("SLIDE", root));
    EXPECT_FALSE(Find("SLIDE_IN", root));

    // Only a search-result item has a source item.
    const auto catalogs = Children(item);
    // The catalog was built from the library and carries no search-result flag, so it has no other
    // item to stand for.
    EXPECT_EQ(nullptr, KRUNAVStandardPartUtils::GetSourceItemForIndexItem(catalogs[0]));
}


// ---- previews, information and the menus of parts -----------------------------------------

TEST_F(ToolingTest, ASelectedPartPreviewsItsImageAndTakesItsHtmlPage) {
    const std::string dir = m_folder.Library("lib");
    // The files differ in kind on purpose: AL-30 has a bitmap and one page, AL-20 has two pages
    // and no bitmap.
    const std::string bitmap = m_folder.Write("lib/slide/AL30.bmp", "bmp");
    const std::string html = m_folder.Write("lib/slide/al20.html", "<p/>");
    m_folder.Write("lib/slide/al20.htm", "<p/>");
    const std::string htm = m_folder.Write("lib/slide/al30.htm", "<p/>");
    Add("Mold", dir, 7);
    KRUNAV_open();
    const auto parts = Children(Children(Children(ItemAt(Find("Mold")))[0])[0]);
    MemberViewApp* app = KRUNAV_get_member_view_app(KRUNAV__get_current_navigator());
    ASSERT_TRUE(app && app->Widget());
    struct Case {
        int part, wizard;
        std::string preview;   // empty: none shown
    };
    // The preview depends on the wizard type as well as on the files. Types 1 and 6 show the
    // bitmap of AL-30, type 4 shows the part file of AL-20, and type 5 shows nothing even though a
    // bitmap exists.
    for (const Case& c : {Case{1, 1, bitmap}, Case{0, 4, dir + "/slide/al20.prt"}, Case{1, 5, ""}, Case{1, 6, bitmap}}) {
        // Cleared before each selection, so that a picture left from the case before cannot pass
        // for a new one, above all where none is expected.
        app->Widget()->ShowPreviewImage("");
        parts[c.part]->SetWizardType(c.wizard);
        parts[c.part]->OnSelected(app, MemberView_cell_t{}, true);
        EXPECT_EQ(c.preview, app->Widget()->PreviewImage()) << c.wizard;
    }
    // The ".html" page comes before the ".htm" one.
    EXPECT_EQ(html, parts[0]->GetInformationData().str());
    EXPECT_EQ(htm, parts[1]->GetInformationData().str());
    // Information opens the page in the information dialog.
    parts[0]->OnMenuCommand(app, MemberView_cell_t{}, 56384, nullptr);
    ASSERT_TRUE(ToolingUI_IsInformationDialogOn());
    // The open dialog follows the selection to the other part's page.
    parts[1]->OnSelected(app, MemberView_cell_t{}, true);
    // One line means that the page was replaced and not added below the first one.
    ASSERT_EQ(1u, kvhost::infodialog::Dialog()->Lines().size());
    EXPECT_EQ(htm, kvhost::infodialog::Dialog()->Lines()[0].str());
}

TEST_F(ToolingTest, AManagedPartShowsTheServersPreview) {
    // In these records partFile holds an id of the managed system and not a relative path. The
    // storage values 3 and 4 set them apart from parts that lie in the folder.
    const char* library = R"({"kvhostTooling": 1, "metric": {"catalogs": [{"name": "PINS", "parts": [
        {"title": "P1", "path": "pins/p1.prt", "partFile": "4711/A", "storage": 3},
        {"title": "P2", "path": "pins/p2.prt", "partFile": "4712/A", "storage": 4}]}]}})";
    const std::string dir = m_folder.Library("lib", library);
    const std::string picture = m_folder.Write("cache/4711.bmp", "bmp");
    // Stores a picture for 4711/A only, so P2 with the id 4712/A is the part without a preview.
    ZEV::Tooling::ReuseLibraryCachedDataService::GetInstance()->AddPreviewImage("4711/A", ZEV::UString(picture));
    Add("Mold", dir, 7);
    KRUNAV_open();
    const auto parts = Children(Children(ItemAt(Find("Mold")))[0]);
    ASSERT_EQ(2u, parts.size());
    ZEV::UString preview;
    KRUNAV__ask_managed_standard_part_preview(preview, "4711/A");
    EXPECT_TRUE(preview.empty());   // not connected
    // The cached picture was there before, but the request is answered only while the connection
    // is on. The flag belongs to the process and is switched off again at the end.
    RTENV_set_kvmanager_active(true);
    KRUNAV__ask_managed_standard_part_preview(preview, "4711/A");
    EXPECT_EQ(picture, preview.str());
    // The palette image takes the same way to the cached picture as the direct request above.
    char* image = parts[0]->GetPaletteImage(0);
    EXPECT_STREQ(picture.c_str(), image);
    SM_free(image);
    // A part the server has no preview of shows none.
    MemberViewApp* app = KRUNAV_get_member_view_app(KRUNAV__get_current_navigator());
    // Emptied first, so that the empty text found after the selection was not simply overwritten
    // by chance with an older picture.
    app->Widget()->ShowPreviewImage("");
    parts[1]->SetWizardType(1);
    parts[1]->OnSelected(app, MemberView_cell_t{}, true);
    EXPECT_EQ("", app->Widget()->PreviewImage());
    RTENV_set_kvmanager_active(false);
}

TEST_F(ToolingTest, APartsMenuGreysWhatItCannotDoAndInsertStartsTheCommand) {
    const std::string dir = m_folder.Library("lib");
    Add("Mold", dir, 7);
    KRUNAV_open();
    ASSERT_TRUE(kvhost::session::SetApplication("KV_APP_MODELING"));
    auto* part = Children(Children(Children(ItemAt(Find("Mold")))[0])[0])[0];
    MemberViewApp* app = KRUNAV_get_member_view_app(KRUNAV__get_current_navigator());
    // Reduces a fresh menu to pairs of id and availability, in row order, and frees it before
    // returning. A null menu gives an empty list.
    auto states = [&] {
        std::vector<std::pair<int, bool>> out;   // id, available
        TL_menu_entry_s* menu = part->GetContextMenu(app, MemberView_cell_t{}, MemberView_point_t{});
        for (TL_menu_entry_s* r = menu; r && r->kind != TL_MENU_END; ++r)
            out.emplace_back(r->id, (r->state & TL_MENU_STATE_UNAVAILABLE) == 0);
        KRUNAV_free_menu(menu);
        return out;
    };
    using Rows = std::vector<std::pair<int, bool>>;
    // In a catalog: no Locate, no information, no auxiliary file, no index information.
    app->SetSearchResultView(false);
    // All rows are present in either view and the menu greys those that do not apply, so the whole
    // list can be compared. Insert is the one row available here.
    EXPECT_EQ((Rows{{56386, true}, {56333, false}, {56384, false}, {56445, false}, {56403, false}, {56424, false},
                    {56425, false}}),
              states());
    // Among search results with an information text: Locate and Information.
    app->SetSearchResultView(true);
    part->SetInformationData(ZEV::UString("notes"));
    // Index 1 is the row with id 56333 for Locate and index 2 the one with id 56384 for
    // Information, as in the list above.
    const Rows shown = states();
    EXPECT_TRUE(shown[1].second);
    EXPECT_TRUE(shown[2].second);
    app->SetSearchResultView(false);
    // Insert hands the part to its tooling command.
    part->OnMenuCommand(app, MemberView_cell_t{}, 56386, nullptr);
    ASSERT_EQ(1u, kvhost::tooling::Commands().size());
    EXPECT_EQ("KVMOLD_SLIDER", kvhost::tooling::Commands()[0].menubarName);
}

TEST_F(ToolingTest, OnlyPartsOfferTheSavedSearchRowsForSeveralMembers) {
    const std::string dir = m_folder.Library("lib");
    Add("Mold", dir, 7);
    KRUNAV_open();
    auto* catalog = Children(ItemAt(Find("Mold")))[0];
    auto* part = Children(Children(catalog)[0])[0];
    // A catalog has no menu for several members at all; null is the answer, not an empty menu.
    EXPECT_EQ(nullptr, catalog->GetMultiObjectContextMenu());
    // Switched on before the menu is asked for, because the rows concern the saved searches.
    ReuseSearchService::GetInstance()->GetSearchFavorites()->SetDisplayFavoriteNode(true);
    TL_menu_entry_s* menu = part->GetMultiObjectContextMenu();
    ASSERT_TRUE(menu);
    EXPECT_EQ(56424, menu[0].id);
    EXPECT_EQ(56425, menu[1].id);
    EXPECT_EQ(TL_MENU_END, menu[2].kind);
    // Not in the saved searches: it can be added, not deleted.
    EXPECT_EQ(0, menu[0].state & TL_MENU_STATE_UNAVAILABLE);
    EXPECT_NE(0, menu[1].state & TL_MENU_STATE_UNAVAILABLE);
    KRUNAV_free_menu(menu);
    // None while a sketch is edited.
    const tag_t work = kvhost::assembly::NewPart("asm", m_folder.Path("parts"));
    kvhost::scene::EntityData sketch;
    sketch.type = kvhost::scene::kSketch;
    sketch.part = work;
    // The scene returns the tag of the added sketch, and making that the active one is what takes
    // the menu away.
    kvhost::sketch::SetActiveSketch(kvhost::scene::Add(sketch));
    EXPECT_EQ(nullptr, part->GetMultiObjectContextMenu());
    // Ends the sketch again, so that the state does not last beyond the check.
    kvhost::sketch::SetActiveSketch(NULL_TAG);
}

// ---- resetting the library path ------------------------------------------------------------

TEST_F(ToolingTest, ResetLibraryPathRemembersTheFirstPathAndForgetsItOnTheWayBack) {
    const std::string dir = m_folder.Library("lib");
    // Holds a catalog of another name, so the label found below the root tells which of the two
    // folders is being shown.
    const std::string other = m_folder.Library("other", R"({"kvhostTooling": 1, "metric": {"catalogs": [
        {"name": "OTHER", "parts": [{"title": "O1", "path": "o1.prt"}]}]}})");
    Add("Mold", dir, 7);
    KRUNAV_open();
    TL_item_s* root = Find("Mold");
    TL_expand_item(Tree(), root, TL_expand);
    StandardPartClientData* lib = ZEV::Tooling::ToolingDataBaseCollection::GetLibrary(1, 3, "Mold", dir);
    // Reads the last entry from the settings file at each call and returns its path and default
    // path. Going to the file each time shows what was saved and not what is held in memory.
    auto entry = [] {
        ZEV::Tooling::ReuseLibraryRootNodeEntryCollection c;
        c.SetXmlFileName(ZEV::UString(kvhost::rootentries::SettingsFile()));
        EXPECT_TRUE(c.ReadLibraryData(true));
        auto* e = c.GetRootNodeEntry(c.GetRootNodeEntryCount() - 1);
        return std::make_pair(e->GetLibraryPath().str(), e->GetDefaultLibraryPath().str());
    };
    // What the dialog answers, followed by the state expected after the command: saved path, saved
    // default path and a catalog that must be shown.
    struct Step {
        const char* answer;   // null: none queued (cancelled)
        std::string path, defaultPath;
        const char* catalog;
    };
    // The steps build on one another and must stay in this order. "BACK", for example, clears the
    // default path only because the step before it stored one.
    const Step steps[] = {
        {nullptr, dir, "", "SLIDE"},
        {"/no/such/folder", dir, "", "SLIDE"},
        {"SAME", dir, "", "SLIDE"},        // the same folder with a trailing separator
        {"OTHER", other, dir, "OTHER"},    // the first reset remembers where it was
        {"BACK", dir, "", "SLIDE"},        // back at the remembered path: forgotten
    };
    for (const Step& s : steps) {
        // With no answer queued the dialog counts as cancelled.
        if (s.answer) {
            // The words in the table stand for paths known only at run time; anything else, like
            // the folder that does not exist, is passed on unchanged.
            const std::string a = std::string(s.answer) == "SAME"  ? dir + "/"
                                  : std::string(s.answer) == "OTHER" ? other
                                  : std::string(s.answer) == "BACK"  ? dir
                                                                     : s.answer;
            kvhost::user::QueueAnswer("MT_create_directory_dialog", a);
        }
        NodeAt(root)->OnMenuCommand(Tree(), root, 56389, nullptr);
        // The dialog's attributes must have been given back after each step, also when the dialog
        // was cancelled or the folder refused.
        EXPECT_EQ(0, kvhost::toolingparts::OpenDirectoryAttributes());
        EXPECT_EQ(s.path, ItemAt(root)->GetPathId().str()) << s.path;
        EXPECT_EQ(std::make_pair(s.path, s.defaultPath), entry()) << s.path;
        EXPECT_TRUE(Find(s.catalog, root)) << s.path;
    }
    // The library object fetched at the start is still valid after the root went to another folder
    // and came back, and it still names its own folder.
    EXPECT_EQ(dir, lib->GetLibraryPath().str());
    // One dialog for each of the five steps, so neither the cancelled nor the refused step asked
    // twice.
    EXPECT_EQ(5, kvhost::toolingparts::DirectoryDialogs());
    // Make Default goes back to the remembered path and forgets it.
    kvhost::user::QueueAnswer("MT_create_directory_dialog", other);
    NodeAt(root)->OnMenuCommand(Tree(), root, 56389, nullptr);
    // Sets the scene for Make Default: the entry must have a remembered path before the command is
    // sent.
    ASSERT_EQ(std::make_pair(other, dir), entry());
    NodeAt(root)->OnMenuCommand(Tree(), root, 56390, nullptr);
    EXPECT_EQ(dir, ItemAt(root)->GetPathId().str());
    EXPECT_EQ(std::make_pair(dir, std::string()), entry());
    EXPECT_TRUE(Find("SLIDE", root));
    // Refresh clears the spreadsheet cache as well.
    NodeAt(root)->OnMenuCommand(Tree(), root, 56388, nullptr);
    EXPECT_EQ(1, SPREADSHEETCachedDataService::GetInstance()->clears);
}

// ---- the tooling project ------------------------------------------------------------------

TEST_F(ToolingTest, TheProjectsTopProductAndMoldBasePartsAreFoundByTheirAttributes) {
    // top holds product and base; the product list names the product by its value.
    const tag_t top = kvhost::assembly::NewPart("top", m_folder.Path("parts"));
    const tag_t product = kvhost::assembly::NewPart("product", m_folder.Path("parts"));
    const tag_t base = kvhost::assembly::NewPart("base", m_folder.Path("parts"));
    const tag_t loose = kvhost::assembly::NewPart("loose", m_folder.Path("parts"));
    const double at[3] = {0, 0, 0};
    // Places the two parts below top; loose stays outside the assembly on purpose.
    ASSERT_TRUE(KRU_add_member_to_assembly(product, top, at, nullptr, nullptr, nullptr, 1));
    ASSERT_TRUE(KRU_add_member_to_assembly(base, top, at, nullptr, nullptr, nullptr, 1));
    ATTR_set_string_attribute(top, "PQ_TOP", "1");
    ATTR_set_string_attribute(product, "PQ_PROD", "P-1");
    ATTR_set_string_attribute(base, "PQ_MOLDBASE", "LKM");
    // Both the displayed and the work part start outside the project, so the call below has to
    // find top by its attribute and change both.
    CONTEXT_set_root_part_quiet(loose);
    CONTEXT_set_work_part_quiet(loose);

    KRUNAVStandardPartUtils::SetFXTopPartAsWorkPart();
    EXPECT_EQ(top, CONTEXT_ask_root_part());
    EXPECT_EQ(top, CONTEXT_ask_work_part());

    // Without a product list, the first product part in the assembly.
    EXPECT_EQ(1, KRUNAVStandardPartUtils::InitializeDesignEjectorPinCommand());
    // The product is the only part with PQ_PROD, and it becomes the work part.
    EXPECT_EQ(product, CONTEXT_ask_work_part());
    // A listed product used with the empty reference set is none: the work part stays.
    CONTEXT_set_work_part_quiet(top);
    // The value matches the product's PQ_PROD of "P-1", which is how a list entry is linked to a
    // part.
    ATTR_set_string_attribute(loose, "PQ_PROD_LIST", "P-1");
    ATTR_set_string_attribute(product, "REFERENCE_SET", "Empty");
    KRUNAVStandardPartUtils::InitializeDesignEjectorPinCommand();
    // The listed product was passed over because of its reference set, and the work part set just
    // before is untouched. With "Entire Part" the same call finds it.
    EXPECT_EQ(top, CONTEXT_ask_work_part());
    ATTR_set_string_attribute(product, "REFERENCE_SET", "Entire Part");
    KRUNAVStandardPartUtils::InitializeDesignEjectorPinCommand();
    EXPECT_EQ(product, CONTEXT_ask_work_part());

    ZEV::UString value;
    // Returns the part and writes the attribute's text into value.
    EXPECT_EQ(base, KRUNAVStandardPartUtils::GetExistingMoldBasePartOccurrence(value));
    EXPECT_EQ("LKM", value.str());
    CONTEXT_set_root_part_quiet(loose);   // not below this displayed part
    EXPECT_EQ(NULL_TAG, KRUNAVStandardPartUtils::GetExistingMoldBasePartOccurrence(value));
}

TEST_F(ToolingTest, TheSlideBarTakesTheEditableParametersOfTheTree) {
    // The spreadsheet's parameters are stored under the text shown in the tree row, while the name
    // passed on comes from the parameter. Row "L" therefore yields "LENGTH".
    KRUSpreadsheetData sheet;
    auto parameter = [&](const char* text, const char* name, unsigned status, bool key) {
        KRUSpreadsheetParameter p;
        p.name = ZEV::UString(name);
        p.status = status;
        p.key = key;
        sheet.parameters[text] = p;
    };
    // The parameters taken have 0x10 in their status, alone or together with other bits as in
    // 0x11. F with 0x01 lacks it, and K has it but is left out as a key.
    parameter("L", "LENGTH", 0x10, false);
    parameter("D", "DIAMETER", 0x11, false);
    parameter("K", "KEY", 0x10, true);
    parameter("F", "FIXED", 0x01, false);
    KruEasyTreeApp tree;
    // Walks through the odd rows: X is unknown to the sheet, the first D has no value, the second
    // has no second cell, and the last row is empty. The D row with "6" counts despite its third
    // cell, so LENGTH 40 and DIAMETER 6 remain.
    tree.rows = {{"L", "40"}, {"K", "1"}, {"F", "2"}, {"X", "3"}, {"D", std::nullopt}, {"D"}, {"D", "6", "x"}, {}};
    std::vector<ZEV::UString> names, values;
    KRUNAVStandardPartUtils::GetSlideBarParametersFromTree(&tree, &sheet, names, values);
    EXPECT_EQ((std::vector<std::string>{"LENGTH", "DIAMETER"}), Names(names));
    EXPECT_EQ((std::vector<std::string>{"40", "6"}), Names(values));
    // A null tree leaves the two lists as they were, so the earlier two names are still there.
    KRUNAVStandardPartUtils::GetSlideBarParametersFromTree(nullptr, &sheet, names, values);
    EXPECT_EQ(2u, names.size());
}

TEST_F(ToolingTest, TheDropsEndPutsBackWorkPartCoordinateSystemAndLayerExceptForAMoldBase) {
    const std::string dir = m_folder.Library("lib");
    Add("Mold", dir, 7);
    KRUNAV_open();
    ASSERT_TRUE(kvhost::session::SetApplication("KV_APP_MODELING"));
    auto* part = Children(Children(Children(ItemAt(Find("Mold")))[0])[0])[0];
    const tag_t top = kvhost::assembly::NewPart("top", m_folder.Path("parts"));
    const tag_t work = kvhost::assembly::NewPart("work", m_folder.Path("parts"));
    const double at[3] = {0, 0, 0};
    ASSERT_TRUE(KRU_add_member_to_assembly(work, top, at, nullptr, nullptr, nullptr, 1));
    ATTR_set_string_attribute(top, "PQ_TOP", "1");
    // A template that is added to the scene anew for each case, since one case removes its
    // coordinate system.
    kvhost::scene::EntityData csys;
    csys.type = kvhost::scene::kCoordinateSystem;
    csys.part = work;
    struct Case {
        int dataType;
        bool csysDeleted;
        bool restored;
    };
    // The first two cases are sliders and differ in whether the old coordinate system still exists
    // at the end. The third has data type 2, the mold base, whose changes are meant to stay.
    for (const Case& c : {Case{3, false, true}, Case{3, true, true}, Case{2, false, false}}) {
        CONTEXT_set_root_part_quiet(top);
        CONTEXT_set_work_part_quiet(work);
        const tag_t wcs = kvhost::scene::Add(csys);
        ASSERT_EQ(0, WCS_set(wcs));
        // Status 3 differs from the 0 that the command sets, so a restored layer can be
        // recognised.
        TOOLING_set_layer_status(99, 3);
        part->SetLibraryDataType(c.dataType);
        // The command moves the work part, coordinate system and layer.
        tag_t during = NULL_TAG;
        // The action runs inside the command, between what the drop sets and what its end puts
        // back. It refers to local variables, which is why it is taken out again right after the
        // drop.
        kvhost::tooling::SetCommandAction([&] {
            during = CONTEXT_ask_work_part();
            CONTEXT_set_work_part_quiet(top);
            WCS_set(TOOLING_abs_csys());
            TOOLING_set_layer_status(99, 0);
            // Removes the very system that was saved at the drop, leaving its tag without an
            // entity. The end then has to fall back to the absolute coordinate system.
            if (c.csysDeleted) kvhost::scene::Remove(wcs);
        });
        KRUNAV_drag_data_s record{};
        ASSERT_TRUE(KRUNAVStandardPartUtils::KRUNAVStandardPartDrop(&record, part));
        kvhost::tooling::SetCommandAction(nullptr);
        // Read at the start of the action, before the action changes the work part itself, so this
        // is the part the drop chose.
        EXPECT_EQ(c.dataType == 2 ? top : work, during);   // the mold base works on the top part
        int layer = 0;
        TOOLING_ask_layer_status(99, &layer);
        if (c.restored) {
            EXPECT_EQ(work, CONTEXT_ask_work_part()) << c.dataType;
            EXPECT_EQ(c.csysDeleted ? TOOLING_abs_csys() : wcs, WCS_ask_tag()) << c.dataType;
            EXPECT_EQ(3, layer);
        } else {
            // The work part is the one thing checked for the mold base; coordinate system and
            // layer are left open.
            EXPECT_EQ(top, CONTEXT_ask_work_part());
        }
    }
}

TEST_F(ToolingTest, EveryApplicationsLibraryOpensAtItsPart) {
    struct Case {
        const char* name;
        int category, wizard, dataType;
    };
    // Wizard type and data type have to fit the category of the entry, since the library is looked
    // up by them as well as by its name.
    const Case cases[] = {{"Mold", 7, 1, 3}, {"Prog", 8, 2, 11}, {"Stamp", 9, 3, 0}, {"Eng", 12, 5, 21}, {"Cast", 20, 6, 46}};
    // Each application gets a folder of its own with the same content, so the folders differ and
    // the catalogs do not.
    for (const Case& c : cases) Add(c.name, m_folder.Library(c.name), c.category, c.dataType);
    KRUNAV_open();
    auto* nav = KRUNAV__get_current_navigator();
    for (const Case& c : cases) {
        KRUNAVStandardPartUtils::ExpandReuseLibraryWithGivenInfo(c.name, "SLIDE", "ANGLE", "AL-30", c.wizard, 2,
                                                                 c.dataType);
        KRUNAVNode* selected = nav->AskSelNode();
        ASSERT_TRUE(selected) << c.name;
        auto* item = static_cast<FormavexStandardMemberViewItem*>(selected->AskObject());
        EXPECT_EQ("ANGLE", item->GetDescriptiveName().str()) << c.name;
        // The classification is called ANGLE in all of the libraries, so the library name is what
        // proves that the right root was opened.
        EXPECT_EQ(c.name, item->GetLibraryName().str()) << c.name;
    }
}

TEST_F(ToolingTest, ASearchResultPartStandsForThePartOfTheLibrary) {
    const std::string dir = m_folder.Library("lib");
    Add("Mold", dir, 7);
    KRUNAV_open();
    // The hit's item and its parent folders, as the search results make them.
    std::vector<FormavexStandardMemberViewItem*> chain;
    const char* names[] = {"Mold", "SLIDE", "ANGLE", "AL-30"};
    // The index serves as node type too, so the four names become library, catalog, classification
    // and part.
    for (int nodeType = 0; nodeType < 4; ++nodeType) {
        FormavexStandardMemberViewItem* item = FormavexStandardMemberViewItemFactory::Create(NULL_TAG);
        item->SetDescriptiveName(names[nodeType]);
        item->SetNodeType(nodeType);
        item->SetWizardType(1);
        item->SetLibraryDataType(3);
        // Flag 1 marks the item as a search result; the source item found later has flag 0.
        item->SetMemberViewItemFlag(1);
        // Links upwards only, as the search for the source needs the names of the parents.
        if (!chain.empty()) item->SetParent(chain.back());
        chain.push_back(item);
    }
    // The library item alone gets a path. The part has none, so the path expected below must come
    // from the library's record.
    chain[0]->SetPathId(dir);
    MemberViewItem* source = KRUNAVStandardPartUtils::GetSourceItemForIndexItem(chain[3]);
    ASSERT_TRUE(source);
    // A separate item, built from the library, and not the search result returned as it is.
    EXPECT_NE(chain[3], source);
    EXPECT_EQ("AL-30", source->GetDescriptiveName().str());
    EXPECT_EQ(dir + "/slide/al30.prt", source->GetPathId().str());
    EXPECT_EQ(0, source->GetMemberViewItemFlag());
    // Deleted from the part upwards, so no item still points to a parent that is gone.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) ZEV::OM::OM_delete_object(*it);
}

// ---- the library of a part in the assembly ---------------------------------------------------

TEST_F(ToolingTest, APartsLibraryValuesFindItsRecordInEitherUnitAndOpenTheLibrary) {
    const std::string dir = m_folder.Library("lib");
    Add("Mold", dir, 7);
    KRUNAV_open();
    TL_item_s* root = Find("Mold");
    TL_expand_item(Tree(), root, TL_expand);
    StandardPartClientData* lib = ZEV::Tooling::ToolingDataBaseCollection::GetLibrary(1, 3, "Mold", dir);
    const std::string parts = m_folder.Path("parts");
    // Makes a part that carries its place in the library as four text attributes: library,
    // catalog, classification and title. The parameter inch sets the part's own unit.
    auto standard = [&parts](const std::string& name, const char* catalog, const char* classification, const char* title,
                       bool inch) {
        const tag_t p = kvhost::assembly::NewPart(name, parts);
        ATTR_set_string_attribute(p, "FX_LIBRARY_NAME", "Mold");
        ATTR_set_string_attribute(p, "FX_CATALOG_NAME", catalog);
        ATTR_set_string_attribute(p, "FX_CLASSIFICATION_NAME", classification);
        ATTR_set_string_attribute(p, "FX_PART_TITLE", title);
        if (inch) kvhost::assembly::Find(p)->data.units = kvhost::part::Units::Inch;
        return p;
    };
    const tag_t metric = standard("m", "SLIDE", "ANGLE", "AL-20", false);
    const tag_t inch = standard("i", "SLIDE_IN", "", "AL-1", true);
    // Its title occurs in neither unit, which forces the search to try both.
    const tag_t missing = standard("x", "SLIDE", "ANGLE", "NONE", true);
    auto* collection = ZEV::Tooling::ToolingDataBaseCollection::Instance();
    // A value that differs from the data type 3 passed to the calls, so that a call which forgot
    // to put it back would be noticed.
    collection->SetCurrentDataType(7);

    EXPECT_FALSE(KRUNAVStandardPartUtils::IsStandardPartInLibrary(NULL_TAG, 1, 3));
    EXPECT_TRUE(KRUNAVStandardPartUtils::IsStandardPartInLibrary(metric, 1, 3));
    // The library is already metric, so the part is found without touching its unit.
    EXPECT_EQ(0, kvhost::tooling::UnitSwitches());
    // Missing in both units: the library ends in its first unit.
    EXPECT_FALSE(KRUNAVStandardPartUtils::IsStandardPartInLibrary(missing, 1, 3));
    EXPECT_EQ(0, lib->GetUnit());
    // One switch to inch to look there, and one back because nothing was found.
    EXPECT_EQ(2, kvhost::tooling::UnitSwitches());
    // An inch part switches the library and its shown root follows.
    EXPECT_TRUE(KRUNAVStandardPartUtils::IsStandardPartInLibrary(inch, 1, 3));
    // Here the switch is kept, as the part was found in inch.
    EXPECT_EQ(1, lib->GetUnit());
    EXPECT_TRUE(lib->unitSwitched);
    EXPECT_TRUE(Find("SLIDE_IN", root));
    EXPECT_EQ(7, collection->GetCurrentDataType());

    // The library a metric part belongs to switches back to metric; data type and title stay.
    collection->SetTitle("Slide and Lifter Design");
    // Asks with the part alone and no data type. The library found is switched back to the part's
    // unit, and the collection keeps the data type and title set before.
    EXPECT_EQ(lib, KRUNAVStandardPartUtils::GetLibraryStandardPartBelongTo(metric, 1));
    EXPECT_EQ(0, lib->GetUnit());
    EXPECT_EQ(7, collection->GetCurrentDataType());
    EXPECT_EQ("Slide and Lifter Design", collection->GetTitle());
    EXPECT_EQ(nullptr, KRUNAVStandardPartUtils::GetLibraryStandardPartBelongTo(NULL_TAG, 1));

    // Opened at the part: its classification selected in the tree, the part in the member view.
    StandardPartClientData::SwitchLibraryUnit(lib);
    // The two switches go to inch and back, and the tree is rebuilt after each, so the test goes
    // on with a metric library and tree.
    KRUNAVStandardPartUtils::RefreshReuseLibraryForUnitChange(lib);
    StandardPartClientData::SwitchLibraryUnit(lib);
    KRUNAVStandardPartUtils::RefreshReuseLibraryForUnitChange(lib);
    auto* nav = KRUNAV__get_current_navigator();
    // Set to false in advance, so that the later check shows the opening left the flag as it found
    // it.
    nav->SetForceToSelectNode(false);
    KRUNAVStandardPartUtils::ExpandReuseLibraryWithSelectedStandardPart(metric, 1, 8);
    ASSERT_TRUE(nav->AskSelNode());
    EXPECT_EQ("ANGLE", static_cast<MemberViewItem*>(nav->AskSelNode()->AskObject())->GetDescriptiveName().str());
    EXPECT_FALSE(nav->IsForcedToSelectNode());
    // The library's tab was activated once for this opening.
    EXPECT_EQ(std::vector<std::string>{"2 KRUNAV"}, kvhost::toolingparts::ActivatedTabs());
    // Without a part: the library's last used part.
    lib->lastUsedCatalog = "SCREWS";
    // SCREWS has no classifications, so the last used part leads to the catalog itself as the
    // selected node.
    lib->lastUsedTitle = "M6";
    KRUNAVStandardPartUtils::ExpandReuseLibraryWithSelectedStandardPart(NULL_TAG, 1, 8);
    EXPECT_EQ("SCREWS", static_cast<MemberViewItem*>(nav->AskSelNode()->AskObject())->GetDescriptiveName().str());
}

TEST_F(ToolingTest, ASavedSearchItemAnswersItsPlaceFromTheSavedSearch) {
    const std::string dir = m_folder.Library("lib");
    Add("Mold", dir, 7);
    KRUNAV_open();
    // Makes the library's folder known under its name before the part is saved.
    IndexSearchService::GetInstance()->AddRelativeNamePath(ZEV::UString("Mold"), ZEV::UString(dir));
    auto* part = Children(Children(Children(ItemAt(Find("Mold")))[0])[0])[0];
    KRUNAV_FAVORITE_add_item_to_saved_search(part);
    // The saved part as the search library shows it: an item of its own, without parents.
    FormavexStandardMemberViewItem* saved = FormavexStandardMemberViewItemFactory::Create(NULL_TAG);
    // Name and path id are copied from the saved part, and these are what the loose item has in
    // common with the saved search.
    saved->SetDescriptiveName(part->GetDescriptiveName());
    saved->SetPathId(part->GetPathId());
    saved->SetWizardType(1);
    saved->SetNodeType(3);
    // With the default flag the item looks to its parents for the catalog, and it has none.
    EXPECT_EQ("", saved->GetCatalogName().str());
    // Flag 3 makes it a saved-search item. The same question is now answered from the saved data,
    // without any parent.
    saved->SetMemberViewItemFlag(3);
    EXPECT_EQ("SLIDE", saved->GetCatalogName().str());
    EXPECT_EQ("ANGLE", saved->GetClassificationName().str());
    EXPECT_EQ("Mold", saved->GetLibraryName().str());
    EXPECT_EQ(dir, saved->GetLibraryPath().str());
    // Created by the test and in no tree, so it is deleted here.
    ZEV::OM::OM_delete_object(saved);
}

// ---- index values ------------------------------------------------------------------------

TEST_F(ToolingTest, IndexValuesOfStandardPartsComeFromTheirLibraryAndTheirImagesFile) {
    const std::string dir = m_folder.Library("lib");
    // The one part file written for this test, so attributes can be read for AL-20 and for no
    // other part.
    m_folder.Write("lib/slide/al20.prt", R"({"kvhostPart": 1, "units": "mm",
        "attributes": {"MATERIAL": {"type": "string", "value": "steel"}}})");
    m_folder.Write("lib/slide/AL30.bmp", "bmp");
    Add("Mold", dir, 7);
    KRUNAV_open();
    const auto catalogs = Children(ItemAt(Find("Mold")));
    const auto slide = Children(Children(catalogs[0])[0]);
    // Index 2 is SCREWS, because the invisible catalog has no item.
    const auto screws = Children(catalogs[2]);
    // Without this option the attribute list would not be asked for, and the MATERIAL check
    // depends on it.
    IndexSearchService::GetInstance()->SetCreateIndexForAttribute(true);
    StandardPartClientData* lib = ZEV::Tooling::ToolingDataBaseCollection::GetLibrary(1, 3, "Mold", dir);
    struct Case {
        FormavexStandardMemberViewItem* item;
        bool inch;
        const char *type, *catalog, *className, *image, *attribute;
    };
    // The image decides about the attributes: AL-20 has its part file as image and yields
    // MATERIAL, AL-30 has a bitmap and yields none. M6 has neither.
    const Case cases[] = {
        // Without a bitmap the image is the part file, whose attributes are read.
        {slide[0], false, "Standard Part", "SLIDE", "ANGLE", "/slide/al20.prt", "MATERIAL"},
        {slide[1], false, "Standard Part", "SLIDE", "ANGLE", "/slide/AL30.bmp", nullptr},
        {screws[0], false, "Standard Part", "SCREWS", "", nullptr, nullptr},   // no part file
        // A catalog is a folder: no image, no attributes.
        {catalogs[0], true, "Folder", "SLIDE", "", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        // The call toggles, so the current unit is compared first; switching without asking would
        // turn a metric case into an inch one.
        if (lib->GetUnit() != (c.inch ? 1 : 0)) StandardPartClientData::SwitchLibraryUnit(lib);
        const std::string name = c.item->GetDescriptiveName().str();
        KRUNAV_index_values_t v;
        // The items were built while the library was metric and are not rebuilt for the inch case,
        // where the unit must still come out as inch.
        ASSERT_TRUE(KRUNAV_get_index_info_from_member_view_item(c.item, KRUNAV_ROOT_NODE_MOLD_STANDARD, false, v));
        EXPECT_EQ(c.type, v.type.str()) << name;
        EXPECT_EQ(c.catalog, v.catalogName.str()) << name;
        EXPECT_EQ(c.className, v.className.str()) << name;
        EXPECT_EQ(1, v.wizardType) << name;
        EXPECT_EQ(3, v.toolingLibraryDataType) << name;
        EXPECT_EQ(c.inch ? "inch" : "metric", v.unit.str()) << name;   // the library's, not the part's
        EXPECT_EQ(c.image ? dir + c.image : "", v.imageFile.str()) << name;
        // An ASSERT, because the next lines read the first element and must not do so on an empty
        // list.
        ASSERT_EQ(c.attribute ? 1u : 0u, v.attributeStrings.size()) << name;
        if (c.attribute) {
            EXPECT_EQ(c.attribute, v.attributeStrings[0].first.str());
        }
    }
}

// ---- the shell ---------------------------------------------------------------------------

}  // namespace

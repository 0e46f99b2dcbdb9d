// Classification libraries in the shown navigator: root nodes from the entries of
// category 1, class nodes with their counts, labels and icons, the member view's
// classification objects loaded a page at a time, the node and member menus, paste
// into a class (copy and move), removal, the count reductions after a filter and the
// class icons, each class in a folder of its own.
#include "support/files.hxx"
#include "support/images.hxx"
#include "support/reset.hxx"
#include "support/tree.hxx"

#include "libraries/folder/ToolingUI_KRUNAVFolderRules.hxx"
#include "libraries/managed/ToolingUI_KRUNAVClassificationNode.hxx"
#include "libraries/managed/ToolingUI_KRUNAVClassificationRootNode.hxx"
#include "libraries/managed/ToolingUI_KRUNAVClassificationRules.hxx"
#include "libraries/managed/ToolingUI_MemberViewClassificationItem.hxx"
#include "libraries/managed/ToolingUI_MemberViewFolderClassificationItem.hxx"
#include "memberview/ToolingUI_MemberViewApp.hxx"
#include "memberview/pal_kru.hxx"
#include "navigator/ToolingUI_KRUNAVNav.hxx"
#include "navigator/ToolingUI_KRUNAVNavRules.hxx"
#include "navigator/krunav_pulldown.hxx"
#include "navigator/krunav_startup.hxx"

#include <kvhost/core/error.hxx>
#include <kvhost/core/session.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/core/user.hxx>
#include <kvhost/model/assembly.hxx>
#include <kvhost/model/family.hxx>
#include <kvhost/model/partfile.hxx>
#include <kvhost/model/pdmstore.hxx>
#include <kvhost/model/placement.hxx>
#include <kvhost/reuse/diagramming.hxx>
#include <kvhost/reuse/navservice.hxx>
#include <kvhost/reuse/rootentries.hxx>
#include <kvhost/ui/memberview.hxx>
#include <kvhost/ui/treelist.hxx>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace ZEV::ToolingUI;
using ZEV::UString;

// PUMP holds three objects, VALV one and BOLT none, which gives the counts in the labels. P-200
// classifies nothing. The items I1, I3 and I4 are named here but not defined; tests that need a
// real part load it themselves. Only PUMP has unit base 0, the one that brings the Unit rows into
// its menu.
constexpr const char* kFixture = R"({
  "classes": [
    {"id": "TOP", "name": "Parts", "type": 0, "parent": ""},
    {"id": "FAST", "name": "Fasteners", "type": 0, "parent": "TOP"},
    {"id": "BOLT", "name": "Bolts", "type": 2, "parent": "FAST", "unitBase": 1},
    {"id": "PUMP", "name": "Pumps", "type": 2, "parent": "TOP", "unitBase": 0, "attributes": [1]},
    {"id": "VALV", "name": "Valves", "type": 2, "parent": "TOP", "unitBase": 1, "attributes": [1]}
  ],
  "attributes": [{"id": 1, "shortName": "Size", "metric": {"format": 2}}],
  "objects": [
    {"identifier": "P-100", "class": "PUMP", "classifies": "I1", "values": {"1": "40"}},
    {"identifier": "P-200", "class": "PUMP", "values": {"1": "50"}},
    {"identifier": "P-300", "class": "PUMP", "classifies": "I3"},
    {"identifier": "V-10", "class": "VALV", "classifies": "I4"}
  ]
})";

// Drives the navigator and the member view through the host's tree and widget, as a user would,
// and checks the store behind them. Tree rows are found by their labels, counts included, so a
// path such as Classes/Pumps [3] is good only until the class is relabelled.
class ClassificationLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ZEV::OM::RegisterSchemas();
        kvtest::ResetHostAndSystem();
        RTENV_set_kvmanager_active(true);
        m_dir = kvtest::MakeScratchDir("classification_library");
        kvtest::WriteFile(m_dir / "classes.json", kFixture);
        std::string error;
        // The classes have to be in the store before Open, since the root entry added there refers
        // to TOP by its id.
        ASSERT_TRUE(kvhost::pdmstore::LoadFixture((m_dir / "classes.json").string(), &error)) << error;
        KRUNAV_register_navigator();
        KRUNAV_set_show_classification_status(1);   // the user's registry outlives a test
    }
    void TearDown() override {
        // The navigator closes first, while the host data its nodes were made from is still
        // loaded. TearDown runs even when SetUp failed at its assertion.
        KRUNAV_close();
        kvtest::ResetHostAndSystem();
        kvtest::RemoveScratchDir(m_dir);
    }
    // Adds one entry with TOP as its class and category 1, then opens the navigator. Settings that
    // should count while the nodes are made go before this call. A failed assertion leaves this
    // method only, and the test goes on after it.
    void Open(const std::string& name = "Classes") {
        ASSERT_TRUE(kvhost::rootentries::AddFolderLibrary(name, "TOP", "", 1));
        ASSERT_TRUE(KRUNAV_open());
    }
    static TL_tree_list* Tree() { return KRUNAV__get_current_navigator()->AskTree(); }
    static TL_item_s* At(const std::string& path) { return kvtest::TreeItemAt(Tree(), path); }
    // The casts here and in Folder are unchecked: the path has to name a row that exists, and for
    // Folder that of a class, not of the root.
    static KRUNAVNode* Node(const std::string& path) {
        return static_cast<KRUNAVNode*>(TL_ask_node_of_item(Tree(), At(path)));
    }
    static MemberViewFolderClassificationItem* Folder(const std::string& path) {
        return static_cast<MemberViewFolderClassificationItem*>(Node(path)->AskObject());
    }
    // Reads the first column of the direct children, in tree order. A null parent lists the root
    // rows instead.
    static std::vector<std::string> Labels(TL_item_s* parent) {
        std::vector<std::string> out;
        for (TL_item_s* i = parent ? TL_ask_first_child(Tree(), parent, true) : TL_ask_first_root_item(Tree()); i;
             i = TL_ask_next_sibling(Tree(), i))
            out.push_back(TL_ask_cell_text(Tree(), TL_cell_t{i, 0}));
        return out;
    }
    // Each row of the node's menu the user sees: id -> state.
    static std::map<int, int> Menu(const std::string& path) {
        std::map<int, int> rows;
        TL_menu_entry_s* menu = kvhost::treelist::OpenContextMenu(Tree(), TL_cell_t{At(path), 0});
        // The stack holds the tables still to be read, so rows of submenus land in the same map as
        // those of the main menu. An unavailable cascade is skipped together with its submenu, and
        // a null table ends its loop at once.
        std::vector<TL_menu_entry_s*> tables{menu};
        while (!tables.empty()) {
            TL_menu_entry_s* t = tables.back();
            tables.pop_back();
            for (int i = 0; t && t[i].kind != TL_MENU_END; ++i) {
                if (t[i].kind == TL_MENU_SEPARATOR || (t[i].state & TL_MENU_STATE_UNAVAILABLE)) continue;
                // The map orders the rows by id, not by their place in the menu, and a repeated id
                // keeps the state read last.
                rows[t[i].id] = t[i].state;
                if (t[i].kind == TL_MENU_CASCADE) tables.push_back(t[i].sub_menu);
            }
        }
        // The states are copied by now, so the menu can be closed before the map is returned.
        // There is nothing to close when no menu was opened.
        if (menu) kvhost::treelist::CloseContextMenu(Tree());
        return rows;
    }
    static MemberViewWidget* Widget() { return kvhost::memberview::CurrentWidget(); }
    static std::vector<std::string> Members() {
        std::vector<std::string> out;
        // Items are numbered from 1, and the first number without an item ends the list. Without a
        // widget the result is empty.
        for (int n = 1; Widget() && Widget()->ItemAt(n); ++n) out.push_back(Widget()->Client()->ItemName(Widget()->ItemAt(n)));
        return out;
    }
    // Resolves the tag afresh on each call. The number is a position in the present view, so after
    // a removal or a new selection it can mean another object.
    static MemberViewClassificationItem* Member(int n) {
        return static_cast<MemberViewClassificationItem*>(ZEV::OM::TAG_ask_pointer_of_tag(Widget()->ItemAt(n)));
    }
    // Reads the top level alone: cascades are neither listed nor entered, unlike in Menu. The
    // table is returned to the client that made it, after its states are copied.
    static std::map<int, int> MemberMenu(int n) {
        std::map<int, int> rows;
        TL_menu_entry_s* menu = Widget()->Client()->ItemMenu(Widget()->ItemAt(n));
        for (int i = 0; menu && menu[i].kind != TL_MENU_END; ++i)
            if (menu[i].kind == TL_MENU_ITEM && !(menu[i].state & TL_MENU_STATE_UNAVAILABLE)) rows[menu[i].id] = menu[i].state;
        Widget()->Client()->FreeMenu(menu);
        return rows;
    }
    static void Select(const std::string& path) { kvhost::treelist::UserSelect(Tree(), At(path)); }
    static ZEV::DataManagement::Services::IClassificationService* Service() {
        return ZEV::DataManagement::Services::ServiceFactory::GetClassificationService();
    }
    // Asks the service and not the tree, so a test can tell a real change in the store from a mere
    // change of label.
    static int ObjectsIn(const char* id) { return Service()->GetClass(UString(id))->GetNumberOfObjects(); }
    // Gives the texts shown since the transcript was last cleared, questions to the user among
    // them.
    static std::vector<std::string> Notices() {
        std::vector<std::string> out;
        for (const auto& shown : kvhost::user::Transcript()) out.push_back(shown.text);
        return out;
    }
    fs::path m_dir;
};

TEST_F(ClassificationLibraryTest, EachEntryShowsItsClassHierarchyWithCountsOutsideGroups) {
    Open();
    // The class nodes are looked up by path below, so their root has to be expanded first.
    TL_expand_item(Tree(), At("Classes"), TL_expand);
    // Fasteners is a group of type 0 and carries no count, while storage classes show theirs, even
    // a count of 0 as for Bolts.
    EXPECT_EQ((std::vector<std::string>{"Fasteners", "Pumps [3]", "Valves [1]"}), Labels(At("Classes")));
    EXPECT_EQ((std::vector<std::string>{"Bolts [0]"}), Labels(At("Classes/Fasteners")));
    auto* rules = static_cast<KRUNAVClassificationRules*>(
        KRUNAV__get_current_navigator()->AskRules()->AskRulesByType(KRUNAV_ROOT_NODE_CLASSIFICATION));
    EXPECT_TRUE(rules->IsShowClassification());
    // A root always has children; a class only with sub-classes.
    EXPECT_TRUE(rules->HasChildren(Node("Classes")->AskObject(), nullptr, 0));
    EXPECT_TRUE(rules->HasChildren(Folder("Classes/Fasteners"), nullptr, 0));
    EXPECT_FALSE(rules->HasChildren(Folder("Classes/Pumps [3]"), nullptr, 0));
    // Icons: the root's own, by class type, or the class's own image.
    EXPECT_EQ(2, Folder("Classes/Pumps [3]")->GetClassificationType());
    EXPECT_EQ("storage_classification_class", Folder("Classes/Valves [1]")->GetIconName().str());
    EXPECT_EQ("general_library_node", Folder("Classes/Fasteners")->GetIconName().str());
    // The class id before the name when the customer default asks.
    kvhost::settings::SetDefaultLogical("KRU_Classification_Show_Class_Id", true);
    // The label is asked of the node directly, so the tree needs no new text for this check. The
    // string belongs to the caller and has to be freed.
    char* label = Node("Classes/Pumps [3]")->AskNameLabel();
    EXPECT_STREQ("{PUMP} Pumps [3]", label);
    SM_free(label);
}

// Three entries are added and the middle one is hidden in the settings file before the navigator
// opens. Third is then the second row in the tree, yet it keeps order index 2 and sub id 3.
TEST_F(ClassificationLibraryTest, HiddenEntriesKeepTheirPlaceInTheOrder) {
    ASSERT_TRUE(kvhost::rootentries::AddFolderLibrary("First", "TOP", "", 1));
    ASSERT_TRUE(kvhost::rootentries::AddFolderLibrary("Second", "FAST", "", 1));
    ASSERT_TRUE(kvhost::rootentries::AddFolderLibrary("Third", "PUMP", "", 1));
    {   // The second is hidden by the user.
        std::ifstream in(kvhost::rootentries::SettingsFile());
        // The extra parentheses round the first argument keep this line from being read as the
        // declaration of a function.
        std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The search starts at the name of the second entry, so the Hide of the first is passed
        // over. A missing name or attribute both end in npos and stop the test.
        const auto at = xml.find("Hide=\"false\"", xml.find("Name=\"Second\""));
        ASSERT_NE(std::string::npos, at);
        // 12 is the length of the text replaced, Hide="false" with its quotes.
        xml.replace(at, 12, "Hide=\"true\"");
        // The unnamed stream is closed at the end of this statement, so the new text is in the
        // file before KRUNAV_open.
        std::ofstream(kvhost::rootentries::SettingsFile()) << xml;
    }
    ASSERT_TRUE(KRUNAV_open());
    EXPECT_EQ((std::vector<std::string>{"First", "Third"}), Labels(TL_null_item));
    auto* first = static_cast<KRUNAVRootNode*>(Node("First"));
    auto* third = static_cast<KRUNAVRootNode*>(Node("Third"));
    EXPECT_EQ(0, first->GetRootNodeOrderIndex());
    EXPECT_EQ(2, third->GetRootNodeOrderIndex());
    EXPECT_EQ(3, third->GetRootNodeSubId());
    EXPECT_EQ("library", std::string(third->GetRootNodeIcon()));
}

TEST_F(ClassificationLibraryTest, RootNodesAreMadeOnlyInManagedModeAndNotWhenSwitchedOff) {
    Open();
    auto* rules = static_cast<KRUNAVClassificationRules*>(
        KRUNAV__get_current_navigator()->AskRules()->AskRulesByType(KRUNAV_ROOT_NODE_CLASSIFICATION));
    // Calls the rules directly and counts what they put into a set of its own, so the open tree
    // stays as it is. The nodes counted here are not shown anywhere, so the lambda deletes them
    // and then the set.
    auto made = [&] {
        ZEV::OM::Set* set = ZEV::OM::OM_create_set(nullptr);
        rules->CreateRootNodes(0, set);
        int n = 0;
        ZEV::OM::SetIterator it(set);
        while (ZEV::OM::Object* o = it.Next()) {
            ++n;
            ZEV::OM::OM_delete_object(o);
        }
        ZEV::OM::OM_delete_object(set);
        return n;
    };
    EXPECT_EQ(1, made());
    RTENV_set_kvmanager_active(false);   // no integration: nothing, the switch untouched
    EXPECT_EQ(0, made());
    EXPECT_TRUE(rules->IsShowClassification());
    RTENV_set_kvmanager_active(true);
    // Unlike the missing integration above, this changes the switch itself, so
    // IsShowClassification turns false along with the empty result.
    KRUNAV_set_show_classification_status(0);   // the user switched classification off
    EXPECT_EQ(0, made());
    EXPECT_FALSE(rules->IsShowClassification());
    // The status is put back because it is kept beyond the test.
    KRUNAV_set_show_classification_status(1);
}

TEST_F(ClassificationLibraryTest, AStorageClassListsItsObjectsLoadedInOneCallPerPage) {
    Open();
    TL_expand_item(Tree(), At("Classes"), TL_expand);
    // The counter also holds calls made while the navigator opened, so the test compares with its
    // value just before the selection.
    const int loads = kvhost::pdmstore::Calls("load");
    Select("Classes/Pumps [3]");
    EXPECT_EQ((std::vector<std::string>{"P-100", "P-200", "P-300"}), Members());
    // Three objects, one more call: the page is loaded as a whole.
    EXPECT_EQ(loads + 1, kvhost::pdmstore::Calls("load"));
    // Each refreshed on its own, they would have been one call each.
    for (int n = 1; n <= 3; ++n) EXPECT_TRUE(Member(n)->GetClassificationObjectPtr()->IsFullyLoaded()) << n;
    // An object that classifies nothing: asked about, not shown as a part.
    EXPECT_EQ("questionmark", Member(2)->GetIconName().str());
    EXPECT_STREQ("Classification Object", Member(2)->GetPaletteTitle());
    Select("Classes/Fasteners");
    EXPECT_EQ((std::vector<std::string>{"Bolts [0]"}), Members());   // a group lists only its classes
}

TEST_F(ClassificationLibraryTest, MenusOfNodesAndMembers) {
    Open();
    TL_expand_item(Tree(), At("Classes"), TL_expand);
    using Rows = std::map<int, int>;
    // Pumps allows both unit systems: the Unit rows, the shown one checked.
    const Rows pumps = Menu("Classes/Pumps [3]");
    // The ids are compared as a complete list in ascending order, the order of the map, so an
    // extra row fails the test just as a missing one does.
    EXPECT_EQ((std::vector<int>{56327, 56336, 56362, 56426, 56427, 56428, 56429}), [&] {
        std::vector<int> ids;
        for (const auto& [id, state] : pumps) ids.push_back(id);
        return ids;
    }());
    EXPECT_EQ(TL_MENU_STATE_TOGGLE_OFF | TL_MENU_STATE_TOGGLE_ON, pumps.at(56429));   // Both: displayed unit base 0
    EXPECT_EQ(TL_MENU_STATE_TOGGLE_OFF, pumps.at(56427));
    EXPECT_EQ(TL_MENU_STATE_128 | TL_MENU_STATE_16, pumps.at(56362));   // nothing cut yet
    EXPECT_EQ(0, Folder("Classes/Pumps [3]")->GetUnitBase());
    // A group: no Classify Part, Unit or Paste; a class of one unit system: no Unit.
    EXPECT_EQ((Rows{{56327, 0}}), Menu("Classes/Fasteners"));
    EXPECT_EQ(0u, Menu("Classes/Valves [1]").count(56426));

    Select("Classes/Pumps [3]");
    // Member 1 is P-100, which classifies I1, and member 2 is P-200, which classifies nothing. The
    // pair shows which rows depend on a classified part.
    const Rows classifies = MemberMenu(1), nothing = MemberMenu(2);
    for (int id : {56336, 56363, 56364, 56360, 56361}) EXPECT_EQ(1u, classifies.count(id)) << id;
    EXPECT_EQ(0, classifies.at(56361));
    // The Copy row stays in the menu but is greyed, whereas Insert below is left out altogether.
    EXPECT_EQ(TL_MENU_STATE_16, nothing.at(56361));   // a copy of it would classify nothing
    EXPECT_EQ(0u, nothing.count(56414));              // nor can it be inserted
    EXPECT_EQ(0u, classifies.count(56333));           // Locate only among search results

    // Cutting P-100 fills the cut list, and Paste at Valves changes from the greyed state seen
    // above to 0.
    ASSERT_TRUE(Widget()->Command(1, 56360));
    EXPECT_EQ(0, Menu("Classes/Valves [1]").at(56362));
    // Cut, Copy and Paste are not offered in the listed application.
    ASSERT_TRUE(kvhost::session::SetApplication("APP_KELVARO"));
    EXPECT_EQ(0u, Menu("Classes/Valves [1]").count(56362));
    EXPECT_EQ(0u, MemberMenu(1).count(56360));
    EXPECT_EQ(0u, MemberMenu(1).count(56361));
    // Goes back to the modeling application, so the menu read below is not the reduced one.
    ASSERT_TRUE(kvhost::session::SetApplication("KV_APP_MODELING"));
    // Family classification for administrators, filters for debugging.
    kvhost::settings::SetEnv("KVII_CLASSIFICATION_ADMIN", "1");
    kvhost::settings::SetDebugEnabled(true);
    kvhost::settings::SetDebugFlag("KRU_debug", 1);
    const Rows admin = Menu("Classes/Valves [1]");
    for (int id : {56337, 101, 102, 103}) EXPECT_EQ(1u, admin.count(id)) << id;
    kvhost::settings::SetEnv("KVII_CLASSIFICATION_ADMIN", nullptr);
}

TEST_F(ClassificationLibraryTest, TheDebugFlagRegistersTheSampleNodeMenu) {
    // Here the flag is set before the navigator opens. In the menu test rows 101 to 103 appear
    // with the flag set after opening, so that order alone would not show the sample menu.
    kvhost::settings::SetDebugEnabled(true);
    kvhost::settings::SetDebugFlag("KRU_debug", 1);
    Open();
    TL_expand_item(Tree(), At("Classes"), TL_expand);
    const auto rows = Menu("Classes/Pumps [3]");
    EXPECT_EQ(1u, rows.count(101));
    // Drops the lines logged so far, as the check below wants the text at the very start of the
    // new ones. A text found later, or not at all, gives another position than 0 and fails.
    kvhost::log::TakeNewLines();
    ASSERT_TRUE(kvhost::treelist::RunCommand(Tree(), TL_cell_t{At("Classes/Pumps [3]"), 0}, 102));
    const std::string log = kvhost::log::TakeNewLines();
    EXPECT_EQ(0u, log.find("Class ID - PUMP\nMenu - Test2\n")) << log;
}

// Calls OnPaste directly with the source, the target class and 0 for a copy or 1 for a move. It
// returns 0 when done, -1 when the paste is refused beforehand, and otherwise the status of the
// failed save.
TEST_F(ClassificationLibraryTest, PasteIntoAClass) {
    Open();
    TL_expand_item(Tree(), At("Classes"), TL_expand);
    Select("Classes/Pumps [3]");
    MemberViewClassificationItem* p100 = Member(1);
    MemberViewFolderClassificationItem* pumps = Folder("Classes/Pumps [3]");
    MemberViewFolderClassificationItem* valves = Folder("Classes/Valves [1]");
    kvhost::user::ClearTranscript();
    // Into its own class: a copy is refused with a message, a move does nothing.
    EXPECT_EQ(-1, p100->OnPaste(p100, pumps, 0));
    EXPECT_EQ(1u, Notices().size());
    EXPECT_EQ(-1, p100->OnPaste(p100, pumps, 1));
    // Still the one message of the refused copy: the refused move is silent.
    EXPECT_EQ(1u, Notices().size());
    // Not a classification item, no target, or outside managed mode.
    EXPECT_EQ(-1, p100->OnPaste(pumps, valves, 0));
    EXPECT_EQ(-1, p100->OnPaste(p100, nullptr, 0));
    // P-100 and Valves make a valid pair, as the copy further down shows, so the -1 comes from the
    // mode alone.
    RTENV_set_kvmanager_active(false);
    EXPECT_EQ(-1, p100->OnPaste(p100, valves, 0));
    RTENV_set_kvmanager_active(true);
    // A copy: a new object of the same identifier and classified object.
    EXPECT_EQ(0, p100->OnPaste(p100, valves, 0));
    // A copy leaves its source where it was, so Pumps keeps its three objects and Valves grows to
    // two.
    EXPECT_EQ(3, ObjectsIn("PUMP"));
    auto copies = Service()->FindObjectsByIdentifier(UString("P-100"));
    ASSERT_EQ(2u, copies.size());
    // The service now finds two objects called P-100. The second is the new one, with the class of
    // the target and the part and values of the source.
    EXPECT_EQ("VALV", copies[1]->GetClassId().str());
    EXPECT_EQ("I1", copies[1]->GetClassifiedDatabaseId()->str());
    EXPECT_EQ("40", copies[1]->GetAttributeValues().at(1).str());
    // A failed save shows the status's text, or 941222 naming the object.
    kvhost::pdmstore::InjectStatus("save", 941300, "The class is locked.");
    EXPECT_EQ(941300, p100->OnPaste(p100, valves, 1));
    kvhost::pdmstore::InjectStatus("save", 941301);
    EXPECT_EQ(941301, p100->OnPaste(p100, valves, 1));
    const std::vector<std::string> notices = Notices();
    // The three are the refused copy at the start and the two failed saves. The successful copy
    // between them showed nothing.
    ASSERT_EQ(3u, notices.size());
    EXPECT_EQ("The class is locked.", notices[1]);
    EXPECT_NE(std::string::npos, notices[2].find("P-100")) << notices[2];
    // Neither failed move has taken P-100 out of its class.
    EXPECT_EQ(3, ObjectsIn("PUMP"));
    // A move.
    EXPECT_EQ(0, p100->OnPaste(p100, valves, 1));
    EXPECT_EQ(2, ObjectsIn("PUMP"));
    // One object from the fixture, one copy and now the moved P-100 make three, while Pumps falls
    // from three to two.
    EXPECT_EQ(3, ObjectsIn("VALV"));
    // The move changed the class of the object p100 already holds instead of replacing it by a new
    // one.
    EXPECT_EQ("VALV", p100->GetClassificationObjectPtr()->GetClassId().str());
}

// Goes through the commands of the member view and the tree, not through OnPaste: 56361 copies,
// 56360 cuts and 56362 pastes what is in the navigator's cut list.
TEST_F(ClassificationLibraryTest, MovingByCutAndPasteRelabelsBothClassesAndCopyingNothingIsRefused) {
    Open();
    TL_expand_item(Tree(), At("Classes"), TL_expand);
    Select("Classes/Pumps [3]");
    // A copy of an object that classifies nothing: 941223, nothing pasted, the cut list emptied.
    ASSERT_TRUE(Widget()->Command(2, 56361));
    kvhost::user::ClearTranscript();
    ASSERT_TRUE(kvhost::treelist::RunCommand(Tree(), TL_cell_t{At("Classes/Valves [1]"), 0}, 56362));
    ASSERT_EQ(1u, Notices().size());
    EXPECT_NE(std::string::npos, Notices()[0].find("P-200")) << Notices()[0];
    EXPECT_EQ(1, ObjectsIn("VALV"));
    // The list is emptied although nothing was pasted, so the refused object cannot turn up in the
    // next paste.
    EXPECT_EQ(0, KRUNAV__get_current_navigator()->GetNumCutItems());

    Select("Classes/Pumps [3]");
    // Keeps the tag and not the pointer, because the move deletes the item. Asking the tag
    // afterwards gives null, while a pointer kept here would dangle.
    const tag_t moved = Widget()->ItemAt(1);
    ASSERT_TRUE(Widget()->Command(1, 56360));
    ASSERT_TRUE(kvhost::treelist::RunCommand(Tree(), TL_cell_t{At("Classes/Valves [1]"), 0}, 56362));
    EXPECT_EQ((std::vector<std::string>{"Fasteners", "Pumps [2]", "Valves [2]"}), Labels(At("Classes")));
    EXPECT_EQ(nullptr, ZEV::OM::TAG_ask_pointer_of_tag(moved));   // the moved item went, out of every list first
    EXPECT_EQ(0, KRUNAV__get_current_navigator()->GetNumCutItems());
    // Nothing was selected since the paste, so the view itself has gone over to the class pasted
    // into.
    EXPECT_EQ((std::vector<std::string>{"P-100", "V-10"}), Members());
    // The new label has to be used, as the path with [3] no longer exists.
    Select("Classes/Pumps [2]");
    EXPECT_EQ((std::vector<std::string>{"P-200", "P-300"}), Members());
}

TEST_F(ClassificationLibraryTest, RemovalAsksThenDeletesEveryObjectAndRelabels) {
    Open();
    TL_expand_item(Tree(), At("Classes"), TL_expand);
    Select("Classes/Pumps [3]");
    // Members 1 and 3 are P-100 and P-300. The confirmed removal deletes the objects behind these
    // pointers, so the vector must not be used after it.
    std::vector<MemberViewItem*> both{Member(1), Member(3)};
    // The answer has to be queued before the call that asks the question.
    kvhost::user::QueueAnswer("ClassificationDeleteItems", "cancel");
    // The method is called on one member but works on the whole list it is given.
    Member(1)->RemoveClassificationItems(both);
    EXPECT_EQ(3, ObjectsIn("PUMP"));
    kvhost::user::QueueAnswer("ClassificationDeleteItems", "ok");
    Member(1)->RemoveClassificationItems(both);
    EXPECT_EQ(1, ObjectsIn("PUMP"));
    EXPECT_EQ((std::vector<std::string>{"P-200"}), Members());
    EXPECT_EQ((std::vector<std::string>{"Fasteners", "Pumps [1]", "Valves [1]"}), Labels(At("Classes")));
    // A refusal of the server changes nothing and shows its text.
    kvhost::pdmstore::InjectStatus("delete", 941310, "Not allowed.");
    kvhost::user::ClearTranscript();
    kvhost::user::QueueAnswer("ClassificationDeleteItems", "ok");
    Member(1)->RemoveClassificationItems({Member(1)});
    EXPECT_EQ(1, ObjectsIn("PUMP"));
    // The question comes first and the server's text second, which shows that the server is asked
    // only after the user agreed.
    EXPECT_EQ((std::vector<std::string>{"Are you sure to delete the classification object?", "Not allowed."}), Notices());
}

TEST_F(ClassificationLibraryTest, FilterReductionsAndServiceCountsInLabels) {
    Open();
    TL_expand_item(Tree(), At("Classes"), TL_expand);
    TL_expand_item(Tree(), At("Classes/Fasteners"), TL_expand);
    // The node pointer stays good while the labels change, unlike the path it was found by.
    auto* pumps = static_cast<KRUNAVClassificationNode*>(Node("Classes/Pumps [3]"));
    struct Case {
        int filtered;
        const char* label;
    } cases[] = {{0, "Pumps [3]"}, {4, "Pumps [3]"}, {1, "Pumps [2]"}, {2, "Pumps [0]"}, {1, "Pumps [0]"}};
    // Each step starts from the count now in the label and not from the service's three. 0 changes
    // nothing and 4 is more than the 3 shown, so it is ignored; 1 gives 2 and 2 gives 0; the last
    // 1 is more than the 0 left and is ignored again.
    for (const Case& c : cases) {
        static_cast<MemberViewFolderClassificationItem*>(pumps->AskObject())->SetFilterIcoCount(c.filtered);
        pumps->UpdateNodeTextAfterFilter(Tree());
        // Looking the class up under the expected label checks the text in the tree along with the
        // name kept in the item.
        EXPECT_EQ(c.label, Folder("Classes/" + std::string(c.label))->GetDescriptiveName().str()) << c.filtered;
    }
    // The service's count comes back with the next text update; a group takes none.
    pumps->UpdateNodeText(Tree());
    EXPECT_EQ((std::vector<std::string>{"Fasteners", "Pumps [3]", "Valves [1]"}), Labels(At("Classes")));
    auto* fasteners = static_cast<KRUNAVClassificationNode*>(Node("Classes/Fasteners"));
    static_cast<MemberViewFolderClassificationItem*>(fasteners->AskObject())->SetFilterIcoCount(1);
    fasteners->UpdateNodeTextAfterFilter(Tree());
    // The group has a filter count of 1 set and still keeps its bare name.
    EXPECT_EQ("Fasteners", TL_ask_cell_text(Tree(), TL_cell_t{At("Classes/Fasteners"), 0}));
    // A filter applied below the root reduces each class by what it took.
    static_cast<MemberViewFolderClassificationItem*>(pumps->AskObject())->SetFilterIcoCount(2);
    Node("Classes")->ApplyFilterToChildNodes(Tree(), At("Classes"), false, true);
    EXPECT_EQ((std::vector<std::string>{"Fasteners", "Pumps [1]", "Valves [1]"}), Labels(At("Classes")));
}

TEST_F(ClassificationLibraryTest, ClassIconsOfTheSameNameStayApart) {
    // Bolts beside Pumps, each with an "icon.png" of its own (fixtures of two folders).
    ASSERT_TRUE(kvtest::WritePicture(m_dir / "bolt/icon.png", CFI_TYPE_PNG, {200, 10, 10}));
    // The two pictures differ in colour and size, so an icon taken from the wrong folder shows at
    // once.
    ASSERT_TRUE(kvtest::WritePicture(m_dir / "pump/icon.png", CFI_TYPE_PNG, {10, 10, 200}, 4, 4));
    kvtest::WriteFile(m_dir / "bolt/f.json", R"({"classes": [{"id": "BOLT", "name": "Bolts", "type": 2,
        "parent": "TOP", "files": [{"name": "icon", "value": "icon.png"}]}]})");
    kvtest::WriteFile(m_dir / "pump/f.json", R"({"classes": [{"id": "PUMP", "name": "Pumps", "type": 2,
        "parent": "TOP", "unitBase": 0, "attributes": [1],
        "files": [{"name": "", "value": "icon.png"}, {"name": "ICON", "value": "icon.png"}]}]})");
    // Loading a class again under a known id redefines it: Bolts moves from Fasteners to Parts.
    // The objects loaded in SetUp stay, so Pumps still counts three.
    for (const char* f : {"bolt/f.json", "pump/f.json"}) {
        std::string error;
        ASSERT_TRUE(kvhost::pdmstore::LoadFixture((m_dir / f).string(), &error)) << error;
    }
    Open();
    TL_expand_item(Tree(), At("Classes"), TL_expand);
    EXPECT_EQ((std::vector<std::string>{"Bolts [0]", "Fasteners", "Pumps [3]", "Valves [1]"}), Labels(At("Classes")));
    const std::string bolt = Folder("Classes/Bolts [0]")->GetIconFile();
    const std::string pump = Folder("Classes/Pumps [3]")->GetIconFile();
    // Both sources are called icon.png. With one common file name the later class would overwrite
    // the icon of the earlier one.
    EXPECT_NE(bolt, pump);
    // Each bitmap is its own class's picture.
    const kvtest::PictureInfo boltPicture = kvtest::ReadPicture(bolt), pumpPicture = kvtest::ReadPicture(pump);
    EXPECT_EQ((std::array<int, 3>{200, 10, 10}), boltPicture.first) << bolt;
    EXPECT_EQ(3, boltPicture.width);
    EXPECT_EQ((std::array<int, 3>{10, 10, 200}), pumpPicture.first) << pump;
    EXPECT_EQ(4, pumpPicture.height);
    // The source is a PNG, so both the ending and the content are checked: a bitmap file starts
    // with the letters BM, and renaming alone would not give that.
    EXPECT_EQ(".bmp", fs::path(pump).extension().string());
    EXPECT_EQ("BM", kvtest::ReadFile(pump).substr(0, 2));
    EXPECT_TRUE(Folder("Classes/Valves [1]")->GetIconFile() == nullptr ||
                std::string(Folder("Classes/Valves [1]")->GetIconFile()).empty());
    // A download the server refuses: a severe error, and the class has no icon.
    kvhost::navservice::ThrowOnNextDownload();
    // A separate item, outside the tree, so the failed fetch leaves the icons of the shown classes
    // alone. The test owns it and deletes it at the end.
    auto* fresh = MemberViewFolderClassificationItemFactory::Create(NULL_TAG);
    EXPECT_EQ(-1, KRUNAV__fetch_class_images(UString("PUMP"), fresh));
    // An assertion that stops the test, since back() on an empty list is undefined.
    ASSERT_FALSE(kvhost::log::Severes().empty());
    EXPECT_EQ(263, kvhost::log::Severes().back().Line());
    ZEV::OM::OM_delete_object(fresh);
}

TEST_F(ClassificationLibraryTest, IndexRecordsOfClassesAndObjectsTakeThePathOfTheirClasses) {
    // The path given is the id of a class, and the result is the chain of classes down to it: BOLT
    // lies in FAST and FAST in TOP, hence TOP/FAST/BOLT. For an object, class type 3, the chain
    // ends at its class and leaves out the object's name.
    struct Case {
        int classType;
        const char* name;
        const char* path;
        const char* pathId;
    } cases[] = {
        {2, "Bolts", "BOLT", "TOP/FAST/BOLT"},
        {3, "P-100", "PUMP", "TOP/PUMP"},
        {2, "Lost", "GONE", "GONE"},   // no class of that id: the path as it was
    };
    for (const Case& c : cases) {
        int n = 0;
        ZEV::OM::Object** made = nullptr;
        // No navigator is opened in this test; the records are turned into items by this call
        // alone. It returns a count and an allocated array, so both the item and the array have to
        // be released.
        KRUNAV_create_object_item(nullptr, c.name, c.path, "", 14, -1, 0, 0, c.classType, UString(), UString(),
                                  KRUNAV_INDEX_FOLDER, {}, {}, {}, {}, &n, &made);
        ASSERT_EQ(1, n) << c.name;
        EXPECT_EQ(c.pathId, static_cast<MemberViewItem*>(made[0])->GetPathId().str()) << c.name;
        ZEV::OM::OM_delete_object(made[0]);
        SM_free(made);
    }
}

TEST_F(ClassificationLibraryTest, TheViewLeavesOutObjectsItDoesNotShow) {
    Open();
    TL_expand_item(Tree(), At("Classes"), TL_expand);
    // The option is set before the class is selected, as the selection fills the view.
    kvhost::settings::SetDefaultLogical("KRU_Classification_Hide_Pure_Classification_Object", true);
    Select("Classes/Pumps [3]");
    EXPECT_EQ((std::vector<std::string>{"P-100", "P-300"}), Members());   // P-200 classifies nothing
    kvhost::settings::SetDefaultLogical("KRU_Classification_Hide_Pure_Classification_Object", false);
    // Inch shown below a class of both unit systems: the metric objects leave.
    Menu("Classes/Pumps [3]");   // the menu learns the class's unit base
    // Command 56428 sets the displayed unit base to 2, and the view is filled again without a new
    // selection. 56429 below brings the three objects back.
    ASSERT_TRUE(kvhost::treelist::RunCommand(Tree(), TL_cell_t{At("Classes/Pumps [3]"), 0}, 56428));
    EXPECT_EQ(2, KRUNAV_get_member_view_app(nullptr)->GetDisplayedUnitBase());
    EXPECT_TRUE(Members().empty());
    ASSERT_TRUE(kvhost::treelist::RunCommand(Tree(), TL_cell_t{At("Classes/Pumps [3]"), 0}, 56429));
    EXPECT_EQ((std::vector<std::string>{"P-100", "P-200", "P-300"}), Members());
    // A class filter of the view.
    KRUNAV_get_member_view_app(nullptr)->SetFilterClassId(UString("valv"));
    Select("Classes/Valves [1]");
    EXPECT_EQ((std::vector<std::string>{"V-10"}), Members());
    Select("Classes/Pumps [3]");
    EXPECT_TRUE(Members().empty());
}

}  // namespace

namespace {

TEST_F(ClassificationLibraryTest, TheDiagrammingFilterHidesSymbolsAndRelabelsAndColoursClasses) {
    struct Case {
        const char* label;
        int count;
        const char* relabelled;
    } cases[] = {
        {"Pumps [3]", 5, "Pumps [5]"},
        {"[3] Pumps", 5, "[3] Pumps"},    // nothing before its '[': kept, no negative length
        {"Pumps", 2, "Pumps [2]"},
        {"Big [x] pumps [3]", 1, "Big [1]"},
    };
    // The label is cut at its first bracket, not its last: Big [x] pumps [3] keeps only Big before
    // the new count. Without a bracket the count is added after a space.
    for (const Case& c : cases) EXPECT_EQ(c.relabelled, KRUNAV__label_with_filter_count(c.label, c.count)) << c.label;

    Open();
    TL_expand_item(Tree(), At("Classes"), TL_expand);
    MemberViewFolderClassificationItem* pumps = Folder("Classes/Pumps [3]");
    MemberViewFolderClassificationItem* valves = Folder("Classes/Valves [1]");
    MemberViewFolderClassificationItem* fasteners = Folder("Classes/Fasteners");
    EXPECT_FALSE(pumps->ApplyFilter());   // no diagramming application: no filter
    kvhost::diagramming::RecordingApplication app;
    // The three values are whether the class is filtered out, its count after the filter, and
    // whether it is coloured. Pumps stays in with 2 and a colour, Valves goes out, and Fasteners
    // is marked to go out to show that a group does not.
    app.classFilters["PUMP"] = {false, 2, true};
    app.classFilters["VALV"] = {true, 4, false};
    app.classFilters["FAST"] = {true, 3, false};
    kvhost::diagramming::SetCurrentApplication(&app);
    EXPECT_FALSE(pumps->ApplyFilter());
    EXPECT_TRUE(valves->ApplyFilter());
    EXPECT_FALSE(fasteners->ApplyFilter());   // a group is never filtered out
    EXPECT_TRUE(valves->GetIsFilterOut());
    // A class that is filtered out keeps its old label: Valves shows 1 and not the 4 the
    // application gave.
    EXPECT_EQ((std::vector<std::string>{"Fasteners", "Pumps [2]", "Valves [1]"}), Labels(At("Classes")));
    EXPECT_EQ("#0000FF", kvhost::treelist::LookOf(Tree(), At("Classes/Pumps [2]")).color);
    EXPECT_EQ("#000000", kvhost::treelist::LookOf(Tree(), At("Classes/Valves [1]")).color);

    // An object's symbol filtered out by the application filters the object out.
    Select("Classes/Pumps [2]");
    // A symbol id alone filters nothing out. Only when the application lists that id among those
    // filtered out does the same member change its answer.
    app.classificationSymbolId = "S-1";
    EXPECT_FALSE(Member(1)->ApplyFilter());
    app.filteredOut = {"S-1"};
    EXPECT_TRUE(Member(1)->ApplyFilter());
    EXPECT_TRUE(Member(1)->GetIsFilterOut());
    // The host holds a pointer to app, which ends with this test, so it has to be taken back
    // first.
    kvhost::diagramming::SetCurrentApplication(nullptr);
}

TEST_F(ClassificationLibraryTest, InsertDropsTheClassifiedPartAndPlacePartNeedsTheRoutingSubset) {
    kvtest::WriteFile(m_dir / "pump.prt", R"({"kvhostPart": 1, "units": "mm"})");
    // The first fixture names I1 without defining it. This adds the item and its revision A, and
    // AddServerPart below supplies the file for the two.
    kvtest::WriteFile(m_dir / "items.json", R"({"items": [{"uid": "I1", "itemId": "P1", "name": "Pump",
        "type": "Item", "revisions": [{"uid": "I1A", "id": "A"}]}]})");
    std::string error;
    ASSERT_TRUE(kvhost::pdmstore::LoadFixture((m_dir / "items.json").string(), &error)) << error;
    kvhost::assembly::AddServerPart("P1", "A", (m_dir / "pump.prt").string());
    const tag_t work = kvhost::assembly::NewPart("asm", m_dir.string(), &error);
    ASSERT_NE(NULL_TAG, work) << error;
    Open();
    TL_expand_item(Tree(), At("Classes"), TL_expand);
    Select("Classes/Pumps [3]");
    // Insert is offered in view option 8 here, while Place Part further down needs option 7 to
    // find its part.
    Member(1)->GetMemberViewApp()->SetClassificationViewOption(8);
    ASSERT_EQ(1u, MemberMenu(1).count(56414));
    const std::size_t before = kvhost::placement::PartDrops().size();
    ASSERT_TRUE(Widget()->Command(1, 56414));
    ASSERT_EQ(before + 1, kvhost::placement::PartDrops().size());
    // The drop names the part by item id and revision, not by the file it was loaded from.
    EXPECT_EQ("P1/A", kvhost::placement::PartDrops().back().path);
    EXPECT_EQ(1u, kvhost::assembly::Components(work).size());
    // The classified item it made answers the menu now: no Insert of its own.
    EXPECT_EQ(0u, MemberMenu(1).count(56414));
    // An object whose part the server does not hold adds nothing.
    Widget()->Command(3, 56414);
    EXPECT_EQ(1u, kvhost::assembly::Components(work).size());

    // Place Part: routing enabled, the routing application, a subset work part and
    // the class below the routing library's part root.
    EXPECT_EQ(0u, MemberMenu(1).count(56436));
    kvhost::placement::SetVantrelRoutingEnabled(true);
    ASSERT_TRUE(kvhost::session::SetApplication("KV_APP_ROUTING_PIPING"));
    ASSERT_TRUE(kvhost::assembly::SetSubset(work, true));
    // Routing, its application and the subset are in place, but the row is still missing: the
    // class condition is needed as well.
    EXPECT_EQ(0u, MemberMenu(1).count(56436));
    // The root is set to the object's own class, so a class counts as lying below the root when it
    // is the root itself.
    ZEV::Routing::ReuseLibraryDatabase::Get().m_partRoot.m_identifier = "PUMP";
    EXPECT_EQ(1u, MemberMenu(1).count(56436));
    // Outside view option 7 its record is empty: nothing is placed.
    ASSERT_TRUE(Widget()->Command(1, 56436));
    // A drop is recorded even so, with an empty path, which is why the number of components is
    // checked too.
    EXPECT_EQ("", kvhost::placement::PartDrops().back().path);
    EXPECT_EQ(1u, kvhost::assembly::Components(work).size());
    // In option 7 the classified part is.
    Member(1)->GetMemberViewApp()->SetClassificationViewOption(7);
    ASSERT_TRUE(Widget()->Command(1, 56436));
    EXPECT_EQ("P1/A", kvhost::placement::PartDrops().back().path);
    // One component from Insert and one from Place Part.
    EXPECT_EQ(2u, kvhost::assembly::Components(work).size());
}

}  // namespace

namespace {

TEST_F(ClassificationLibraryTest, TheFamilyMemberOfTheWholeIdentifierIsEstablishedAndSaved) {
    // P-100 classifies I1, the pump family whose members are P-10, P-100 and P-1000.
    kvtest::WriteFile(m_dir / "family/pumps.prt", R"({"kvhostPart": 1, "units": "mm", "attributes":
        {"KVHOST_FAMILY_MEMBERS": {"type": "string", "value": "P-10;p-100;P-1000"}}})");
    kvtest::WriteFile(m_dir / "items.json", R"({"items": [{"uid": "I1", "itemId": "FAM", "name": "Pumps",
        "type": "Item", "revisions": [{"uid": "I1A", "id": "A"}]}]})");
    std::string error;
    ASSERT_TRUE(kvhost::pdmstore::LoadFixture((m_dir / "items.json").string(), &error)) << error;
    kvhost::assembly::AddServerPart("FAM", "A", (m_dir / "family/pumps.prt").string());
    Open();
    TL_expand_item(Tree(), At("Classes"), TL_expand);
    Select("Classes/Pumps [3]");
    // The member command works from the identifier, so the test stops here if the first row is
    // another object.
    ASSERT_EQ("P-100", Member(1)->GetDescriptiveName().str());
    Member(1)->OnMenuCommand(Member(1)->GetMemberViewApp(), MemberView_cell_t{}, 56338, nullptr);
    // Not P-10, whose name is the start of the identifier: the member of the whole name.
    EXPECT_FALSE(fs::exists(m_dir / "family/P-10.prt"));
    // The file takes its name from the member as written in the family, with a small p, and is
    // saved beside the family part.
    ASSERT_TRUE(fs::exists(m_dir / "family/p-100.prt"));
    kvhost::part::PartFile member;
    ASSERT_TRUE(kvhost::part::Read((m_dir / "family/p-100.prt").string(), &member, &error)) << error;
    // The saved member names the family part it came from and carries no member list, so it is not
    // taken for a family itself.
    ASSERT_TRUE(member.FindAttribute(KVHOST_FAMILY_TEMPLATE_ATTRIBUTE));
    EXPECT_EQ("pumps.prt", std::get<std::string>(member.FindAttribute(KVHOST_FAMILY_TEMPLATE_ATTRIBUTE)->value));
    EXPECT_FALSE(member.FindAttribute(KVHOST_FAMILY_MEMBERS_ATTRIBUTE));
    EXPECT_FALSE(kvhost::family::PartListUpdateAtLastEstablish());   // switched off while establishing
    EXPECT_TRUE(UI_PART_ask_part_list_update());                     // and back on
    EXPECT_TRUE(kvhost::family::ReportedErrors().empty());

    // An identifier no member has establishes nothing; a failing establish is a
    // severe error of its own line.
    fs::remove(m_dir / "family/p-100.prt");
    kvhost::family::ThrowOnNextEstablish();
    Member(1)->OnMenuCommand(Member(1)->GetMemberViewApp(), MemberView_cell_t{}, 56338, nullptr);
    ASSERT_FALSE(kvhost::log::Severes().empty());
    EXPECT_EQ(2212, kvhost::log::Severes().back().Line());
    // The update is switched on again on the way out through the exception too, not just after a
    // success.
    EXPECT_TRUE(UI_PART_ask_part_list_update());
    EXPECT_FALSE(fs::exists(m_dir / "family/p-100.prt"));
    const std::size_t severe = kvhost::log::Severes().size();
    // The family has no member called P-300. This is no error, so the number of severe errors
    // stays the same.
    Member(3)->OnMenuCommand(Member(3)->GetMemberViewApp(), MemberView_cell_t{}, 56338, nullptr);   // P-300
    EXPECT_EQ(severe, kvhost::log::Severes().size());
    // Only the family part itself is left in its folder, so neither of the last two commands saved
    // a member under another name.
    EXPECT_EQ(1, std::distance(fs::directory_iterator(m_dir / "family"), fs::directory_iterator()));
}

}  // namespace

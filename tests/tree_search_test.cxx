// Walks of the navigator tree over folder libraries on disk that nothing expanded
// beforehand: the keyword search of members and nodes with its flags, scopes and
// Stop; the tree-search dialog; finding a library item from its description with
// the three message codes; a member the view does not list; a classification
// library listed through the member view; opening the tree down to a deep member.
#include "support/files.hxx"
#include "support/reset.hxx"
#include "support/tree.hxx"
#include "fixture/Fixture_Rules.hxx"

#include "libraries/managed/ToolingUI_KRUNAVClassificationRootNode.hxx"
#include "libraries/managed/ToolingUI_MemberViewFolderClassificationItem.hxx"

#include "memberview/ToolingUI_MemberViewApp.hxx"
#include "memberview/ToolingUI_MemberViewFolderItem.hxx"
#include "memberview/ToolingUI_MemberViewItem.hxx"
#include "navigator/ToolingUI_KRUNAVAbort.hxx"
#include "navigator/ToolingUI_KRUNAVNav.hxx"
#include "navigator/ToolingUI_KRUNAVNavDialog.hxx"
#include "navigator/ToolingUI_KRUNAVNode.hxx"
#include "navigator/krunav_rules.hxx"
#include "navigator/krunav_startup.hxx"
#include "navigator/krunav_tree_search_dialog.hxx"

#include <kvhost/core/om.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/core/ustring.hxx>
#include <kvhost/core/user.hxx>
#include <kvhost/reuse/rootentries.hxx>
#include <kvhost/ui/memberview.hxx>
#include <kvhost/ui/treelist.hxx>
#include <kvhost/ui/working.hxx>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace ZEV::ToolingUI;

constexpr const char* kPart = "{\"kvhostPart\": 1, \"units\": \"mm\"}";
// A feature/object template part storing two reusable objects: one member each.
constexpr const char* kTemplate =
    "{\"kvhostPart\": 1, \"units\": \"mm\", \"attributes\": {\"FEATURE_OBJECT_TEMPLATE_PART\": "
    "{\"type\": \"string\", \"value\": \"YES\"}}, \"features\": [{\"name\": \"HOLE(1)\", \"type\": \"HOLE\"}, "
    "{\"name\": \"POCKET(2)\", \"type\": \"POCKET\"}], \"reusableObjects\": ["
    "{\"group\": \"g1\", \"name\": \"Slot Cutter\", \"objects\": [\"POCKET(2)\"]}, "
    "{\"group\": \"g2\", \"name\": \"Drill Jig\", \"objects\": [\"HOLE(1)\"]}]}";

class TreeSearchTest : public ::testing::Test {
protected:
    void SetUp() override {
        ZEV::OM::RegisterSchemas();
        kvtest::ResetHostAndSystem();
        m_dir = kvtest::MakeScratchDir("tree_search");
        ASSERT_FALSE(m_dir.empty());
        for (const char* f : {"Lib/A/B/C/Hex Bolt M8.prt", "Lib/A/B/bolt.prt", "Lib/A/nut.prt", "Lib/D/washer.prt",
                              "Lib/top.prt", "Lib2/A/other.prt", "Second/Second Bolt.prt"})
            kvtest::WriteFile(m_dir / f, kPart);
        kvtest::WriteFile(m_dir / "Lib/T/jigs.prt", kTemplate);
        KRUNAV_register_navigator();
        for (const char* name : {"Lib", "Lib2", "Second"})
            ASSERT_TRUE(kvhost::rootentries::AddFolderLibrary(name, (m_dir / name).string()));
    }
    void TearDown() override {
        if (m_dialog) ZEV::OM::OM_delete_object(m_dialog);
        KRUNAV_close();
        kvtest::ResetHostAndSystem();
        kvtest::RemoveScratchDir(m_dir);
    }
    void Open() {
        m_nav = KRUNAV_open();
        ASSERT_TRUE(m_nav);
    }
    // A navigator of the kind other libraries put in their dialogs: no member view.
    void OpenDialogNavigator() {
        m_dialog = KRUNAVNavDialogFactory::Create(KRUNAV__ask_module_root(), nullptr);
        KRUNAV__create_rules(m_dialog, -1, nullptr);
        m_dialog->SetDataFromCustomerDefaults();
        m_dialog->RebuildTree();
        m_dialog->ShowRootNodesByApplication(40);
        m_nav = m_dialog;
    }
    TL_tree_list* Tree() const { return m_nav->AskTree(); }
    TL_item_s* At(const std::string& path) const { return kvtest::TreeItemAt(Tree(), path); }
    bool IsExpanded(const std::string& path) const { return TL_ask_item_state(Tree(), At(path), TL_state_expanded); }
    std::vector<MemberViewItem*> Search(const char* keyword, int flags) const {
        int count = 0;
        ZEV::OM::Object** objects = nullptr;
        m_nav->SearchTreebyKeyword(keyword, flags, &count, &objects);
        std::vector<MemberViewItem*> hits;
        for (int i = 0; i < count; ++i) hits.push_back(static_cast<MemberViewItem*>(objects[i]));
        SM_free(objects);
        return hits;
    }
    std::vector<std::string> HitNames(const char* keyword, int flags) const {
        std::vector<std::string> names;
        for (MemberViewItem* hit : Search(keyword, flags)) names.push_back(hit->GetDescriptiveName().str());
        std::sort(names.begin(), names.end());
        return names;
    }
    static std::vector<std::string> Run(const char* text) {
        char** places = nullptr;
        const int n = KRUNAV_tree_search_dialog_run(text, &places);
        std::vector<std::string> out;
        for (int i = 0; i < n; ++i) {
            out.push_back(places[i]);
            SM_free(places[i]);
        }
        SM_free(places);
        return out;
    }
    KRUNAVNode* NodeAt(const std::string& path) const {
        return static_cast<KRUNAVNode*>(TL_ask_node_of_item(Tree(), At(path)));
    }
    std::string Selected() const {
        TL_item_s* item = TL_ask_selected_item(Tree());
        return item ? TL_ask_cell_text(Tree(), TL_cell_t{item, 0}) : std::string();
    }
    static std::string SelectedMember() {
        MemberViewWidget* widget = kvhost::memberview::CurrentWidget();
        const std::vector<tag_t> selected = widget ? widget->SelectedItems() : std::vector<tag_t>();
        return selected.size() == 1 ? widget->Client()->ItemName(selected.front()) : std::string();
    }

    fs::path m_dir;
    KRUNAVNavBase* m_nav = nullptr;
    KRUNAVNavDialog* m_dialog = nullptr;
};

using NameList = std::vector<std::string>;

NameList operator+(NameList a, const NameList& b) {
    a.insert(a.end(), b.begin(), b.end());
    std::sort(a.begin(), a.end());
    return a;
}

TEST_F(TreeSearchTest, KeywordsMatchMembersAnywhereOrAsAPatternWithOrWithoutLetterCase) {
    Open();
    const struct {
        const char* keyword;
        int flags;
        NameList hits;
    } cases[] = {
        {"bolt", 8, {"Hex Bolt M8", "Second Bolt", "bolt"}},
        {"BOLT", 8, {"Hex Bolt M8", "Second Bolt", "bolt"}},
        {"Bolt", 8 | 16, {"Hex Bolt M8", "Second Bolt"}},
        {"*bolt", 8, {"Second Bolt", "bolt"}},   // a pattern is the whole name
        {"?ut", 8, {"nut"}},
        {"@ut", 8, {"nut"}},
        {"*M@", 8, {"Hex Bolt M8"}},
        {"zzz", 8, {}},
        {"", 8, {}},
        {"drill", 8, {"Drill Jig"}},   // the second reusable object of a template part
        // Without 8 the nodes' own folders are tested.
        {"b", 0, {"B", "Lib", "Lib2"}},
    };
    for (const auto& c : cases) EXPECT_EQ(c.hits, HitNames(c.keyword, c.flags)) << c.keyword << " " << c.flags;
    // Members are listed, and the tree is left as it was: nothing expanded.
    for (const char* path : {"Lib", "Lib/A", "Lib/A/B", "Lib/D", "Second"}) EXPECT_FALSE(IsExpanded(path)) << path;
}

TEST_F(TreeSearchTest, TheScopeIsTheSelectedItemOrItsLibrary) {
    Open();
    kvhost::treelist::UserSelect(Tree(), At("Lib/A/B"));
    EXPECT_EQ((NameList{"Hex Bolt M8", "bolt"}), HitNames("bolt", 8 | 4));
    EXPECT_EQ((NameList{"nut"}), HitNames("nut", 8 | 2));
    EXPECT_EQ((NameList{}), HitNames("nut", 8 | 4));
    EXPECT_EQ((NameList{"nut"}), HitNames("nut", 8 | 2 | 4));   // 4 is ignored with 2
    EXPECT_EQ((NameList{"Hex Bolt M8", "Second Bolt", "bolt"}), HitNames("bolt", 8));
}

TEST_F(TreeSearchTest, StopEndsTheSearchAfterTheLibraryBeingSearched) {
    Open();
    KRUNAVAbort progress;
    // Lib polls once for each of its six nodes; the poll after it sees Stop.
    for (int i = 0; i < 6; ++i) kvhost::user::QueueAnswer(MT_WORKING_DIALOG_KEY, "go");
    kvhost::user::QueueAnswer(MT_WORKING_DIALOG_KEY, "stop");
    EXPECT_EQ((NameList{"Hex Bolt M8", "bolt"}), HitNames("bolt", 8));
    // The libraries after it were never opened.
    EXPECT_FALSE(TL_ask_item_state(Tree(), At("Second"), TL_state_expanded_before));
}

TEST_F(TreeSearchTest, RepeatedSearchesKeepTheirHitsAndMakeNothingNew) {
    for (const bool dialogNavigator : {false, true}) {
        SCOPED_TRACE(dialogNavigator ? "no member view" : "member view");
        if (dialogNavigator) OpenDialogNavigator();
        else Open();
        const std::vector<MemberViewItem*> first = Search("t", 8);
        const std::size_t objects = kvhost::om::LiveObjectCount();
        const std::vector<MemberViewItem*> second = Search("t", 8);
        EXPECT_EQ(first, second);
        EXPECT_EQ(objects, kvhost::om::LiveObjectCount());
        for (MemberViewItem* hit : second) EXPECT_TRUE(ZEV::OM::OM_valid_pointer(hit));
        // Both reusable objects of the template part are members of their own.
        EXPECT_EQ((NameList{"Drill Jig", "Slot Cutter"}), HitNames("drill", 8) + HitNames("cutter", 8));
        KRUNAV_close();
    }
}

TEST_F(TreeSearchTest, TheDialogListsEachHitsPlaceAndShowsTheFirst) {
    Open();
    // A node's members come before the nodes below it.
    EXPECT_EQ((std::vector<std::string>{"Lib/A/B/bolt", "Lib/A/B/C/Hex Bolt M8", "Second/Second Bolt"}), Run("bolt"));
    EXPECT_EQ("B", Selected());
    EXPECT_EQ("bolt", SelectedMember());
    EXPECT_EQ(std::vector<std::string>{"Lib/A/B/C/Hex Bolt M8"}, Run("hex"));
    for (const char* path : {"Lib", "Lib/A", "Lib/A/B"}) EXPECT_TRUE(IsExpanded(path)) << path;
    EXPECT_EQ("C", Selected());
    EXPECT_EQ("Hex Bolt M8", SelectedMember());

    // A member of the library's own folder; then no hit at all.
    EXPECT_EQ(std::vector<std::string>{"Lib/top"}, Run("TOP"));
    EXPECT_EQ("Lib", Selected());
    EXPECT_EQ("top", SelectedMember());
    kvhost::user::ClearTranscript();
    EXPECT_TRUE(Run("no such member").empty());
    const std::vector<kvhost::user::Shown> shown = kvhost::user::Transcript();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ("Search Nodes Below Here", shown.back().title);
    EXPECT_EQ("No member matches \"no such member\".", shown.back().text);
}

TEST_F(TreeSearchTest, FindingALibraryItemAnswersTheMessageCodes) {
    Open();
    const struct {
        int kind;
        const char* library;
        const char* path;
        const char* item;
        int code;
    } cases[] = {
        {2, "Lib", "A/B/C/Hex Bolt M8.prt", "", 0},
        {2, "Lib", "A/nut.prt", "", 0},
        {2, "Lib", "A/B/", "bolt", 0},              // no file at the end: the item name is taken
        {2, "Lib", "A/X/nut.prt", "", 3860090},     // no folder X
        {2, "Lib", "A/missing.prt", "", 3860090},
        {2, "Nowhere", "A/nut.prt", "", 3860089},
        {2, "", "A/nut.prt", "", 3860089},
        {1, "Lib", "A", "nut", 3860089},            // no classification library is shown
        {5, "Lib", "A/nut.prt", "", 3860089},       // a kind that is found this way by neither
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.code, m_nav->FindReuseItemInNavigatorTree(c.kind, ZEV::UString(c.library), ZEV::UString(c.path),
                                                              ZEV::UString(), ZEV::UString(c.item)))
            << c.library << " " << c.path;

    EXPECT_EQ(0, m_nav->FindReuseItemInNavigatorTree(2, ZEV::UString("Lib"), ZEV::UString("A/B/C/Hex Bolt M8.prt"),
                                                     ZEV::UString(), ZEV::UString()));
    EXPECT_EQ("C", Selected());
    EXPECT_EQ("Hex Bolt M8", SelectedMember());
    // A folder without a member name: the folder is selected.
    EXPECT_EQ(0, m_nav->FindReuseItemInNavigatorTree(2, ZEV::UString("Lib"), ZEV::UString(), ZEV::UString(),
                                                     ZEV::UString()));
    EXPECT_EQ("Lib", Selected());

    // A library whose items are found by path id answers 3860091 for a missing one.
    auto* root = static_cast<MemberViewItem*>(NodeAt("Lib")->AskObject());
    root->SetRuleType(1);
    EXPECT_EQ(3860091, m_nav->FindReuseItemInNavigatorTree(1, root->GetPathId(), ZEV::UString("no:such"),
                                                           ZEV::UString(), ZEV::UString("x")));
}

// A member the folder's item holds but the member view never listed has no page
// to be selected on: it is not found, and nothing else is selected in its place.
TEST_F(TreeSearchTest, AMemberTheViewDoesNotListIsNotSelected) {
    Open();
    kvhost::treelist::UserSelect(Tree(), At("Lib/A"));
    KRUNAVNode* node = NodeAt("Lib/A");
    auto* folder = static_cast<MemberViewItem*>(node->AskObject());
    MemberViewItem* ghost = MemberViewFolderItemFactory::Create(NULL_TAG);
    ghost->SetDescriptiveName(ZEV::UString("ghost"));
    ghost->SetPathId((m_dir / "Lib/A/ghost.prt").string());
    ghost->SetParent(folder);
    folder->SetNthChild(folder->GetNumChildren(), ghost);

    EXPECT_FALSE(m_nav->SelectFolderNodeAndItem(2, node, ZEV::UString("ghost")));
    EXPECT_EQ("", SelectedMember());
    EXPECT_EQ(3860090, m_nav->FindReuseItemInNavigatorTree(2, ZEV::UString("Lib"), ZEV::UString("A/ghost.prt"),
                                                           ZEV::UString(), ZEV::UString()));
    // The listed member next to it is still found and selected.
    EXPECT_TRUE(m_nav->SelectFolderNodeAndItem(2, NodeAt("Lib/A"), ZEV::UString("nut")));
    EXPECT_EQ("nut", SelectedMember());
    EXPECT_EQ("A", Selected());
}

// A classification library lists its members only for the member view. The search
// has the view list them, keeps them as its hits although the view deletes what it
// clears, and leaves the view on the node the user had selected.
TEST_F(TreeSearchTest, AClassificationLibrarysMembersAreSearchedThroughTheViewAndSurviveIt) {
    kvtest::TestRulesKind kind;
    kind.name = "classes";
    kind.ruleType = KRUNAV_ROOT_NODE_CLASSIFICATION;
    MemberViewFolderClassificationItem* classes = nullptr;
    kind.childEntities = [&](kvtest::TestRules* rules, ZEV::OM::Object* object) {
        std::vector<ZEV::OM::Object*> members;
        KRUNAVNode* selected = m_nav ? m_nav->AskSelNode() : nullptr;
        if (!classes || object != classes || !selected || selected->AskObject() != object) return members;
        for (const char* name : {"Clamp Bolt", "Clamp Nut"}) members.push_back(rules->ChildItem(object, name));
        return members;
    };
    kvtest::RegisterTestRulesKind(&kind);
    Open();
    classes = MemberViewFolderClassificationItemFactory::Create(NULL_TAG);
    classes->SetDescriptiveName(ZEV::UString("Classes"));
    classes->SetPathId(ZEV::UString("Classes"));
    classes->SetRuleType(KRUNAV_ROOT_NODE_CLASSIFICATION);
    classes->SetIsRootItem(true);
    KRUNAVRootNode* root = KRUNAVClassificationRootNodeFactory::Object(classes->Tag());
    ASSERT_TRUE(m_nav->InsertNode(nullptr, m_nav->GetInsertAfterNode(root), root));

    kvhost::treelist::UserSelect(Tree(), At("Lib"));
    MemberViewApp* view = m_nav->AskMemberViewComponent()->AskMemberViewApp();
    ASSERT_TRUE(view);
    view->SetDeleteOnClear(true);
    const auto Shown = [] {
        MemberViewWidget* widget = kvhost::memberview::CurrentWidget();
        NameList names;
        if (widget)
            for (tag_t member : widget->ShownItems()) names.push_back(widget->Client()->ItemName(member));
        return names;
    };
    const NameList shownBefore = Shown();
    ASSERT_NE(shownBefore.end(), std::find(shownBefore.begin(), shownBefore.end(), "top"));
    const std::vector<MemberViewItem*> hits = Search("clamp", 8);
    NameList names;
    for (MemberViewItem* hit : hits) {
        ASSERT_TRUE(ZEV::OM::OM_valid_pointer(hit));
        names.push_back(hit->GetDescriptiveName().str());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ((NameList{"Clamp Bolt", "Clamp Nut"}), names);
    EXPECT_TRUE(view->GetDeleteOnClear());
    EXPECT_EQ(NodeAt("Lib"), m_nav->AskSelNode());
    EXPECT_EQ("Lib", Selected());
    // The view shows the user's node's members again.
    EXPECT_EQ(shownBefore, Shown());
    KRUNAV_close();
    m_nav = nullptr;
}

TEST_F(TreeSearchTest, TheTreeOpensDownToADeepMemberAndNotWhenOnlyFinding) {
    Open();
    const std::vector<MemberViewItem*> hits = Search("Hex Bolt", 8);
    ASSERT_EQ(1u, hits.size());
    m_nav->CollapseTreeAll();
    TL_clear_selection(Tree());

    KRUNAVNode* found = m_nav->ExpandTreeByRule(hits[0], 3);
    ASSERT_TRUE(found);
    EXPECT_EQ(At("Lib/A/B/C"), found->GetItem());
    for (const char* path : {"Lib", "Lib/A", "Lib/A/B"}) EXPECT_FALSE(IsExpanded(path)) << path;
    EXPECT_EQ("", Selected());

    EXPECT_EQ(found, m_nav->ExpandTreeByRule(hits[0], 1));
    for (const char* path : {"Lib", "Lib/A", "Lib/A/B"}) EXPECT_TRUE(IsExpanded(path)) << path;
    EXPECT_EQ("C", Selected());
}

TEST_F(TreeSearchTest, ATopLevelLibraryIsNotTakenForAnotherWhosePathItBegins) {
    Open();
    // "…/Lib" begins "…/Lib2": the member of Lib2 is found in Lib2.
    MemberViewItem* root = ZEV::ToolingUI::MemberViewFolderItemFactory::Create(NULL_TAG);
    root->SetPathId((m_dir / "Lib2").string());
    MemberViewItem* folder = ZEV::ToolingUI::MemberViewFolderItemFactory::Create(NULL_TAG);
    folder->SetPathId((m_dir / "Lib2/A").string());
    folder->SetParent(root);
    KRUNAVNode* found = m_nav->ExpandTreeByRule(folder, 2);
    ASSERT_TRUE(found);
    EXPECT_EQ(At("Lib2/A"), found->GetItem());
}

TEST(Wildcards, MatchWholeTextsWithTheirThreeSpecialCharacters) {
    const struct {
        const char* pattern;
        const char* text;
        bool matches;
    } cases[] = {
        {"*", "", true},          {"", "", true},          {"", "a", false},        {"a*", "abc", true},
        {"*c", "abc", true},      {"*b", "abc", false},    {"a?c", "abc", true},    {"a?c", "ac", false},
        {"@@", "a1", true},       {"@@", "a-", false},     {"?", "\xC3\xA9", true}, {"@", "\xC3\xA9", false},
        {"*a*b*", "xaxxbx", true}, {"*a*b", "ba", false},  {"**", "x", true},       {"A*", "a", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.matches, STR_compare_wildcard('@', '*', '?', c.pattern, c.text)) << c.pattern << " " << c.text;
    EXPECT_EQ("HEX BOLT \xC3\xA9", STR_copy_uc("Hex bolt \xC3\xA9"));
}

}  // namespace

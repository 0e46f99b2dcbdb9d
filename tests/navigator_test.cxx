// The shown navigator end to end: opening and closing through the start-up
// functions, application changes, the navigator callbacks of the reuse-library
// core, the UI components, per-part tree states and teardown without leaks; with
// the tests' own rules kind entering through the rule-create table.
#include "support/reset.hxx"
#include "fixture/Fixture_Rules.hxx"
#include "memberview/ToolingUI_MemberViewApp.hxx"
#include "memberview/ToolingUI_MemberViewFolderItem.hxx"
#include "memberview/ToolingUI_MemberViewItem.hxx"
#include "navigator/ToolingUI_KRUNAVModuleRoot.hxx"
#include "navigator/ToolingUI_KRUNAVNav.hxx"
#include "navigator/ToolingUI_KRUNAVNavDialog.hxx"
#include "navigator/ToolingUI_KRUNAVNode.hxx"
#include "navigator/ToolingUI_ReuseLibrary_EventManager.hxx"
#include "navigator/krunav_rules.hxx"
#include "navigator/krunav_startup.hxx"

#include <kvhost/core/callback.hxx>
#include <kvhost/core/config.hxx>
#include <kvhost/core/error.hxx>
#include <kvhost/reuse/krucore.hxx>
#include <kvhost/ui/listing.hxx>
#include <kvhost/ui/memberview.hxx>
#include <kvhost/ui/nav.hxx>
#include <kvhost/core/om.hxx>
#include <kvhost/model/partcontext.hxx>
#include <kvhost/reuse/rootentries.hxx>
#include <kvhost/core/session.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/ui/treelist.hxx>
#include <kvhost/ui/uicomp.hxx>
#include <kvhost/ui/uitools.hxx>
#include <kvhost/core/user.hxx>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace ZEV::ToolingUI;
using kvtest::TestEntry;
using kvtest::TestLibrary;
using kvtest::TestRulesKind;

constexpr int kModeling = 40;
constexpr int kDrafting = 16;
constexpr int kNavigatorKinds[] = {KRUNAV_APPLICATION_CHANGED_CB, KRUNAV_REFRESH_PATH_CB,
                                   KRUNAV_REFRESH_REUSABLE_OBJECT_INFO_CB, KRUNAV_MEMBER_ITEM_UPDATED_CB,
                                   KRUNAV_MEMBER_ITEM_DELETED_CB};

TestLibrary Lib(const std::string& name, std::vector<int> applications, int subId,
                std::vector<TestEntry> children = {}) {
    TestLibrary l;
    l.name = name;
    l.applications = std::move(applications);
    l.subId = subId;
    l.children = std::move(children);
    return l;
}
TestEntry Leaf(const std::string& name) {
    TestEntry e;
    e.name = name;
    return e;
}

int BeginApplicationReason() { return CALLBACK_ask_reason_number("Begin Application"); }

class NavigatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        ZEV::OM::RegisterSchemas();
        Clean();
        // Every test's kind: A everywhere, B in modeling, E in drafting; A has children.
        m_kind.libraries = {Lib("A", {-1}, 0, {Leaf("x"), Leaf("p*q"), Leaf("z")}), Lib("B", {kModeling}, 1),
                            Lib("E", {kDrafting}, 2)};
        // The host registers the navigator; of the library kinds only the test's is in the table.
        KRUNAV_register_navigator();
        KRUNAV__reset_registries_for_tests();
        kvtest::RegisterTestRulesKind(&m_kind);
    }
    void TearDown() override {
        KRUNAV_close();
        Clean();
    }
    static void Clean() {
        kvtest::ResetHostAndSystem();
        std::error_code ec;
        std::filesystem::remove(kvhost::rootentries::SettingsFile(), ec);
    }

    static TL_tree_list* Tree() { return KRUNAV__get_current_navigator()->AskTree(); }
    static std::vector<KRUNAVNode*> Roots() {
        std::vector<KRUNAVNode*> out;
        TL_tree_list* tree = Tree();
        for (TL_item_s* i = TL_ask_first_root_item(tree); i; i = TL_ask_next_sibling(tree, i))
            out.push_back(static_cast<KRUNAVNode*>(TL_ask_node_of_item(tree, i)));
        return out;
    }
    static std::vector<std::string> RootNames() {
        std::vector<std::string> out;
        for (KRUNAVNode* n : Roots()) out.push_back(static_cast<MemberViewItem*>(n->AskObject())->GetDescriptiveName().str());
        return out;
    }
    static std::vector<tag_t> RootTags() {
        std::vector<tag_t> out;
        for (KRUNAVNode* n : Roots()) out.push_back(n->Tag());
        return out;
    }
    static KRUNAVNode* Root(const std::string& name) {
        for (KRUNAVNode* n : Roots())
            if (static_cast<MemberViewItem*>(n->AskObject())->GetDescriptiveName().str() == name) return n;
        return nullptr;
    }
    static MemberViewItem* RootItem(const std::string& name) {
        KRUNAVNode* n = Root(name);
        return n ? static_cast<MemberViewItem*>(n->AskObject()) : nullptr;
    }
    static std::vector<std::string> ChildNames(MemberViewItem* item) {
        std::vector<std::string> out;
        for (ZEV::OM::Object* c : item->GetChildrenRange()) out.push_back(static_cast<MemberViewItem*>(c)->GetDescriptiveName().str());
        return out;
    }
    // Expands A so that its member item has its children.
    static MemberViewItem* ExpandA() {
        KRUNAVNode* a = Root("A");
        kvhost::treelist::UserExpand(Tree(), a->GetItem(), TL_expand);
        return static_cast<MemberViewItem*>(a->AskObject());
    }
    static int Registered(int kind) { return kvhost::callback::Registered(KRU_ask_callback_reason(kind)); }
    static void ExpectRegistrations(int count) {
        EXPECT_EQ(count, kvhost::callback::Registered(BeginApplicationReason()));
        for (int kind : kNavigatorKinds) EXPECT_EQ(count, Registered(kind)) << "kind " << kind;
    }
    static void ChangeApplication(int application) { KRUNAV_call_cbs(KRUNAV_APPLICATION_CHANGED_CB, &application); }

    TestRulesKind m_kind;
};

// ---- opening and closing --------------------------------------------------------------------

TEST_F(NavigatorTest, OpenBuildsOneNavigatorWithItsRootsInOrderAndShowsIt) {
    ASSERT_TRUE(kvhost::nav::ShowNavigator("KRUNAV"));
    KRUNAVNav* navigator = KRUNAV__get_current_navigator();
    ASSERT_NE(nullptr, navigator);
    EXPECT_EQ((std::vector<std::string>{"A", "B"}), RootNames());   // modeling: E stays out
    EXPECT_TRUE(navigator->AskVisibility());
    EXPECT_EQ(Tree(), kvhost::treelist::ShownTreeList());
    EXPECT_STREQ("KRUNAV", navigator->Identifier());
    EXPECT_STREQ("KRUNAV", navigator->ShortName());
    EXPECT_EQ(1, m_kind.rulesCreated);

    // The UI components belong to the navigator's tree manager; the member view knows the navigator.
    const auto components = kvhost::uicomp::ComponentsOf(navigator->AskTreeManager());
    ASSERT_EQ(3u, components.size());
    ASSERT_NE(nullptr, navigator->AskMemberViewComponent());
    ASSERT_NE(nullptr, navigator->AskMemberView());
    EXPECT_EQ(navigator, navigator->AskMemberView()->GetHierarchyViewApp());
    EXPECT_EQ(navigator->AskPreviewComponent(), navigator->AskMemberViewComponent()->AskPreviewComponent());
    auto* search = static_cast<UICompDxClassSearch*>(components[0]);
    EXPECT_EQ(static_cast<ZEV::OM::Object*>(navigator), search->AskClientData());
    ExpectRegistrations(1);

    // Opening again only shows it.
    const std::vector<tag_t> roots = RootTags();
    navigator->SetVisibility(false);
    EXPECT_EQ(navigator, KRUNAV_open());
    EXPECT_TRUE(navigator->AskVisibility());
    EXPECT_EQ(roots, RootTags());
    EXPECT_EQ(1, m_kind.rulesCreated);
    ExpectRegistrations(1);
}

TEST_F(NavigatorTest, CloseThenOpenBuildsANewNavigatorWithOneSetOfCallbacks) {
    KRUNAVNav* first = KRUNAV_open();
    const tag_t firstTag = first->Tag();
    KVTL_tree_list_manager* manager = first->AskTreeManager();
    KRUNAV_close();
    EXPECT_EQ(nullptr, KRUNAV__get_current_navigator());
    EXPECT_EQ(nullptr, ZEV::OM::TAG_ask_pointer_of_tag(firstTag));
    EXPECT_EQ(nullptr, kvhost::treelist::ShownTreeList());
    EXPECT_TRUE(kvhost::uicomp::ComponentsOf(manager).empty());
    // The registrations stay while the close can be undone...
    ExpectRegistrations(1);

    // ...but nothing reaches the deleted navigator.
    int drafting = kDrafting;
    CALLBACK_call(BeginApplicationReason(), &drafting);
    for (const char* path : {"A", "A*x*y*", "A*x*"}) {
        KRUNAV_call_cbs(KRUNAV_REFRESH_PATH_CB, const_cast<char*>(path));
        KRUNAV_call_cbs(KRUNAV_MEMBER_ITEM_UPDATED_CB, const_cast<char*>(path));
        KRUNAV_call_cbs(KRUNAV_MEMBER_ITEM_DELETED_CB, const_cast<char*>(path));
    }
    kvhost::om::ResetUndo();
    ExpectRegistrations(0);

    KRUNAVNav* second = KRUNAV_open();
    EXPECT_NE(firstTag, second->Tag());
    EXPECT_EQ(2, m_kind.rulesCreated);
    EXPECT_EQ((std::vector<std::string>{"A", "B"}), RootNames());
    ExpectRegistrations(1);
}

// Undoing a close brings the navigator back as the user left it: shown, with its
// tree, member view and callbacks. Undoing an open made after a close takes the new
// navigator away again, and the first one comes back.
TEST_F(NavigatorTest, UndoOfACloseBringsTheNavigatorBackWorking) {
    KRUNAVNav* first = KRUNAV_open();
    ExpandA();
    const std::vector<tag_t> roots = RootTags();
    for (const bool reopened : {false, true}) {
        SCOPED_TRACE(reopened ? "opened again before the undo" : "undone at once");
        KRUNAV_close();
        if (reopened) {
            ASSERT_NE(first, KRUNAV_open());
            kvhost::treelist::UserSelect(Tree(), Root("A")->GetItem());   // its member view fills
        }
        UNDO_KV_undo_to_last_mark();
        ASSERT_EQ(first, KRUNAV__get_current_navigator());
        EXPECT_EQ(first->AskTree(), kvhost::treelist::ShownTreeList());
        EXPECT_EQ(roots, RootTags());
        EXPECT_EQ((std::vector<std::string>{"x", "p*q", "z"}), ChildNames(RootItem("A")));
        UICompMemberView* component = first->AskMemberViewComponent();
        ASSERT_NE(nullptr, component);
        EXPECT_NE(nullptr, component->AskWidget());
        EXPECT_EQ(component->AskWidget(), kvhost::memberview::CurrentWidget());
        ExpectRegistrations(1);
        ChangeApplication(kDrafting);
        EXPECT_EQ((std::vector<std::string>{"A", "E"}), RootNames());
        ChangeApplication(kModeling);
    }
}

// A navigator on a given tree list is no shown navigator: not registered, no components.
TEST_F(NavigatorTest, NavigatorsOnAGivenTreeListKeepOutOfTheModuleRootAndComponents) {
    KRUNAVNav* shown = KRUNAV_open();
    TL_tree_list* tree = kvhost::treelist::CreateTreeList();
    TL_tree_list* dialogTree = kvhost::treelist::CreateTreeList();
    const std::size_t asks = kvhost::uicomp::AskCalls().size();
    KRUNAVNav* other = KRUNAVNavFactory::Create(KRUNAV__ask_module_root(), tree);
    KRUNAVNavDialog* dialog = KRUNAVNavDialogFactory::Create(KRUNAV__ask_module_root(), dialogTree);
    EXPECT_EQ(shown, KRUNAV__get_current_navigator());
    EXPECT_EQ(asks, kvhost::uicomp::AskCalls().size());
    EXPECT_EQ(nullptr, other->AskMemberViewComponent());
    EXPECT_STREQ("KRUNAVDIALOG", dialog->Identifier());
    EXPECT_STREQ("KRUNAVDIALOG", dialog->ShortName());
    ExpectRegistrations(2);   // the dialog navigator registers none

    // Each navigator removes its own registrations only.
    ZEV::OM::OM_delete_object(other);
    ZEV::OM::OM_delete_object(dialog);
    ExpectRegistrations(1);
    EXPECT_EQ(shown, KRUNAV__get_current_navigator());
    ChangeApplication(kDrafting);
    EXPECT_EQ((std::vector<std::string>{"A", "E"}), RootNames());
    kvhost::treelist::DestroyTreeList(tree);
    kvhost::treelist::DestroyTreeList(dialogTree);
}

TEST_F(NavigatorTest, UndoingTheCreationRemovesTheCallbacks) {
    KRUNAV__ask_module_root();
    UNDO_mark_id_t mark = 0;
    ASSERT_EQ(0, UNDO_KV_set_mark(1, "Open", &mark));
    KRUNAV_open();
    ExpectRegistrations(1);
    UNDO_KV_undo_to_mark(mark);
    EXPECT_EQ(nullptr, KRUNAV__get_current_navigator());
    ExpectRegistrations(0);
    ChangeApplication(kDrafting);   // nothing to reach
}

// Open and close cycles leave no object and no host block behind.
TEST_F(NavigatorTest, OpenCloseCyclesLeakNothing) {
    // The file-type records an application change registers live for the process.
    KRUNAV_register_system_file_types();
    kvhost::sm::SetTracking(true);
    kvhost::sm::ResetTracking();
    auto cycle = [] {
        KRUNAVNav* navigator = KRUNAV_open();
        ExpandA();
        navigator->SetVisibility(false);
        ChangeApplication(kDrafting);
        ChangeApplication(kModeling);
        KRUNAV_close();
        kvhost::om::ResetUndo();   // the close can no longer be undone: its objects go
    };
    cycle();
    const std::size_t after = kvhost::om::LiveObjectCount();
    for (int i = 0; i < 3; ++i) cycle();
    EXPECT_EQ(after, kvhost::om::LiveObjectCount());
    EXPECT_EQ(0u, kvhost::sm::LiveBlocks()) << kvhost::sm::Report();
    EXPECT_EQ(0u, kvhost::sm::DoubleFrees());
    kvhost::sm::SetTracking(false);
    ExpectRegistrations(0);
}

// ---- application change -----------------------------------------------------------------------

TEST_F(NavigatorTest, ApplicationChangeHidesAndReshowsRootsWithoutRecreatingThem) {
    KRUNAV_open();
    const std::vector<tag_t> modeling = RootTags();
    const int made = m_kind.rootNodesCreated;

    ChangeApplication(kDrafting);
    EXPECT_EQ((std::vector<std::string>{"A", "E"}), RootNames());
    EXPECT_EQ("KV_APP_DRAFTING", KRUNAV__get_current_navigator()->GetLibraryEntrySet()->GetApplicationName().str());

    // The host's own reason does the same.
    int back = kModeling;
    CALLBACK_call(BeginApplicationReason(), &back);
    EXPECT_EQ((std::vector<std::string>{"A", "B"}), RootNames());
    EXPECT_EQ(modeling, RootTags());
    EXPECT_EQ(made, m_kind.rootNodesCreated);

    // Without an application id nothing changes.
    KRUNAV_call_cbs(KRUNAV_APPLICATION_CHANGED_CB, nullptr);
    CALLBACK_call(BeginApplicationReason(), nullptr);
    EXPECT_EQ(modeling, RootTags());
}

TEST_F(NavigatorTest, ApplicationChangeGivesTheMemberViewItsFiltersAndKeepsExpansion) {
    KRUNAVNav* navigator = KRUNAV_open();
    KRUNAV_set_member_filter_types(ZEV::UString("KV_APP_MODELING"), {ZEV::UString("2")}, false);
    ExpandA();
    UICompMemberView* component = navigator->AskMemberViewComponent();
    const int applies = component->FilterApplies();
    navigator->PreviewFile("/lib/a.prt", false, false);

    ChangeApplication(kDrafting);
    EXPECT_EQ((std::vector<std::string>{"23", "2"}), component->FilterTypes());
    EXPECT_EQ(applies + 1, component->FilterApplies());
    EXPECT_TRUE(TL_ask_item_state(Tree(), Root("A")->GetItem(), TL_state_expanded));
    // The preview of the former application is cleared.
    EXPECT_EQ((std::vector<std::string>{"show /lib/a.prt", "clear"}),
              navigator->AskPreviewComponent()->PreviewDialog()->Calls());
}

// A filter list set with refresh reaches the shown member view at once; without, it waits.
TEST_F(NavigatorTest, SettingFilterTypesWithRefreshAppliesThemToTheShownMemberView) {
    UICompMemberView* component = KRUNAV_open()->AskMemberViewComponent();
    ASSERT_NE(nullptr, component);
    const std::vector<std::string> before = component->FilterTypes();
    const int applies = component->FilterApplies();
    KRUNAV_set_member_filter_types(ZEV::UString("KV_APP_MODELING"), {ZEV::UString("3")}, false);
    EXPECT_EQ(before, component->FilterTypes());
    EXPECT_EQ(applies, component->FilterApplies());
    KRUNAV_set_member_filter_types(ZEV::UString("KV_APP_MODELING"), {ZEV::UString("2"), ZEV::UString("9")}, true);
    EXPECT_EQ((std::vector<std::string>{"23", "2", "9"}), component->FilterTypes());
    EXPECT_EQ(applies + 1, component->FilterApplies());
}

// With "KRU_debug" at 1 opening reports its time under "Open Reuse Navigator".
TEST_F(NavigatorTest, OpeningReportsItsTimerOnlyWithTheDebugFlag) {
    for (const int flag : {0, 1}) {
        SCOPED_TRACE(flag);
        kvhost::settings::SetDebugFlag("KRU_debug", flag);
        kvhost::listing::Reset();
        KRUNAV_open();
        const std::string listing = kvhost::listing::Text();
        EXPECT_EQ(flag == 1, listing.rfind("  Descriptive Name :Open Reuse Navigator\n  Total Time       :-  cpu", 0) == 0)
            << listing;
        KRUNAV_close();
    }
    kvhost::settings::SetDebugFlag("KRU_debug", 0);
}

// The forced-selection flag is put back to what it was; a request of the cached-data
// service is answered while it lasts but never kept in the flag.
TEST_F(NavigatorTest, ForcedSelectionIsRestoredAndNeverLatched) {
    KRUNAVNav* navigator = KRUNAV_open();
    auto* cached = ZEV::Tooling::ReuseLibraryCachedDataService::GetInstance();
    cached->SetForceToSelectNavNode(true);
    EXPECT_TRUE(navigator->IsForcedToSelectNode());
    ChangeApplication(kDrafting);
    KRUNAV_call_cbs(KRUNAV_REFRESH_PATH_CB, const_cast<char*>("A"));
    cached->SetForceToSelectNavNode(false);
    EXPECT_FALSE(navigator->IsForcedToSelectNode());

    for (bool before : {false, true}) {
        navigator->SetForceToSelectNode(before);
        ChangeApplication(before ? kModeling : kDrafting);
        KRUNAV_call_cbs(KRUNAV_REFRESH_PATH_CB, const_cast<char*>("A"));
        {
            KRUNAVForcedSelection forced(navigator);
            EXPECT_TRUE(navigator->IsForcedToSelectNode());
        }
        EXPECT_EQ(before, navigator->IsForcedToSelectNode());
    }
}

// A description file registered for the new application replaces the library entries.
TEST_F(NavigatorTest, ARegisteredDescriptionFileOfTheApplicationRebuildsTheNavigator) {
    KRUNAV_open();
    const std::string krx = kvhost::settings::HomeDir() + "/drafting.krx";
    {
        ZEV::Tooling::ReuseLibraryRootNodeEntryCollection entries;
        ASSERT_TRUE(entries.ExportXmlFile(ZEV::UString(krx)));
    }
    ZEV::Tooling::ReuseLibraryCachedDataService::GetInstance()->RegisterKrxForAppName(ZEV::UString("KV_APP_DRAFTING"),
                                                                                     ZEV::UString(krx));
    const int made = m_kind.rootNodesCreated;
    ChangeApplication(kDrafting);
    auto* entries = KRUNAV__get_current_navigator()->GetLibraryEntrySet();
    EXPECT_EQ("KV_APP_DRAFTING", entries->GetApplicationName().str());
    EXPECT_EQ(krx, entries->GetXmlFileName().str());
    EXPECT_EQ((std::vector<std::string>{"A", "E"}), RootNames());
    EXPECT_GT(m_kind.rootNodesCreated, made);   // built anew from the file's entries
}

// ---- navigator callbacks 6, 8 and 9 --------------------------------------------------------------

TEST_F(NavigatorTest, RefreshOfAPathRebuildsItsNodesIgnoringLetterCase) {
    KRUNAV_open();
    ExpandA();
    const int made = m_kind.nodesCreated;
    ASSERT_EQ(3, made);
    for (const char* path : {"A", "a", "A/"}) {
        const int before = m_kind.nodesCreated;
        KRUNAV_call_cbs(KRUNAV_REFRESH_PATH_CB, const_cast<char*>(path));
        EXPECT_EQ(before + 3, m_kind.nodesCreated) << path;
        EXPECT_TRUE(TL_ask_item_state(Tree(), Root("A")->GetItem(), TL_state_expanded)) << path;
    }
    const int before = m_kind.nodesCreated;
    for (const char* path : {"Nope", "A/x", ""}) KRUNAV_call_cbs(KRUNAV_REFRESH_PATH_CB, const_cast<char*>(path));
    KRUNAV_call_cbs(KRUNAV_REFRESH_PATH_CB, nullptr);
    EXPECT_EQ(before, m_kind.nodesCreated);
}

TEST_F(NavigatorTest, MemberItemTextSplitsEveryWayAndKeepsStarsInNames) {
    struct Case {
        const char* text;
        std::vector<std::string> splits;   // path|name|newName (or path|name without new name)
    };
    const Case cases[] = {
        {"lib*a*b*", {"lib|a|b", "lib|a*b", "lib*a|b"}},
        {"lib*a*b", {"lib|a|b", "lib|a*b", "lib*a|b"}},
        {"lib*a*", {"lib|a"}},
        {"lib*a", {"lib|a"}},
        {"lib*a**", {"lib|a|", "lib|a*"}},
        {"lib", {}},
        {"*a*", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> got;
        for (const auto& f : KRUNAV__split_member_item_text(c.text))
            got.push_back(f.path + "|" + f.name + (f.hasNewName ? "|" + f.newName : ""));
        EXPECT_EQ(c.splits, got) << c.text;
    }
    EXPECT_TRUE(KRUNAV__split_member_item_text(nullptr).empty());
}

TEST_F(NavigatorTest, MemberItemUpdatedRenamesTheOneMemberItNames) {
    KRUNAV_open();
    MemberViewItem* a = ExpandA();
    struct Case {
        const char* text;
        std::vector<std::string> children;
    };
    const Case cases[] = {
        {"A*x*y*", {"y", "p*q", "z"}},        // the usual text
        {"a*y*x", {"x", "p*q", "z"}},         // path in another case, no trailing "*"
        {"A*x*", {"x", "p*q", "z"}},          // no new name: only updated
        {"A*x**", {"x", "p*q", "z"}},         // an empty new name renames nothing
        {"A*p*q*r*", {"x", "r", "z"}},        // a name holding "*"
        {"A*r*p*q*", {"x", "p*q", "z"}},      // ... and a new name holding it
        {"A*nope*w*", {"x", "p*q", "z"}},     // no such member
        {"B*x*w*", {"x", "p*q", "z"}},        // another library
        {"A**w*", {"x", "p*q", "z"}},         // no member name
    };
    for (const Case& c : cases) {
        KRUNAV_call_cbs(KRUNAV_MEMBER_ITEM_UPDATED_CB, const_cast<char*>(c.text));
        EXPECT_EQ(c.children, ChildNames(a)) << c.text;
    }
    // A text that names two members (one with "*") touches neither.
    static_cast<MemberViewItem*>(a->GetNthChild(0))->SetDescriptiveName(ZEV::UString("p"));
    KRUNAV_call_cbs(KRUNAV_MEMBER_ITEM_UPDATED_CB, const_cast<char*>("A*p*q*s*"));
    EXPECT_EQ((std::vector<std::string>{"p", "p*q", "z"}), ChildNames(a));
    // The deleted reason renames nothing.
    KRUNAV_call_cbs(KRUNAV_MEMBER_ITEM_DELETED_CB, const_cast<char*>("A*z*w*"));
    EXPECT_EQ((std::vector<std::string>{"p", "p*q", "z"}), ChildNames(a));
    // A text of thousands of fields from another library is turned away at once: its
    // splits would grow with the square of its fields.
    std::string many = "A*z";
    for (int i = 0; i < 2000; ++i) many += "*w";
    kvhost::log::TakeNewLines();
    KRUNAV_call_cbs(KRUNAV_MEMBER_ITEM_UPDATED_CB, many.data());
    EXPECT_EQ((std::vector<std::string>{"p", "p*q", "z"}), ChildNames(a));
    EXPECT_NE(std::string::npos, kvhost::log::TakeNewLines().find("names no library path and member; ignored"));
    EXPECT_TRUE(KRUNAV__split_member_item_text(many.c_str()).empty());
}

// With the member shown in the member view, its node is selected (forced) when
// the view's navigator has none, and the member-view component is refreshed.
TEST_F(NavigatorTest, MemberItemNotificationsSelectTheLibraryAndRefreshTheMemberView) {
    KRUNAVNav* navigator = KRUNAV_open();
    MemberViewItem* a = ExpandA();
    for (ZEV::OM::Object* child : a->GetChildrenRange())
        static_cast<MemberViewItem*>(child)->SetMemberViewApp(navigator->AskMemberView());
    UICompMemberView* component = navigator->AskMemberViewComponent();
    int refreshes = component->Refreshes();
    for (int kind : {KRUNAV_MEMBER_ITEM_UPDATED_CB, KRUNAV_MEMBER_ITEM_DELETED_CB}) {
        TL_clear_selection(Tree());
        navigator->SetSelNode(nullptr);
        KRUNAV_call_cbs(static_cast<KRUNAV__callback_type_t>(kind), const_cast<char*>("A*z*"));
        EXPECT_EQ(Root("A")->GetItem(), TL_ask_selected_item(Tree())) << kind;
        EXPECT_EQ(++refreshes, component->Refreshes()) << kind;
        EXPECT_FALSE(navigator->IsForcedToSelectNode()) << kind;
    }
    // A member the view does not show leaves it alone.
    KRUNAV_call_cbs(KRUNAV_MEMBER_ITEM_DELETED_CB, const_cast<char*>("A*nope*"));
    EXPECT_EQ(refreshes, component->Refreshes());
}

// ---- member view, preview, listener ------------------------------------------------------------

TEST_F(NavigatorTest, DraggedMemberIsAnsweredOnceThenTheSelection) {
    EXPECT_EQ(nullptr, KRUNAV_ask_selected_member_item(true));   // no navigator
    KRUNAVNav* navigator = KRUNAV_open();
    MemberViewItem* x = static_cast<MemberViewItem*>(ExpandA()->GetNthChild(0));
    navigator->AskMemberView()->SetDraggedItem(x);
    EXPECT_EQ(x, KRUNAV_ask_selected_member_item(true));
    EXPECT_EQ(nullptr, navigator->AskMemberView()->GetDraggedItem());
    EXPECT_EQ(nullptr, KRUNAV_ask_selected_member_item(true));   // nothing selected in the view
    navigator->AskMemberView()->SetDraggedItem(x);
    EXPECT_EQ(nullptr, KRUNAV_ask_selected_member_item(false));
    EXPECT_EQ(x, navigator->AskMemberView()->GetDraggedItem());
}

TEST_F(NavigatorTest, PreviewFileHidesClearsOrShows) {
    KRUNAVNav* navigator = KRUNAV_open();
    navigator->PreviewFile(nullptr, false, false);
    EXPECT_EQ(nullptr, navigator->AskPreviewComponent()->PreviewDialog());
    navigator->PreviewFile("/lib/a.prt", false, false);
    navigator->PreviewFile("/lib/a.prt", true, false);
    navigator->PreviewFile("/lib/b.prt", true, true);
    navigator->PreviewFile("/lib/b.prt", false, false);
    ReuseBrowserPreviewDialog* dialog = navigator->AskPreviewComponent()->PreviewDialog();
    EXPECT_EQ((std::vector<std::string>{"show /lib/a.prt", "clear", "hide", "show /lib/b.prt"}), dialog->Calls());
}

TEST_F(NavigatorTest, DeletedMemberItemsLeaveTheSavedShownItems) {
    KRUNAVNav* navigator = KRUNAV_open();
    MemberViewItem* a = ExpandA();
    auto* x = static_cast<MemberViewItem*>(a->GetNthChild(0));
    ZEV::OM::TagSet* shown = navigator->GetSavedShownItemSet();
    shown->Insert(x->Tag());
    shown->Insert(a->Tag());
    ReuseLibrary::EventManager::GetEventManager()->AddDeleteEvent(navigator);   // not a member item
    EXPECT_EQ(2, shown->Size());
    ReuseLibrary::EventManager::GetEventManager()->AddDeleteEvent(x);
    EXPECT_EQ((std::vector<tag_t>{a->Tag()}), shown->Tags());
}

// The tree state of a part is saved when another part is displayed and applied
// when the part comes back in the application it was saved in.
TEST_F(NavigatorTest, EachPartGetsItsTreeStateBackInTheSameApplication) {
    KRUNAV_open();
    kvhost::partcontext::SetActiveParts(1, 1);
    ExpandA();
    kvhost::partcontext::ChangeActiveParts(2, 2);   // part 1's state: A expanded
    TL_item_s* a = Root("A")->GetItem();
    kvhost::treelist::UserExpand(Tree(), a, TL_collapse);
    kvhost::partcontext::ChangeActiveParts(1, 1);
    EXPECT_TRUE(TL_ask_item_state(Tree(), a, TL_state_expanded));
    auto* store = KRUNAV__ask_module_root()->GetNavigatorSavedState();
    ASSERT_NE(nullptr, store);
    EXPECT_EQ(2, store->Size());

    // Part 1 left in another application than part 2's: its state is not applied.
    ASSERT_TRUE(kvhost::session::SetApplication("KV_APP_DRAFTING"));
    kvhost::partcontext::ChangeActiveParts(2, 2);   // part 1's state: A expanded, drafting
    kvhost::treelist::UserExpand(Tree(), a, TL_collapse);
    ASSERT_TRUE(kvhost::session::SetApplication("KV_APP_MODELING"));
    kvhost::partcontext::ChangeActiveParts(1, 1);   // part 2's state: modeling
    EXPECT_FALSE(TL_ask_item_state(Tree(), a, TL_state_expanded));

    // The states outlive the navigator.
    KRUNAV_close();
    KRUNAV_open();
    EXPECT_EQ(store, KRUNAV__ask_module_root()->GetNavigatorSavedState());
    EXPECT_EQ(2, store->Size());
}

}  // namespace

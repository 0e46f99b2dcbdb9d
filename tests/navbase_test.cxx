// The navigator application: construction, columns, root nodes in and out of the
// tree (by application, by hidden library entries), the library order and its
// file, and teardown; with the tests' own rules kind on a dialog navigator.
// Also the host's library root entries the navigator reads.
#include "support/files.hxx"
#include "support/reset.hxx"
#include "fixture/Fixture_Rules.hxx"
#include "libraries/managed/ToolingUI_KRUNAVClassificationRootNode.hxx"
#include "memberview/ToolingUI_MemberViewFolderItem.hxx"
#include "memberview/ToolingUI_MemberViewItem.hxx"
#include "navigator/ToolingUI_KRUNAVModuleRoot.hxx"
#include "navigator/ToolingUI_KRUNAVNavBase.hxx"
#include "navigator/ToolingUI_KRUNAVNavDialog.hxx"
#include "navigator/ToolingUI_KRUNAVNavRules.hxx"
#include "navigator/ToolingUI_KRUNAVRootNode.hxx"
#include "navigator/krunav_library_order.hxx"
#include "navigator/krunav_rules.hxx"
#include "navigator/krunav_startup.hxx"
#include "navigator/krunav_utils.hxx"
#include "search/ToolingUI_IndexSearchService.hxx"

#include <kvhost/core/callback.hxx>
#include <kvhost/core/config.hxx>
#include <kvhost/core/error.hxx>
#include <kvhost/reuse/krucore.hxx>
#include <kvhost/reuse/kruutils.hxx>
#include <kvhost/ui/nav.hxx>
#include <kvhost/core/om.hxx>
#include <kvhost/reuse/rootentries.hxx>
#include <kvhost/core/session.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/ui/treelist.hxx>
#include <kvhost/core/user.hxx>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {
using kvtest::ReadFile;
using kvtest::WriteFile;

using namespace ZEV::ToolingUI;
using kvtest::TestLibrary;
using kvtest::TestRulesKind;
using ZEV::Tooling::ReuseLibraryRootNodeEntry;
using ZEV::Tooling::ReuseLibraryRootNodeEntryCollection;

// The application numbers the tests pass to ShowRootNodesByApplication and list in their
// libraries; a library listed for only one of the two leaves the tree when the other is shown.
constexpr int kModeling = 40;
constexpr int kDrafting = 16;
constexpr const char* kNavigatorKey =
    "HKEY_CURRENT_USER\\Software\\Marvisto Solutions\\###\\@@@@\\General\\KRUNAV\\Libraries\\";


// By default a visible folder library. The empty task name stands for every application, so such
// an entry does not limit where its library appears.
ReuseLibraryRootNodeEntry Entry(const std::string& name, int category = 2, bool hide = false) {
    ReuseLibraryRootNodeEntry e;
    e.SetLibraryName(ZEV::UString(name));
    e.SetLibraryPath(ZEV::UString(name));   // the test kind's path id is the library name
    e.SetCategoryType(category);
    e.SetHide(hide);
    e.AddApplicationTaskName(ZEV::UString());
    return e;
}

// The test owns one dialog navigator at a time through m_nav. Rule kinds, entry files and settings
// have to be in place before Open, which reads them while it builds. TearDown also serves as a
// leak check for every test.
class NavBaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        ZEV::OM::RegisterSchemas();
        Clean();
        // Tracking starts after the cleaning, so blocks allocated or freed by the reset do not
        // enter the counts of the test.
        kvhost::sm::SetTracking(true);
        kvhost::sm::ResetTracking();
    }
    // The order matters: the navigator is deleted, then the undo data that could still bring it
    // back is dropped, and only then are the live blocks counted. Counting before the undo reset
    // would include what is kept for the undo.
    void TearDown() override {
        // A test may have closed the navigator itself, so both the pointer and the object behind
        // it are checked.
        if (m_nav && ZEV::OM::OM_valid_pointer(m_nav)) ZEV::OM::OM_delete_object(m_nav);
        kvhost::om::ResetUndo();
        EXPECT_EQ(0u, kvhost::sm::LiveBlocks()) << kvhost::sm::Report();
        EXPECT_EQ(0u, kvhost::sm::DoubleFrees());
        // Switched off before Clean, so that the final reset is not tracked.
        kvhost::sm::SetTracking(false);
        Clean();
    }
    // Runs before and after each test, because a settings file left behind would change the
    // entries and the library order of the next one. The error_code overload keeps a missing file
    // from throwing.
    static void Clean() {
        kvtest::ResetHostAndSystem();
        std::error_code ec;
        std::filesystem::remove(kvhost::rootentries::SettingsFile(), ec);
    }

    // The entries of the settings file the navigator reads.
    static void WriteEntries(const std::vector<ReuseLibraryRootNodeEntry>& entries) {
        ReuseLibraryRootNodeEntryCollection c;
        for (const auto& e : entries) c.AddRootNodeEntry(e);
        ASSERT_TRUE(c.ExportXmlFile(ZEV::UString(kvhost::rootentries::SettingsFile())));
    }

    // A dialog navigator with its own tree manager and the kinds of the rule-create table,
    // built as the shown navigator builds: entries read, roots made, current application shown.
    KRUNAVNavBase* Open(int application = kModeling) {
        m_nav = KRUNAVNavDialogFactory::Create(KRUNAV__ask_module_root(), nullptr);
        KRUNAV__create_rules(m_nav, -1, nullptr);
        m_nav->SetDataFromCustomerDefaults();
        m_nav->RebuildTree();
        m_nav->ShowRootNodesByApplication(application);
        return m_nav;
    }
    // The pointer is cleared so that TearDown does not delete the navigator twice and Open can be
    // called again.
    void Close() {
        ZEV::OM::OM_delete_object(m_nav);
        m_nav = nullptr;
    }

    // Walks the top level in display order. Unlinked and hidden roots have no item here, so they
    // are missing from the result.
    std::vector<KRUNAVNode*> Roots() {
        std::vector<KRUNAVNode*> out;
        TL_tree_list* tree = m_nav->AskTree();
        for (TL_item_s* i = TL_ask_first_root_item(tree); i; i = TL_ask_next_sibling(tree, i))
            out.push_back(static_cast<KRUNAVNode*>(TL_ask_node_of_item(tree, i)));
        return out;
    }
    // A node without an object gives "?", which makes a comparison of names fail readably.
    static std::string Name(KRUNAVNode* node) {
        auto* item = static_cast<MemberViewItem*>(node->AskObject());
        return item ? item->GetDescriptiveName().str() : "?";
    }
    std::vector<std::string> RootNames() {
        std::vector<std::string> out;
        for (KRUNAVNode* n : Roots()) out.push_back(Name(n));
        return out;
    }
    // The tags identify the node objects, so equal lists before and after a change mean the same
    // nodes in the same order, and not new ones of the same names.
    std::vector<tag_t> RootTags() {
        std::vector<tag_t> out;
        for (KRUNAVNode* n : Roots()) out.push_back(n->Tag());
        return out;
    }
    // A null set counts as empty, so a test can compare with 0 whether or not the set has been
    // made.
    static int SetSize(ZEV::OM::Set* set) { return set ? ZEV::OM::OM_sizeof_set(set) : 0; }

    // Libraries A..E of one kind: A and C everywhere, B and D in modeling, E in drafting.
    static TestRulesKind FiveLibraries() {
        TestRulesKind kind;
        kind.libraries = {{"A", {-1}}, {"B", {kModeling}}, {"C", {-1}}, {"D", {kModeling}}, {"E", {kDrafting}}};
        // The sub ids run from 0 to 4 in the order of the names, which is the order the roots must
        // return to.
        for (int i = 0; i < 5; ++i) kind.libraries[static_cast<std::size_t>(i)].subId = i;
        return kind;
    }

    // Null while no navigator is open.
    KRUNAVNavBase* m_nav = nullptr;
};

// ---- construction and columns -------------------------------------------------------------

TEST_F(NavBaseTest, OutsideManagedModeOnlyTheNameColumnExists) {
    Open();
    ZEV::NAV_column** columns = nullptr;
    // The call allocates the array and the caller frees it with SM_free, as the block count in
    // TearDown would show. The columns in it stay with the navigator.
    ASSERT_EQ(1, m_nav->AskColumnData(&columns));
    EXPECT_EQ(300, columns[0]->ask_width());
    EXPECT_TRUE(columns[0]->ask_shown());
    EXPECT_EQ(0, columns[0]->ask_tree_column());
    SM_free(columns);
    EXPECT_EQ(1, TL_ask_column_count(m_nav->AskTree()));
    EXPECT_EQ(m_nav, kvhost::treelist::MacroHandler(m_nav->AskTree()));
    // The qualified call reaches the base's own Identifier, whatever the dialog class answers.
    EXPECT_STREQ("KRUNAVBASE", m_nav->KRUNAVNavBase::Identifier());

    // The id and description columns are managed mode's: asking for them is refused.
    for (int column : {1, 2, 3, -1, 7}) {
        m_nav->UpdateColumns(column);
        EXPECT_EQ(1, TL_ask_column_count(m_nav->AskTree())) << column;
    }
}

TEST_F(NavBaseTest, InManagedModeFourColumnsOnlyNameShownAndIdToggles) {
    // Set before Open, because the columns are made while the navigator is built.
    kvhost::settings::SetManagedMode(true);
    Open();
    ZEV::NAV_column** columns = nullptr;
    ASSERT_EQ(4, m_nav->AskColumnData(&columns));
    TL_tree_list* tree = m_nav->AskTree();
    ASSERT_EQ(4, TL_ask_column_count(tree));
    // Asks the tree control and not the navigator's column object, so that the two can be checked
    // against each other. The mask has to name the field before the call.
    auto shownInTree = [tree](ZEV::NAV_column* c) {
        TL_column_format_s f;
        f.mask = TL_column_shown;
        TL_ask_column_format(tree, c->ask_tree_column(), &f);
        return f.shown != 0;
    };
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(i, columns[i]->ask_tree_column());
        // All four columns exist in the tree, but only column 0 is shown at first.
        EXPECT_EQ(i == 0, shownInTree(columns[i])) << i;
    }
    // The call is a toggle: the first one shows column 1, the second one hides it again.
    m_nav->UpdateColumns(1);
    EXPECT_TRUE(columns[1]->ask_shown());
    EXPECT_TRUE(shownInTree(columns[1]));
    m_nav->UpdateColumns(1);
    EXPECT_FALSE(shownInTree(columns[1]));
    // Freed only here, since the array is read up to the last check.
    SM_free(columns);
}

TEST_F(NavBaseTest, SearchSettingBit0x20SwitchesRescanOfImportedItemsOn) {
    // 12 has the bit 0x20 clear, 12 | 0x20 is 44 and has it set; the other bits are the same in
    // both passes.
    for (int setting : {12, 12 | 0x20}) {
        // Switched off in each pass, so a true answer below can only come from the opening.
        KRUNAV_SetRescanImportedItem(false);
        // The setting is read while the navigator is built, so it has to be stored before Open.
        ASSERT_EQ(0, REG_store_int(kNavigatorKey, "ReuseLibrarySearchSetting", setting));
        Open();
        EXPECT_EQ((setting & 0x20) != 0, KRUNAV_IsRescanImportedItem()) << setting;
        // Closes this pass's navigator, as the next Open would overwrite m_nav.
        Close();
    }
}

// The terminate and save-part callbacks and the server probe belong to the process,
// not to a navigator: a second navigator adds none, closing one removes none.
TEST_F(NavBaseTest, HostCallbacksAndUpdateProbeOncePerProcess) {
    // Tests that ran earlier in the process may already have opened the first navigator, so the
    // expected counts depend on this answer and on the probe count so far.
    const bool first = KRUNAV__is_first_navigator();
    const int probes = IndexSearchService::GetInstance()->GetUpdateProbeCount();
    const int terminate = CALLBACK_ask_reason_number(KVII_TERMINATE_REASON);
    Open();
    Close();
    Open();
    // Run alone, this is 1, and the two openings together must register once. After an earlier
    // navigator it is 0, and they must register nothing.
    const int once = first ? 1 : 0;
    EXPECT_EQ(once, kvhost::callback::Registered(terminate));
    EXPECT_EQ(once, kvhost::callback::Registered(PART_ask_save_part_reason()));
    EXPECT_EQ(probes + once, IndexSearchService::GetInstance()->GetUpdateProbeCount());
    EXPECT_FALSE(KRUNAV__is_first_navigator());
}

// ---- root nodes by application ------------------------------------------------------------

TEST_F(NavBaseTest, ApplicationChangeKeepsRootsAliveAndPutsThemBackInOrder) {
    TestRulesKind kind = FiveLibraries();
    kvtest::RegisterTestRulesKind(&kind);
    Open(kModeling);
    EXPECT_EQ((std::vector<std::string>{"A", "B", "C", "D"}), RootNames());
    const std::vector<tag_t> modeling = RootTags();
    // Counts the roots made for the first application; the number must not grow when the
    // application changes.
    const int made = kind.rootNodesCreated;

    // B and D belong to modeling only and leave the tree, while E comes in. They are kept in the
    // unlinked set and not destroyed.
    m_nav->ShowRootNodesByApplication(kDrafting);
    EXPECT_EQ((std::vector<std::string>{"A", "C", "E"}), RootNames());
    EXPECT_EQ(2, SetSize(m_nav->GetUnlinkedRootNodes()));   // B and D

    m_nav->ShowRootNodesByApplication(kModeling);
    EXPECT_EQ((std::vector<std::string>{"A", "B", "C", "D"}), RootNames());
    EXPECT_EQ(modeling, RootTags());   // the same nodes, not new ones
    EXPECT_EQ(made, kind.rootNodesCreated);
    EXPECT_EQ(1, SetSize(m_nav->GetUnlinkedRootNodes()));   // E
    // Taking roots out and putting them back must not leave a selected node behind.
    EXPECT_EQ(nullptr, m_nav->AskSelNode());
    // A root that was taken out and put back still has to be destroyed with the navigator, so its
    // flag must be on again.
    for (KRUNAVNode* root : Roots()) EXPECT_TRUE(root->GetDestroyFlag()) << Name(root);
}

TEST_F(NavBaseTest, ApplicationListsDecideWhereARootShows) {
    TestRulesKind kind;
    // An empty list shows a library nowhere, which is different from -1, where it shows
    // everywhere.
    kind.libraries = {{"Everywhere", {-1}, 0}, {"Nowhere", {}, 1}, {"Formavex", {100001}, 2}, {"Layout", {100007}, 3}};
    kvtest::RegisterTestRulesKind(&kind);
    Open(kDrafting);
    EXPECT_EQ((std::vector<std::string>{"Everywhere"}), RootNames());
    kvhost::session::SetToggleState(12320, true);   // the Formavex tooling application is on
    // The number passed is the same as before; the library appears because the toggle state is
    // asked again on each call.
    m_nav->ShowRootNodesByApplication(kDrafting);
    EXPECT_EQ((std::vector<std::string>{"Everywhere", "Formavex"}), RootNames());
    ASSERT_TRUE(kvhost::session::SetApplication("KV_APP_VQ_LAYOUT"));
    // Layout appears although drafting is still the number passed, so the session's current
    // application is taken into account too.
    m_nav->ShowRootNodesByApplication(kDrafting);
    EXPECT_EQ((std::vector<std::string>{"Everywhere", "Formavex", "Layout"}), RootNames());
}

// ---- hidden library entries ----------------------------------------------------------------

TEST_F(NavBaseTest, HiddenEntriesHideRootsAndShowingPutsThemBackInOrder) {
    TestRulesKind kind;
    kind.libraries = {{"A"}, {"B"}, {"C"}};
    for (int i = 0; i < 3; ++i) kind.libraries[static_cast<std::size_t>(i)].subId = i;
    kvtest::RegisterTestRulesKind(&kind);
    WriteEntries({Entry("A"), Entry("B"), Entry("C")});
    Open();
    const std::vector<tag_t> all = RootTags();
    ASSERT_EQ(3u, all.size());

    // Index 1 is the entry of B. Changing the entry does nothing to the tree until the next call
    // applies it.
    m_nav->GetLibraryEntrySet()->GetRootNodeEntry(1)->SetHide(true);
    m_nav->HideShowRootNodesOnNavigator(false);
    EXPECT_EQ((std::vector<std::string>{"A", "C"}), RootNames());
    EXPECT_EQ(1, SetSize(m_nav->GetHiddenRootNodes()));

    m_nav->GetLibraryEntrySet()->GetRootNodeEntry(1)->SetHide(false);
    m_nav->HideShowRootNodesOnNavigator(false);
    EXPECT_EQ((std::vector<std::string>{"A", "B", "C"}), RootNames());
    // B comes back as the same node between A and C, not as a new one at the end.
    EXPECT_EQ(all, RootTags());
    EXPECT_EQ(0, SetSize(m_nav->GetHiddenRootNodes()));

    // A collection that names no library hides none (instead of all).
    m_nav->GetLibraryEntrySet()->Empty();
    m_nav->HideShowRootNodesOnNavigator(false);
    EXPECT_EQ((std::vector<std::string>{"A", "B", "C"}), RootNames());
}

TEST_F(NavBaseTest, CategoryElevenAndSixteenMatchOnlyWithTheLeadingApostrophe) {
    TestRulesKind kind;
    kind.libraries = {{"'Fav"}, {"Fav"}};
    kind.libraries[1].subId = 1;
    kvtest::RegisterTestRulesKind(&kind);
    Open();
    ReuseLibraryRootNodeEntryCollection entries;
    // This one entry shows both libraries: "'Fav" by the apostrophe rule of its category, and
    // "Fav" by the plain comparison of names.
    ReuseLibraryRootNodeEntry fav = Entry("Fav", 11);   // shows "'Fav", and not "Fav" by the apostrophe rule
    entries.AddRootNodeEntry(fav);
    m_nav->SetLibraryEntrySet(entries);
    m_nav->HideShowRootNodesOnNavigator(false);
    // The category-11 entry also matches "Fav" by the general test; a category-2 entry
    // named "'Fav" would not show "'Fav".
    EXPECT_EQ((std::vector<std::string>{"'Fav", "Fav"}), RootNames());
    ReuseLibraryRootNodeEntryCollection plain;
    // The same name under category 2 has no apostrophe rule, so "'Fav" is hidden and only "Fav"
    // remains.
    plain.AddRootNodeEntry(Entry("Fav", 2));
    m_nav->SetLibraryEntrySet(plain);
    m_nav->HideShowRootNodesOnNavigator(false);
    EXPECT_EQ((std::vector<std::string>{"Fav"}), RootNames());
}

TEST_F(NavBaseTest, ClassificationRootsLeaveAndComeBackForTheirApplication) {
    TestRulesKind kind;
    kind.libraries = {{"A"}};
    kvtest::RegisterTestRulesKind(&kind);
    Open();
    // Builds a classification root by hand. Application and order index are set before the insert
    // position is asked for, as the position is worked out from the node's own data.
    auto add = [this](const char* name, int application, int orderIndex) {
        MemberViewFolderItem* item = MemberViewFolderItemFactory::Create(NULL_TAG);
        item->SetDescriptiveName(ZEV::UString(name));
        item->SetPathId(ZEV::UString(name));
        item->SetRuleType(KRUNAV_ROOT_NODE_CLASSIFICATION);
        KRUNAVRootNode* node = KRUNAVClassificationRootNodeFactory::Object(item->Tag());
        node->AddApplication(application);
        node->SetRootNodeOrderIndex(orderIndex);
        m_nav->InsertNode(nullptr, m_nav->GetInsertAfterNode(node), node);
    };
    add("Classes", kModeling, 0);
    // This root belongs to an application that is not the current one, so it should stay out when
    // classification is shown again.
    add("Catalog", 100000, 1);
    ASSERT_EQ((std::vector<std::string>{"Classes", "Catalog", "A"}), RootNames());   // type 1 before type 2
    const std::vector<tag_t> tags = RootTags();

    // Both classification roots leave the tree; the result is false because nothing was shown.
    EXPECT_FALSE(m_nav->ShowClassificationNodes(false));
    EXPECT_EQ((std::vector<std::string>{"A"}), RootNames());
    EXPECT_EQ(2, SetSize(m_nav->GetUnlinkedRootNodes()));
    // Shown for the current application only; the other one stays unlinked.
    EXPECT_TRUE(m_nav->ShowClassificationNodes(true));
    EXPECT_EQ((std::vector<std::string>{"Classes", "A"}), RootNames());
    // The library-management dialog's classification data shows the classification application's.
    m_nav->GetLibraryEntrySet()->SetDialogDataType(1);
    EXPECT_TRUE(m_nav->ShowClassificationNodes(true));
    EXPECT_EQ((std::vector<std::string>{"Classes", "Catalog", "A"}), RootNames());
    // Both roots are the nodes inserted at the start, in their old places before A.
    EXPECT_EQ(tags, RootTags());
    EXPECT_FALSE(m_nav->ShowClassificationNodes(true));   // nothing left to show
}

// Only the shown navigator has the saved-search library; a dialog navigator keeps it out.
TEST_F(NavBaseTest, DialogNavigatorKeepsTheSearchLibraryOut) {
    TestRulesKind folders, search;
    folders.libraries = {{"A"}};
    search.name = "search";
    search.ruleType = KRUNAV_ROOT_NODE_SEARCH;
    search.libraries = {{"Saved Searches"}};
    kvtest::RegisterTestRulesKind(&folders);
    kvtest::RegisterTestRulesKind(&search, KRUNAV_CATEGORY_SEARCH);
    Open();
    EXPECT_EQ((std::vector<std::string>{"A"}), RootNames());
    EXPECT_EQ(1, SetSize(m_nav->GetUnlinkedRootNodes()));
    // The answer depends on where the root is: the search root is unlinked, while the folder root
    // A stands in the tree, so its type is not found.
    EXPECT_TRUE(m_nav->HasSameRootNodeTypeInUnlinkedSet(m_nav->AskRules()->AskRulesByType(KRUNAV_ROOT_NODE_SEARCH)));
    EXPECT_FALSE(m_nav->HasSameRootNodeTypeInUnlinkedSet(m_nav->AskRules()->AskRulesByType(KRUNAV_ROOT_NODE_FOLDER)));
}

// ---- teardown and rebuilds -------------------------------------------------------------------

// Linked, unlinked and hidden roots (also roots re-inserted after a move) all go:
// nothing outlives the navigator, and a rebuild shows every library once.
TEST_F(NavBaseTest, TeardownAndRebuildDestroyEveryRootWherePut) {
    TestRulesKind kind = FiveLibraries();
    kvtest::RegisterTestRulesKind(&kind);
    WriteEntries({Entry("A"), Entry("B"), Entry("C"), Entry("D"), Entry("E")});
    KRUNAVModuleRoot* root = KRUNAV__ask_module_root();
    // Both are asked for in advance because they may create their sets. Objects made here belong
    // to the module and not to the navigator, so they have to be part of the count before it
    // opens.
    root->GetAllNodes();
    root->GetMemberItemSet();
    const std::size_t before = kvhost::om::LiveObjectCount();

    Open(kModeling);
    m_nav->ShowRootNodesByApplication(kDrafting);   // B, D unlinked
    m_nav->ShowRootNodesByApplication(kModeling);   // B, D back in (re-inserted); E unlinked
    m_nav->GetLibraryEntrySet()->GetRootNodeEntry(0)->SetHide(true);
    m_nav->HideShowRootNodesOnNavigator(false);     // A hidden
    ASSERT_EQ((std::vector<std::string>{"B", "C", "D"}), RootNames());
    // Taken while all five roots exist, spread over the tree, the unlinked set (E) and the hidden
    // set (A).
    const std::size_t built = kvhost::om::LiveObjectCount();

    // Rebuilt after the library entries changed: the old roots go, wherever they were.
    m_nav->GetLibraryEntrySet()->GetRootNodeEntry(0)->SetHide(false);
    // The rebuild has to destroy the roots in all three places. One forgotten in the hidden or
    // unlinked set would raise the object count checked below.
    m_nav->UpdateNavAfterManage();
    m_nav->ShowRootNodesByApplication(kModeling);
    EXPECT_EQ((std::vector<std::string>{"A", "B", "C", "D"}), RootNames());
    EXPECT_EQ(0, SetSize(m_nav->GetHiddenRootNodes()));
    EXPECT_EQ(built, kvhost::om::LiveObjectCount());   // five roots and items again, no more

    m_nav->ShowRootNodesByApplication(kDrafting);
    // Index 2 is C. The navigator now closes with A and E in the tree, B and D unlinked and C
    // hidden, so teardown meets every case.
    m_nav->GetLibraryEntrySet()->GetRootNodeEntry(2)->SetHide(true);
    m_nav->HideShowRootNodesOnNavigator(false);
    Close();
    // Until the undo data is dropped, deleted objects can still be brought back, so the count is
    // compared only after this.
    kvhost::om::ResetUndo();
    EXPECT_EQ(before, kvhost::om::LiveObjectCount());
}

// The entry collections live outside the object model: undoing the close gives them
// back intact, and once the close is final they are freed (the sanitizers watch both).
TEST_F(NavBaseTest, ClosingCanBeUndoneWithTheEntryCollectionsIntact) {
    WriteEntries({Entry("A"), Entry("B")});
    Open(kModeling);
    // Close clears m_nav, so the address is kept here to ask for the object after the undo.
    KRUNAVNavBase* nav = m_nav;
    UNDO_mark_id_t mark = 0;
    // The mark has to be set before the close, as the undo goes back to the state at the mark.
    ASSERT_EQ(0, UNDO_KV_set_mark(0, "Close Reuse Library", &mark));
    Close();
    ASSERT_FALSE(ZEV::OM::OM_valid_pointer(nav));
    ASSERT_EQ(0, UNDO_KV_undo_to_mark(mark));
    // The object is valid again at its old address, together with its entry collection and both
    // entries.
    ASSERT_TRUE(ZEV::OM::OM_valid_pointer(nav));
    ASSERT_NE(nullptr, nav->GetLibraryEntrySet());
    EXPECT_EQ(2, nav->GetLibraryEntrySet()->GetRootNodeEntryCount());
    // Handed back to the fixture, so that Close, or TearDown after a failed check, deletes the
    // navigator.
    m_nav = nav;
    ASSERT_EQ(0, UNDO_KV_set_mark(0, "Close Reuse Library", &mark));
    Close();
    // Makes the second close final, so the collections have to be freed here and not be kept for
    // an undo.
    kvhost::om::ResetUndo();
}

TEST_F(NavBaseTest, NodeMapAnswersOnlyTaggedNodesOfTheAskedTree) {
    TestRulesKind kind;
    kind.libraries = {{"A"}};
    kvtest::RegisterTestRulesKind(&kind);
    Open();
    KRUNAVNode* a = Roots().at(0);
    const tag_t item = a->AskObjectTag();
    m_nav->AddToNodeMap(item, a);
    // A null tag must not be recorded; otherwise the first question below would find the node.
    m_nav->AddToNodeMap(NULL_TAG, a);
    // Starts at -1, so the 0 checked below must have been written by the call.
    int count = -1;
    KRUNAVNode** nodes = nullptr;
    m_nav->AskNodesOfObject(NULL_TAG, nullptr, &count, &nodes);
    EXPECT_EQ(0, count);
    EXPECT_EQ(nullptr, nodes);
    m_nav->AskNodesOfObject(item, m_nav->AskTree(), &count, &nodes);
    ASSERT_EQ(1, count);
    EXPECT_EQ(a, nodes[0]);
    // The array returned with a hit belongs to the caller.
    SM_free(nodes);
    TL_tree_list* other = kvhost::treelist::CreateTreeList();
    // The tag is known, but its node lives in another tree, so nothing is returned.
    m_nav->AskNodesOfObject(item, other, &count, &nodes);
    EXPECT_EQ(0, count);
    // Removal takes the same pair of tag and node as the adding did.
    m_nav->RemoveFromNodeMap(item, a);
    m_nav->AskNodesOfObject(item, nullptr, &count, &nodes);
    EXPECT_EQ(0, count);
}

TEST_F(NavBaseTest, InsertPositionIsFirstWhenNoRootGoesBefore) {
    TestRulesKind kind = FiveLibraries();
    kvtest::RegisterTestRulesKind(&kind);
    Open(kModeling);
    std::vector<KRUNAVNode*> roots = Roots();   // A B C D
    auto* a = static_cast<KRUNAVRootNode*>(roots[0]);
    auto* c = static_cast<KRUNAVRootNode*>(roots[2]);
    // Nothing goes before A, so the answer is the explicit first position and not a position
    // behind some node.
    EXPECT_EQ(KRUNAVInsertPosition::MakeFirst(), m_nav->GetInsertAfterNode(a));
    // C is already in the tree and is not taken for its own neighbour: its place is behind B.
    EXPECT_EQ(KRUNAVInsertPosition(roots[1]), m_nav->GetInsertAfterNode(c));
}

TEST_F(NavBaseTest, AllowEditingIsRefusedWhileOtherDialogsAreActive) {
    Open();
    EXPECT_TRUE(m_nav->AllowEditing());
    // Each state blocks editing by itself, so they are set and cleared one at a time.
    for (int state : {7, 4}) {
        kvhost::session::SetMenuBarState(state, true);
        EXPECT_FALSE(m_nav->AllowEditing());
        EXPECT_EQ("Cannot edit as other dialogs are active", UI_status_text());
        kvhost::session::SetMenuBarState(state, false);
    }
    EXPECT_TRUE(m_nav->AllowEditing());
    // A permitted request also clears the message that the refused one left in the status line.
    EXPECT_EQ("", UI_status_text());
}

// ---- library order -------------------------------------------------------------------------

TEST_F(NavBaseTest, SavedOrderArrangesRootsAndIsWrittenBack) {
    TestRulesKind kind;
    kind.libraries = {{"A"}, {"B"}, {"C"}};
    // Distinct sub ids in the order A, B, C give the order of the tree when no order is saved.
    for (int i = 0; i < 3; ++i) kind.libraries[static_cast<std::size_t>(i)].subId = i;
    kvtest::RegisterTestRulesKind(&kind);
    WriteEntries({Entry("A"), Entry("B"), Entry("C")});
    const std::string file = kvhost::rootentries::SettingsFile();

    // No saved order: the tree's order, and nothing is written.
    Open();
    EXPECT_EQ((std::vector<std::string>{"A", "B", "C"}), RootNames());
    EXPECT_TRUE(m_nav->GetIsDefaultLibraryOrder());
    const std::string untouched = ReadFile(file);
    // With the default order in force the save leaves the file byte for byte as it was.
    m_nav->SaveLibraryOrderToConfigurationFile();
    EXPECT_EQ(untouched, ReadFile(file));
    Close();

    // Saved between two openings, because the order is read when a navigator is built.
    KURNAV_save_library_order(ZEV::UString(file), {{ZEV::UString("C"), {}}, {ZEV::UString("A"), {}}});
    Open();
    // B is not in the order: it follows the ordered ones.
    EXPECT_EQ((std::vector<std::string>{"C", "A", "B"}), RootNames());
    EXPECT_FALSE(m_nav->GetIsDefaultLibraryOrder());
    m_nav->SaveLibraryOrderToConfigurationFile();
    KRUNAV_library_order_t saved;
    ASSERT_EQ(0, KURNAV_read_library_order(ZEV::UString(file), saved));
    // Only C and A are written although B is in the tree: the save writes the order it holds and
    // does not collect the roots.
    EXPECT_EQ((KRUNAV_library_order_t{{ZEV::UString("C"), {}}, {ZEV::UString("A"), {}}}), saved);
    // A rebuild adds the libraries the order does not know yet.
    m_nav->UpdateNavAfterManage();
    m_nav->SaveLibraryOrderToConfigurationFile();
    saved.clear();
    ASSERT_EQ(0, KURNAV_read_library_order(ZEV::UString(file), saved));
    EXPECT_EQ((KRUNAV_library_order_t{{ZEV::UString("C"), {}}, {ZEV::UString("A"), {}}, {ZEV::UString("B"), {}}}),
              saved);
    // The entries of the file are still there.
    ReuseLibraryRootNodeEntryCollection back;
    // Entries and order share one file, so saving the order must leave the three entries readable.
    ASSERT_TRUE(ZEV::Tooling::ReadLibraryData(&back, true));
    EXPECT_EQ(3, back.GetRootNodeEntryCount());
}

TEST_F(NavBaseTest, OrderForgetsRemovedLibrariesAndKeepsThoseOfOtherApplications) {
    TestRulesKind kind = FiveLibraries();
    kvtest::RegisterTestRulesKind(&kind);
    WriteEntries({Entry("A"), Entry("B"), Entry("C"), Entry("D"), Entry("E")});
    const std::string file = kvhost::rootentries::SettingsFile();
    // One library that no longer exists, one for drafting only, and two that modeling shows; B and
    // C are left out on purpose.
    KURNAV_save_library_order(ZEV::UString(file), {{ZEV::UString("Gone"), {}},
                                                   {ZEV::UString("E"), {}},
                                                   {ZEV::UString("D"), {}},
                                                   {ZEV::UString("A"), {}}});
    Open(kModeling);
    // D and A follow the saved order, and the unlisted B and C come behind them in tree order.
    EXPECT_EQ((std::vector<std::string>{"D", "A", "B", "C"}), RootNames());
    KRUNAV_library_order_t* order = m_nav->GetLibraryRootNodeOrder();
    ASSERT_NE(nullptr, order);
    // Stops the test before the indexed reads below if the order is too short.
    ASSERT_GE(order->size(), 3u);
    // "Gone" names no library any more; E only belongs to another application.
    EXPECT_EQ(ZEV::UString("E"), (*order)[0].first);
    EXPECT_EQ(ZEV::UString("D"), (*order)[1].first);
    EXPECT_EQ(ZEV::UString("A"), (*order)[2].first);
}

TEST_F(NavBaseTest, LibrariesSharingANameAreOrderedByPath) {
    Open();
    // Every root gets the same name and its own path, so only the path can tell them apart.
    auto add = [this](const char* path) {
        MemberViewFolderItem* item = MemberViewFolderItemFactory::Create(NULL_TAG);
        item->SetDescriptiveName(ZEV::UString("Parts"));
        item->SetPathId(ZEV::UString(path));
        KRUNAVNode* node = kvtest::TestRootNodeFactory::Create(item->Tag());
        m_nav->InsertNode(nullptr, nullptr, node);
    };
    add("/a");
    KRUNAV_library_order_t single;
    KRUNAV__merge_tree_into_library_order(single, m_nav);
    // A name that occurs once is recorded without its path.
    EXPECT_EQ((KRUNAV_library_order_t{{ZEV::UString("Parts"), {}}}), single);
    add("/b");
    add("/c");
    KRUNAV_library_order_t order;
    KRUNAV__merge_tree_into_library_order(order, m_nav);
    // With three roots of one name every row needs its path, the first one included.
    EXPECT_EQ((KRUNAV_library_order_t{{ZEV::UString("Parts"), ZEV::UString("/a")},
                                      {ZEV::UString("Parts"), ZEV::UString("/b")},
                                      {ZEV::UString("Parts"), ZEV::UString("/c")}}),
              order);
    // Merging the same tree into a complete order must change nothing, or the file would grow with
    // each rebuild.
    KRUNAV_library_order_t again = order;
    KRUNAV__merge_tree_into_library_order(again, m_nav);
    EXPECT_EQ(order, again);
    // An order that lists the first by path and the name as such: the entry comes to
    // stand for the second, and rebuilds add nothing more.
    KRUNAV_library_order_t mixed{{ZEV::UString("Parts"), ZEV::UString("/a")}, {ZEV::UString("Parts"), {}}};
    for (int rebuild = 0; rebuild < 3; ++rebuild) KRUNAV__merge_tree_into_library_order(mixed, m_nav);
    EXPECT_EQ((KRUNAV_library_order_t{{ZEV::UString("Parts"), ZEV::UString("/a")},
                                      {ZEV::UString("Parts"), ZEV::UString("/b")},
                                      {ZEV::UString("Parts"), ZEV::UString("/c")}}),
              mixed);
}

TEST_F(NavBaseTest, WithoutASavedOrderTheInstalledDefaultComesFirstAndResetGoesBackToIt) {
    const std::filesystem::path base = kvtest::MakeScratchDir("navbase-base");
    // The default file lists C and B only, so A shows where an unlisted library goes.
    WriteFile(base / "vqparts/Reuse Library/Configure/ReuseLibraryConfiguration.krx",
              "<ReuseLibraryRootNodeEntryCollection><LibraryRootNodeOrderNative>"
              "<LibraryRootNode Name=\"C\"/><LibraryRootNode Name=\"B\"/>"
              "</LibraryRootNodeOrderNative></ReuseLibraryRootNodeEntryCollection>");
    // Set before Open, because the default order is looked up below this directory when the
    // navigator is built.
    kvhost::settings::SetEnv("KVII_BASE_DIR", base.string().c_str());
    TestRulesKind kind;
    kind.libraries = {{"A"}, {"B"}, {"C"}};
    for (int i = 0; i < 3; ++i) kind.libraries[static_cast<std::size_t>(i)].subId = i;
    kvtest::RegisterTestRulesKind(&kind);

    // No root-entry file yet: the log says why no saved order is read.
    kvhost::log::TakeNewLines();
    Open();
    EXPECT_NE(std::string::npos, kvhost::log::TakeNewLines().find(kvhost::rootentries::SettingsFile() + " does not exist"));
    // C and B as in the default file, then A.
    EXPECT_EQ((std::vector<std::string>{"C", "B", "A"}), RootNames());
    EXPECT_TRUE(m_nav->GetIsDefaultLibraryOrder());
    // Reset while the order is the default one does nothing.
    KRUNAV_change_library_sequence(m_nav->AskTree(), Roots()[2], Roots()[0], TL_drop_above);
    ASSERT_EQ((std::vector<std::string>{"A", "C", "B"}), RootNames());
    // A move by the user ends the default state, and with it the condition under which the order
    // is not saved.
    EXPECT_FALSE(m_nav->GetIsDefaultLibraryOrder());
    m_nav->RestoreDefaultLibraryOrder();
    EXPECT_EQ((std::vector<std::string>{"C", "B", "A"}), RootNames());
    // The variable belongs to the whole process, so it is removed before other tests look for the
    // installed default file.
    kvhost::settings::SetEnv("KVII_BASE_DIR", nullptr);
    kvtest::RemoveScratchDir(base);
}

// Reads the file of the installation itself, with no base directory set by the test; it lists a
// single library.
TEST_F(NavBaseTest, TheInstalledDefaultOrderIsReadable) {
    KRUNAV_library_order_t order;
    KRUNAV_read_default_library_order(order);
    EXPECT_EQ((KRUNAV_library_order_t{{ZEV::UString("Examples"), {}}}), order);
}

// ---- root nodes and their library entries ---------------------------------------------------

TEST_F(NavBaseTest, LibrariesAreFoundByTheirIdsAndTheSelectedOnesNamed) {
    TestRulesKind folders;
    folders.name = "folders";
    // F1 and F2 are folder libraries, C1 is a classification with two levels, and U is of a third
    // type; each type answers the questions below differently.
    folders.libraries = {TestLibrary("F1", {-1}, 0, {kvtest::TestEntry("x")}), TestLibrary("F2", {-1}, 1)};
    TestRulesKind classes;
    classes.name = "classes";
    classes.ruleType = KRUNAV_ROOT_NODE_CLASSIFICATION;
    classes.libraries = {TestLibrary("C1", {-1}, 0, {kvtest::TestEntry("c", {kvtest::TestEntry("d")})})};
    TestRulesKind udfs;
    udfs.name = "udfs";
    udfs.ruleType = 3;
    udfs.libraries = {TestLibrary("U", {-1}, 0, {kvtest::TestEntry("u1"), kvtest::TestEntry("u2")})};
    for (TestRulesKind* kind : {&folders, &classes, &udfs}) kvtest::RegisterTestRulesKind(kind);
    Open();
    // The null result is cast because both return statements of the lambda must have the same
    // type.
    auto root = [this](const std::string& name) {
        for (KRUNAVNode* n : Roots())
            if (Name(n) == name) return n;
        return static_cast<KRUNAVNode*>(nullptr);
    };
    auto item = [](KRUNAVNode* n) { return static_cast<MemberViewItem*>(n->AskObject()); };
    ASSERT_TRUE(root("F1") && root("F2") && root("C1") && root("U"));
    // F1 already carries its UID on the item, while the UID of F2 is known only to the host and
    // has to be asked for.
    item(root("F1"))->SetDorvexUid("U1");
    kvhost::kruutils::SetFolderUid("F2", "U2");

    // Ids: the object UIDs of folder libraries (asked once, then kept), the paths of classification ones.
    EXPECT_EQ((std::vector<ZEV::UString>{"U1", "U2"}), m_nav->GetLibraryNodesIdsInCurrentTree(2));
    // The second request must give the same ids without another question to the host.
    const int asked = kvhost::kruutils::FolderUidQueries();
    EXPECT_EQ((std::vector<ZEV::UString>{"U1", "U2"}), m_nav->GetLibraryNodesIdsInCurrentTree(2));
    EXPECT_EQ(asked, kvhost::kruutils::FolderUidQueries());
    EXPECT_EQ(std::vector<ZEV::UString>{"C1"}, m_nav->GetLibraryNodesIdsInCurrentTree(1));
    // Libraries of type 3 have no id of this kind, so the list is empty although U is in the tree.
    EXPECT_TRUE(m_nav->GetLibraryNodesIdsInCurrentTree(3).empty());
    ZEV::UString name;
    EXPECT_EQ(ZEV::UString("library"), m_nav->GetLibraryIconAndNameByCategory("U2", 2, name));
    EXPECT_EQ(ZEV::UString("F2"), name);
    EXPECT_EQ(ZEV::UString("library"), m_nav->GetLibraryIconAndNameByCategory("C1", 1, name));
    EXPECT_EQ(ZEV::UString("C1"), name);
    ZEV::UString none;
    // The id exists, but under category 1; with the wrong category both the icon and the name stay
    // empty.
    EXPECT_EQ(ZEV::UString(), m_nav->GetLibraryIconAndNameByCategory("C1", 2, none));
    EXPECT_EQ(ZEV::UString(), none);

    // The names of the selected library, translated, and its ids.
    kvhost::kruutils::SetTranslation("F1", "Folder one");
    TL_tree_list* tree = m_nav->AskTree();
    // Searches the direct children of one node by the text of their first column.
    auto child = [tree](KRUNAVNode* parent, const std::string& label) {
        for (TL_item_s* i = TL_ask_first_child(tree, parent->GetItem(), true); i; i = TL_ask_next_sibling(tree, i))
            if (TL_ask_cell_text(tree, TL_cell_t{i, 0}) == label) return i;
        return TL_null_item;
    };
    TL_item_s* c = child(root("C1"), "c");
    ASSERT_NE(TL_null_item, c);
    // The row "d" is two levels below the root, so "c" is expanded before its first child is asked
    // for.
    kvhost::treelist::UserExpand(tree, c, TL_expand);
    // A selection inside F1 still names the library itself. For the classification the ids of all
    // levels are joined: C1, C1/c and C1/c/d give "C1/C1/c/C1/c/d". Selecting the root U lists its
    // children with empty ids, while selecting the child u2 names U.
    const struct {
        TL_item_s* selected;
        std::vector<ZEV::UString> names, ids;
    } cases[] = {
        {root("F1")->GetItem(), {"Folder one"}, {"F1"}},
        {child(root("F1"), "x"), {"Folder one"}, {"F1/x"}},
        {TL_ask_first_child(tree, c, true), {"C1"}, {"C1/C1/c/C1/c/d"}},
        {root("U")->GetItem(), {"u1", "u2"}, {"", ""}},
        {child(root("U"), "u2"), {"U"}, {"U/u2"}},
    };
    for (const auto& k : cases) {
        ASSERT_NE(TL_null_item, k.selected);
        TL_select_item(tree, k.selected, true);
        std::vector<ZEV::UString> names, ids;
        m_nav->GetSelectedLibraryNames(names, ids);
        EXPECT_EQ(k.names, names) << TL_ask_cell_text(tree, TL_cell_t{k.selected, 0});
        EXPECT_EQ(k.ids, ids) << TL_ask_cell_text(tree, TL_cell_t{k.selected, 0});
    }
}

// ---- the library-order file ------------------------------------------------------------------

class LibraryOrderFileTest : public NavBaseTest {
protected:
    std::string File() { return kvhost::settings::HomeDir() + "/order.xml"; }
    // An empty path in a row stands for an order entry without a path.
    static KRUNAV_library_order_t Order(std::initializer_list<std::pair<const char*, const char*>> rows) {
        KRUNAV_library_order_t out;
        for (auto [n, p] : rows) out.emplace_back(ZEV::UString(n), ZEV::UString(p));
        return out;
    }
};

TEST_F(LibraryOrderFileTest, RoundTripPerModeKeepsEverythingElse) {
    // A file of the library root entries, with something of another's in it.
    WriteFile(File(),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ReuseLibraryRootNodeEntryCollection Version=\"3\">\n"
              "\t<ReuseLibraryRootNodeEntry Name=\"A\" Path=\"A\" Category=\"2\"/>\n\t<Other keep=\"1\"/>\n"
              "</ReuseLibraryRootNodeEntryCollection>\n");
    // Covers a plain name, two rows told apart only by their path, and a name outside ASCII.
    const KRUNAV_library_order_t native = Order({{"Zeta", ""}, {"Parts", "/a"}, {"Parts", "/b"}, {"Ä", ""}});
    KURNAV_save_library_order(ZEV::UString(File()), native);
    const std::string once = ReadFile(File());
    // Saving the same order again must give identical bytes, so neither white space nor rows may
    // pile up.
    KURNAV_save_library_order(ZEV::UString(File()), native);
    EXPECT_EQ(once, ReadFile(File()));   // the layout does not grow
    EXPECT_NE(std::string::npos, once.find("<Other keep=\"1\"/>"));
    EXPECT_NE(std::string::npos, once.find("Version=\"3\""));
    EXPECT_NE(std::string::npos, once.find("<LibraryRootNode Name=\"Zeta\"/>"));   // no empty Path

    KRUNAV_library_order_t read;
    ASSERT_EQ(0, KURNAV_read_library_order(ZEV::UString(File()), read));
    EXPECT_EQ(native, read);

    // Managed mode has a section of its own.
    kvhost::settings::SetManagedMode(true);
    read.clear();
    // The file holds only the section of the other mode, so there is no order to read: the result
    // is -1 and the list stays empty.
    EXPECT_EQ(-1, KURNAV_read_library_order(ZEV::UString(File()), read));
    EXPECT_TRUE(read.empty());
    const KRUNAV_library_order_t managed = Order({{"Server", ""}});
    KURNAV_save_library_order(ZEV::UString(File()), managed);
    ASSERT_EQ(0, KURNAV_read_library_order(ZEV::UString(File()), read));
    EXPECT_EQ(managed, read);
    // Back in the first mode the old order must be unchanged, since a save replaces only the
    // section of its own mode.
    kvhost::settings::SetManagedMode(false);
    read.clear();
    ASSERT_EQ(0, KURNAV_read_library_order(ZEV::UString(File()), read));
    EXPECT_EQ(native, read);

    // The host's entries are untouched, and writing them keeps the order.
    ReuseLibraryRootNodeEntryCollection entries;
    entries.SetXmlFileName(ZEV::UString(File()));
    // The entry reader accepts a file with two order sections in it and still finds its one entry.
    ASSERT_TRUE(entries.ReadLibraryData(true));
    ASSERT_EQ(1, entries.GetRootNodeEntryCount());
    entries.AddRootNodeEntry(Entry("B"));
    // Writing the entries goes through a different path than saving the order, and it must keep
    // the order sections as well.
    ASSERT_TRUE(entries.ExportXmlFile(entries.GetXmlFileName()));
    read.clear();
    ASSERT_EQ(0, KURNAV_read_library_order(ZEV::UString(File()), read));
    EXPECT_EQ(native, read);
}

TEST_F(LibraryOrderFileTest, OlderSingleSectionIsReadInBothModes) {
    // Element names are matched without regard to case, attribute names exactly. So
    // "libraryrootnode" with Name="Y" counts, the row with a lower-case name attribute does not,
    // and a row with an empty Name is skipped.
    WriteFile(File(),
              "<ReuseLibraryRootNodeEntryCollection><LibraryRootNodeOrder>"
              "<LibraryRootNode Name=\"X\"/><libraryrootnode name=\"ignored\"/><LibraryRootNode Name=\"\"/>"
              "<libraryrootnode Name=\"Y\" Path=\"/y\"/></LibraryRootNodeOrder></ReuseLibraryRootNodeEntryCollection>");
    for (bool managed : {false, true}) {
        kvhost::settings::SetManagedMode(managed);
        KRUNAV_library_order_t read;
        ASSERT_EQ(0, KURNAV_read_library_order(ZEV::UString(File()), read)) << managed;
        EXPECT_EQ(Order({{"X", ""}, {"Y", "/y"}}), read) << managed;
    }
}

TEST_F(LibraryOrderFileTest, AnOrderSavedBesideTheOlderSectionIsReadBackAndTheRestOfTheFileStays) {
    // The older section stands before the section of the mode, and comments, stray text, a foreign
    // element and a processing instruction are spread around them.
    WriteFile(File(),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE ReuseLibraryRootNodeEntryCollection>\n"
              "<!-- kept: a comment -->\n"
              "<ReuseLibraryRootNodeEntryCollection>\n<!-- kept too -->\n"
              "<LibraryRootNodeOrder>\n\t<LibraryRootNode Name=\"Old\"/>\n</LibraryRootNodeOrder>\n"
              "<LibraryRootNodeOrderNative>\n\t<LibraryRootNode Name=\"Q\"/>note<Foreign keep=\"1\"/>\n"
              "</LibraryRootNodeOrderNative><?host keep?>\n</ReuseLibraryRootNodeEntryCollection>\n");
    const KRUNAV_library_order_t saved = Order({{"B", ""}, {"A", "/a"}});
    KURNAV_save_library_order(ZEV::UString(File()), saved);
    KRUNAV_library_order_t read;
    ASSERT_EQ(0, KURNAV_read_library_order(ZEV::UString(File()), read));
    // The section of the mode is read although the older one comes first in the file.
    EXPECT_EQ(saved, read);
    const std::string text = ReadFile(File());
    // Only the library rows of the mode's own section are replaced; even the text and the foreign
    // element inside that section stay.
    for (const char* kept : {"<!DOCTYPE ReuseLibraryRootNodeEntryCollection>", "<!-- kept: a comment -->",
                             "<!-- kept too -->", "note<Foreign keep=\"1\"/>", "<?host keep?>",
                             "<LibraryRootNode Name=\"Old\"/>"})
        EXPECT_NE(std::string::npos, text.find(kept)) << kept << "\n" << text;
    EXPECT_EQ(std::string::npos, text.find("Name=\"Q\""));
    // The older section is still the order of the mode that has none of its own.
    kvhost::settings::SetManagedMode(true);
    read.clear();
    ASSERT_EQ(0, KURNAV_read_library_order(ZEV::UString(File()), read));
    EXPECT_EQ(Order({{"Old", ""}}), read);
    // Wherever the mode's section stands, it is the one read.
    const KRUNAV_library_order_t managed = Order({{"Server", ""}});
    KURNAV_save_library_order(ZEV::UString(File()), managed);
    read.clear();
    ASSERT_EQ(0, KURNAV_read_library_order(ZEV::UString(File()), read));
    // Once the mode has a section of its own, the older one is no longer used for it.
    EXPECT_EQ(managed, read);
}

TEST_F(LibraryOrderFileTest, AFileTheHostWouldNotReadGivesNoOrderAndIsNeverOverwritten) {
    const struct {
        const char* text;
        const char* logged;   // "" when reading it is not an error
    } cases[] = {
        {"", " is empty or not XML"},
        {"<ReuseLibraryRootNodeEntryCollection><LibraryRootNodeOrderNative>", " is empty or not XML"},
        {"<Other><LibraryRootNode Name=\"A\"/></Other>", ""},
        // An order under another document element: the save would never change it.
        {"<Other><LibraryRootNodeOrderNative><LibraryRootNode Name=\"A\"/></LibraryRootNodeOrderNative></Other>",
         " holds no ReuseLibraryRootNodeEntryCollection"},
        // A declaration the root entries' reader refuses.
        {"<?xml version\xb9?><ReuseLibraryRootNodeEntryCollection/>", " is empty or not XML"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        WriteFile(File(), c.text);
        kvhost::log::TakeNewLines();
        // Filled beforehand, so the test can tell a list left alone from one that was cleared by
        // the failed read.
        KRUNAV_library_order_t read = Order({{"kept", ""}});
        EXPECT_EQ(-1, KURNAV_read_library_order(ZEV::UString(File()), read));
        EXPECT_EQ(Order({{"kept", ""}}), read);
        if (*c.logged) {
            // Each message starts with the path of the file, so the log says which file was not
            // read.
            EXPECT_NE(std::string::npos, kvhost::log::TakeNewLines().find(File() + c.logged));
        }
        // Saving needs the same readable document as reading does. Here it must give up without
        // touching the file, which the comparison of the text proves.
        KURNAV_save_library_order(ZEV::UString(File()), Order({{"A", ""}}));
        EXPECT_EQ(c.text, ReadFile(File()));
    }
    kvhost::log::TakeNewLines();
    KRUNAV_library_order_t read;
    // A missing file gives the same result as an unreadable one, with its own message in the log.
    EXPECT_EQ(-1, KURNAV_read_library_order(ZEV::UString(File() + ".missing"), read));
    EXPECT_NE(std::string::npos, kvhost::log::TakeNewLines().find(File() + ".missing does not exist"));
}

TEST_F(NavBaseTest, MalformedEntriesFileGivesNoEntriesTheTreeOrderAndStaysAsItIs) {
    TestRulesKind kind;
    kind.libraries = {{"A"}, {"B"}};
    kind.libraries[1].subId = 1;
    kvtest::RegisterTestRulesKind(&kind);
    const std::string file = kvhost::rootentries::SettingsFile();
    // The document breaks off after a row for B, so a reader that kept the part before the break
    // would put B first.
    WriteFile(file, "<ReuseLibraryRootNodeEntryCollection><LibraryRootNodeOrderNative><LibraryRootNode Name=\"B\"/>");
    const std::string broken = ReadFile(file);
    Open();
    EXPECT_EQ(0, m_nav->GetLibraryEntrySet()->GetRootNodeEntryCount());
    EXPECT_EQ((std::vector<std::string>{"A", "B"}), RootNames());
    // The order counts as the default one because nothing could be read from the file.
    EXPECT_TRUE(m_nav->GetIsDefaultLibraryOrder());
    EXPECT_FALSE(m_nav->GetLibraryEntrySet()->ExportXmlFile(ZEV::UString(file)));
    // With the flag still on, the save would write nothing anyway. Switched off, it is the
    // unreadable file alone that holds the save back.
    m_nav->SetIsDefaultLibraryOrder(false);   // as after a drag
    m_nav->SaveLibraryOrderToConfigurationFile();
    EXPECT_EQ(broken, ReadFile(file));
}

// ---- the host's library root entries ------------------------------------------------------

TEST_F(NavBaseTest, RootEntriesKeepWhatTheyDoNotUnderstand) {
    const std::string file = kvhost::rootentries::SettingsFile();
    // One valid entry, one whose category is not a number, and one element of another kind; only
    // the first counts as an entry.
    WriteFile(file,
              "<ReuseLibraryRootNodeEntryCollection>\n"
              "\t<ReuseLibraryRootNodeEntry Name=\"Good\" Path=\"$KVTEST_LIB/x\" Category=\"2\" Hide=\"true\">"
              "<Application>KV_APP_MODELING</Application></ReuseLibraryRootNodeEntry>\n"
              "\t<ReuseLibraryRootNodeEntry Name=\"Bad\" Category=\"two\"/>\n"
              "\t<Foreign/>\n</ReuseLibraryRootNodeEntryCollection>\n");
    ReuseLibraryRootNodeEntryCollection c;
    ASSERT_TRUE(c.ReadLibraryData(true));
    ASSERT_EQ(1, c.GetRootNodeEntryCount());
    const ReuseLibraryRootNodeEntry* good = c.GetRootNodeEntry(0);
    EXPECT_TRUE(good->IsHide());
    EXPECT_EQ(std::vector<ZEV::UString>{ZEV::UString("KV_APP_MODELING")}, good->GetApplicationTaskNames());
    EXPECT_EQ(1u, c.GetRootNodeEntryByCategory(2, false).size());
    // With true, hidden entries are left out, and the only entry of category 2 is hidden.
    EXPECT_EQ(0u, c.GetRootNodeEntryByCategory(2, true).size());

    // Set only now: the path was read from the file unexpanded and is resolved on request.
    kvhost::settings::SetEnv("KVTEST_LIB", "/libs");
    EXPECT_EQ(ZEV::UString("/libs/x"), KRU_expand_library_path(good->GetLibraryPath()));
    // The braces end the variable's name, so "${KVTEST_LIB}y" becomes "/libsy". Unset variables
    // and lone signs are kept as written.
    const std::pair<const char*, const char*> paths[] = {
        {"${KVTEST_LIB}y", "/libsy"},          {"%KVTEST_LIB%/z", "/libs/z"},
        {"$KVTEST_UNSET/x", "$KVTEST_UNSET/x"}, {"${KVTEST_UNSET}", "${KVTEST_UNSET}"},
        {"100% $ ${", "100% $ ${"},             {"/plain", "/plain"},
    };
    for (auto [in, out] : paths) EXPECT_EQ(ZEV::UString(out), KRU_expand_library_path(ZEV::UString(in))) << in;
    kvhost::settings::SetEnv("KVTEST_LIB", nullptr);

    // Changes the collection in memory only. The file still has its entry, which is why two
    // entries are read back below.
    c.RemoveLibrary(c.GetRootNodeEntry(0));
    ASSERT_TRUE(kvhost::rootentries::AddFolderLibrary("New", "/new"));
    EXPECT_FALSE(kvhost::rootentries::AddFolderLibrary("New", "/new"));   // listed already
    EXPECT_FALSE(kvhost::rootentries::AddFolderLibrary("", "/x"));
    const std::string text = ReadFile(file);
    // Adding a library rewrites the file, and what the reader did not accept as an entry has to
    // survive that.
    EXPECT_NE(std::string::npos, text.find("Name=\"Bad\" Category=\"two\""));
    EXPECT_NE(std::string::npos, text.find("<Foreign/>"));
    ReuseLibraryRootNodeEntryCollection back;
    ASSERT_TRUE(back.ReadLibraryData(true));
    ASSERT_EQ(2, back.GetRootNodeEntryCount());
    // Index 0 is still the entry "Good"; the new library is appended behind it.
    const ReuseLibraryRootNodeEntry* added = back.GetRootNodeEntry(1);
    EXPECT_EQ(ZEV::UString("New"), added->GetLibraryName());
    EXPECT_EQ(2, added->GetCategoryType());
    EXPECT_EQ(std::vector<ZEV::UString>{ZEV::UString()}, added->GetApplicationTaskNames());   // every application
}

TEST_F(NavBaseTest, MalformedRootEntriesFileYieldsNoEntriesAndIsNotOverwritten) {
    const std::string file = kvhost::rootentries::SettingsFile();
    WriteFile(file, "<ReuseLibraryRootNodeEntryCollection><ReuseLibraryRootNodeEntry");
    const std::string broken = ReadFile(file);
    kvhost::log::TakeNewLines();
    ReuseLibraryRootNodeEntryCollection c;
    EXPECT_FALSE(c.ReadLibraryData(true));
    EXPECT_EQ(0, c.GetRootNodeEntryCount());
    EXPECT_NE(std::string::npos, kvhost::log::TakeNewLines().find(file));
    // Adding has to read the file first, and since that fails it is refused instead of starting a
    // new file.
    EXPECT_FALSE(kvhost::rootentries::AddFolderLibrary("New", "/new"));
    // Gives the collection something to write, so the refusal below is due to the file and not to
    // an empty collection.
    c.AddRootNodeEntry(Entry("X"));
    EXPECT_FALSE(c.ExportXmlFile(ZEV::UString(file)));
    EXPECT_EQ(broken, ReadFile(file));
}

}  // namespace

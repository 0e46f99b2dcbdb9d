// The navigator background's menu and commands in the shown navigator: the rows it
// offers by mode, session and library order; every command reaching its handler,
// the ids it hands to the menu bar and those it refuses; a failing command undone
// to its mark; collapse and expand all; the revision-rule choice.
#include "support/files.hxx"
#include "support/reset.hxx"
#include "support/tree.hxx"

#include "libraries/managed/ToolingUI_KRUNAVClassificationRules.hxx"
#include "memberview/ToolingUI_MemberViewApp.hxx"
#include "navigator/ToolingUI_KRUNAVNav.hxx"
#include "navigator/ToolingUI_KRUNAVNavRules.hxx"
#include "navigator/ToolingUI_KRUNAVNode.hxx"
#include "navigator/ToolingUI_KRUNAVRootNode.hxx"
#include "navigator/krunav_pulldown.hxx"
#include "navigator/krunav_startup.hxx"
#include "navigator/krunav_types.hxx"

#include <kvhost/core/config.hxx>
#include <kvhost/core/error.hxx>
#include <kvhost/core/session.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/core/user.hxx>
#include <kvhost/model/partsecurity.hxx>
#include <kvhost/model/unjournalled.hxx>
#include <kvhost/reuse/rootentries.hxx>
#include <kvhost/ui/listselect.hxx>
#include <kvhost/ui/menubar.hxx>
#include <kvhost/ui/treelist.hxx>
#include <kvhost/ui/uicomp.hxx>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace ZEV::ToolingUI;

// SetUp gives every part file this same text, so the tests tell parts apart by path alone.
constexpr const char* kPart = "{\"kvhostPart\": 1, \"units\": \"mm\"}";
// Compared by exact equality, so a row carrying any further state bit beside this one would fail.
constexpr int kOff = TL_MENU_STATE_UNAVAILABLE;

// Each test starts with a registered but unopened navigator over two folder libraries, so it can
// choose the mode in Open before a tree exists. The tree helpers look the current navigator up
// afresh on each call and can be used only after Open has succeeded.
class NavCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ZEV::OM::RegisterSchemas();
        kvtest::ResetHostAndSystem();
        m_dir = kvtest::MakeScratchDir("nav_commands");
        ASSERT_FALSE(m_dir.empty());
        // Examples and Examples/A hold sub-folders and can be expanded, while Examples/A/B,
        // Examples/C and Other hold parts only. The collapse and expand tests depend on exactly
        // this shape.
        for (const char* f : {"Examples/A/B/deep.prt", "Examples/A/a.prt", "Examples/C/c.prt", "Other/o.prt"})
            kvtest::WriteFile(m_dir / f, kPart);
        KRUNAV_register_navigator();
        // Added in this order, Examples becomes root 0 and Other root 1, the indexes the tests
        // pass to RootNode.
        for (const char* name : {"Examples", "Other"})
            ASSERT_TRUE(kvhost::rootentries::AddFolderLibrary(name, (m_dir / name).string()));
    }
    // The navigator closes first, while its libraries and their folders still exist; the host
    // reset and the removal of the directory follow.
    void TearDown() override {
        KRUNAV_close();
        kvtest::ResetHostAndSystem();
        kvtest::RemoveScratchDir(m_dir);
    }
    // The mode is set before opening because the rows and columns differ by mode. The log lines of
    // the opening are taken away, so a later TakeNewLines returns only what the test itself
    // caused.
    void Open(bool managed = false) {
        kvhost::settings::SetManagedMode(managed);
        ASSERT_TRUE(KRUNAV_open());
        kvhost::log::TakeNewLines();
    }
    static KRUNAVNav* Nav() { return KRUNAV__get_current_navigator(); }
    static TL_tree_list* Tree() { return Nav()->AskTree(); }
    static TL_item_s* At(const std::string& path) { return kvtest::TreeItemAt(Tree(), path); }
    static bool IsExpanded(const std::string& path) { return TL_ask_item_state(Tree(), At(path), TL_state_expanded); }
    // The background's rows, sub-menus too: id -> state.
    static std::map<int, int> Menu() {
        // Keyed by id, so rows come back in id order and not in menu order; a cascade is recorded
        // beside the rows of its own sub-menu.
        std::map<int, int> rows;
        TL_menu_entry_s* menu = kvhost::treelist::OpenContextMenu(Tree(), TL_cell_t{});
        // Held in a std::function so that it can call itself. A null table ends the loop at once,
        // so rows without a sub-menu need no check before the recursion.
        std::function<void(const TL_menu_entry_s*)> walk = [&](const TL_menu_entry_s* table) {
            for (int i = 0; table && table[i].kind != TL_MENU_END; ++i) {
                if (table[i].kind != TL_MENU_SEPARATOR) rows[table[i].id] = table[i].state;
                walk(table[i].sub_menu);
            }
        };
        walk(menu);
        // Closed only after the walk, which reads the entries of the open menu; the map holds
        // copies of the ids and states.
        kvhost::treelist::CloseContextMenu(Tree());
        return rows;
    }
    // The empty cell addresses the background. A true result means only that the command was
    // delivered: unsupported ids return true as well and show up as severes.
    static void Run(int id) { ASSERT_TRUE(kvhost::treelist::RunCommand(Tree(), TL_cell_t{}, id)); }
    static std::vector<std::string> RootNames() {
        std::vector<std::string> names;
        for (TL_item_s* i = TL_ask_first_root_item(Tree()); i; i = TL_ask_next_sibling(Tree(), i))
            names.push_back(TL_ask_cell_text(Tree(), TL_cell_t{i, 0}));
        return names;
    }
    // Steps along the siblings: index 1 takes one step, from the first root to the second. The
    // index must be below the number of roots, as otherwise the walk ends on a null item.
    static KRUNAVNode* RootNode(int index) {
        TL_item_s* i = TL_ask_first_root_item(Tree());
        for (; i && index > 0; --index) i = TL_ask_next_sibling(Tree(), i);
        return static_cast<KRUNAVNode*>(TL_ask_node_of_item(Tree(), i));
    }
    static std::vector<std::string> Severes() {
        std::vector<std::string> messages;
        for (const ZEV::Error::Severe& s : kvhost::log::Severes()) messages.push_back(s.Message());
        return messages;
    }
    // Adds 0 or 1 for each transcript entry. The count covers the whole transcript and not just
    // the last command, so tests compare running totals.
    static int ListDialogs() {
        int n = 0;
        for (const auto& shown : kvhost::user::Transcript()) n += shown.key == UICOMP_LIST_SELECT_CLASS;
        return n;
    }
    // Each match overwrites the one before, which leaves the text of the latest dialog, or an
    // empty text if none was shown.
    static std::string LastListText() {
        std::string text;
        for (const auto& shown : kvhost::user::Transcript())
            if (shown.key == UICOMP_LIST_SELECT_CLASS) text = shown.text;
        return text;
    }

    fs::path m_dir;
};

TEST_F(NavCommandsTest, TheMenuOffersItsRowsByModeSessionAndLibraryOrder) {
    Open();
    std::map<int, int> rows = Menu();
    // Outside managed mode: no classification, revision rule or columns; the order is the default one.
    EXPECT_EQ((std::map<int, int>{{56347, 0}, {1001, kOff}, {56441, kOff}, {56439, 0}, {56404, kOff},
                                  {56367, 0}, {56368, 0}, {56415, kOff}}),
              rows);

    // Dropping Other above Examples makes the order differ from the default, and that alone makes
    // row 56441 available.
    ASSERT_TRUE(KRUNAV_change_library_sequence(Tree(), RootNode(1), RootNode(0), TL_drop_above));
    EXPECT_EQ(0, Menu()[56441]);

    // Row 56439 follows the button it presses, 56440, and not a button of its own id. Row 56347
    // presses another button and keeps its state.
    kvhost::menubar::SetSensitivity(56440, false);
    rows = Menu();
    EXPECT_EQ(kOff, rows[56439]);
    EXPECT_EQ(0, rows[56347]);
    kvhost::menubar::SetSensitivity(56440, true);

    // A session that takes no library commands now, or a part that may not be opened.
    auto* session = dynamic_cast<ZEV::VQOpen::Session*>(JA_ask_unjournalled_interface("VQOpen.Session"));
    // Two passes with the same expected result, first blocked by the session and then by the part:
    // 56347 and 56439 go off, while collapse, expand and the order reset stay.
    for (int blocked = 0; blocked < 2; ++blocked) {
        if (blocked == 0) session->SetStateFlag(true);
        else kvhost::partsecurity::SetSafeFor2DSection(false);
        rows = Menu();
        for (int id : {56347, 56439}) EXPECT_EQ(kOff, rows[id]) << id;
        // 56441 is still available because the drag above left the order changed.
        for (int id : {56367, 56368, 56441}) EXPECT_EQ(0, rows[id]) << id;
        // Both conditions are restored in each pass, so the second pass is blocked by the part
        // alone.
        session->SetStateFlag(false);
        kvhost::partsecurity::SetSafeFor2DSection(true);
    }
}

TEST_F(NavCommandsTest, InManagedModeTheColumnsAndClassificationRowsShowTheirState) {
    Open(true);
    std::map<int, int> rows = Menu();
    EXPECT_EQ(0x11, rows[56416]);   // the name column: always shown
    EXPECT_EQ(TL_MENU_STATE_TOGGLE_OFF, rows[56417]);
    EXPECT_EQ(TL_MENU_STATE_TOGGLE_OFF, rows[56418]);
    // These two rows were unavailable outside managed mode; here they can be used.
    EXPECT_EQ(0, rows[56404]);
    EXPECT_EQ(0, rows[56415]);

    Run(56417);
    rows = Menu();
    EXPECT_EQ(TL_MENU_STATE_TOGGLE_ON, rows[56417]);
    EXPECT_EQ(TL_MENU_STATE_TOGGLE_OFF, rows[56418]);
    TL_column_format_s format;
    // The mask names the field to fill in, so it has to be set before the call.
    format.mask = TL_column_shown;
    ASSERT_TRUE(TL_ask_column_format(Tree(), 1, &format));
    EXPECT_EQ(1, format.shown);

    // The cast relies on rule type 1 being the classification rules.
    auto* classification = static_cast<KRUNAVClassificationRules*>(Nav()->AskRules()->AskRulesByType(1));
    ASSERT_TRUE(classification);
    // The starting state is read and not assumed; the checks below expect its opposite after one
    // run of the command.
    const bool before = classification->IsShowClassification();
    EXPECT_EQ(before ? TL_MENU_STATE_TOGGLE_ON : TL_MENU_STATE_TOGGLE_OFF, rows[1001]);
    Run(1001);
    EXPECT_EQ(!before, classification->IsShowClassification());
    // The global status has to agree with the rules object: if the rules showed classification
    // before, both now say no and the status is 0.
    EXPECT_EQ(before ? 0 : 1, KRUNAV_get_show_classification_status());
    EXPECT_EQ(before ? TL_MENU_STATE_TOGGLE_OFF : TL_MENU_STATE_TOGGLE_ON, Menu()[1001]);
}

TEST_F(NavCommandsTest, EveryCommandReachesItsHandler) {
    Open();
    // The rows that press a menu-bar button, the range handed to the menu bar, and
    // the cascade and the fixed name column, which press nothing.
    const struct {
        int id;
        std::vector<int> pressed;
    } buttons[] = {{56347, {56381}}, {56439, {56440}}, {56369, {56369}}, {56400, {56400}}, {56645, {56645}},
                   {56415, {}},      {56416, {}}};
    for (const auto& c : buttons) {
        // Cleared in each pass, so the list compared below holds the presses of this row alone.
        kvhost::menubar::Reset();
        Run(c.id);
        EXPECT_EQ(c.pressed, kvhost::menubar::ActivatedButtons()) << c.id;
    }
    // The two rows that press nothing raise nothing either: doing nothing is not the same as being
    // refused.
    EXPECT_TRUE(Severes().empty());

    // 56646 directly follows 56645, the highest id handed on above, and so pins the upper end of
    // the range; 57368 and 0 lie well outside it.
    for (int id : {56646, 56368 + 1000, 0}) {
        kvhost::log::ClearSeveres();
        kvhost::menubar::Reset();
        Run(id);
        EXPECT_EQ(std::vector<std::string>{"Unsupported command " + std::to_string(id)}, Severes()) << id;
        EXPECT_TRUE(kvhost::menubar::ActivatedButtons().empty());
    }

    // Collapse and expand all run under their mark, inside the catalog's event scope.
    kvhost::log::ClearSeveres();
    // Clears the journal so that the steps compared below come from the two commands that follow.
    kvhost::unjournalled::Reset();
    // Expanding comes first, so that the collapse has something to close and its result can be
    // told from the starting state.
    Run(56368);
    EXPECT_TRUE(IsExpanded("Examples") && IsExpanded("Examples/A"));
    Run(56367);
    EXPECT_FALSE(IsExpanded("Examples") || IsExpanded("Examples/A"));
    // One enter and leave pair for each command: the scope is closed again before the next command
    // starts.
    EXPECT_EQ((std::vector<std::string>{"enter 6", "leave 6", "enter 6", "leave 6"}), kvhost::session::CadenasEvents());
    EXPECT_EQ((std::vector<std::string>{"Session.SetUndoMark 0 Menu Command", "Session.SetUndoMark 0 Menu Command"}),
              kvhost::unjournalled::JournalSteps());
    EXPECT_EQ("", UI_status_text());

    // Reset Library Order goes back to the installed default (Examples first).
    ASSERT_TRUE(KRUNAV_change_library_sequence(Tree(), RootNode(1), RootNode(0), TL_drop_above));
    // Without this changed order the reset below could pass by doing nothing.
    ASSERT_EQ((std::vector<std::string>{"Other", "Examples"}), RootNames());
    Run(56441);
    EXPECT_EQ((std::vector<std::string>{"Examples", "Other"}), RootNames());

    // The revision rule opens its dialog (cancelled here).
    Run(56404);
    EXPECT_EQ(1, ListDialogs());
    EXPECT_TRUE(Severes().empty());
}

TEST_F(NavCommandsTest, AFailedCommandIsUndoneToItsMarkUnlessItsCodeSaysToKeepIt) {
    Open();
    // 4711 stands for an ordinary failure, which is undone; 900000 is the code whose changes are
    // kept.
    for (const int code : {4711, 900000}) {
        kvhost::log::ClearSeveres();
        // Read anew in each pass, because the flag is what the handler changes and the undo brings
        // back.
        const bool before = Nav()->GetIsDefaultLibraryOrder();
        // The handler first flips a flag of the navigator and then fails, so the flag afterwards
        // tells whether the change was undone.
        kvhost::menubar::SetPressHandler([code](int) {
            Nav()->SetIsDefaultLibraryOrder(!Nav()->GetIsDefaultLibraryOrder());
            ERROR_raise(__FILE__, __LINE__, code, "the button failed");
        });
        // 56370 lies in the range handed to the menu bar, so the failure comes from the press
        // handler.
        Run(56370);
        ASSERT_EQ(1u, kvhost::log::Severes().size()) << code;
        EXPECT_EQ(code, kvhost::log::Severes().front().Code());
        if (code == 900000) {
            // The change stays and its mark remains the latest one, so the user can still undo it.
            EXPECT_EQ(!before, Nav()->GetIsDefaultLibraryOrder());
            EXPECT_EQ("Menu Command", kvhost::om::LastMarkName());
        } else {
            // The flag is back at its old value, and the mark of the command is gone as well.
            EXPECT_EQ(before, Nav()->GetIsDefaultLibraryOrder());
            EXPECT_NE("Menu Command", kvhost::om::LastMarkName());
        }
    }
    kvhost::menubar::SetPressHandler(nullptr);
}

TEST_F(NavCommandsTest, CollapseAndExpandAllTreatOnlyTheSelectedLibrary) {
    Open();
    // The selection decides which library is treated, so Examples stays closed while Other is
    // selected.
    kvhost::treelist::UserSelect(Tree(), At("Other"));
    Nav()->ExpandTreeAll();
    EXPECT_FALSE(IsExpanded("Examples"));
    // A library of members alone has nothing to expand.
    EXPECT_FALSE(IsExpanded("Other"));

    // A folder inside the library is selected, yet the library is expanded from its root, so
    // Examples itself opens too.
    kvhost::treelist::UserSelect(Tree(), At("Examples/A"));
    Nav()->ExpandTreeAll();
    for (const char* path : {"Examples", "Examples/A"}) EXPECT_TRUE(IsExpanded(path)) << path;
    // B and C hold only parts and so have no folder rows to open.
    for (const char* path : {"Examples/A/B", "Examples/C"}) EXPECT_FALSE(IsExpanded(path)) << path;

    // With no selection there is no library to narrow the command to, and the collapse reaches
    // Examples.
    TL_clear_selection(Tree());
    Nav()->CollapseTreeAll();
    for (const char* path : {"Examples", "Examples/A"}) EXPECT_FALSE(IsExpanded(path)) << path;
    // Pressed on the menu bar, without a navigator, the actions do nothing.
    KRUNAV_expand_all_action(56368, nullptr, nullptr);
    EXPECT_FALSE(IsExpanded("Examples"));
}

// A navigator whose tree list has gone is still pressed from the menu bar:
// collapse and expand do nothing.
TEST_F(NavCommandsTest, WithoutATreeListCollapseAndExpandAllDoNothing) {
    Open();
    kvhost::treelist::UserSelect(Tree(), At("Examples/A"));
    // The rows are opened first, so that a collapse which still took effect would show in the last
    // check.
    Nav()->ExpandTreeAll();
    // Kept because Tree() asks the navigator and returns null from the next line on; it is handed
    // back before the items are looked up again.
    TL_tree_list* tree = Tree();
    Nav()->SetTree(nullptr);
    auto* navigator = static_cast<ZEV::OM::Object*>(Nav());
    // At level 0 the failed check on the missing tree does not throw out of the actions. Level 1
    // is restored for the direct calls, where the throw is expected.
    ERROR_set_checking_level(0);
    EXPECT_NO_THROW(KRUNAV_collapse_all_action(56367, navigator, nullptr));
    EXPECT_NO_THROW(KRUNAV_expand_all_action(56368, navigator, nullptr));
    ERROR_set_checking_level(1);
    // Collapsing nothing is no fault; expanding without a tree is reported to the checker.
    EXPECT_NO_THROW(Nav()->CollapseTreeAll());
    EXPECT_THROW(Nav()->ExpandTreeAll(), std::exception);
    Nav()->SetTree(tree);
    for (const char* path : {"Examples", "Examples/A"}) EXPECT_TRUE(IsExpanded(path)) << path;
}

TEST_F(NavCommandsTest, ReSelectingTheNodeRunsItsSelectionAgain) {
    Open();
    kvhost::treelist::UserSelect(Tree(), At("Examples/A"));
    // The selection has already filled the member view, so only the increase by one is checked.
    const std::size_t fills = Nav()->AskMemberViewComponent()->Fills().size();
    Nav()->ReSelectNode();
    EXPECT_EQ(fills + 1, Nav()->AskMemberViewComponent()->Fills().size());
    EXPECT_EQ(At("Examples/A"), TL_ask_selected_item(Tree()));
}

TEST_F(NavCommandsTest, TheRevisionRuleIsChosenFromTheServersRulesAskingToSelectFirst) {
    // One rule without a name, one repeated name, and the asking rule in third place, which lets
    // the dialog text below show the filtering and the reordering.
    kvhost::config::SetRevisionRules({{"Latest Working", false}, {"", false}, {"Asking to Select", true},
                                      {"Latest Released", false}, {"Latest Working", false}});
    Open(true);
    // The answer is queued before the command because the dialog is answered while Run is still
    // going on.
    kvhost::user::QueueAnswer(UICOMP_LIST_SELECT_CLASS, "Latest Released");
    Run(56404);
    // Empty and repeated names are left out; the current rule is the default one.
    EXPECT_EQ("Revision Rules: Asking to Select Latest Working Latest Released", LastListText());
    ASSERT_TRUE(Nav()->GetConfigurationContextPtr());
    EXPECT_EQ("Latest Released", Nav()->GetConfigurationContextPtr()->GetRevisionRuleName());
    // Nothing was selected: the member view is cleared and refreshed.
    EXPECT_EQ(1, Nav()->AskMemberViewComponent()->Refreshes());

    // The same rule again changes nothing, but the dialog's mark list is reset.
    UNDO_mark_id_t mark = 0;
    // The mark exists only to be cleared: after the dialog the mark count has to be 0.
    ASSERT_EQ(0, UNDO_KV_set_mark(UNDO_visible, "before", &mark));
    // The pointers are compared, so even an equal context made anew would count as a change.
    const ZEV::DataManagement::ConfigurationContextPtr chosen = Nav()->GetConfigurationContextPtr();
    kvhost::log::TakeNewLines();
    kvhost::user::QueueAnswer(UICOMP_LIST_SELECT_CLASS, "ok");   // the preselected, current rule
    Run(56404);
    EXPECT_EQ(chosen, Nav()->GetConfigurationContextPtr());
    EXPECT_NE(std::string::npos, kvhost::log::TakeNewLines().find("Undo history cleared: Select Revision Rule"));
    EXPECT_EQ(0, kvhost::om::MarkCount());

    // Cancelled: nothing changes and the marks stay.
    ASSERT_EQ(0, UNDO_KV_set_mark(UNDO_visible, "after", &mark));
    // No answer is queued, which cancels the dialog.
    Run(56404);
    EXPECT_EQ(chosen, Nav()->GetConfigurationContextPtr());
    EXPECT_EQ("after", kvhost::om::LastMarkName());

    // The rules are read once per process.
    EXPECT_EQ(1, kvhost::config::RuleListings());

    // With the node of a library selected it is refreshed for the new rule; the
    // classification service of the automation-design application is told too.
    kvhost::session::SetClassificationServicePresent(true);
    ASSERT_TRUE(kvhost::session::SetApplication("APP_KELVARO", "KV_APP_MODELING"));
    kvhost::treelist::UserSelect(Tree(), At("Examples"));
    const std::size_t fills = Nav()->AskMemberViewComponent()->Fills().size();
    kvhost::user::QueueAnswer(UICOMP_LIST_SELECT_CLASS, "Asking to Select");
    Run(56404);
    EXPECT_TRUE(Nav()->GetConfigurationContextPtr()->GetRevisionRule()->IsAskingToSelect());
    // The service was made present only after the earlier choices, so it has heard of this one
    // rule alone.
    EXPECT_EQ(std::vector<std::string>{"Asking to Select"}, kvhost::session::ClassificationRevisionRules());
    EXPECT_LT(fills, Nav()->AskMemberViewComponent()->Fills().size());
}

TEST_F(NavCommandsTest, WithoutTheServiceOrItsRulesNothingIsAskedAndAListingErrorIsHandedBack) {
    Open(true);
    // Three stages: no service, a service without rules, and a listing that reports an error
    // beside a rule. The dialog count stays 0 through the first two.
    kvhost::config::SetServicePresent(false);
    Run(56404);
    EXPECT_EQ(0, ListDialogs());

    kvhost::config::SetServicePresent(true);
    kvhost::config::SetRevisionRules({});
    Run(56404);
    EXPECT_EQ(0, ListDialogs());

    // The dialog now appears, which shows that the empty results of the earlier runs were not kept
    // as the list.
    kvhost::config::SetRevisionRules({{"Latest Working", false}});
    kvhost::config::FailNextRuleListing("server busy");
    Run(56404);
    EXPECT_EQ(1, ListDialogs());
    EXPECT_EQ(1, kvhost::config::ErrorsMade());
    // As many errors are released as were made: the caller has to hand the error object back even
    // though it goes on to show the dialog.
    EXPECT_EQ(1, kvhost::config::ReleasedErrors());
}

TEST(RevisionRuleName, NamesTheRuleOfTheContext) {
    using ZEV::DataManagement::ConfigurationContext;
    using ZEV::DataManagement::RevisionRule;
    // A missing context and a context without a rule both give an empty name and no failure.
    EXPECT_EQ("", KRUNAV__ask_revision_rule_name(nullptr).str());
    EXPECT_EQ("", KRUNAV__ask_revision_rule_name(std::make_shared<ConfigurationContext>(ZEV::DataManagement::RevisionRulePtr{})).str());
    // The asking flag wins over the rule's own name: "Select at load" is shown as "Asking to
    // Select".
    EXPECT_EQ("Asking to Select", KRUNAV__ask_revision_rule_name(std::make_shared<ConfigurationContext>(
                                      std::make_shared<RevisionRule>("Select at load", true)))
                                      .str());
    EXPECT_EQ("Latest Released", KRUNAV__ask_revision_rule_name(std::make_shared<ConfigurationContext>(
                                     std::make_shared<RevisionRule>("Latest Released", false)))
                                     .str());
}

}  // namespace

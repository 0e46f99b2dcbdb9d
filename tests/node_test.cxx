// The tree node base on the shown navigator, with the tests' own rules kind:
// selection and the member view, the refusal while a dialog is active, label
// editing, the member filter, menus and commands, expansion, removal and paste.
#include "support/files.hxx"
#include "support/reset.hxx"
#include "fixture/Fixture_Rules.hxx"
#include "memberview/ToolingUI_MemberViewApp.hxx"
#include "memberview/ToolingUI_MemberViewContainerItem.hxx"
#include "memberview/ToolingUI_MemberViewFolderItem.hxx"
#include "memberview/ToolingUI_MemberViewItem.hxx"
#include "navigator/ToolingUI_KRUNAVModuleRoot.hxx"
#include "navigator/ToolingUI_KRUNAVNav.hxx"
#include "navigator/ToolingUI_KRUNAVNode.hxx"
#include "navigator/ToolingUI_KRUNAVRootNode.hxx"
#include "navigator/ToolingUI_ReuseLibrary_EventManager.hxx"
#include "navigator/krunav_rules.hxx"
#include "navigator/krunav_startup.hxx"

#include <kvhost/core/callback.hxx>
#include <kvhost/core/config.hxx>
#include <kvhost/core/error.hxx>
#include <kvhost/reuse/krucore.hxx>
#include <kvhost/reuse/kruutils.hxx>
#include <kvhost/ui/listing.hxx>
#include <kvhost/ui/menu.hxx>
#include <kvhost/ui/nav.hxx>
#include <kvhost/core/om.hxx>
#include <kvhost/model/partcontext.hxx>
#include <kvhost/model/unjournalled.hxx>
#include <kvhost/reuse/rootentries.hxx>
#include <kvhost/ui/selection.hxx>
#include <kvhost/core/session.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/ui/treelist.hxx>
#include <kvhost/ui/uicomp.hxx>
#include <kvhost/core/user.hxx>
#include <kvhost/ui/working.hxx>

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace ZEV::ToolingUI;
using kvtest::TestEntry;
using kvtest::TestLibrary;
using kvtest::TestRulesKind;

// One record per run of the node-selected callback. The dialog flag has to be sampled inside the
// callback: by the time a selection call returns to the test the working dialog is closed again,
// so the test could no longer tell whether the callback ran before or after the closing.
struct SelectionCall {
    void* data;
    bool dialogOpen;   // the working dialog was open when the callback ran
};
// Global because the callback is a plain function registered with null user data and has no
// fixture to write to. Clean empties it at both ends of a test, so the counts in a test start from
// zero.
std::vector<SelectionCall> g_selectionCalls;
void RecordSelection(int, void* data, void*) {
    g_selectionCalls.push_back({data, kvhost::working::Dialog().open});
}

// Gives each test its own folder on disk, its own rules kind and a freshly opened navigator. Tests
// act as the user through the kvhost::treelist calls and then read the tree, the navigator and the
// host's records (transcript, log, dialog counts, tracked blocks) to see what the node did.
class NodeTest : public ::testing::Test {
protected:
    // The order matters. Host state is cleaned before anything is built, the working directory is
    // moved before the navigator opens because the library path "lib" is relative, and the
    // registries are reset before the test kind is registered, so that the kind is there when
    // KRUNAV_open builds the tree.
    void SetUp() override {
        ZEV::OM::RegisterSchemas();
        Clean();
        // The test kind's paths are "<library>/<child>": the library is a folder of the
        // working directory.
        m_base = fs::temp_directory_path() / ("node_test-" + std::to_string(getpid()));
        // The process id keeps test processes that run side by side apart, but ids are reused, so
        // a folder left by an aborted run may have the same name and is removed first.
        fs::remove_all(m_base);
        for (const char* sub : {"lib/x", "lib/y/deep"}) fs::create_directories(m_base / sub);
        // Saved before the change so that TearDown can leave the folder again before deleting it.
        m_cwd = fs::current_path();
        fs::current_path(m_base);
        m_dir = "lib";
        // The default tree is one library "lib" with the children x and y, and deep below y. It
        // mirrors the folders just made on disk; the two have to agree for tests that look at the
        // file system, such as the write access check or the source folder command.
        m_kind.libraries = {TestLibrary("lib", {-1}, 0, {TestEntry("x"), TestEntry("y", {TestEntry("deep")})})};
        KRUNAV_register_navigator();
        KRUNAV__reset_registries_for_tests();
        // Registered by address. Tests go on changing m_kind after this point, for example its
        // libraries or its nodeOperation, and read counters such as nodesCreated back from it, so
        // it has to outlive the navigator.
        kvtest::RegisterTestRulesKind(&m_kind);
        m_nav = KRUNAV_open();
        // A fatal failure in SetUp makes the framework skip the test body, so tests use m_nav
        // without checking it.
        ASSERT_NE(nullptr, m_nav);
        KRUNAV_add_callback(KRUNAV_NODE_SELECTED_CB, RecordSelection, nullptr);
    }
    // The navigator closes first, while the rules kind and the folder still exist. The working
    // directory is then restored before the folder it pointed to is deleted.
    void TearDown() override {
        KRUNAV_close();
        Clean();
        std::error_code ec;
        fs::current_path(m_cwd, ec);
        // The label editing test takes the write permission from this folder for a moment. If it
        // stops in between, the permission is given back here. The error code overloads keep a
        // failed cleanup, or a test that replaced or removed the folder, from throwing.
        fs::permissions(m_base / "lib" / "x", fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(m_base, ec);
    }
    // Runs before and after each test, so neither an earlier test nor a test that stopped halfway
    // leaks state into the next one. Some tests leave block tracking switched on, which is why it
    // is switched off here as well.
    static void Clean() {
        kvtest::ResetHostAndSystem();
        kvhost::sm::SetTracking(false);
        kvhost::sm::ResetTracking();
        g_selectionCalls.clear();
    }

    TL_tree_list* Tree() const { return m_nav->AskTree(); }
    KRUNAVNode* NodeAt(TL_item_s* item) const { return static_cast<KRUNAVNode*>(TL_ask_node_of_item(Tree(), item)); }
    KRUNAVNode* Root() const { return NodeAt(TL_ask_first_root_item(Tree())); }
    // The cast is unchecked: it relies on the nodes of these trees carrying a member view item as
    // their object. The pointer is good only as long as that item lives, so tests that delete
    // nodes keep tags instead.
    static MemberViewItem* ItemOf(KRUNAVNode* node) { return static_cast<MemberViewItem*>(node->AskObject()); }
    // The child node of the parent with that name, the parent expanded first.
    KRUNAVNode* Child(KRUNAVNode* parent, const std::string& name) const {
        // Children are made on expansion, so without this a parent that was never opened would
        // have none to find. As a side effect the parent stays expanded afterwards, which later
        // checks of the expanded state have to take into account.
        kvhost::treelist::UserExpand(Tree(), parent->GetItem(), TL_expand);
        for (TL_item_s* i = TL_ask_first_child(Tree(), parent->GetItem(), false); i; i = TL_ask_next_sibling(Tree(), i))
            if (ItemOf(NodeAt(i))->GetDescriptiveName().str() == name) return NodeAt(i);
        // Also the answer for a child that exists but is filtered out, since a hidden node has no
        // place among the tree items walked here.
        return nullptr;
    }
    // Unlike Child this does not expand the parent, so it shows the tree exactly as it stands. It
    // reads the text of the first column in tree order, which lets the filter tests compare the
    // sorting too.
    std::vector<std::string> ChildNames(KRUNAVNode* parent) const {
        std::vector<std::string> out;
        for (TL_item_s* i = TL_ask_first_child(Tree(), parent->GetItem(), false); i; i = TL_ask_next_sibling(Tree(), i))
            out.push_back(TL_ask_cell_text(Tree(), TL_cell_t{i, 0}));
        return out;
    }
    UICompMemberView* Component() const { return m_nav->AskMemberViewComponent(); }
    // Keeps the order in which the boxes were shown. The transcript grows over the whole test, so
    // a test that checks several cases in a loop has to clear it before each one.
    static std::vector<std::string> ErrorBoxTexts() {
        std::vector<std::string> out;
        for (const auto& shown : kvhost::user::Transcript())
            if (shown.key == "UI_error_box") out.push_back(shown.text);
        return out;
    }

    fs::path m_base, m_cwd;
    fs::path m_dir;   // the library folder, relative to the working directory
    TestRulesKind m_kind;
    KRUNAVNav* m_nav = nullptr;
};

// ---- selection -----------------------------------------------------------------------------

TEST_F(NodeTest, SelectionFillsTheMemberViewUnderTheWorkingDialog) {
    KRUNAVNode* x = Child(Root(), "x");
    // Taken after Child has expanded the root, so the later comparison counts just the fills
    // caused by the selection itself.
    const std::size_t fills = Component()->Fills().size();
    ASSERT_TRUE(kvhost::treelist::UserSelect(Tree(), x->GetItem()));

    EXPECT_EQ(x, m_nav->AskSelNode());
    ASSERT_EQ(fills + 1, Component()->Fills().size());
    EXPECT_EQ(m_nav, Component()->Fills().back());
    EXPECT_EQ("Member Select - x", Component()->Title());
    // Kind 0 carries the tree list's application and is raised while the dialog shows.
    ASSERT_EQ(1u, g_selectionCalls.size());
    EXPECT_EQ(static_cast<void*>(TL_ask_application(Tree())), g_selectionCalls[0].data);
    EXPECT_TRUE(g_selectionCalls[0].dialogOpen);

    kvhost::working::WorkingDialog dialog = kvhost::working::Dialog();
    EXPECT_FALSE(dialog.open);
    EXPECT_EQ("Work in Progress", dialog.title);
    EXPECT_EQ((std::vector<std::string>{"Click Stop to interrupt\nthis operation."}), dialog.lines);
    EXPECT_EQ("&Stop", dialog.stopLabel);
    // Absolute counts: expanding the root to find x opened no working dialog, and the selection
    // opened and closed exactly one.
    EXPECT_EQ(1, kvhost::working::DialogOpens());
    EXPECT_EQ(1, kvhost::working::DialogCloses());
    // The indicator may be switched several times in between; what counts is that it starts with
    // on and ends with off, so it is not left running.
    const std::vector<bool> indicator = kvhost::nav::WorkingIndicatorCalls();
    ASSERT_FALSE(indicator.empty());
    EXPECT_TRUE(indicator.front());
    EXPECT_FALSE(indicator.back());
    EXPECT_GE(kvhost::selection::DynamicSelectionClears(), 1);
    EXPECT_GE(kvhost::treelist::RedrawPreventions(Tree()), 1);

    // Deselecting the selected node clears the navigator's selection and says so.
    TL_select_item(Tree(), x->GetItem(), false);
    EXPECT_EQ(nullptr, m_nav->AskSelNode());
    ASSERT_EQ(2u, g_selectionCalls.size());
    // A deselection raises the callback, hence two calls by now, but it neither fills the member
    // view again nor opens the dialog a second time.
    EXPECT_EQ(fills + 1, Component()->Fills().size());
    EXPECT_EQ(1, kvhost::working::DialogOpens());

    // With the debug flag the selection is timed and reported with the node's name.
    kvhost::settings::SetDebugFlag("KRU_debug", 1);
    kvhost::treelist::UserSelect(Tree(), x->GetItem());
    // The expected text stops at "cpu" because the measured times that follow differ from run to
    // run.
    const std::string listing = kvhost::listing::Text();
    EXPECT_NE(std::string::npos, listing.find("Select Node:\n  Descriptive Name :x\n  Total Time       :-  cpu")) << listing;
}

// One combination of host states at the moment of the selection, and whether the node must turn
// the selection down. The members are filled by position in the table, so their order is part of
// it.
struct RefusalCase {
    const char* name;
    bool globalDialog, specialState, importSupported, forced;
    bool refused;
};

TEST_F(NodeTest, SelectionIsRefusedWhileADialogIsActive) {
    // An active global dialog or the special state alone refuses. Import support lifts the refusal
    // for the global dialog, and a forced selection goes through even with both states set. The
    // last row proves that the refusals come from the states and not from the setup.
    const RefusalCase cases[] = {
        {"global dialog", true, false, false, false, true},
        {"special state", false, true, false, false, true},
        {"import supported", true, false, true, false, false},
        {"forced", true, true, false, true, false},
        {"no dialog", false, false, false, false, false},
    };
    KRUNAVNode* root = Root();
    KRUNAVNode* x = Child(root, "x");
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each round starts from the root so that selecting x is a real change. In an accepted
        // round x stays selected, and the next round could not otherwise tell a new selection from
        // the old one.
        kvhost::treelist::UserSelect(Tree(), root->GetItem());
        ASSERT_EQ(root, m_nav->AskSelNode());
        const std::size_t fills = Component()->Fills().size();
        const int opens = kvhost::working::DialogOpens();

        // The states are set around a single selection and all taken back before anything is
        // checked. A state left on would make the next round's selection of the root fail. Begin
        // and end of the special state are paired through the same condition.
        kvhost::working::SetGlobalDialogOpen(c.globalDialog);
        if (c.specialState) kvUIbeginSpecial();
        kvhost::selection::SetImportSupported(c.importSupported);
        m_nav->SetForceToSelectNode(c.forced);
        kvhost::treelist::UserSelect(Tree(), x->GetItem());
        if (c.specialState) kvUIendSpecial();
        kvhost::working::SetGlobalDialogOpen(false);
        kvhost::selection::SetImportSupported(false);
        m_nav->SetForceToSelectNode(false);

        if (c.refused) {
            EXPECT_EQ(0u, TL_ask_item_state(Tree(), x->GetItem(), TL_state_selected));
            // Says just that x did not become the selection. Which node, if any, the navigator
            // holds after a refusal is left open here.
            EXPECT_NE(x, m_nav->AskSelNode());
            // A refusal has to come before any work: no fill and no working dialog, not even one
            // that opens and closes at once.
            EXPECT_EQ(fills, Component()->Fills().size());
            EXPECT_EQ(opens, kvhost::working::DialogOpens());
        } else {
            EXPECT_EQ(x, m_nav->AskSelNode());
            EXPECT_EQ(fills + 1, Component()->Fills().size());
        }
    }
}

TEST_F(NodeTest, AFailingFillIsReportedAfterTheDialogClosesAndTheSelectionStays) {
    KRUNAVNode* x = Child(Root(), "x");
    // Installed after x has been found, so the expansion of the root is not affected. It throws
    // just while the working dialog is open, which places the failure inside the selection's fill;
    // a call at any other time gets an empty list.
    m_kind.childEntities = [](kvtest::TestRules*, ZEV::OM::Object*) -> std::vector<ZEV::OM::Object*> {
        // The severe report must come after the dialog was closed.
        if (kvhost::working::Dialog().open) throw std::runtime_error("library unreadable");
        return {};
    };
    kvhost::treelist::UserSelect(Tree(), x->GetItem());
    std::vector<ZEV::Error::Severe> severes = kvhost::log::Severes();
    ASSERT_EQ(1u, severes.size());
    EXPECT_EQ("library unreadable", severes[0].Message());
    EXPECT_EQ("ToolingUI_KRUNAVNode", severes[0].File());
    EXPECT_FALSE(kvhost::working::Dialog().open);
    // The failure leaves the fill by an exception, so equal counts show that the dialog is closed
    // on that path as well. Otherwise the user would be left with a dialog for an operation that
    // has ended.
    EXPECT_EQ(kvhost::working::DialogOpens(), kvhost::working::DialogCloses());
    EXPECT_EQ(x, m_nav->AskSelNode());
}

// ---- label editing -------------------------------------------------------------------------

class LabelEditTest : public NodeTest {
protected:
    // The base fixture must be set up first. The operation can be added afterwards because the
    // kind was registered by address and the navigator sees the change.
    void SetUp() override {
        NodeTest::SetUp();
        // Stands in for the rename operation, 56363, and declines every other one. It notes the
        // item's name at the time of the call, which shows whether the new name is already set. On
        // failure it hands back a text allocated with SM_string_copy, which the calling node has
        // to show and free.
        m_kind.nodeOperation = [this](kvtest::TestRules*, KRUNAVNavBase*, KRUNAVNode* node, int operation,
                                      KRUNAVNode**, char** text) {
            if (operation != 56363) return false;
            m_renamedTo.push_back(ItemOf(node)->GetDescriptiveName().str());
            if (!m_renameSucceeds) *text = SM_string_copy("The folder is in use.");
            return m_renameSucceeds;
        };
    }
    // Does the whole edit in one step, start and finish, on the first column, which holds the
    // name. The result tells what the node answered and what the tree shows afterwards.
    kvhost::treelist::LabelEditResult Edit(KRUNAVNode* node, const char* typed) {
        return kvhost::treelist::EditLabel(Tree(), TL_cell_t{node->GetItem(), 0}, typed);
    }
    bool m_renameSucceeds = true;
    std::vector<std::string> m_renamedTo;
};

TEST_F(LabelEditTest, ARenameThatSucceedsTakesTheTypedName) {
    KRUNAVNode* x = Child(Root(), "x");
    // Start and finish are separate calls here so that the text offered to the user can be checked
    // in between.
    ASSERT_TRUE(TL_edit_label(Tree(), TL_cell_t{x->GetItem(), 0}));
    EXPECT_EQ("x", kvhost::treelist::PendingLabelEdit(Tree()).text);
    kvhost::treelist::LabelEditResult r = kvhost::treelist::FinishLabelEdit(Tree(), "renamed");
    EXPECT_EQ(TL_end_edit_answer::TakeTypedText, r.answer.kind);
    EXPECT_EQ("renamed", r.shown);
    EXPECT_EQ((std::vector<std::string>{"renamed"}), m_renamedTo);   // the operation sees the new name
    EXPECT_EQ("renamed", ItemOf(x)->GetDescriptiveName().str());
}

TEST_F(LabelEditTest, AFailedRenameShowsTheTextAndRestoresTheOldLabel) {
    // Switched on before the root is expanded, so blocks allocated while making the children count
    // as well, not just those of the edit.
    kvhost::sm::SetTracking(true);
    KRUNAVNode* x = Child(Root(), "x");
    m_renameSucceeds = false;
    kvhost::treelist::LabelEditResult r = Edit(x, "renamed");
    EXPECT_EQ(TL_end_edit_answer::KeepOldText, r.answer.kind);
    EXPECT_EQ("x", r.shown);
    // The item took the typed name before the operation ran, as the succeeding rename shows, so on
    // failure the old name has to be put back on the item and not just in the tree's label.
    EXPECT_EQ("x", ItemOf(x)->GetDescriptiveName().str());
    EXPECT_EQ((std::vector<std::string>{"The folder is in use."}), ErrorBoxTexts());
    // The handed-back text and every name label were freed.
    EXPECT_EQ(0u, kvhost::sm::LiveBlocks()) << kvhost::sm::Report();
    EXPECT_EQ(0u, kvhost::sm::DoubleFrees());
}

TEST_F(LabelEditTest, NamesThatWouldLeaveTheFolderAreRefused) {
    KRUNAVNode* x = Child(Root(), "x");
    // An empty name is refused silently, as if the edit had been cancelled. The others are names
    // that hold a separator or a colon, or that stand for the folder itself or its parent, and
    // they show "Invalid name".
    const struct {
        const char* typed;
        bool errorBox;
    } cases[] = {{"", false}, {"a/b", true}, {"a\\b", true}, {".", true}, {"..", true}, {"../escape", true},
                 {"a:b", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        kvhost::user::ClearTranscript();
        kvhost::treelist::LabelEditResult r = Edit(x, c.typed);
        EXPECT_EQ(TL_end_edit_answer::KeepOldText, r.answer.kind);
        EXPECT_EQ("x", r.shown);
        EXPECT_EQ("x", ItemOf(x)->GetDescriptiveName().str());
        EXPECT_EQ(c.errorBox ? std::vector<std::string>{"Invalid name"} : std::vector<std::string>{}, ErrorBoxTexts());
    }
    // None of the names got as far as the rename operation, so the check comes before it.
    EXPECT_TRUE(m_renamedTo.empty());
    EXPECT_FALSE(KRUNAV__is_valid_node_name(".."));
    // Just the exact names "." and ".." are special; a name that merely begins with two dots is an
    // ordinary one and must stay allowed.
    EXPECT_TRUE(KRUNAV__is_valid_node_name("..name"));
}

TEST_F(LabelEditTest, EditingIsOfferedOnlyWhereARenameCanHappen) {
    KRUNAVNode* root = Root();
    KRUNAVNode* x = Child(root, "x");
    // A library root is renamed through library management, never in place.
    EXPECT_FALSE(TL_edit_label(Tree(), TL_cell_t{root->GetItem(), 0}));
    // Only the name column edits.
    m_nav->UpdateColumns(1);
    EXPECT_FALSE(TL_edit_label(Tree(), TL_cell_t{x->GetItem(), 1}));
    // A cell the navigator has no column description for is logged, not fatal.
    kvhost::log::TakeNewLines();
    EXPECT_FALSE(TL_edit_label(Tree(), TL_cell_t{x->GetItem(), 3}));
    // A catalog member is never renamed.
    ItemOf(x)->SetRuleType(KRUNAV_ROOT_NODE_CADENAS);
    EXPECT_FALSE(TL_edit_label(Tree(), TL_cell_t{x->GetItem(), 0}));
    ItemOf(x)->SetRuleType(m_kind.ruleType);
    if (geteuid() != 0) {   // root may write anywhere
        // The path is relative to the working directory, which SetUp moved to the test's folder.
        // The permission is given back at once, since the final check needs x to be writable.
        fs::permissions(m_dir / "x", fs::perms::owner_write, fs::perm_options::remove);
        EXPECT_FALSE(TL_edit_label(Tree(), TL_cell_t{x->GetItem(), 0}));
        fs::permissions(m_dir / "x", fs::perms::owner_write, fs::perm_options::add);
    }
    // The counterpart to the refusals above: with every condition taken back the same cell edits,
    // so none of them failed for a lasting reason.
    EXPECT_TRUE(TL_edit_label(Tree(), TL_cell_t{x->GetItem(), 0}));
}

// Values the tree list hands in that the node does not know end in the log, not in a stop.
TEST_F(NodeTest, UnknownHostValuesAreLoggedNotFatal) {
    KRUNAVNode* root = Root();
    KRUNAVNode* x = Child(root, "x");
    kvhost::log::TakeNewLines();
    // The call still reports success for a state image the node does not know; the trace is in the
    // log. A plain node and a library root write different messages, so both are tried.
    EXPECT_TRUE(TL_set_item_state(Tree(), x->GetItem(), TL_state_image, 77));
    EXPECT_TRUE(TL_set_item_state(Tree(), root->GetItem(), TL_state_image, 78));
    const std::string log = kvhost::log::TakeNewLines();
    EXPECT_NE(std::string::npos, log.find("Unknown icon state 77")) << log;
    EXPECT_NE(std::string::npos, log.find("unrecognised state 78")) << log;
    EXPECT_EQ("", kvhost::treelist::LookOf(Tree(), x->GetItem()).stateIcon);
    // A known value after the unknown one: 1000 maps to the "index_tree" icon, so the earlier
    // empty icon came from the value 77 and not from the node.
    EXPECT_TRUE(TL_set_item_state(Tree(), x->GetItem(), TL_state_image, 1000));
    EXPECT_EQ("index_tree", kvhost::treelist::LookOf(Tree(), x->GetItem()).stateIcon);
}

// ---- member filter -------------------------------------------------------------------------

TEST_F(NodeTest, FilteredOutChildrenComeBackInByteWiseNameOrder) {
    // Every child filtered out when it is made, so all of them come back by insertion.
    m_kind.libraries[0].children = {TestEntry("b", {}, true), TestEntry("a", {}, true), TestEntry("B", {}, true),
                                    TestEntry("c", {}, true)};
    // Direction 1 sorts upwards and 2 downwards. Comparing bytes puts capitals before small
    // letters: 'B' is 66 and 'a' is 97, so upwards gives B, a, b, c, where a comparison that
    // ignores case would put a first.
    const struct {
        int direction;
        std::vector<std::string> order;
    } cases[] = {{1, {"B", "a", "b", "c"}}, {2, {"c", "b", "a", "B"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.direction);
        KRUNAVNode* root = Root();
        // The first round brings the children back into the tree, so the second needs new ones.
        // The flags are then set again before the expansion, because a child is kept out when it
        // is made and not when it is later looked at.
        root->RefreshNodeWithoutSelect(Tree(), root->GetItem());
        for (ZEV::OM::Object* child : ItemOf(root)->GetChildrenRange()) static_cast<MemberViewItem*>(child)->SetIsFilterOut(true);
        kvhost::treelist::UserExpand(Tree(), root->GetItem(), TL_expand);
        ASSERT_TRUE(ChildNames(root).empty());
        TL_column_format_s format;
        format.mask = TL_column_sort_direction;
        format.sort_direction = static_cast<unsigned char>(c.direction);
        TL_set_column_format(Tree(), 0, &format);
        // Tracking covers just the filter call, so blocks still held are its own, such as names
        // fetched for the comparison.
        kvhost::sm::SetTracking(true);
        root->ApplyFilterToChildNodes(Tree(), root->GetItem(), true, false);
        EXPECT_EQ(0u, kvhost::sm::LiveBlocks()) << kvhost::sm::Report();
        kvhost::sm::SetTracking(false);
        EXPECT_EQ(c.order, ChildNames(root));
        // A child that is shown again must also leave the set of hidden nodes, or it would be in
        // both places.
        EXPECT_EQ(0, ZEV::OM::OM_sizeof_set(root->GetHiddenSubNodes()));
    }
}

TEST_F(NodeTest, AFilteredOutChildIsHiddenKeptAndDeselected) {
    KRUNAVNode* root = Root();
    KRUNAVNode* x = Child(root, "x");
    // A tag can be looked up even after its object is gone and then gives null, while the pointer
    // x could not be used any more.
    const tag_t tag = x->Tag();
    kvhost::treelist::UserSelect(Tree(), x->GetItem());
    ASSERT_EQ(x, m_nav->AskSelNode());

    ItemOf(x)->SetIsFilterOut(true);
    root->ApplyFilterToChildNodes(Tree(), root->GetItem(), true, false);
    EXPECT_EQ((std::vector<std::string>{"y"}), ChildNames(root));
    ASSERT_EQ(x, ZEV::OM::TAG_ask_pointer_of_tag(tag));   // kept, not deleted
    // While the node is hidden its destroy flag is off, so taking its item out of the tree does
    // not delete it. The parent's hidden set is what holds on to it until the filter lets it back
    // in.
    EXPECT_FALSE(x->GetDestroyFlag());
    EXPECT_TRUE(ZEV::OM::OM_is_member_of_set(root->GetHiddenSubNodes(), x));
    EXPECT_EQ(nullptr, m_nav->AskSelNode());

    // The member view's own filter no longer hides it: it is back, and goes with its item again.
    root->ApplyFilterToChildNodes(Tree(), root->GetItem(), true, false);
    EXPECT_EQ((std::vector<std::string>{"x", "y"}), ChildNames(root));
    EXPECT_TRUE(x->GetDestroyFlag());
    // With the destroy flag on again the tree item decides the node's life: removing the item
    // deletes the node too.
    TL_remove_item(Tree(), x->GetItem());
    EXPECT_EQ(nullptr, ZEV::OM::TAG_ask_pointer_of_tag(tag));
}

// ---- expansion -----------------------------------------------------------------------------

TEST_F(NodeTest, ExpansionMakesTheChildrenThroughTheRulesOnceInsideOneServiceOperation) {
    KRUNAVNode* root = Root();
    // A baseline, since opening the navigator already made the root through the same kind.
    const int made = m_kind.nodesCreated;
    kvhost::treelist::UserExpand(Tree(), root->GetItem(), TL_expand);
    EXPECT_EQ((std::vector<std::string>{"x", "y"}), ChildNames(root));
    EXPECT_EQ(made + 2, m_kind.nodesCreated);
    EXPECT_EQ((std::vector<std::string>{"KRUNAVNode::OnExpand"}), kvhost::working::ServiceOperations());
    EXPECT_TRUE(kvhost::working::OpenServiceOperations().empty());

    kvhost::treelist::UserExpand(Tree(), root->GetItem(), TL_collapse);
    kvhost::treelist::UserExpand(Tree(), root->GetItem(), TL_expand);
    // Collapsing and expanding again reuses the two children; the rules are not asked to make new
    // ones.
    EXPECT_EQ(made + 2, m_kind.nodesCreated);

    // A double click on a node without children does not toggle it.
    KRUNAVNode* x = Child(root, "x");
    kvhost::treelist::UserDefaultAction(Tree(), TL_cell_t{x->GetItem(), 0});
    EXPECT_EQ(0u, TL_ask_item_state(Tree(), x->GetItem(), TL_state_expanded));
    // The root is expanded at this point, as Child opened it, so the double click collapses it.
    kvhost::treelist::UserDefaultAction(Tree(), TL_cell_t{root->GetItem(), 0});
    EXPECT_EQ(0u, TL_ask_item_state(Tree(), root->GetItem(), TL_state_expanded));

    // A refresh makes new children and keeps the expansion.
    kvhost::treelist::UserExpand(Tree(), root->GetItem(), TL_expand);
    root->RefreshNode(Tree(), root->GetItem());
    EXPECT_EQ((std::vector<std::string>{"x", "y"}), ChildNames(root));
    // Two from the first expansion and two from the refresh. Pointers to the earlier children, x
    // among them, must not be used after this.
    EXPECT_EQ(made + 4, m_kind.nodesCreated);
    EXPECT_NE(0u, TL_ask_item_state(Tree(), root->GetItem(), TL_state_expanded));
}

// ---- menu and commands --------------------------------------------------------------------

std::vector<std::pair<int, int>> Rows(const TL_menu_entry_s* menu) {
    std::vector<std::pair<int, int>> out;
    for (const TL_menu_entry_s* r = menu; r && r->kind != TL_MENU_END; ++r) out.emplace_back(r->id, r->state);
    return out;
}

TEST_F(NodeTest, TheNodeMenuOffersWhatTheNodeCanDoAndIsFreedWithEverythingItOwns) {
    KRUNAVNode* x = Child(Root(), "x");
    kvhost::treelist::UserSelect(Tree(), x->GetItem());
    // Whether the favourite command is available depends on the item, so the expected state is
    // asked from it: 0 for available, 64 for greyed.
    const int favorite = ItemOf(x)->IsAddItemToFavoriteAvailable() ? 0 : 64;
    kvhost::sm::SetTracking(true);
    // Clears the counts right before the menus are opened, so every block found at the end belongs
    // to them.
    kvhost::sm::ResetTracking();
    {
        TL_menu_entry_s* menu = kvhost::treelist::OpenContextMenu(Tree(), TL_cell_t{x->GetItem(), 0});
        // No folder node: Build by Index Data is not offered; x has no children and no index search runs.
        EXPECT_EQ((std::vector<std::pair<int, int>>{{56402, 64}, {56327, 0}, {56328, 0}, {56424, favorite}, {56321, 0},
                                                     {56325, 0}, {56363, 0}, {56364, 0}, {56329, 64}}),
                  Rows(menu));
        kvhost::treelist::CloseContextMenu(Tree());
    }
    {
        kvhost::working::SetGlobalDialogOpen(true);
        TL_menu_entry_s* menu = kvhost::treelist::OpenContextMenu(Tree(), TL_cell_t{x->GetItem(), 0});
        // With a dialog open the commands that change something turn from 0 to 64, and opening the
        // source folder goes to 192, which is 64 and 128 together. Rows 56327 and 56321 stay
        // available, and the rows already greyed stay as they were.
        EXPECT_EQ((std::vector<std::pair<int, int>>{{56402, 64}, {56327, 0}, {56328, 192}, {56424, favorite}, {56321, 0},
                                                     {56325, 64}, {56363, 64}, {56364, 64}, {56329, 64}}),
                  Rows(menu));
        kvhost::treelist::CloseContextMenu(Tree());
        kvhost::working::SetGlobalDialogOpen(false);
    }
    EXPECT_EQ(0u, kvhost::sm::PersistentBlocks());
    EXPECT_EQ(0u, kvhost::sm::LiveBlocks()) << kvhost::sm::Report();
    EXPECT_EQ(0u, kvhost::sm::DoubleFrees());
}

TEST_F(NodeTest, OpenSourceFolderHandsThePathOverAsOneArgument) {
    // The name holds a semicolon, spaces, a tilde and a $( ) expression, all of which a shell
    // would split or expand. Passed on unchanged it is a plain folder name.
    fs::create_directories(m_dir / "odd; rm -rf ~ $(x)");
    m_kind.libraries[0].children.push_back(TestEntry("odd; rm -rf ~ $(x)"));
    KRUNAVNode* root = Root();
    // Entries added to the kind do not appear by themselves; the refresh makes the root ask for
    // its children again.
    root->RefreshNodeWithoutSelect(Tree(), root->GetItem());
    KRUNAVNode* odd = Child(root, "odd; rm -rf ~ $(x)");
    ASSERT_NE(nullptr, odd);
    ASSERT_TRUE(kvhost::treelist::RunCommand(Tree(), TL_cell_t{odd->GetItem(), 0}, 56328));
    std::vector<kvhost::working::ShellCall> calls = kvhost::working::ShellCalls();
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ("explore", calls[0].verb);
    // The whole path arrives unchanged in the file field and the parameters stay empty, so no part
    // of the name is taken as an argument of its own.
    EXPECT_EQ((m_dir / "odd; rm -rf ~ $(x)").string(), calls[0].file);
    EXPECT_EQ("", calls[0].parameters);
    EXPECT_EQ(5, calls[0].showMode);

    // Not while opening parts is unsafe, and never for a folder that is gone.
    kvhost::working::SetSafeToOpenPart(false);
    kvhost::treelist::RunCommand(Tree(), TL_cell_t{odd->GetItem(), 0}, 56328);
    kvhost::working::SetSafeToOpenPart(true);
    fs::remove(m_dir / "odd; rm -rf ~ $(x)");
    kvhost::treelist::RunCommand(Tree(), TL_cell_t{odd->GetItem(), 0}, 56328);
    EXPECT_EQ(1u, kvhost::working::ShellCalls().size());
}

TEST_F(NodeTest, TextsHandedBackByOperationsAreShownAndFreed) {
    // Fails every operation with a text, 56364 as the delete and anything else as the create. The
    // node owns each text once it is handed back.
    m_kind.nodeOperation = [](kvtest::TestRules*, KRUNAVNavBase*, KRUNAVNode*, int operation, KRUNAVNode**,
                              char** text) {
        *text = SM_string_copy(operation == 56364 ? "Cannot delete the folder." : "Cannot create the folder.");
        return false;
    };
    KRUNAVNode* x = Child(Root(), "x");
    kvhost::sm::SetTracking(true);
    kvhost::sm::ResetTracking();
    kvhost::treelist::RunCommand(Tree(), TL_cell_t{x->GetItem(), 0}, 56364);
    kvhost::treelist::RunCommand(Tree(), TL_cell_t{x->GetItem(), 0}, 56325);
    EXPECT_EQ((std::vector<std::string>{"Cannot delete the folder.", "Cannot create the folder."}), ErrorBoxTexts());
    EXPECT_EQ(0u, kvhost::sm::LiveBlocks()) << kvhost::sm::Report();
    // Tracking ends before the direct call below, which hands its text to the test instead of
    // showing it.
    kvhost::sm::SetTracking(false);
    // The node stays when its operation failed.
    EXPECT_EQ(x, Child(Root(), "x"));

    // The base answer of a rename: not done, with its reason.
    char* text = nullptr;
    KRUNAVNode* made = nullptr;
    // Asked on the node itself, so the answer comes from the node base and not from the failing
    // operation installed above. Here the caller owns the text and has to free it.
    EXPECT_FALSE(x->OnNodeOperation(m_nav, 56363, &made, &text));
    ASSERT_NE(nullptr, text);
    EXPECT_STREQ("Rename of Root Folders is not allowed", text);
    SM_free(text);
}

// Run under AddressSanitizer: the member item goes before its tree item, and nothing
// touches either afterwards.
TEST_F(NodeTest, DeleteRemovesTheNodeAndItsItemAndSelectsTheParent) {
    m_kind.nodeOperation = [](kvtest::TestRules*, KRUNAVNavBase*, KRUNAVNode*, int operation, KRUNAVNode**, char**) {
        return operation == 56364;
    };
    KRUNAVNode* root = Root();
    KRUNAVNode* y = Child(root, "y");
    KRUNAVNode* deep = Child(y, "deep");
    // Tags are noted for both nodes and both items, since after the delete none of the pointers
    // may be used. The child is included because deleting y must take everything below it as well.
    const tag_t yNode = y->Tag(), yItem = ItemOf(y)->Tag(), deepNode = deep->Tag(), deepItem = ItemOf(deep)->Tag();
    kvhost::treelist::UserSelect(Tree(), y->GetItem());
    const std::size_t fills = Component()->Fills().size();
    // Without undo marks deleted objects are freed at once, so a late use is seen.
    ASSERT_EQ(0, kvhost::om::MarkCount());
    ASSERT_TRUE(kvhost::treelist::RunCommand(Tree(), TL_cell_t{y->GetItem(), 0}, 56364));

    for (tag_t t : {yNode, yItem, deepNode, deepItem}) EXPECT_EQ(nullptr, ZEV::OM::TAG_ask_pointer_of_tag(t));
    EXPECT_EQ((std::vector<std::string>{"x"}), ChildNames(root));
    // The deleted node was the selected one, so the selection moves to its parent. That selection
    // is a forced one, and the force flag must be off again afterwards, or later selections would
    // get past the dialog check.
    EXPECT_EQ(root, m_nav->AskSelNode());
    EXPECT_EQ(fills + 1, Component()->Fills().size());   // the parent's members are shown
    EXPECT_FALSE(m_nav->IsForcedToSelectNode());
}

// The one condition that differs between the rounds, and what becomes of a child that is a library
// root.
struct RemovalCase {
    const char* name;
    bool terminating;
    bool rootChildKept;
};

// A member that is a library root lives on unless the session ends, and never
// keeps pointing at the item it was listed under.
TEST_F(NodeTest, RemovingANodeKeepsLibraryRootChildrenOnlyWhileTheSessionLasts) {
    for (const RemovalCase& c : {RemovalCase{"session", false, true}, RemovalCase{"terminating", true, false}}) {
        SCOPED_TRACE(c.name);
        MemberViewFolderItem* item = MemberViewFolderItemFactory::Create(NULL_TAG);
        MemberViewFolderItem* rootChild = MemberViewFolderItemFactory::Create(NULL_TAG);
        MemberViewFolderItem* plainChild = MemberViewFolderItemFactory::Create(NULL_TAG);
        rootChild->AddStatusFlag(MemberViewItem::LibraryRootItem);
        // Linked in both directions, as the removal has to undo both: the item's list of children
        // and the child's pointer to its parent.
        for (MemberViewFolderItem* child : {rootChild, plainChild}) {
            item->AddChild(child);
            child->SetParent(item);
        }
        const tag_t itemTag = item->Tag(), rootTag = rootChild->Tag(), plainTag = plainChild->Tag();
        KRUNAVNode* node = kvtest::TestNodeFactory::Create(itemTag);
        TL_item_s* treeItem = TL_insert_item(Tree(), node, TL_parent::RootLevel(), TL_after::MakeLast());
        ASSERT_NE(nullptr, treeItem);
        // The flag is set just around the removal and taken back before the checks, so the rest of
        // the round and the teardown run as in a live session.
        KRUNAV__ask_module_root()->SetInTerminateProcess(c.terminating);
        TL_remove_item(Tree(), treeItem);
        KRUNAV__ask_module_root()->SetInTerminateProcess(false);

        EXPECT_EQ(nullptr, ZEV::OM::TAG_ask_pointer_of_tag(itemTag));
        EXPECT_EQ(nullptr, ZEV::OM::TAG_ask_pointer_of_tag(plainTag));
        auto* kept = ZEV::OM::TagToTypedPointer<MemberViewFolderItem>(rootTag);
        EXPECT_EQ(c.rootChildKept, kept != nullptr);
        if (kept) {
            // The parent item has been deleted, so a pointer to it left in the surviving child
            // would lead to freed memory.
            EXPECT_EQ(nullptr, kept->GetParent());
            // No node or parent holds the survivor any more, so the test deletes it itself.
            ZEV::OM::OM_delete_object(kept);
        }
    }
}

// ---- paste ---------------------------------------------------------------------------------

class PasteTest : public NodeTest {
protected:
    // Makes a member with a real file behind it, because a move checks the access to the file. The
    // item is not put in the tree; Cut hands it to the navigator directly.
    MemberViewContainerItem* Member(const std::string& name) {
        const fs::path file = m_dir / name;
        std::ofstream(file) << "{}";
        MemberViewContainerItem* member = MemberViewContainerItemFactory::Create(NULL_TAG);
        member->SetPathId(file.string());
        member->SetDescriptiveName(name);
        member->SetPartType(0);
        member->AddStatusFlag(MemberViewItem::NativeItem);
        return member;
    }
    // Sets the count to zero first so that nothing of an earlier cut remains, then stores the
    // members from index 0 upwards. A move type of 1 cuts the members for a move; with 0 the paste
    // goes ahead without taking them out of their folder.
    void Cut(std::vector<MemberViewItem*> members, int moveType) {
        m_nav->SetNumCutItems(0);
        for (std::size_t i = 0; i < members.size(); ++i) m_nav->SetNthCutItems(static_cast<int>(i), members[i]);
        m_nav->SetMoveItemType(moveType);
    }
};

TEST_F(PasteTest, PastingIntoALibraryBuiltFromIndexDataRefreshesTwiceWithoutWaiting) {
    KRUNAVNode* x = Child(Root(), "x");
    MemberViewItem* target = ItemOf(x);
    target->AddStatusFlag(MemberViewItem::NativeItem);
    // The value 2 marks an item as built from index data, which is what makes the paste refresh a
    // second time.
    target->SetMemberViewItemFlag(2);
    std::vector<int> waited;
    // Takes the place of the real wait and notes the length asked for, so the test does not spend
    // the time.
    kvhost::working::SetSleeper([&](int ms) { waited.push_back(ms); });
    Cut({Member("part.prt")}, 0);
    // Each refresh loads the translation map once, so the number of loads serves as a count of the
    // refreshes.
    const int loads = kvhost::kruutils::TranslationMapLoads();

    ASSERT_TRUE(kvhost::treelist::RunCommand(Tree(), TL_cell_t{x->GetItem(), 0}, 56362));
    EXPECT_EQ(loads + 2, kvhost::kruutils::TranslationMapLoads());   // two refreshes
    EXPECT_EQ((std::vector<int>{1000}), waited);
    // The flag must have its old value after both refreshes, or the library would no longer count
    // as built from index data.
    EXPECT_EQ(2, target->GetMemberViewItemFlag());
    EXPECT_EQ(0, m_nav->GetNumCutItems());
}

// A move takes the member out of its folder: it needs write access also when it is
// the only member cut.
TEST_F(PasteTest, AMoveWithoutWriteAccessIsRefusedForASingleMemberToo) {
    KRUNAVNode* x = Child(Root(), "x");
    ItemOf(x)->AddStatusFlag(MemberViewItem::NativeItem);
    MemberViewContainerItem* member = Member("locked.prt");
    // A file gone from its folder can be changed by nobody (also where the tests run as root).
    fs::remove(m_dir / "locked.prt");
    const int loads = kvhost::kruutils::TranslationMapLoads();
    Cut({member}, 1);
    kvhost::treelist::RunCommand(Tree(), TL_cell_t{x->GetItem(), 0}, 56362);

    std::vector<kvhost::user::Shown> shown = kvhost::user::Transcript();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ("ReuseLibraryCutItem", shown.back().key);
    EXPECT_EQ("Confirm File Cut", shown.back().title);
    EXPECT_EQ("No access to item '" + (m_dir / "locked.prt").string() + "'", shown.back().text);
    EXPECT_EQ(loads, kvhost::kruutils::TranslationMapLoads());   // nothing pasted, nothing refreshed
    // The cut list is emptied although nothing was moved, so the refused member is not offered
    // again at the next paste.
    EXPECT_EQ(0, m_nav->GetNumCutItems());
}

// A folder reached through a link to outside the library takes nothing in.
TEST_F(PasteTest, APasteIntoAFolderOutsideTheLibraryTellsTheUserAndPastesNothing) {
    fs::create_directories(m_base / "outside");
    // The folder has to go first, since a link cannot be made where something already exists. The
    // link's target is resolved from the folder that holds the link, so "../outside" seen from lib
    // is the outside folder next to it.
    fs::remove_all(m_base / "lib" / "x");
    fs::create_directory_symlink("../outside", m_base / "lib" / "x");
    // Still found, because the tree's children come from the rules kind and not from the disk.
    KRUNAVNode* x = Child(Root(), "x");
    ItemOf(x)->AddStatusFlag(MemberViewItem::NativeItem);
    Cut({Member("part.prt")}, 0);
    kvhost::treelist::RunCommand(Tree(), TL_cell_t{x->GetItem(), 0}, 56362);

    std::vector<kvhost::user::Shown> shown = kvhost::user::Transcript();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ("ReuseLibraryPasteItem", shown.back().key);
    EXPECT_EQ("'x' does not lie inside the library 'lib' on disk.", shown.back().text);
    EXPECT_FALSE(fs::exists(m_base / "outside" / "part.prt"));
    EXPECT_EQ(0, m_nav->GetNumCutItems());
}

// ---- library roots -------------------------------------------------------------------------

TEST_F(NodeTest, DroppingARootMovesItAndItsPlaceInTheLibraryOrder) {
    m_kind.libraries.push_back(TestLibrary("A"));
    m_kind.libraries.push_back(TestLibrary("B"));
    m_kind.libraries.push_back(TestLibrary("C"));
    m_nav->RebuildTree();
    // Looks the root up by name every time, since a drop gives the node another tree item and an
    // item kept from before would be stale.
    auto root = [&](const std::string& name) {
        for (TL_item_s* i = TL_ask_first_root_item(Tree()); i; i = TL_ask_next_sibling(Tree(), i))
            if (ItemOf(NodeAt(i))->GetDescriptiveName().str() == name) return NodeAt(i);
        // The cast gives both returns of the lambda the same type, which its deduced return type
        // needs.
        return static_cast<KRUNAVNode*>(nullptr);
    };
    // The name of the root that follows in the tree, or an empty string for the last one.
    auto next = [&](const std::string& name) {
        TL_item_s* i = TL_ask_next_sibling(Tree(), root(name)->GetItem());
        return i ? ItemOf(NodeAt(i))->GetDescriptiveName().str() : std::string();
    };
    ASSERT_TRUE(root("A") && root("B") && root("C"));
    // Points at the navigator's own list, so it shows the result of each drop without being
    // fetched again.
    KRUNAV_library_order_t* order = m_nav->GetLibraryRootNodeOrder();
    ASSERT_NE(nullptr, order);
    *order = {{ZEV::UString("A"), ZEV::UString()}, {ZEV::UString("B"), ZEV::UString()}};
    // The navigator drops each dragged root on the target it was offered for.
    auto drop = [&](const char* dragged, const char* target, int where) {
        const int offered = root(target)->IsValidDropSite(Tree(), TL_cell_t{root(target)->GetItem(), 0},
                                                          TL_cell_t{root(dragged)->GetItem(), 0});
        if (!(offered & where)) return false;
        root(dragged)->Drop(root(target), where);
        return true;
    };

    // C is not listed: dropped below B it goes right after B, dropped above A right before A.
    const tag_t c = root("C")->Tag();
    ASSERT_TRUE(drop("C", "B", TL_drop_below));
    EXPECT_EQ("C", next("B"));
    EXPECT_EQ((KRUNAV_library_order_t{{"A", ""}, {"B", ""}, {"C", ""}}), *order);
    ASSERT_TRUE(drop("C", "A", TL_drop_above));
    EXPECT_EQ("A", next("C"));
    EXPECT_EQ((KRUNAV_library_order_t{{"C", ""}, {"A", ""}, {"B", ""}}), *order);
    EXPECT_FALSE(m_nav->GetIsDefaultLibraryOrder());
    // The moved root is the same node, and goes with its item again.
    EXPECT_EQ(c, root("C")->Tag());
    EXPECT_TRUE(root("C")->GetDestroyFlag());
    // A root is not dropped on itself, nor anywhere but above or below.
    EXPECT_FALSE(drop("A", "A", TL_drop_above));
    // Calls the move directly with a position that is neither above nor below. It returns null,
    // and the check after it shows that the tree kept its order.
    EXPECT_EQ(nullptr, KRUNAV_change_library_sequence(Tree(), root("A"), root("B"), TL_drop_on));
    EXPECT_EQ("A", next("C"));
    EXPECT_EQ(2, root("A")->IsDragAllowed(Tree(), TL_cell_t{root("A")->GetItem(), 0}));

    // Without an order the arrangement is taken from the tree, so the next rebuild keeps it.
    order->clear();
    m_nav->SetIsDefaultLibraryOrder(true);
    // After the earlier moves the tree reads lib, C, A, B. Putting B above C gives lib, B, C, A,
    // and with the list empty that whole arrangement is written down, lib included, although it
    // was never listed before.
    ASSERT_TRUE(drop("B", "C", TL_drop_above));
    EXPECT_EQ((KRUNAV_library_order_t{{"lib", ""}, {"B", ""}, {"C", ""}, {"A", ""}}), *order);
    EXPECT_FALSE(m_nav->GetIsDefaultLibraryOrder());
}

TEST_F(NodeTest, SearchNodesBelowRunsItsDialogInsideTheSpecialStateAndLeavesIt) {
    KRUNAVNode* root = Root();
    KRUNAVNode* x = Child(root, "x");
    // Counts the search dialogs shown so far by their key in the transcript; other entries are
    // left out.
    auto dialogs = [] {
        int n = 0;
        for (const auto& shown : kvhost::user::Transcript()) n += shown.key == "ZEV::ToolingUI::UICompSearchNodeBelow";
        return n;
    };
    for (KRUNAVNode* node : {x, root}) {
        kvhost::treelist::RunCommand(Tree(), TL_cell_t{node->GetItem(), 0}, 56329);
        EXPECT_FALSE(kvUIifSpecial());
        EXPECT_FALSE(KRUNAV_is_dialog_active());
    }
    EXPECT_EQ(2, dialogs());
    // Not while another dialog runs: the special state is left as it was.
    kvUIbeginSpecial();
    // The special state was entered by someone else this time. The command shows no dialog, so the
    // count stays at 2, and it must not end a state that it did not begin.
    kvhost::treelist::RunCommand(Tree(), TL_cell_t{x->GetItem(), 0}, 56329);
    EXPECT_TRUE(kvUIifSpecial());
    kvUIendSpecial();
    EXPECT_EQ(2, dialogs());
}

// One library entry with the session state around it, and what the command may do to it. Kept
// leaves the entry and the root in place, Library removes both, and Application takes just the
// current application from the entry and unlinks the root.
struct RemoveLibraryCase {
    const char* name;
    int origin;
    std::vector<const char*> applications;
    int toggle;   // a tooling application's menu-bar toggle switched on, 0 for none
    enum { Kept, Library, Application } outcome;
    const char* message;   // the title of the message shown, "" for none
};

TEST_F(NodeTest, RemoveLibraryTakesOnlyAUserLibraryOfTheCurrentApplication) {
    // Origin 0 is refused with a warning, while origins 2 and 5 can be removed. An entry for
    // another application alone is refused with a message, one that names none is kept silently,
    // and one that names the current application among several loses just that one. A tooling
    // application counts as current while its toggle is on.
    const RemoveLibraryCase cases[] = {
        {"user library", 2, {"KV_APP_MODELING"}, 0, RemoveLibraryCase::Library, ""},
        {"default library", 0, {"KV_APP_MODELING"}, 0, RemoveLibraryCase::Kept, "Warning"},
        {"other application", 5, {"KV_APP_DRAFTING"}, 0, RemoveLibraryCase::Kept, "Message"},
        {"no application named", 2, {}, 0, RemoveLibraryCase::Kept, ""},
        {"tooling application switched on", 2, {"KV_APP_ZORPAL"}, 12319, RemoveLibraryCase::Library, ""},
        {"several applications", 5, {"KV_APP_DRAFTING", "KV_APP_MODELING"}, 0, RemoveLibraryCase::Application, ""},
    };
    for (const RemoveLibraryCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Set in every round, also to off, so the toggle of one case does not reach the next.
        kvhost::session::SetToggleState(12319, c.toggle == 12319);
        // A round may have deleted or unlinked the root, so the next one starts from a rebuilt
        // tree and asks for the root again.
        m_nav->RebuildTree();
        KRUNAVNode* root = Root();
        ASSERT_NE(nullptr, root);
        auto* library = static_cast<KRUNAVRootNode*>(root);
        // Gives the root a second application next to the -1 it was made with. In the last case
        // the removal takes 40 out again and leaves -1.
        library->AddApplication(40);
        ZEV::Tooling::ReuseLibraryRootNodeEntryCollection* entries = m_nav->GetLibraryEntrySet();
        ASSERT_NE(nullptr, entries);
        entries->Empty();
        entries->SetXmlFileName(ZEV::UString(kvhost::rootentries::SettingsFile()));
        ZEV::Tooling::ReuseLibraryRootNodeEntry entry;
        entry.SetLibraryName("lib");
        entry.SetLibraryPath("lib");
        entry.SetCategoryType(2);
        entry.SetLibraryOrigin(c.origin);
        for (const char* application : c.applications) entry.AddApplicationTaskName(application);
        entries->AddRootNodeEntry(entry);
        kvhost::user::ClearTranscript();
        kvhost::treelist::UserSelect(Tree(), root->GetItem());
        const tag_t tag = root->Tag();
        // A step made before the command, so the test can see whether the removal also clears what
        // was there already. A refused removal must leave it alone.
        ASSERT_EQ(0, UNDO_KV_set_mark(UNDO_visible, "Earlier Step", nullptr));
        const int marks = kvhost::om::MarkCount();

        ASSERT_TRUE(kvhost::treelist::RunCommand(Tree(), TL_cell_t{root->GetItem(), 0}, 56323));
        EXPECT_EQ(c.outcome == RemoveLibraryCase::Library ? 0 : 1, entries->GetRootNodeEntryCount());
        EXPECT_EQ(c.outcome == RemoveLibraryCase::Library, ZEV::OM::TAG_ask_pointer_of_tag(tag) == nullptr);
        const std::vector<kvhost::user::Shown> shown = kvhost::user::Transcript();
        EXPECT_EQ(std::string(c.message), shown.empty() ? std::string() : shown.back().title);
        if (c.outcome == RemoveLibraryCase::Kept) {
            // Nothing changed, and no step is left to undo.
            EXPECT_EQ(marks, kvhost::om::MarkCount());
            EXPECT_EQ(root->GetItem(), TL_ask_first_root_item(Tree()));
            continue;
        }
        EXPECT_EQ(nullptr, m_nav->AskSelNode());
        // The entries file is not part of the model: no step is left to undo, before it neither.
        EXPECT_EQ(0, kvhost::om::MarkCount());
        // Reads the entries back from the file, which shows that the change reached the disk and
        // not just the collection in memory.
        ZEV::Tooling::ReuseLibraryRootNodeEntryCollection written;
        ASSERT_TRUE(written.ReadLibraryData(true));
        EXPECT_EQ(entries->GetRootNodeEntryCount(), written.GetRootNodeEntryCount());
        if (c.outcome == RemoveLibraryCase::Application) {
            // Only the current application goes: the root waits unlinked, out of the tree.
            EXPECT_EQ(std::vector<ZEV::UString>{"KV_APP_DRAFTING"}, entries->GetRootNodeEntry(0)->GetApplicationTaskNames());
            EXPECT_EQ(std::vector<ZEV::UString>{"KV_APP_DRAFTING"}, written.GetRootNodeEntry(0)->GetApplicationTaskNames());
            EXPECT_EQ(nullptr, library->GetItem());
            EXPECT_TRUE(ZEV::OM::OM_is_member_of_set(m_nav->GetUnlinkedRootNodes(), library));
            EXPECT_EQ(std::vector<int>{-1},
                      std::vector<int>(library->GetApplicationsRange().begin(), library->GetApplicationsRange().end()));
        }
        std::error_code ec;
        fs::remove(kvhost::rootentries::SettingsFile(), ec);
    }
}

TEST_F(NodeTest, RemoveLibraryThatCannotWriteTheEntriesRemovesNothing) {
    KRUNAVNode* root = Root();
    ZEV::Tooling::ReuseLibraryRootNodeEntryCollection* entries = m_nav->GetLibraryEntrySet();
    entries->Empty();
    // No file can be created below /proc, whoever runs the test, so writing the entries is bound
    // to fail.
    entries->SetXmlFileName(ZEV::UString("/proc/kvhost-none/ReuseLibraryRootNodes.xml"));
    ZEV::Tooling::ReuseLibraryRootNodeEntry entry;
    entry.SetLibraryName("lib");
    entry.SetLibraryPath("lib");
    entry.SetCategoryType(2);
    entry.AddApplicationTaskName("KV_APP_MODELING");
    entries->AddRootNodeEntry(entry);
    kvhost::treelist::UserSelect(Tree(), root->GetItem());
    const int marks = kvhost::om::MarkCount();
    kvhost::log::TakeNewLines();

    // The row is not offered for a file that cannot be written ...
    TL_menu_entry_s* menu = kvhost::treelist::OpenContextMenu(Tree(), TL_cell_t{root->GetItem(), 0});
    ASSERT_NE(nullptr, menu);
    // Stays false both when the row is greyed and when it is not in the menu at all; either way
    // the user cannot choose it.
    bool offered = false;
    for (int i = 0; menu[i].kind != TL_MENU_END; ++i)
        if (menu[i].id == 56323) offered = !(menu[i].state & TL_MENU_STATE_UNAVAILABLE);
    kvhost::treelist::CloseContextMenu(Tree());
    EXPECT_FALSE(offered);
    // ... and run all the same, the tree, the entries and the undo marks stay as they were.
    ASSERT_TRUE(kvhost::treelist::RunCommand(Tree(), TL_cell_t{root->GetItem(), 0}, 56323));
    EXPECT_EQ(1, entries->GetRootNodeEntryCount());
    EXPECT_EQ(ZEV::UString("lib"), entries->GetRootNodeEntry(0)->GetLibraryName());
    EXPECT_EQ(root, Root());
    EXPECT_EQ(marks, kvhost::om::MarkCount());
    EXPECT_NE(std::string::npos, kvhost::log::TakeNewLines().find("no library was removed"));
}

TEST_F(NodeTest, TheLibraryMenuGreysRemoveWhileTheSessionTakesNoLibraryCommands) {
    ZEV::Tooling::ReuseLibraryRootNodeEntryCollection* entries = m_nav->GetLibraryEntrySet();
    entries->SetXmlFileName(ZEV::UString(kvhost::rootentries::SettingsFile()));
    // An existing file in a writable place makes the remove row available, so the later greying
    // can come from the session state alone.
    kvtest::WriteFile(kvhost::rootentries::SettingsFile(), "<ReuseLibraryRootNodeEntryCollection/>");
    // Opens a new menu for each question, because the states are worked out when the menu is
    // built. The answer -1 means that the row was not there, which keeps that apart from 0, an
    // available row.
    auto state = [&] {
        TL_menu_entry_s* menu = kvhost::treelist::OpenContextMenu(Tree(), TL_cell_t{Root()->GetItem(), 0});
        int found = -1;
        for (int i = 0; menu && menu[i].kind != TL_MENU_END; ++i)
            if (menu[i].id == 56323) found = menu[i].state;
        kvhost::treelist::CloseContextMenu(Tree());
        return found;
    };
    EXPECT_EQ(0, state());
    auto* session = dynamic_cast<ZEV::VQOpen::Session*>(JA_ask_unjournalled_interface("VQOpen.Session"));
    ASSERT_NE(nullptr, session);
    session->SetStateFlag(true);
    EXPECT_EQ(TL_MENU_STATE_16 | TL_MENU_STATE_128, state());
    std::error_code ec;
    fs::remove(kvhost::rootentries::SettingsFile(), ec);
}

TEST_F(NodeTest, BuildByIndexDataToggledTwiceRestoresTheLibraryIcon) {
    auto* root = static_cast<KRUNAVRootNode*>(Root());
    MemberViewItem* item = ItemOf(root);
    ZEV::Tooling::ReuseLibraryRootNodeEntryCollection* entries = m_nav->GetLibraryEntrySet();
    entries->Empty();
    entries->SetXmlFileName(ZEV::UString(kvhost::rootentries::SettingsFile()));
    ZEV::Tooling::ReuseLibraryRootNodeEntry entry;
    entry.SetLibraryName("lib");
    entry.SetLibraryPath("lib");
    entries->AddRootNodeEntry(entry);
    // One run of the toggle command and what must follow from it. The first run takes the flag
    // from 0 to 2 and the icon to the index variant, and the second brings both back.
    struct Step {
        int flag;
        const char* icon;
    } steps[] = {{2, "index_tree_library"}, {0, "library"}};
    for (const Step& step : steps) {
        ASSERT_TRUE(kvhost::treelist::RunCommand(Tree(), TL_cell_t{root->GetItem(), 0}, 56402));
        EXPECT_EQ(step.flag, item->GetMemberViewItemFlag());
        EXPECT_STREQ(step.icon, root->GetRootNodeIcon());
        EXPECT_EQ(step.icon, kvhost::treelist::LookOf(Tree(), root->GetItem()).icon);
        // A library with the standard icon shows the index mode through the icon itself, so no
        // state image is added on top of it.
        EXPECT_EQ(0, kvhost::treelist::LookOf(Tree(), root->GetItem()).stateImage);
        EXPECT_EQ(step.flag == 2, entries->GetRootNodeEntry(0)->GetBuildByIndexData());
    }
    // A library of its own icon shows the index state image instead.
    root->SetRootNodeIcon("toolbox");
    ASSERT_TRUE(kvhost::treelist::RunCommand(Tree(), TL_cell_t{root->GetItem(), 0}, 56402));
    EXPECT_EQ(1000, kvhost::treelist::LookOf(Tree(), root->GetItem()).stateImage);
    EXPECT_EQ("index_tree", kvhost::treelist::LookOf(Tree(), root->GetItem()).stateIcon);
    std::error_code ec;
    fs::remove(kvhost::rootentries::SettingsFile(), ec);
}

// ---- auto-refresh registrations ---------------------------------------------------------------

TEST_F(NodeTest, EachRefreshRegistrationMakesOneListenerThatObservesEveryItem) {
    MemberViewItem* a = ItemOf(Root());
    MemberViewItem* b = ItemOf(Child(Root(), "x"));
    auto* manager = ReuseLibrary::EventManager::GetEventManager();
    // Listeners may exist already from opening the navigator, so the checks compare against this
    // count.
    const int before = ZEV::OM::OM_sizeof_set(manager->GetListeners());
    KRUNAV_RegisterRefreshLocalComponentFolderOnPartChange(nullptr);
    EXPECT_EQ(before, ZEV::OM::OM_sizeof_set(manager->GetListeners()));
    KRUNAV_RegisterRefreshLocalComponentFolderOnPartChange(a);
    KRUNAV_RegisterRefreshLocalComponentFolderOnPartChange(b);
    KRUNAV_register_auto_refresh_node_on_work_part_change(a);
    // Three registrations make two listeners: a and b share the one for the part change, and the
    // work part change has its own. A listener per item would give three.
    EXPECT_EQ(before + 2, ZEV::OM::OM_sizeof_set(manager->GetListeners()));
}

}  // namespace

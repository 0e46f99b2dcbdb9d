// The menu-bar buttons: the registered table, the states a button shows, what
// each action does (the UI brackets in order, the work part it needs, the design
// library it forwards to, the applications export and import refuse), failures
// while a command is created, Define Reusable Object from the bar, library
// management with and without a navigator, and the navigator's registry switches.
#include "support/files.hxx"
#include "support/reset.hxx"

#include "libraries/folder/ToolingUI_CopyPaste.hxx"
#include "memberview/ToolingUI_KRUNAVDnD.hxx"
#include "navigator/ToolingUI_KRUNAVNav.hxx"
#include "navigator/krunav_pulldown.hxx"
#include "navigator/krunav_startup.hxx"

#include <kvhost/core/error.hxx>
#include <kvhost/core/om.hxx>
#include <kvhost/core/session.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/core/user.hxx>
#include <kvhost/model/assembly.hxx>
#include <kvhost/model/assyui.hxx>
#include <kvhost/model/copybuffer.hxx>
#include <kvhost/model/gk.hxx>
#include <kvhost/model/scene.hxx>
#include <kvhost/model/unjournalled.hxx>
#include <kvhost/reuse/designlib.hxx>
#include <kvhost/reuse/rootentries.hxx>
#include <kvhost/ui/menubar.hxx>
#include <kvhost/ui/selection.hxx>
#include <kvhost/ui/treelist.hxx>
#include <kvhost/ui/working.hxx>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace as = kvhost::assembly;
namespace sc = kvhost::scene;
using ZEV::Tooling::ReuseLibraryRootNodeEntry;
using ZEV::ToolingUI::KRUNAVNav;
using ZEV::Tooling::ReuseLibraryRootNodeEntryCollection;
using Trace = std::vector<std::string>;

// Content of the one part file SetUp writes under lib/Parts, so the folder that tests register as
// library "Lib" exists before anything is saved into it.
constexpr const char* kPart = R"({"kvhostPart": 1, "units": "mm"})";

// Presses registered buttons in a freshly reset host and compares what the host recorded: the
// bracket and command trace, the command calls, the transcript of messages, the log and the design
// library's calls. A dialog runs inside MB_activate_button, so a test has to queue its answers or
// its failure before the press and read the records afterwards. The fixture starts without a work
// part and without a navigator; a test that needs one makes it itself.
class MenuBarButtonsTest : public ::testing::Test {
protected:
    // The buttons have to be registered before the post-load event is fired, because the invisible
    // edit button of the graphics window is put on the bar when the bar has loaded.
    void SetUp() override {
        ZEV::OM::RegisterSchemas();
        kvtest::ResetHostAndSystem();
        m_dir = kvtest::MakeScratchDir("menubar_buttons");
        ASSERT_FALSE(m_dir.empty());
        kvtest::WriteFile(m_dir / "lib/Parts/keep.prt", kPart);
        UI_KRU_register_buttons();
        kvhost::menubar::FirePostLoad();
    }
    // An open navigator is closed while the host state it was built on still exists; then the host
    // is reset, and the scratch folder goes last.
    void TearDown() override {
        if (KRUNAV__get_current_navigator()) KRUNAV_close();
        kvtest::ResetHostAndSystem();
        kvtest::RemoveScratchDir(m_dir);
    }
    // A failed assertion here returns from this helper alone, so the calling test runs on with
    // m_work still NULL_TAG. The part entities are made for the new part once its tag is known to
    // be good.
    void WorkPart() {
        m_work = as::NewPart("work", (m_dir / "work").string());
        ASSERT_NE(NULL_TAG, m_work);
        kvhost::gk::EnsurePartEntities(m_work);
    }
    // Puts the entity into m_work, so WorkPart has to be called first. The returned tag is what
    // Copy and the copied-objects checks work with.
    tag_t Add(int type, const std::string& name) {
        sc::EntityData d;
        d.type = type;
        d.part = m_work;
        d.name = name;
        return sc::Add(d);
    }
    // Goes the way a user's copy does: the old selection is dropped, the given objects are
    // selected, and the copy event is sent. Without the first step an object of an earlier copy
    // could stay selected and be copied again.
    static void Copy(const std::vector<tag_t>& objects) {
        PSCM_remove_all_objects(-1);
        for (tag_t t : objects) PSCM_object_selected(t);
        PSCM_notify_user_event(kvhost::assyui::kCopyEvent);
    }
    // The brackets and commands one press made.
    static Trace Press(int id) {
        // Clearing the records first makes the trace, and the command calls a test reads later,
        // belong to this press alone. A bracket opened before the press would therefore be missing
        // from the trace.
        kvhost::working::Reset();
        MB_activate_button(id);
        return kvhost::working::UiTrace();
    }
    // Picks the transcript entries with this key, in the order they were shown. Press does not
    // clear the transcript, so a test that counts messages after an earlier one clears it itself.
    static std::vector<kvhost::user::Shown> Shown(const std::string& key) {
        std::vector<kvhost::user::Shown> out;
        for (const auto& s : kvhost::user::Transcript())
            if (s.key == key) out.push_back(s);
        return out;
    }

    fs::path m_dir;
    tag_t m_work = NULL_TAG;
};

TEST_F(MenuBarButtonsTest, TheSixteenButtonsAreRegisteredInTableOrderWithTheirStatesAndVisibility) {
    // The lists build on one another: A is B with 1 in front, C is A with 226 added, D is B with
    // -4 added, and E is D with eight more states. D and E thus hold both 4 and its negation.
    const std::vector<int> A{1, 7, 27, 14, 4, 46}, B{7, 27, 14, 4, 46}, C{1, 7, 27, 14, 4, 46, 226},
        D{7, 27, 14, 4, 46, -4}, E{7, 27, 14, 4, 46, -4, 264, 265, 266, 267, 261, 262, 260, 3};
    // Rows stand in registration order, which is not the order of the ids: 56374 comes before
    // 56371. The loop below compares by index, so a new button needs its row at the same place.
    const struct {
        int id;
        const char* name;
        std::vector<int> sensitivity;
    } rows[] = {
        {56367, "UI_KRUNAV_COLLAPSE_ALL", A}, {56368, "UI_KRUNAV_EXPAND_ALL", A},
        {56369, "UI_KRU_EDIT_COMP", D},      {56374, "UI_KRU_FASTENER", D},
        {56371, "UI_KRU_CONFIG", A},         {56372, "UI_KRU_CUSTOMIZATION", A},
        {56373, "UI_KRU_FASTENER_REMOVE_NODE", D}, {56376, "UI_KRU_DEFINE_REUSABLE_OBJECT", C},
        {56377, "UI_KRU_DEFINE_2D_SECTION", A},    {56378, "UI_KRU_TARVEL_EXPORT", D},
        {56379, "UI_KRU_TARVEL_IMPORT", D},        {56380, "UI_KRU_POCKET", D},
        {56381, "UI_KRU_LIBRARY_MANAGEMENT", B},   {56430, "UI_KRU_DEFINE_POSITIONING_FEATURE", E},
        {56437, "UI_KRU_EDIT_COMP_FOR_GW", D},     {56440, "UI_KRU_LIBRARY_FIND_REUSE_ITEM", B},
    };
    // One visibility list is shared by the nine ids in the next list. The other seven buttons must
    // have an empty list.
    const std::vector<int> visibility{1, 14, 4, 7, 46, 201, 152, 27, 28, 110, 23, 33, -5, 0};
    const std::vector<int> visible{56369, 56374, 56371, 56372, 56373, 56380, 56430, 56437, 56440};

    const std::vector<kvhost::menubar::Button> buttons = kvhost::menubar::Buttons();
    // Has to be an assertion that stops the test: with more buttons than rows the loop would index
    // past the end of the table.
    ASSERT_EQ(std::size(rows), buttons.size());
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        SCOPED_TRACE(rows[i].name);
        EXPECT_EQ(rows[i].id, buttons[i].id);
        EXPECT_EQ(rows[i].name, buttons[i].name);
        EXPECT_EQ(98, buttons[i].type);
        EXPECT_EQ(rows[i].sensitivity, buttons[i].sensitivity);
        const bool shown = std::find(visible.begin(), visible.end(), rows[i].id) != visible.end();
        EXPECT_EQ(shown ? visibility : std::vector<int>{}, buttons[i].visibility);
        EXPECT_EQ(rows[i].name, std::string(MB_ask_button_name(rows[i].id)));
    }

    // The row of the graphics window's edit is the invisible button the loaded bar got.
    const kvhost::menubar::Button& gw = buttons[14];
    // Index 14 counts from zero and is the fifteenth row, 56437. Moving a row above it breaks
    // these checks.
    EXPECT_TRUE(gw.invisible);
    EXPECT_EQ("Edit Reusable Component", gw.label);
    EXPECT_EQ("dimension_edit", gw.icon);
    EXPECT_EQ("Edits the selected reusable component.", gw.message);
    EXPECT_EQ("hidden", kvhost::menubar::State(56437));

    // A state a list negates greys its buttons, and only those.
    kvhost::session::SetMenuBarState(4, true);
    for (const auto& row : rows) {
        // This button stays hidden, so the on/off rule below does not fit it: its list D holds -4
        // and would ask for "off".
        if (row.id == 56437) continue;
        // With state 4 on, 56369 has list D, which holds -4, and must be "off" although 4 is in
        // the list too. 56381 has list B without -4 and must be "on".
        const bool negated = std::find(row.sensitivity.begin(), row.sensitivity.end(), -4) != row.sensitivity.end();
        EXPECT_EQ(negated ? "off" : "on", kvhost::menubar::State(row.id)) << row.name;
    }
}

TEST_F(MenuBarButtonsTest, DesignButtonsForwardToTheDesignLibraryAndDoNothingWithoutIt) {
    // The first round runs before the library is loaded: the presses and calls must pass without
    // effect, and the value given to the setter is lost, so the getter still answers false.
    for (int id : {56369, 56374, 56371, 56437}) MB_activate_button(id);
    KRUNAV_edit_kru_comp(12);
    KRUNAV_SetEditReusableComponentWithSpecial(true);
    EXPECT_FALSE(KRUNAV_GetEditReusableComponentWithSpecial());
    EXPECT_TRUE(kvhost::designlib::Calls().empty());

    // The same calls are repeated after loading, so a difference in the results can come from the
    // library's presence alone.
    kvhost::designlib::Load();
    for (int id : {56369, 56374, 56371, 56437}) MB_activate_button(id);
    KRUNAV_edit_kru_comp(12);
    KRUNAV_SetEditReusableComponentWithSpecial(true);
    EXPECT_TRUE(KRUNAV_GetEditReusableComponentWithSpecial());
    // The callback returns null because the test checks that the registration is forwarded, not
    // what the callback does.
    KRUNAV_add_custom_action_callback_to_edit_reusable_component([]() -> TESSALOR_menubar_cb_t { return nullptr; });
    // Both edit buttons reach the same library function and differ in the id passed on, 56369 or
    // 56437. Reading the special flag leaves no record, so eight forwarded calls give seven lines.
    EXPECT_EQ((std::vector<std::string>{"EditReusableComponent 56369", "FastenerAssembly 56374", "Configuration 56371",
                                        "EditReusableComponent 56437", "EditByTag 12", "SetEditWithSpecial 1",
                                        "AddCustomActionCallback"}),
              kvhost::designlib::Calls());
}

TEST_F(MenuBarButtonsTest, EachDialogButtonCreatesItsCommandInsideItsBracketAndNeedsAWorkPartButFindAndManagement) {
    // Find is the one row with an exception bracket. Find and library management are the two rows
    // that work without a work part.
    const struct {
        int id;
        const char* className;
        const char* open;    // the bracket
        const char* close;
        bool needsWorkPart;
        const char* logLine;
    } cases[] = {
        {56372, "UICompFastenerAssyCustomization", "special+", "special-", true, "Fastener assembly customization"},
        {56373, "UICompFastenerRemoveNode", "special+", "special-", true, "Fastener assembly customization"},
        {56380, "UICompReusablePocket", "special+", "special-", true, "Default configuration"},
        {56430, "UICompReusePositioningObject", "special+", "special-", true, "Default configuration"},
        {56377, "UicompCopyPaste", "special+", "special-", true, "Default configuration"},
        {56440, "UICompFindSelectedReuseItem", "exception+", "exception-", false, "Find Item in Reuse Library"},
        {56381, "UICompReuseLibraryEntry", "special+", "special-", false, "Reuse Library Management"},
    };
    // The pass without a part has to come first, since WorkPart leaves its part in place for the
    // rest of the test.
    for (bool withPart : {false, true}) {
        if (withPart) WorkPart();
        for (const auto& c : cases) {
            SCOPED_TRACE(c.className);
            // Takes the lines logged so far and drops them, so the search after the press cannot
            // match a line of the previous row. Several rows share the same log text.
            kvhost::log::TakeNewLines();
            const Trace trace = Press(c.id);
            // Checked ahead of the branch below: the log line must be there even when the missing
            // work part stops the command.
            EXPECT_NE(std::string::npos, kvhost::log::TakeNewLines().find(c.logLine));
            if (!withPart && c.needsWorkPart) {
                // Without a part the global bracket is still opened and closed, but neither the
                // inner bracket nor the command appears.
                EXPECT_EQ((Trace{"global+", "global-"}), trace);
                continue;
            }
            // The order is the point: the inner bracket opens before the command is created and
            // closes before the global one does.
            EXPECT_EQ((Trace{"global+", c.open, std::string("command ZEV::ToolingUI::") + c.className, c.close,
                             "global-"}),
                      trace);
            EXPECT_FALSE(kvUIifSpecial());
            EXPECT_FALSE(kvUIifException());
        }
    }

    // The positioning dialog inside an open special bracket leaves that bracket alone.
    kvhost::working::Reset();
    // The bracket is opened after the reset so that it shows up in the trace. Press would reset
    // the records again and lose it, hence the direct activation.
    kvUIbeginSpecial();
    MB_activate_button(56430);
    EXPECT_EQ((Trace{"special+", "global+", "command ZEV::ToolingUI::UICompReusePositioningObject", "global-"}),
              kvhost::working::UiTrace());
    // The trace holds one "special+" and no "special-", and the flag is still set, so the button
    // neither opened a second bracket nor closed the caller's. The test then closes the bracket it
    // opened.
    EXPECT_TRUE(kvUIifSpecial());
    kvUIendSpecial();

    // The collapse and expand buttons of the bar have no navigator: nothing happens.
    EXPECT_TRUE(Press(56367).empty());
    // An empty trace means that not even the global bracket was opened, unlike a dialog button
    // that lacks its work part.
    EXPECT_TRUE(Press(56368).empty());
    EXPECT_EQ("", UI_status_text());
}

TEST_F(MenuBarButtonsTest, AFailingCommandIsReportedAndRaisedAgainOnceItsBracketIsClosed) {
    // Two of the four buttons below need a work part; without it their command would not be
    // created and nothing would fail.
    WorkPart();
    for (const auto& [id, className] :
         {std::pair{56372, "ZEV::ToolingUI::UICompFastenerAssyCustomization"},
          std::pair{56440, "ZEV::ToolingUI::UICompFindSelectedReuseItem"},
          std::pair{56377, "ZEV::ToolingUI::UicompCopyPaste"}, std::pair{56381, "ZEV::ToolingUI::UICompReuseLibraryEntry"}}) {
        SCOPED_TRACE(className);
        kvhost::working::Reset();
        // Cleared in each round, so that the count of one below means this failure was reported
        // exactly once.
        kvhost::log::ClearSeveres();
        kvhost::working::ThrowFromNextCommand(className, "dialog broke");
        // Press is not used here: the exception would leave it before it could return the trace.
        // The trace is read separately afterwards.
        EXPECT_THROW(MB_activate_button(id), std::runtime_error);
        const Trace trace = kvhost::working::UiTrace();
        // Guards the index size() - 2 below, which would wrap round to a huge number on an empty
        // trace.
        ASSERT_GE(trace.size(), 2u);
        EXPECT_EQ("global-", trace.back());
        // Going by the table of the previous test, 56440 closes an exception bracket and the other
        // three a special one. Either way the inner bracket has to close before the global one,
        // even while the exception passes through.
        EXPECT_TRUE(trace[trace.size() - 2] == "special-" || trace[trace.size() - 2] == "exception-") << trace[trace.size() - 2];
        EXPECT_FALSE(kvUIifSpecial());
        EXPECT_FALSE(kvUIifException());
        ASSERT_EQ(1u, kvhost::log::Severes().size());
        EXPECT_EQ("dialog broke", kvhost::log::Severes()[0].Message());
    }
}

TEST_F(MenuBarButtonsTest, ExportAndImportAreRefusedWithTheirMessageOutsideTheirApplications) {
    WorkPart();
    // Export opens in Mechanisms alone and import in Modeling alone; Drafting refuses both, each
    // with its own message number.
    const struct {
        const char* application;
        int id;
        int refusedWith;   // 0: the dialog opens
    } cases[] = {
        {"KV_APP_MODELING", 56378, 3860023}, {"KV_APP_MECHANISMS", 56378, 0}, {"KV_APP_DRAFTING", 56378, 3860023},
        {"KV_APP_MODELING", 56379, 0},       {"KV_APP_MECHANISMS", 56379, 3860024}, {"KV_APP_DRAFTING", 56379, 3860024},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.application) + " " + std::to_string(c.id));
        ASSERT_TRUE(kvhost::session::SetApplication(c.application));
        kvhost::user::ClearTranscript();
        const Trace trace = Press(c.id);
        const auto errors = Shown("UI_error_box");
        if (c.refusedWith) {
            // A refusal comes before any bracket is opened, so the trace is empty and not
            // "global+", "global-".
            EXPECT_TRUE(trace.empty());
            ASSERT_EQ(1u, errors.size());
            EXPECT_EQ(c.id == 56378 ? "Export to TARVEL" : "Import from TARVEL", errors[0].title);
            // The expected text is looked up by number, so a change of wording in the message
            // catalogue does not break the test.
            EXPECT_EQ(ERROR_decode(c.refusedWith), errors[0].text);
        } else {
            EXPECT_TRUE(errors.empty());
            // Index 2 is the command, after "global+" and the inner bracket. at() throws when the
            // trace is shorter, so a dialog that did not open fails the test.
            EXPECT_EQ(std::string("command ZEV::ToolingUI::UICompTARVEL") + (c.id == 56378 ? "Export" : "Import"),
                      trace.at(2));
        }
    }
    // Without a work part neither does anything.
    ASSERT_TRUE(as::Close(m_work));
    kvhost::user::ClearTranscript();
    // The application is still Drafting from the last case, where export was refused with 3860023.
    // Now there is no message either, so the work part is checked before the application.
    EXPECT_TRUE(Press(56378).empty());
    EXPECT_TRUE(Shown("UI_error_box").empty());
}

TEST_F(MenuBarButtonsTest, DefineFromTheBarSavesTheCopiedObjectsIntoTheChosenLibraryButNeverEdges) {
    KRUNAV_init_dnd();
    ASSERT_TRUE(kvhost::rootentries::AddFolderLibrary("Lib", (m_dir / "lib").string()));
    // A library of this name is left out of the define targets, as the next test shows, so the
    // dialog must offer "Lib" alone.
    ASSERT_TRUE(kvhost::rootentries::AddFolderLibrary("Stamping Die Reusable Feature", (m_dir / "die").string()));
    WorkPart();

    // While a sketch is edited with rollback the user is told and nothing opens.
    auto* session = dynamic_cast<ZEV::VQOpen::Session*>(JA_ask_unjournalled_interface("VQOpen.Session"));
    ASSERT_TRUE(session);
    // The test sets both the session's flag and bar state 93 for the refusal, and takes both back
    // afterwards so that the later presses get through.
    session->SetStateFlag(true);
    kvhost::session::SetMenuBarState(93, true);
    // The refusal comes before the global bracket, whereas the edge-only case below does open and
    // close it.
    EXPECT_TRUE(Press(56376).empty());
    ASSERT_EQ(1u, Shown("UI_information_dialog").size());
    EXPECT_EQ("Define Reusable Object", Shown("UI_information_dialog")[0].title);
    session->SetStateFlag(false);
    kvhost::session::SetMenuBarState(93, false);

    // Only edges copied: the buffer is emptied and the user told.
    const tag_t edge = Add(sc::kEdge, "E1");
    Copy({edge});
    // Shows that the edge really got into the buffer; otherwise finding it empty after the press
    // would prove nothing.
    ASSERT_FALSE(ToolingUI_ask_copied_objects(m_work).empty());
    kvhost::user::ClearTranscript();
    EXPECT_EQ((Trace{"global+", "global-"}), Press(56376));
    EXPECT_TRUE(ToolingUI_ask_copied_objects(m_work).empty());
    ASSERT_EQ(1u, Shown("UIFW_message").size());
    EXPECT_EQ("Edge cannot be saved into Reuse Library.", Shown("UIFW_message")[0].text);

    // A body and an edge: the dialog gets the body alone and the folder libraries to
    // define into; answered, the object is saved into the chosen library.
    const tag_t body = Add(sc::kSolidBody, "SOLID");
    // The edge is copied again next to the body, so this press has to filter a mixed buffer and
    // not just accept or empty it.
    Copy({body, edge});
    // Answers are filed under the dialog's class name, with ".Library" added for the library
    // choice. Both must be queued before the press, as the dialog is answered during it.
    kvhost::user::QueueAnswer("ZEV::ToolingUI::UicompCopyPaste", "Plate");
    kvhost::user::QueueAnswer("ZEV::ToolingUI::UicompCopyPaste.Library", "Lib");
    const Trace trace = Press(56376);
    ASSERT_EQ(5u, trace.size());
    EXPECT_EQ("command ZEV::ToolingUI::UicompCopyPaste", trace[2]);
    const auto calls = kvhost::working::CommandCalls();
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ(nullptr, calls[0].data);
    // The answer "Plate" becomes the file name and the answer "Lib" picks the folder:
    // lib/Plate.prt. The log is printed when the file is missing.
    EXPECT_TRUE(fs::exists(m_dir / "lib" / "Plate.prt")) << kvhost::log::TakeNewLines();
}

TEST_F(MenuBarButtonsTest, TheDefineTargetsAreTheFolderLibrariesOfTheRunEnvironmentWithoutTwoKinds) {
    // To be kept, an entry needs category 2 and a run environment that fits the mode: 1 native, 2
    // managed, 3 both. "Classification" fits both modes but has category 1, and the last two rows
    // fail by their names alone.
    const struct {
        const char* name;
        int category, runEnvironment;
        bool native, managed;   // kept in each mode
    } entries[] = {
        {"Native", 2, 1, true, false},
        {"Managed", 2, 2, false, true},
        {"Both", 2, 3, true, true},
        {"Classification", 1, 3, false, false},
        {"Stamping Die Reusable Feature", 2, 3, false, false},
        {"Fastener Assembly Configuration Library", 2, 3, false, false},
    };
    ReuseLibraryRootNodeEntryCollection file;
    for (const auto& e : entries) {
        ReuseLibraryRootNodeEntry entry;
        entry.SetLibraryName(e.name);
        entry.SetLibraryPath((m_dir / e.name).string());
        entry.SetCategoryType(e.category);
        entry.SetRunEnvironment(e.runEnvironment);
        file.AddRootNodeEntry(entry);
    }
    // The function under test takes its entries from the settings file, so the collection built
    // here has to be written there first.
    ASSERT_TRUE(file.ExportXmlFile(kvhost::rootentries::SettingsFile()));
    for (bool managed : {false, true}) {
        kvhost::settings::SetManagedMode(managed);
        // The caller owns the returned collection; the unique_ptr frees it in each pass.
        std::unique_ptr<ReuseLibraryRootNodeEntryCollection> targets(KRUNAV__ask_define_target_libraries());
        std::vector<std::string> names, expected;
        for (int i = 0; i < targets->GetRootNodeEntryCount(); ++i)
            names.push_back(targets->GetRootNodeEntry(i)->GetLibraryName().str());
        for (const auto& e : entries)
            if (managed ? e.managed : e.native) expected.push_back(e.name);
        // Native mode must give "Native", "Both" and managed mode "Managed", "Both". Comparing the
        // vectors also checks that the order of the file is kept.
        EXPECT_EQ(expected, names) << (managed ? "managed" : "native");
    }
}

TEST_F(MenuBarButtonsTest, LibraryManagementEditsATemporaryCollectionWithoutANavigatorAndRebuildsWithOne) {
    ASSERT_TRUE(kvhost::rootentries::AddFolderLibrary("Lib", (m_dir / "lib").string()));
    // No navigator: the dialog edits the user's libraries read afresh, and nothing is built.
    kvhost::user::QueueAnswer("ZEV::ToolingUI::UICompReuseLibraryEntry", "ok");
    Press(56381);
    auto calls = kvhost::working::CommandCalls();
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ(nullptr, calls[0].data);
    // An owner is passed even though there is no navigator: it is the temporary collection, whose
    // changes the dialog works on.
    EXPECT_NE(nullptr, calls[0].owner);
    EXPECT_EQ(nullptr, KRUNAV__get_current_navigator());

    // With the navigator the dialog edits its collection; accepted, the tree is built again.
    KRUNAV_register_navigator();
    KRUNAVNav* navigator = KRUNAV_open();
    ASSERT_TRUE(navigator);
    ASSERT_TRUE(kvhost::rootentries::AddFolderLibrary("More", (m_dir / "lib/Parts").string()));
    // The set is read again but the tree is not rebuilt. The set now has "Lib" and "More" while
    // the tree still shows "Lib", and that difference makes a rebuild visible.
    navigator->GetLibraryEntrySet()->Empty();
    ZEV::Tooling::ReadLibraryData(navigator->GetLibraryEntrySet(), true);
    // "cancel" must come before "ok": once an accepted dialog has rebuilt the tree, "More" would
    // be there and the cancelled pass could not be told apart.
    for (const char* answer : {"cancel", "ok"}) {
        kvhost::user::QueueAnswer("ZEV::ToolingUI::UICompReuseLibraryEntry", answer);
        Press(56381);
        calls = kvhost::working::CommandCalls();
        ASSERT_EQ(1u, calls.size());
        EXPECT_EQ(static_cast<void*>(navigator->GetLibraryEntrySet()), calls[0].owner);
        std::vector<std::string> roots;
        TL_tree_list* tree = navigator->AskTree();
        // Walks the root items by their siblings and reads column 0. Children are not visited, so
        // the list holds library names alone.
        for (TL_item_s* i = TL_ask_first_root_item(tree); i; i = TL_ask_next_sibling(tree, i))
            roots.push_back(TL_ask_cell_text(tree, TL_cell_t{i, 0}));
        const std::vector<std::string> expected =
            std::string(answer) == "ok" ? std::vector<std::string>{"Lib", "More"} : std::vector<std::string>{"Lib"};
        EXPECT_EQ(expected, roots) << answer;
    }
}

TEST_F(MenuBarButtonsTest, RegistrySwitchesReadOneUntilStoredAndTheReplacementDefaultIsReadOnce) {
    EXPECT_EQ(1, KRUNAV_get_show_classification_status());
    EXPECT_EQ(1, KRUNAV_get_show_fastener_assembly_filter_status());
    KRUNAV_set_show_fastener_assembly_filter_status(0);
    KRUNAV_set_show_classification_status(0);
    // A stored 0 has to be told apart from an unset value, which reads as 1 above.
    EXPECT_EQ(0, KRUNAV_get_show_fastener_assembly_filter_status());
    EXPECT_EQ(0, KRUNAV_get_show_classification_status());

    // Unset reads as 0, the first option: replace with a reference.
    const bool first = KRU_ask_replace_component_with_reference_in_customer_defaults();
    // Stores the option that would give the opposite answer: option 0 means true, so after true a
    // 1 is stored, and after false a 0. An unchanged answer then proves that the setting was not
    // read again. The first answer itself is not checked.
    kvhost::settings::SetDefaultInt("KRU_QRV_REPLACEMENT_WITH_REFERENCE", first ? 1 : 0);
    EXPECT_EQ(first, KRU_ask_replace_component_with_reference_in_customer_defaults());
}

}  // namespace

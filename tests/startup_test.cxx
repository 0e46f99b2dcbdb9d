// Start-up and life cycle of the navigator: registration with the host, the
// display gate, the module root under undo, close with its undo mark, the
// terminate and save-part callbacks, and the navigator callbacks of the core.
#include "support/items.hxx"
#include "support/reset.hxx"
#include "libraries/drafting/AnnotUI_KRUNAVCustomSymbolUtils.hxx"
#include "memberview/ToolingUI_MemberViewFolderItem.hxx"
#include "navigator/ToolingUI_KRUNAVModuleRoot.hxx"
#include "navigator/ToolingUI_KRUNAVNav.hxx"
#include "navigator/krunav_library_order.hxx"
#include "navigator/krunav_rules.hxx"
#include "navigator/krunav_startup.hxx"

#include <kvhost/core/callback.hxx>
#include <kvhost/core/error.hxx>
#include <kvhost/reuse/krucore.hxx>
#include <kvhost/core/l10n.hxx>
#include <kvhost/ui/nav.hxx>
#include <kvhost/core/om.hxx>
#include <kvhost/core/session.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/ui/treelist.hxx>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

using ZEV::ToolingUI::KRUNAVModuleRoot;
using ZEV::ToolingUI::KRUNAVNav;
using ZEV::ToolingUI::KRUNAVNavFactory;
using ZEV::ToolingUI::MemberViewFolderItemFactory;
using ZEV::ToolingUI::MemberViewItem;
using ZEV::Tooling::ReuseLibraryCachedDataService;
using ZEV::Tooling::ReuseLibraryRootNodeService;
namespace fs = std::filesystem;

namespace {

// Each test starts and ends with a reset, because the code under test keeps its state in
// process-wide objects and settings. TearDown also runs after a failed ASSERT, so a test that
// stops halfway is still cleaned up after.
class StartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        ZEV::OM::RegisterSchemas();
        Clean();
    }
    void TearDown() override { Clean(); }
    // Static and separate from SetUp so that a test can also call it between the rows of a table,
    // as the ship design test does.
    static void Clean() {
        kvtest::ResetHostAndSystem();
    }
    // A navigator registered with the module root.
    static KRUNAVNav* Navigator() {
        // Asking for the module root makes it when there is none. A navigator already current is
        // handed back, so two calls in one test give the same pointer and make one object.
        KRUNAVModuleRoot* root = KRUNAV__ask_module_root();
        if (KRUNAVNav* current = root->GetCurrentNavigator()) return current;
        KRUNAVNav* nav = KRUNAVNavFactory::Create(root, nullptr);
        // Registers only when Create left the root without a current navigator, so the helper
        // works whether or not the factory registers what it makes.
        if (!root->GetCurrentNavigator()) root->RegisterNavigator(nav);
        return nav;
    }
    static MemberViewItem* Item(const char* pathId) { return kvtest::FolderItem(pathId); }
    static void AddChild(MemberViewItem* parent, MemberViewItem* child) { kvtest::AddChild(parent, child); }
    static UNDO_mark_id_t Mark() { return kvtest::Mark(); }
};

// ---- registration ------------------------------------------------------------------

TEST_F(StartupTest, RegistersTheNavigatorEveryTimeButTheLibraryKindsOnce) {
    KRUNAV_register_navigator();
    kvhost::nav::NavigatorRegistration reg;
    ASSERT_TRUE(kvhost::nav::FindNavigator("KRUNAV", &reg));
    EXPECT_EQ("library", reg.icon);
    EXPECT_EQ("Reuse Library", reg.title);
    EXPECT_EQ(&KRUNAV__is_navigator_available, reg.available);
    EXPECT_EQ(&KRUNAV__open_navigator_callback, reg.open);
    ASSERT_NE(nullptr, KRUNAV_ask_registered_file_type(KRUNAV_FILE_TYPE_PRODUCT_TEMPLATE));

    // A repeat of the one-time registrations would bring the file type back.
    KRUNAV_unregister_file_type(KRUNAV_FILE_TYPE_PRODUCT_TEMPLATE);
    KRUNAV_register_navigator();
    // Both calls must reach the host, hence two, while the file type taken away between them must
    // stay away: the second call may not run the one-time part again.
    EXPECT_EQ(2u, kvhost::nav::RegistrationCalls().size());
    EXPECT_EQ(nullptr, KRUNAV_ask_registered_file_type(KRUNAV_FILE_TYPE_PRODUCT_TEMPLATE));
}

TEST_F(StartupTest, TitleComesFromTheCatalog) {
    fs::create_directories(kvhost::settings::HomeDir() + "/l10n");
    std::string catalog = kvhost::settings::HomeDir() + "/l10n/libtessalor.json";
    // The temporary stream is closed at the end of this statement, so the catalog is complete on
    // disk before the texts are reset and the title is asked for.
    std::ofstream(catalog) << R"({"ReuseNavigatorDefaultName": "Wiederverwendung"})";
    kvhost::l10n::Reset();
    KRUNAV_register_navigator();
    // Removed before the first ASSERT, so a failing check cannot leave the catalog behind. The
    // title is read afterwards and must therefore be the text taken when the navigator was
    // registered.
    fs::remove(catalog);
    kvhost::l10n::Reset();
    kvhost::nav::NavigatorRegistration reg;
    ASSERT_TRUE(kvhost::nav::FindNavigator("KRUNAV", &reg));
    EXPECT_EQ("Wiederverwendung", reg.title);
}

// ---- the display gate ----------------------------------------------------------------

struct GateCase {
    const char* name;
    int taskEnvironment;
    // Each state listed is switched on; an empty list leaves the menu bar as the reset left it.
    std::vector<int> menuStates;
    bool managed;
    // An empty optional leaves the default unset, which is a different case from setting it to
    // false.
    std::optional<bool> native, dxe;
    bool expected;
};

TEST_F(StartupTest, DisplayGate) {
    // In the rows for an environment or menu state, both defaults are on, so only that state can
    // turn the answer false. In the rows for one default the other has the opposite value: with
    // native on and DXE off outside managed mode the answer must be true, and reading the wrong
    // default would give false.
    const GateCase cases[] = {
        {"task environment 95", 95, {}, false, true, true, false},
        {"task environment 95, managed", 95, {}, true, true, true, false},
        {"menu bar 135", 0, {135}, false, true, true, false},
        {"menu bar 137", 0, {137}, false, true, true, false},
        {"menu bar 247", 0, {247}, false, true, true, false},
        {"menu bar 441", 0, {441}, false, true, true, false},
        {"other menu bar state", 0, {136, 442}, false, true, true, true},
        {"native: native default on", 0, {}, false, true, false, true},
        {"native: native default off", 0, {}, false, false, true, false},
        {"managed: DXE default on", 0, {}, true, false, true, true},
        {"managed: DXE default off", 0, {}, true, true, false, false},
        {"unset defaults: shown", 0, {}, false, std::nullopt, std::nullopt, true},
    };
    for (const GateCase& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp runs once per test and not once per row, so the loop resets by itself. Otherwise
        // state 135 from an earlier row could still be on when the row with 136 and 442 expects
        // true, and the last row would not find its defaults unset.
        kvhost::session::Reset();
        kvhost::settings::ResetAll();
        kvhost::session::SetTaskEnvironment(c.taskEnvironment);
        for (int s : c.menuStates) kvhost::session::SetMenuBarState(s, true);
        kvhost::settings::SetManagedMode(c.managed);
        // This tests whether the row gives a value, not what the value is: a row holding false
        // still writes false.
        if (c.native) kvhost::settings::SetDefaultLogical("KRU_DISPLAY_REUSE_LIBRARY", *c.native);
        if (c.dxe) kvhost::settings::SetDefaultLogical("KRU_DISPLAY_REUSE_LIBRARY_DXE", *c.dxe);
        EXPECT_EQ(c.expected, KRUNAV__ask_display_reuse_library());
        // The host calls this one through the registration, so it has to agree with the gate in
        // every row.
        EXPECT_EQ(c.expected, KRUNAV__is_navigator_available());
    }
    // The gate also answers false after catching an exception, as the next test shows. An empty
    // log tells that the false answers above were real decisions.
    EXPECT_TRUE(kvhost::log::Severes().empty());
}

TEST_F(StartupTest, DisplayGateReportsAnExceptionAndAnswersFalse) {
    // With the default on the gate would answer true, so the false below can come only from the
    // exception.
    kvhost::settings::SetDefaultLogical("KRU_DISPLAY_REUSE_LIBRARY", true);
    kvhost::session::ThrowOnNextMenuBarQuery("menu bar gone");
    EXPECT_FALSE(KRUNAV__ask_display_reuse_library());
    auto severes = kvhost::log::Severes();
    ASSERT_EQ(1u, severes.size());
    EXPECT_EQ("menu bar gone", severes[0].Message());
    EXPECT_NE(std::string::npos, severes[0].File().find("krunav_startup"));
    EXPECT_GT(severes[0].Line(), 0);
    // The injected exception is used up by one query. The second question must get the normal
    // answer, so a caught exception may leave nothing behind in the gate.
    EXPECT_TRUE(KRUNAV__ask_display_reuse_library());
}

TEST_F(StartupTest, TaskEnvironmentIsAskedBeforeTheMenuBar) {
    kvhost::session::SetTaskEnvironment(95);
    kvhost::session::ThrowOnNextMenuBarQuery("must not be asked");
    EXPECT_FALSE(KRUNAV__ask_display_reuse_library());
    // The false answer alone proves nothing about the order, since a thrown menu bar query would
    // also give false. The empty log is what shows that the menu bar was not asked once
    // environment 95 had settled the matter.
    EXPECT_TRUE(kvhost::log::Severes().empty());
}

// ---- open callback, module root, current navigator -----------------------------------------

TEST_F(StartupTest, CurrentNavigatorCreatesNothing) {
    EXPECT_EQ(nullptr, KRUNAV__get_current_navigator());
    // Asking for the current navigator must be a pure question: no object, no callback set-up and
    // no tree list may come from it, or code that merely looks would start the navigator's
    // machinery.
    EXPECT_EQ(0u, kvhost::om::LiveObjectCount());
    EXPECT_FALSE(kvhost::krucore::CallbacksInitialised());
    EXPECT_FALSE(kvhost::treelist::IsInitialized());
    // With a module root but no navigator still null.
    KRUNAV__ask_module_root();
    // Counted after the root is made, so only an object made by the question itself could change
    // the number.
    std::size_t live = kvhost::om::LiveObjectCount();
    EXPECT_EQ(nullptr, KRUNAV__get_current_navigator());
    EXPECT_EQ(live, kvhost::om::LiveObjectCount());
}

TEST_F(StartupTest, ModuleRootIsMadeOnceWithItsHostSetUp) {
    KRUNAVModuleRoot* root = KRUNAV__ask_module_root();
    ASSERT_NE(nullptr, root);
    EXPECT_EQ(root, KRUNAV__ask_module_root());
    // The host must find the same object under the root's name, so code that looks it up by name
    // and code that calls the function share one root.
    EXPECT_EQ(root, OM_ask_root_object(TAG_establish_file("KRUNAV module root")));
    EXPECT_TRUE(kvhost::krucore::CallbacksInitialised());
    EXPECT_TRUE(kvhost::treelist::IsInitialized());
    EXPECT_NE(nullptr, root->GetLibraryMemberItemMap());
    EXPECT_NE(nullptr, root->GetDeleteLibraryMemberItemMap());
    EXPECT_EQ(ZEV::ToolingUI::ReuseLibrary::EventManager::GetEventManager(), root->GetEventManager());
    EXPECT_EQ(1, kvhost::callback::Registered(CALLBACK_ask_reason_number("Create Part Symbols Folder")));
    EXPECT_EQ(1, kvhost::callback::Registered(CALLBACK_ask_reason_number("Create Dorvex Symbols Folder")));
    std::vector<bool> indicator = kvhost::nav::WorkingIndicatorCalls();
    ASSERT_FALSE(indicator.empty());
    // Only the first recorded call is checked: it must switch the indicator on.
    EXPECT_TRUE(indicator.front());
}

TEST_F(StartupTest, UndoPastTheModuleRootsCreationForgetsIt) {
    // The mark is set before the root exists, so undoing to it takes back the creation itself and
    // not just later changes.
    UNDO_mark_id_t mark = Mark();
    KRUNAVModuleRoot* first = KRUNAV__ask_module_root();
    ASSERT_EQ(0, UNDO_KV_undo_to_mark(mark));
    // The old pointer is only tested for validity and not followed. The test also does not demand
    // that the second root differ from it, because a new object may be given the same address.
    EXPECT_FALSE(ZEV::OM::OM_valid_pointer(first));
    EXPECT_EQ(nullptr, KRUNAV__get_current_navigator());

    KRUNAVModuleRoot* second = KRUNAV__ask_module_root();
    ASSERT_TRUE(ZEV::OM::OM_valid_pointer(second));
    EXPECT_EQ(second, OM_ask_root_object(TAG_establish_file("KRUNAV module root")));
    // Made again, but the symbol-folder handlers are not registered twice.
    EXPECT_EQ(1, kvhost::callback::Registered(CALLBACK_ask_reason_number("Create Part Symbols Folder")));
}

TEST_F(StartupTest, SymbolFolderHandlersAnswerThatNoFolderWasMade) {
    KRUNAV__ask_module_root();
    KRUNAV_symbol_folder_cb_data_s data{"Welds", 42};
    EXPECT_EQ(1, CALLBACK_call(CALLBACK_ask_reason_number("Create Part Symbols Folder"), &data));
    EXPECT_EQ(NULL_TAG, data.folder);
    // The log has to name the folder asked for, which shows that the handler read the data it was
    // passed.
    EXPECT_NE(std::string::npos, kvhost::log::TakeNewLines().find("Welds"));
}

TEST_F(StartupTest, OpenCallbackOpensOnlyWhenAvailable) {
    kvhost::settings::SetDefaultLogical("KRU_DISPLAY_REUSE_LIBRARY", false);
    KRUNAV__open_navigator_callback();
    // With the gate closed not even the module root may be made, so the count stays at zero.
    EXPECT_EQ(0u, kvhost::om::LiveObjectCount());

    kvhost::settings::SetDefaultLogical("KRU_DISPLAY_REUSE_LIBRARY", true);
    KRUNAV__open_navigator_callback();
    EXPECT_NE(0u, kvhost::om::LiveObjectCount());   // the module root and the navigator
}

TEST_F(StartupTest, OpenCallbackWithANavigatorDoesNotAskTheGate) {
    KRUNAVNav* nav = Navigator();
    std::size_t live = kvhost::om::LiveObjectCount();
    // A trap: if the gate were asked, it would catch this exception and report it, so the empty
    // log below shows that an existing navigator is used without asking.
    kvhost::session::ThrowOnNextMenuBarQuery("gate asked");
    KRUNAV__open_navigator_callback();
    EXPECT_TRUE(kvhost::log::Severes().empty());
    EXPECT_EQ(live, kvhost::om::LiveObjectCount());
    EXPECT_EQ(nav, KRUNAV__get_current_navigator());
}

TEST_F(StartupTest, CreateNavigatorAnswersTheRegisteredOne) {
    KRUNAVNav* nav = Navigator();
    // The count is taken once the navigator exists. Both calls must answer that pointer and leave
    // the count alone, so no second navigator is made on the way.
    std::size_t live = kvhost::om::LiveObjectCount();
    EXPECT_EQ(nav, KRUNAV__create_navigator());
    EXPECT_EQ(nav, KRUNAV_open());
    EXPECT_EQ(live, kvhost::om::LiveObjectCount());
}

TEST_F(StartupTest, FirstOpenInManagedModeTellsTheShipDesignService) {
    // The first row meets all three conditions and expects one notification. Each other row breaks
    // exactly one of them and expects none, so a condition that is dropped shows up in its own
    // row.
    struct Case {
        bool managed, autotest, present;
        int notifications;
    } cases[] = {
        {true, false, true, 1},
        {true, true, true, 0},
        {false, false, true, 0},
        {true, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.managed << c.autotest << c.present);
        // Only the first open notifies, so the navigator of the row before has to go. The settings
        // follow the reset because it would wipe them.
        Clean();
        kvhost::settings::SetManagedMode(c.managed);
        kvhost::session::SetInAutotest(c.autotest);
        kvhost::session::SetShipDesignServicePresent(c.present);
        KRUNAVNav* nav = KRUNAV_open();
        ASSERT_TRUE(ZEV::OM::OM_valid_pointer(nav));
        EXPECT_EQ(c.notifications, kvhost::session::ShipDesignNotifications());
    }
}

// ---- close ---------------------------------------------------------------------------------

TEST_F(StartupTest, CloseWithoutNavigatorDoesNothing) {
    KRUNAV__ask_module_root();
    // The root exists but has no navigator. An unchanged mark count shows that no undo mark is set
    // when there is nothing to close.
    int marks = kvhost::om::MarkCount();
    KRUNAV_close();
    EXPECT_EQ(marks, kvhost::om::MarkCount());
}

TEST_F(StartupTest, CloseDeletesTheNavigatorUnderItsUndoMark) {
    KRUNAVNav* nav = Navigator();
    KRUNAVModuleRoot* root = KRUNAV__ask_module_root();
    KRUNAV_close();
    EXPECT_EQ("Close Reuse Library", kvhost::om::LastMarkName());
    EXPECT_FALSE(ZEV::OM::OM_valid_pointer(nav));
    EXPECT_EQ(nullptr, KRUNAV__get_current_navigator());
    // Closing deletes the navigator alone; the module root stays and can take another one.
    EXPECT_EQ(root, KRUNAV__ask_module_root());

    ASSERT_EQ(0, UNDO_KV_undo_to_last_mark());
    // Undo must bring back the object at its old address and also its place as current navigator,
    // so both the deletion and the unregistering have to happen after the mark is set.
    EXPECT_EQ(nav, KRUNAV__get_current_navigator());
}

TEST_F(StartupTest, CloseStopsWhenTheUndoMarkFails) {
    KRUNAVNav* nav = Navigator();
    // The mark comes before any deletion. When it cannot be set the close must stop with the
    // navigator alive and current, as otherwise it would be gone with no way to undo.
    kvhost::om::FailNextMark();
    try {
        KRUNAV_close();
        // FAIL records the failure and returns from the test; it does not throw by default, so the
        // handler below cannot swallow it.
        FAIL() << "no internal error";
    } catch (const ZEV::Error::Internal& e) {
        EXPECT_STREQ("Cannot set undo mark", e.what());
    }
    EXPECT_TRUE(ZEV::OM::OM_valid_pointer(nav));
    EXPECT_EQ(nav, KRUNAV__get_current_navigator());
}

// ---- terminate ---------------------------------------------------------------------------

class TerminateTest : public StartupTest {
protected:
    void SetUp() override {
        StartupTest::SetUp();
        // The first navigator of a process registers the terminate callback; have it
        // registered exactly once whichever test runs first.
        const int reason = CALLBACK_ask_reason_number(KVII_TERMINATE_REASON);
        if (kvhost::callback::Registered(reason) == 0) CALLBACK_add_function(reason, KRUNAV_terminate_cb, nullptr);
        // With the flag cleared, the navigator a test makes does not count as the first and does
        // not register the terminate callback again. A second registration would run the shutdown
        // twice and spoil the counts of exactly one.
        KRUNAV__clear_first_navigator();
    }
    // A cached image file on disk.
    static std::string Image(const char* name) {
        std::string file = kvhost::settings::HomeDir() + "/" + name;
        // A real file is written because the shutdown test looks on disk to see that the cached
        // image was deleted.
        std::ofstream(file) << "image";
        ReuseLibraryCachedDataService::GetInstance()->AddImageFile("/lib/a.prt", file);
        return file;
    }
};

TEST_F(TerminateTest, ShutsDownWithANavigator) {
    KRUNAVNav* nav = Navigator();
    KRUNAVModuleRoot* root = KRUNAV__ask_module_root();
    std::string image = Image("a.bmp");
    MemberViewItem* saved = Item("/lib");
    MemberViewItem* child = Item("/lib/sub");
    MemberViewItem* grandChild = Item("/lib/sub/x");
    AddChild(saved, child);
    AddChild(child, grandChild);
    // Two saved roots lie in one tree: deleting /lib takes /lib/sub and /lib/sub/x with it, so the
    // second saved pointer is dead when its turn comes and must not be deleted again.
    ReuseLibraryRootNodeService::GetInstance()->AddSavedRootItem(saved);
    ReuseLibraryRootNodeService::GetInstance()->AddSavedRootItem(grandChild);   // gone with the first one

    EXPECT_EQ(1, kvhost::session::FireTerminate());

    EXPECT_TRUE(root->IsInTerminateProcess());
    EXPECT_EQ(1, kvhost::krucore::ExportCount());
    EXPECT_TRUE(fs::exists(ReuseLibraryCachedDataService::ExportFile()));
    EXPECT_FALSE(fs::exists(image));
    for (MemberViewItem* item : {saved, child, grandChild}) EXPECT_FALSE(ZEV::OM::OM_valid_pointer(item));
    EXPECT_EQ(1, kvhost::session::CadenasExitCount());
    EXPECT_FALSE(ZEV::OM::OM_valid_pointer(nav));
    // The mark name shows that terminating closes the navigator under the same undo mark as an
    // ordinary close.
    EXPECT_EQ("Close Reuse Library", kvhost::om::LastMarkName());
}

TEST_F(TerminateTest, SavesTheLibraryOrderOfTheNavigator) {
    KRUNAVNav* nav = Navigator();
    const std::string file = kvhost::settings::HomeDir() + "/ReuseLibraryRootNodes.xml";
    nav->GetLibraryEntrySet()->SetXmlFileName(ZEV::UString(file));
    // B stands before A on purpose: an order that was sorted while being saved or read would not
    // compare equal.
    const ZEV::ToolingUI::KRUNAV_library_order_t order{{ZEV::UString("B"), {}}, {ZEV::UString("A"), {}}};
    *nav->GetLibraryRootNodeOrder() = order;
    nav->SetIsDefaultLibraryOrder(false);

    kvhost::session::FireTerminate();

    // Starts empty, so the equality below can come only from what was written to the file.
    ZEV::ToolingUI::KRUNAV_library_order_t saved;
    ASSERT_EQ(0, KURNAV_read_library_order(ZEV::UString(file), saved));
    EXPECT_EQ(order, saved);
}

TEST_F(TerminateTest, WithoutNavigatorStillExportsDeletesAndExits) {
    KRUNAVModuleRoot* root = KRUNAV__ask_module_root();
    MemberViewItem* saved = Item("/lib");
    MemberViewItem* dead = Item("/gone");
    // The item that will be dead is added ahead of the live one, so a loop that gave up at the
    // first invalid pointer would leave the live item undeleted and fail the check below.
    ReuseLibraryRootNodeService::GetInstance()->AddSavedRootItem(dead);
    ReuseLibraryRootNodeService::GetInstance()->AddSavedRootItem(saved);
    ZEV::OM::OM_delete_object(dead);   // the service still holds its pointer

    kvhost::session::FireTerminate();

    // Without a navigator the root is not marked as terminating, although the export, the deletion
    // and the exit call still take place.
    EXPECT_FALSE(root->IsInTerminateProcess());
    EXPECT_EQ(1, kvhost::krucore::ExportCount());
    EXPECT_FALSE(ZEV::OM::OM_valid_pointer(saved));
    EXPECT_EQ(1, kvhost::session::CadenasExitCount());
    EXPECT_EQ(0, kvhost::om::MarkCount());   // nothing to close
}

TEST_F(TerminateTest, WithoutTheCoreServicesStillExitsAndCloses) {
    KRUNAVNav* nav = Navigator();
    // With both services away the export has to be left out, yet the steps after it must still
    // run: the exit call is counted and the navigator is deleted.
    kvhost::krucore::SetServicesPresent(false, false);
    kvhost::session::FireTerminate();
    EXPECT_EQ(0, kvhost::krucore::ExportCount());
    EXPECT_EQ(1, kvhost::session::CadenasExitCount());
    EXPECT_FALSE(ZEV::OM::OM_valid_pointer(nav));
}

// ---- save part -----------------------------------------------------------------------------

TEST_F(StartupTest, SavePartForgetsTheCachedNameOfThePart) {
    // The second name is the beginning of the third, so the rows can tell which form was removed.
    // For @DX/100/A/spec/a.prt, managed mode must drop only @DX/100/A and keep the long name,
    // while outside managed mode it is the other way round.
    const std::vector<std::string> cachedNames = {"/lib/a.prt", "@DX/100/A", "@DX/100/A/spec/a.prt"};
    struct Case {
        const char* name;
        bool managed;
        tag_t part;
        const char* fileName;
        const char* removed;   // null: nothing removed
    } cases[] = {
        {"tag 0", false, 0, "/lib/a.prt", nullptr},
        {"native file", false, 7, "/lib/a.prt", "/lib/a.prt"},
        {"full name outside managed mode", false, 7, "@DX/100/A/spec/a.prt", "@DX/100/A/spec/a.prt"},
        {"full name in managed mode", true, 7, "@DX/100/A/spec/a.prt", "@DX/100/A"},
        {"plain name in managed mode", true, 7, "/lib/a.prt", "/lib/a.prt"},
    };
    PART_add_save_part_callback(KRUNAV_save_part_cb, nullptr);
    ReuseLibraryCachedDataService* cached = ReuseLibraryCachedDataService::GetInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cached->Clear();
        // Filled again for every row, since the row before may have removed a name.
        for (const std::string& n : cachedNames) cached->AddItem(n, "2");
        kvhost::settings::SetManagedMode(c.managed);
        // The name always belongs to part 7. The first row fires for tag 0 instead, so nothing may
        // be removed although the name is in the cache.
        kvhost::session::SetPartFileName(7, c.fileName);
        kvhost::session::FirePartSaved(c.part);
        // Checks both sides at once: the named entry must be gone and the others must still be
        // there. The null test comes first because a string may not be compared with a null
        // pointer; a row with null expects all three to stay.
        for (const std::string& n : cachedNames) EXPECT_EQ(c.removed && n == c.removed, !cached->HasItem(n)) << n;
    }
    kvhost::krucore::SetServicesPresent(false, true);
    kvhost::session::FirePartSaved(7);   // no service: nothing to forget, no crash
}

// ---- first-navigator flag ------------------------------------------------------------------

TEST_F(StartupTest, FirstNavigatorFlagIsNotUndone) {
    // The flag is per process: CTest runs each test alone, a whole-program run may not.
    if (!KRUNAV__is_first_navigator()) GTEST_SKIP() << "a navigator was made earlier in this process";
    // The mark is set while the flag still stands, so a flag kept under undo would come back here
    // and fail the check.
    UNDO_mark_id_t mark = Mark();
    KRUNAV__clear_first_navigator();
    UNDO_KV_undo_to_mark(mark);
    EXPECT_FALSE(KRUNAV__is_first_navigator());
}

// ---- navigator callbacks -------------------------------------------------------------------

struct Received {
    // Holds the bare pointers as they were passed, so they are good only while the variables of
    // the calling test live.
    int reason;
    void* data;
    void* user;
};
std::vector<Received>& Calls() {
    // Subscribers are plain functions and cannot capture anything, so the record is a static of
    // the process. It outlives a test, which is why the test using it clears it first.
    static std::vector<Received> calls;
    return calls;
}
void Subscriber(int reason, void* data, void* user) { Calls().push_back({reason, data, user}); }

TEST_F(StartupTest, CallbackWrappersReachTheSubscribersOfTheirKind) {
    Calls().clear();
    int user = 0;
    char text[] = "/lib*a.prt*b.prt*";
    ASSERT_NE(nullptr, KRUNAV_add_callback(KRUNAV_MEMBER_ITEM_UPDATED_CB, Subscriber, &user));
    ASSERT_NE(nullptr, KRUNAV_add_callback(KRUNAV_MEMBER_ITEM_DELETED_CB, Subscriber, nullptr));

    KRUNAV_call_cbs(KRUNAV_MEMBER_ITEM_UPDATED_CB, text);
    ASSERT_EQ(1u, Calls().size());
    EXPECT_EQ(KRUNAV_ask_callback_reason(KRUNAV_MEMBER_ITEM_UPDATED_CB), Calls()[0].reason);
    // Compares addresses and not text: the wrapper must hand on the caller's own pointer.
    EXPECT_EQ(text, Calls()[0].data);
    EXPECT_EQ(&user, Calls()[0].user);

    // Removed with the same function and user pointer it was added with; the subscriber of the
    // other kind uses the same function and must stay.
    KRUNAV_remove_callback(KRUNAV_MEMBER_ITEM_UPDATED_CB, Subscriber, &user);
    KRUNAV_call_cbs(KRUNAV_MEMBER_ITEM_UPDATED_CB, text);
    KRUNAV_call_cbs(KRUNAV_MEMBER_ITEM_DELETED_CB, text);
    // One call from before plus one for the deleted kind. The second updated call must reach
    // nobody, or there would be three.
    ASSERT_EQ(2u, Calls().size());
    EXPECT_EQ(KRUNAV_ask_callback_reason(KRUNAV_MEMBER_ITEM_DELETED_CB), Calls()[1].reason);
    EXPECT_EQ(nullptr, Calls()[1].user);
}

TEST_F(StartupTest, KindsEightAndNineHaveTheirReasonNames) {
    // No module root is made in this test, so the callbacks are initialised directly.
    KRU_init_callbacks();
    struct Case {
        KRUNAV__callback_type_t kind;
        const char* name;
    } cases[] = {
        {KRUNAV_MEMBER_ITEM_UPDATED_CB, "KRU:MEMBER_ITEM_UPDATED"},
        {KRUNAV_MEMBER_ITEM_DELETED_CB, "KRU:MEMBER_ITEM_DELETED"},
    };
    for (const Case& c : cases) {
        // Goes round in a circle, from kind to reason, reason to name and reason back to kind, so
        // an entry in the wrong place of any of these mappings is noticed.
        int reason = KRUNAV_ask_callback_reason(c.kind);
        EXPECT_EQ(CALLBACK_ask_reason_number(c.name), reason);
        EXPECT_STREQ(c.name, KRU_ask_callback_reason_name(reason));
        EXPECT_EQ(c.kind, KRU_ask_callback_kind(reason));
    }
    // Every kind has a reason of its own.
    std::set<int> reasons;
    // A set drops duplicates, so its size equals the number of kinds only when no two share a
    // reason. One kind without a reason would still pass that test as a single -1, hence the
    // separate check for it.
    for (int kind = 0; kind < KRU_CALLBACK_KIND_COUNT; ++kind)
        reasons.insert(KRUNAV_ask_callback_reason(static_cast<KRUNAV__callback_type_t>(kind)));
    EXPECT_EQ(static_cast<std::size_t>(KRU_CALLBACK_KIND_COUNT), reasons.size());
    EXPECT_EQ(0u, reasons.count(-1));

    // The count is the first value past the last kind, so this tries the upper bound exactly. An
    // unknown kind gives -1, and adding a callback for it must answer null.
    auto unknown = static_cast<KRUNAV__callback_type_t>(KRU_CALLBACK_KIND_COUNT);
    EXPECT_EQ(-1, KRUNAV_ask_callback_reason(unknown));
    EXPECT_EQ(nullptr, KRUNAV_add_callback(unknown, Subscriber, nullptr));
    // A reason the host knows but that is not one of these kinds must have no name here.
    EXPECT_EQ(nullptr, KRU_ask_callback_reason_name(CALLBACK_ask_reason_number("KVII: terminate")));
}

}  // namespace

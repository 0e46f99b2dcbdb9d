/*
 * Registers the reuse navigator with the host and manages its life from first opening to process
 * end. The module root is built on first demand and holds the current navigator; the functions
 * here reach the navigator through that root, so at most one is current and opening again only
 * shows it. Queries go through LiveModuleRoot, which never builds anything, while opening and
 * creating go through KRUNAV__ask_module_root, which does. Rules and filters must be registered
 * before a navigator is created, because its rules objects are made from the registered rows.
 */
#include "navigator/krunav_startup.hxx"

#include "libraries/drafting/AnnotUI_KRUNAVCustomSymbolUtils.hxx"
#include "memberview/ToolingUI_MemberViewItem.hxx"
#include "navigator/ToolingUI_KRUNAVModuleRoot.hxx"
#include "navigator/ToolingUI_KRUNAVNav.hxx"
#include "navigator/krunav_rules.hxx"
#include "navigator/krunav_utils.hxx"

#include <kvhost/core/error.hxx>
#include <kvhost/core/l10n.hxx>
#include <kvhost/ui/nav.hxx>
#include <kvhost/core/session.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/core/sm.hxx>
#include <kvhost/ui/treelist.hxx>

#include <exception>

using ZEV::ToolingUI::KRUNAVModuleRoot;
using ZEV::ToolingUI::KRUNAVNav;
using ZEV::ToolingUI::MemberViewItem;

namespace {
// Saved for undo before it is first set: undoing the creation forgets the root.
KRUNAVModuleRoot* s_moduleRoot = nullptr;
// Not undone: the terminate and save-part callbacks are registered once per process.
unsigned char s_firstNavigator = 1;

// The static pointer outlives the objects when the host deletes them all.
KRUNAVModuleRoot* LiveModuleRoot() {
    // The validity test has to come first: the pointer may be stale, and the class test reads the
    // object it points to.
    if (!ZEV::OM::OM_valid_pointer(s_moduleRoot) || !ZEV::OM::IsOfClass<KRUNAVModuleRoot>(s_moduleRoot)) return nullptr;
    return s_moduleRoot;
}
}  // namespace

extern "C" void KRUNAV_register_navigator() {
    ZEV::UString title = ZEV::System::L10N::Localize(__FILE__, "ReuseNavigatorDefaultName", "Reuse Library",
                                                      "Reuse Navigator");
    MT_register_navigator("KRUNAV", "library", title.c_str(), KRUNAV__is_navigator_available,
                          KRUNAV__open_navigator_callback);
    // Runs whether or not the navigator is available at this moment, since availability is asked
    // again at each opening.
    KRUNAV__register_rules_and_filters();
}

bool KRUNAV__is_navigator_available() { return KRUNAV__ask_display_reuse_library(); }

// Task environment 95 or any one of the four menu bar states hides the library whatever the
// setting says; the setting is read only after these tests pass. An exception is reported and
// counts as hidden, so none derived from std::exception reaches the host.
bool KRUNAV__ask_display_reuse_library() {
    try {
        if (UI_APP_ask_task_environment_id() == 95) return false;
        MB_menubar_s* menubar = MB_ask_main_menubar();
        for (int state : {135, 137, 247, 441})
            if (smUIinState(menubar, state)) return false;
        const char* name = RTENV_ask_kvmanager_active() ? "KRU_DISPLAY_REUSE_LIBRARY_DXE" : "KRU_DISPLAY_REUSE_LIBRARY";
        // Unset means the host's shipped value: the library is shown.
        bool display = true;
        PMAN_ask_logical(name, &display);
        return display;
    } catch (const std::exception& e) {
        ZEV::Error::Severe(e, __FILE__, __LINE__).Report();
        return false;
    }
}

// Does nothing when a navigator exists, even a hidden one; KRUNAV_open is what makes an existing
// one visible again.
void KRUNAV__open_navigator_callback() {
    if (KRUNAV__get_current_navigator()) return;
    if (KRUNAV__is_navigator_available()) KRUNAV_open();
}

// Besides the first call, this also rebuilds after the root has been deleted or its creation
// undone, and the initialisers below then run again.
KRUNAVModuleRoot* KRUNAV__ask_module_root() {
    if (KRUNAVModuleRoot* root = LiveModuleRoot()) return root;
    MT_set_working_indicator(true);
    UNDO_save_bytes(&s_moduleRoot, sizeof s_moduleRoot);
    KRU_init_callbacks();
    KRUNAV__register_symbol_folder_callbacks();
    TL_schema_initialize();
    TL_initialize();
    s_moduleRoot = ZEV::ToolingUI::KRUNAVModuleRootFactory::Create();
    // Checked before the object model is handed the root.
    if (!s_moduleRoot) ERROR_internal(__FILE__, __LINE__, "Unable to initialize KRUNAVModuleRoot");
    TAG_file_t file = TAG_create_file("KRUNAV module root");
    OM_create_root_object(s_moduleRoot, file);
    return s_moduleRoot;
}

// Null means either no live root or a root without a navigator. Asking has no side effects, so
// callbacks can use it without bringing a root into being.
KRUNAVNav* KRUNAV__get_current_navigator() {
    KRUNAVModuleRoot* root = LiveModuleRoot();
    return root ? root->GetCurrentNavigator() : nullptr;
}

KRUNAVNav* KRUNAV__create_navigator() {
    KRUNAVModuleRoot* root = KRUNAV__ask_module_root();
    if (KRUNAVNav* navigator = root->GetCurrentNavigator()) return navigator;
    KRUNAVNav* navigator = ZEV::ToolingUI::KRUNAVNavFactory::Create(root, nullptr);
    // A count of -1 selects all rows, so the category list may be null. The early return above
    // keeps an existing navigator from getting its rules a second time.
    KRUNAV__create_rules(navigator, -1, nullptr);
    return navigator;
}

extern "C" KRUNAVNav* KRUNAV_open() {
    KRUNAVModuleRoot* root = KRUNAV__ask_module_root();
    // Timing starts after the root is obtained, so the cost of building a root is not in the
    // reported time.
    const bool timed = KRUNAV__is_debug_timing();
    if (timed) KRUNAV_start_timer();
    MT_set_working_indicator(true);
    KRUNAVNav* navigator = root->GetCurrentNavigator();
    // Only a new navigator gets its tree built and is announced to the ship design service;
    // reopening skips both and keeps the tree as it is.
    if (!navigator) {
        navigator = KRUNAV__create_navigator();
        navigator->RebuildTree();
        if (RTENV_ask_kvmanager_active() && !ZEV::Ship::CoreUtils::IsInAutotest())
            if (auto* shipDesign = ZEV::DataManagement::Services::ServiceFactory::GetShipDesignService())
                shipDesign->OnReuseLibraryNavigatorCreated();
    }
    navigator->SetVisibility(true);
    if (timed) KRUNAV_read_and_report_timer(KRUNAV_TIMER_NO_HEADER, ZEV::UString("Open Reuse Navigator"));
    return navigator;
}

extern "C" void KRUNAV_close() {
    KRUNAVNav* navigator = KRUNAV__get_current_navigator();
    if (!navigator) return;
    // The order goes with the navigator: a reorder is kept when it closes, not only at terminate.
    navigator->SaveLibraryOrderToConfigurationFile();
    MT_set_working_indicator(true);
    UNDO_mark_id_t mark = 0;
    // The mark must precede the deletion, so that undoing to it brings the navigator back.
    if (UNDO_KV_set_mark(0, "Close Reuse Library", &mark) != 0) ERROR_internal(__FILE__, __LINE__, "Cannot set undo mark");
    ZEV::OM::OM_delete_object(navigator);
}

int KRUNAV_terminate_cb(int /*reason*/, const void* /*data*/, void* /*userData*/) {
    if (KRUNAVNav* navigator = KRUNAV__get_current_navigator()) {
        navigator->SaveLibraryOrderToConfigurationFile();
        // A current navigator implies a live root, so this call returns that root and cannot
        // create one during shutdown.
        KRUNAV__ask_module_root()->SetInTerminateProcess(true);
    }
    if (auto* cached = ZEV::Tooling::ReuseLibraryCachedDataService::GetInstance()) {
        cached->ExportXmlFile();
        cached->DeleteImageFiles();
    }
    if (auto* rootNodes = ZEV::Tooling::ReuseLibraryRootNodeService::GetInstance()) {
        int count = 0;
        ZEV::OM::Object** items = nullptr;
        rootNodes->AskAllSavedRootItems(&count, &items);
        for (int i = 0; i < count; ++i) {
            // An item may have gone with an earlier one's subtree.
            ZEV::OM::Object* item = items[i];
            if (!ZEV::OM::OM_valid_pointer(item)) continue;
            // Children go before their parent, and only member view items have them removed this
            // way; other objects are deleted directly.
            if (ZEV::OM::IsSubClass<MemberViewItem>(item))
                ZEV::ToolingUI::KRUNAV__delete_children_items(static_cast<MemberViewItem*>(item));
            ZEV::OM::OM_delete_object(item);
        }
        SM_free(items);
    }
    CADENASAPI_exit();
    // Closing comes last because it deletes the navigator, which the steps above may still find
    // through the root.
    KRUNAV_close();
    return 0;
}

// Drops the saved part's entry from the cached data. With the manager active, a hookup name is
// first converted to its CLI form, and that form is the key used for the removal.
void KRUNAV_save_part_cb(int /*reason*/, const tag_t* part, void* /*userData*/) {
    if (!part || *part == NULL_TAG) return;
    ZEV::UString name = ZEV::Part::GetFileNameOfPart(*part);
    if (RTENV_ask_kvmanager_active() && KVMGR_is_hookup_full_name(name.c_str()))
        name = KVMGR_convert_name_to_cli(name.c_str());
    if (auto* cached = ZEV::Tooling::ReuseLibraryCachedDataService::GetInstance()) cached->RemoveItem(name);
}

// Stays true until KRUNAV__clear_first_navigator is called, then false for good: closing and
// reopening the navigator does not set it again.
bool KRUNAV__is_first_navigator() { return s_firstNavigator != 0; }
void KRUNAV__clear_first_navigator() { s_firstNavigator = 0; }

CALLBACK_registered_fn_s* KRUNAV_add_callback(KRUNAV__callback_type_t kind, KRU_callback_fn_t fn, void* userData) {
    return KRU_add_callback(kind, fn, userData);
}
// Pass the same kind, function and user data as were given to KRUNAV_add_callback.
void KRUNAV_remove_callback(KRUNAV__callback_type_t kind, KRU_callback_fn_t fn, void* userData) {
    KRU_remove_callback(kind, fn, userData);
}
int KRUNAV_ask_callback_reason(KRUNAV__callback_type_t kind) { return KRU_ask_callback_reason(kind); }
void KRUNAV_call_cbs(KRUNAV__callback_type_t kind, void* data) { KRU_call_cbs(kind, data); }

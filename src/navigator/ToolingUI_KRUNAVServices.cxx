// What loading the library builds beyond the registries and class registrations:
// the published services and the localisation catalog, in this order, withdrawn
// in the reverse order when the library is unloaded (all are statics of this one
// unit, so their order does not depend on the link).
#include "navigator/ToolingUI_KRUNAVServices.hxx"

#include "memberview/ToolingUI_MemberViewApp.hxx"
#include "memberview/pal_kru.hxx"
#include "memberview/pal_kru_library.hxx"
#include "navigator/ToolingUI_KRUNAVNav.hxx"
#include "navigator/krunav_startup.hxx"
#include "search/ToolingUI_ReuseSearchService.hxx"

#include <kvhost/core/callback.hxx>
#include <kvhost/core/error.hxx>
#include <kvhost/core/l10n.hxx>
#include <kvhost/model/templates.hxx>

#include <cstdio>

namespace ZEV::ToolingUI {

void KRUNAVUtilsImpl::RegisterObjectAdapter(KRUNAVNavBase* navigator, KRUNAV_object_adapter_factory_t factory,
                                            int typeId, const ZEV::UString& first, const ZEV::UString& second) {
    KRUNAV_register_object_adapter(navigator, factory, typeId, first, second);
}

void LibTessalorMenuBarInterfaceImpl::Action(int button) {
    const char* name = MB_ask_button_name(button);
    const ZEV::UString text(name ? name : "");
    if (KRUNAV_favorite_search_do_search_from_button(text)) return;
    if (text.str().rfind("UI_REUSE_SEARCH_BUTTON", 0) == 0) return;
    // A stray button is no reason to end the host's session.
    ERROR_lprintf("ToolingUI_LibTessalorMenuBarInterfaceImpl: Missing action callback for menu button %d\n", button);
}

void ReuseLibraryInterfaceImpl::PushLibraryEnvironment() { KRUNAV_PushLibraryEnvironment(); }

int ReuseLibraryInterfaceImpl::ShowLibrary(int category, int matchBy, std::vector<ZEV::UString>& keys) {
    return KRUNAV_ShowLibrary(category, matchBy, keys);
}

void ReuseLibraryInterfaceImpl::PopLibraryEnvironment() { KRUNAV_PopLibraryEnvironment(); }

int ReuseLibraryInterfaceImpl::RenameAssembly(bool flag) { return KHC_TE_execute_rename_assembly(flag); }

unsigned ReuseLibraryInterfaceImpl::DropCallback(KRUNAV_drag_data_s* record, unsigned target, double* position,
                                                 unsigned part, bool fromLibrary) {
    return KHC_TE_drop_cb(record, target, position, part, fromLibrary);
}

void ReuseLibraryInterfaceImpl::DeselectMemberItems() {
    KRUNAVNav* navigator = KRUNAV__get_current_navigator();
    if (!navigator) return;
    UICompMemberView* component = navigator->AskMemberViewComponent();
    if (!component) return;
    if (MemberViewApp* view = component->AskMemberViewApp()) view->DeselectItems();
}

namespace {
std::string MenuBarKey() {
    char key[512];
    std::snprintf(key, sizeof key, "%s#%s", "libtessalor", typeid(ZEV::UITools::MB::IButton).name());
    return key;
}

// The services hold no data and are never freed: other libraries may still hold
// them while this one unloads. The pointers keep them reachable to the end.
KRUNAVUtilsImpl* const s_utils = new KRUNAVUtilsImpl;
LibTessalorMenuBarInterfaceImpl* const s_menuBar = new LibTessalorMenuBarInterfaceImpl;
ReuseLibraryInterfaceImpl* const s_reuseLibrary = new ReuseLibraryInterfaceImpl;
const std::string* const s_menuBarKey = new std::string(MenuBarKey());

const ZEV::System::LibraryCallbackRegistrant s_utilsRegistrant(KRUNAV__service_key<KRUNAVUtils>().c_str(),
                                                               static_cast<KRUNAVUtils*>(s_utils));
const ZEV::System::LibraryCallbackRegistrant s_menuBarRegistrant(s_menuBarKey->c_str(),
                                                                 static_cast<ZEV::UITools::MB::IButton*>(s_menuBar));
const ZEV::System::LibraryCallbackRegistrant s_reuseLibraryRegistrant(
    KRUNAV__service_key<ReuseLibraryInterface>().c_str(), static_cast<ReuseLibraryInterface*>(s_reuseLibrary));

// Every user-visible text of the library is looked up in this catalog.
const ZEV::System::L10N::LibraryRegistrant s_catalog("libtessalor");
}  // namespace

const std::string& KRUNAV__menubar_service_key() { return *s_menuBarKey; }

}  // namespace ZEV::ToolingUI

// Start-up of the navigator: registration with the host, the module root, opening
// and closing the navigator, the host's terminate and save-part notifications, and
// the navigator callbacks kept by the reuse-library core.
#pragma once
#include "navigator/krunav_types.hxx"
#include <kvhost/core/callback.hxx>
#include <kvhost/reuse/krucore.hxx>
#include <kvhost/core/om.hxx>

namespace ZEV::ToolingUI {
class KRUNAVModuleRoot;
class KRUNAVNav;
}  // namespace ZEV::ToolingUI

// Entry points the host shell looks up by their plain names.
extern "C" {
// Registers the navigator "KRUNAV" with the host, then the library kinds, file types
// and member filters (those only once per process).
void KRUNAV_register_navigator();
// Opens the navigator, creating it (and the module root) on first use.
ZEV::ToolingUI::KRUNAVNav* KRUNAV_open();
// Deletes the navigator under the undo mark "Close Reuse Library"; no navigator: nothing.
void KRUNAV_close();
}

// Availability callback handed to the host: the display gate.
bool KRUNAV__is_navigator_available();
// Whether the Reuse Library may be shown: not in task environment 95, not while the
// main menu bar is in state 135, 137, 247 or 441, and as the customer default
// "KRU_DISPLAY_REUSE_LIBRARY" ("KRU_DISPLAY_REUSE_LIBRARY_DXE" in managed mode) says.
bool KRUNAV__ask_display_reuse_library();
// Open callback handed to the host.
void KRUNAV__open_navigator_callback();

// The module root, created on the first call; never null.
ZEV::ToolingUI::KRUNAVModuleRoot* KRUNAV__ask_module_root();
// The module root when one was made; null otherwise. Creates nothing.
ZEV::ToolingUI::KRUNAVModuleRoot* KRUNAV__existing_module_root();
// The navigator registered with the module root; null when there is none. Creates nothing.
ZEV::ToolingUI::KRUNAVNav* KRUNAV__get_current_navigator();
// The module root's navigator, else a new one with every registered library kind.
ZEV::ToolingUI::KRUNAVNav* KRUNAV__create_navigator();

// Host callback for "KVII: terminate".
int KRUNAV_terminate_cb(int reason, const void* data, void* userData);
// Host save-part callback: forgets the cached reuse-library data of the saved part.
void KRUNAV_save_part_cb(int reason, const tag_t* part, void* userData);

// The first navigator of the process registers the terminate and save-part
// callbacks; the flag is not undone, so they stay registered exactly once.
bool KRUNAV__is_first_navigator();
void KRUNAV__clear_first_navigator();

// Navigator callbacks, kept by the reuse-library core.
CALLBACK_registered_fn_s* KRUNAV_add_callback(KRUNAV__callback_type_t kind, KRU_callback_fn_t fn, void* userData);
void KRUNAV_remove_callback(KRUNAV__callback_type_t kind, KRU_callback_fn_t fn, void* userData);
int KRUNAV_ask_callback_reason(KRUNAV__callback_type_t kind);
void KRUNAV_call_cbs(KRUNAV__callback_type_t kind, void* data);

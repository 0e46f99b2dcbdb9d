#include "libraries/drafting/AnnotUI_KRUNAVCustomSymbolUtils.hxx"

#include <kvhost/core/callback.hxx>
#include <kvhost/core/error.hxx>

namespace {

// The custom symbol library keeps no folder nodes in this build, so a folder made by
// the drafting application is not shown; a part folder answers that none was made.
int CreatePartSymbolsFolderCB(int /*reason*/, const void* callData, void* /*userData*/) {
    auto* data = static_cast<KRUNAV_symbol_folder_cb_data_s*>(const_cast<void*>(callData));
    ERROR_lprintf("Reuse Library: part symbol folder \"%s\" not shown: no custom symbol library\n",
                  data && data->folderName ? data->folderName : "");
    if (data) data->folder = NULL_TAG;
    return 0;
}

int CreateDorvexSymbolsFolderCB(int /*reason*/, const void* callData, void* /*userData*/) {
    auto* data = static_cast<const KRUNAV_symbol_folder_cb_data_s*>(callData);
    ERROR_lprintf("Reuse Library: Dorvex symbol folder \"%s\" not shown: no custom symbol library\n",
                  data && data->folderName ? data->folderName : "");
    return 0;
}

bool s_symbolFolderCallbacksRegistered = false;

}  // namespace

// The module root may be made again after an undo; the handlers stay registered once.
void KRUNAV__register_symbol_folder_callbacks() {
    if (s_symbolFolderCallbacksRegistered) return;
    s_symbolFolderCallbacksRegistered = true;
    CALLBACK_add_function(CALLBACK_ask_reason_number("Create Dorvex Symbols Folder"), CreateDorvexSymbolsFolderCB,
                          nullptr);
    CALLBACK_add_function(CALLBACK_ask_reason_number("Create Part Symbols Folder"), CreatePartSymbolsFolderCB, nullptr);
}

void KRUNAV__reset_symbol_folder_callbacks_for_tests() { s_symbolFolderCallbacksRegistered = false; }

namespace ZEV::ToolingUI {

bool KRUNAVCustomSymbolUtils::KRUNAVCustomSymbolPartDrop(KRUNAV_drag_data_s* /*record*/, MemberViewItem* /*draggedItem*/) {
    ERROR_lprintf("Reuse Library: custom symbol not placed: no custom symbol library\n");
    return false;
}

}  // namespace ZEV::ToolingUI

/*
 * Shows a Stop dialog for the lifetime of a scope object and lets the catalog client poll it
 * through a callback. The constructor saves the host's abort settings and changes them; the
 * destructor closes the dialog, removes the callback and puts the settings back. The file-wide
 * s_active marks that a scope is open, so an inner one returns at once, with m_owner false.
 */
#include "libraries/managed/ToolingUI_CadenasAbort.hxx"

#include <kvhost/core/l10n.hxx>
#include <kvhost/reuse/cadenas.hxx>
#include <kvhost/ui/abort.hxx>
#include <kvhost/ui/nav.hxx>
#include <kvhost/ui/working.hxx>

#include <string>

namespace ZEV::ToolingUI {

namespace {

bool s_active = false;

std::string Text(const char* key, const char* text) {
    return ZEV::System::L10N::Localize("ToolingUI_CadenasAbort", key, text, "Reuse Library->Cadenas Library").str();
}

}  // namespace

CadenasAbort::CadenasAbort() {
    if (s_active) return;
    m_owner = true;
    s_active = true;
    const std::string title = Text("ReuseLibraryProgressTitle", "Work in Progress");
    const std::string message = Text("ReuseLibraryProgressMessage", "Click Stop to interrupt\nthis operation.");
    const std::string button = Text("ReuseLibraryProgressButton", "&Stop");
    const char* lines[] = {message.c_str()};
    MT_create_working_dialog(title.c_str(), lines, 1, true, button.c_str());
    MT_set_working_indicator(true);
    STUB_register_mtAskWorkingDialogResponse_fp(MT_ask_working_dialog_response);
    // The callback captures nothing and reads s_active, so it reports a stop only while a scope is
    // open and the dialog's response is 1.
    if (auto* client = ZEV::Tooling::CadenasManager::GetInstance())
        client->SetStopResponseCallBack([] { return s_active && MT_ask_working_dialog_response() == 1; });
    m_savedLockLevel = ABORT_set_lock_level(0);
    m_savedInterrupts = ABORT_set_kernel_interrupts(true);
    m_savedAvoidClear = ABORT_ask_avoid_clear_flag();
    ABORT_avoid_clear_flag(true);
}

CadenasAbort::~CadenasAbort() {
    if (!m_owner) return;
    MT_set_working_indicator(false);
    MT_close_working_dialog();
    if (auto* client = ZEV::Tooling::CadenasManager::GetInstance()) client->SetStopResponseCallBack(nullptr);
    ABORT_set_lock_level(m_savedLockLevel);
    // The flag raised by the constructor goes back first, so the abort is cleared under the outer
    // setting.
    ABORT_avoid_clear_flag(m_savedAvoidClear);
    ABORT_clear_abort();
    ABORT_set_kernel_interrupts(m_savedInterrupts);
    s_active = false;
}

}  // namespace ZEV::ToolingUI

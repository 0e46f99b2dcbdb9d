/*
 * Shows a progress dialog with a Stop button for the lifetime of one object and connects it to the
 * host's abort service. Two file-wide flags carry the state between instances, so the shared
 * polling instance can answer for a dialog opened by another. The constructor saves the abort
 * settings it changes and the destructor puts them back.
 */
#include "navigator/ToolingUI_KRUNAVAbort.hxx"

#include <kvhost/core/l10n.hxx>
#include <kvhost/ui/abort.hxx>
#include <kvhost/ui/nav.hxx>
#include <kvhost/ui/working.hxx>

#include <string>

namespace ZEV::ToolingUI {

namespace {

bool s_dialogActive = false;
// Keeps a Stop press once seen, so later polls need not ask the host again.
bool s_stopSeen = false;

std::string Text(const char* key, const char* defaultText) {
    return ZEV::System::L10N::Localize("ToolingUI_KRUNAVAbort", key, defaultText, "Reuse Library->General Search").str();
}

}  // namespace

KRUNAVAbort::KRUNAVAbort() {
    if (s_dialogActive) return;
    m_ownsDialog = true;
    s_dialogActive = true;
    s_stopSeen = false;
    const std::string message = Text("ReuseLibraryProgressMessage", "Click Stop to interrupt\nthis operation.");
    const std::string stop = Text("ReuseLibraryProgressButton", "&Stop");
    const std::string title = Text("ReuseLibraryProgressTitle", "Work in Progress");
    const char* lines[] = {message.c_str()};
    MT_create_working_dialog(title.c_str(), lines, 1, true, stop.c_str());
    MT_set_working_indicator(true);
    STUB_register_mtAskWorkingDialogResponse_fp(MT_ask_working_dialog_response);
    // The values returned here are what the destructor hands back to the same functions.
    m_savedLockLevel = ABORT_set_lock_level(0);
    m_savedInterrupts = ABORT_set_kernel_interrupts(true);
    m_savedAvoidClearFlag = ABORT_ask_avoid_clear_flag();
    ABORT_avoid_clear_flag(true);
}

KRUNAVAbort::~KRUNAVAbort() {
    if (!s_dialogActive || !m_ownsDialog) return;
    MT_set_working_indicator(false);
    MT_close_working_dialog();
    // The abort service must not ask a dialog that is gone.
    STUB_register_mtAskWorkingDialogResponse_fp(nullptr);
    ABORT_set_lock_level(m_savedLockLevel);
    ABORT_avoid_clear_flag(m_savedAvoidClearFlag);
    // Cleared before the interrupt setting returns, so that this operation's abort does not reach
    // the next one.
    ABORT_clear_abort();
    ABORT_set_kernel_interrupts(m_savedInterrupts);
    s_dialogActive = false;
    s_stopSeen = false;
}

KRUNAVAbort& KRUNAVAbort::operator=(const KRUNAVAbort& other) {
    m_savedLockLevel = other.m_savedLockLevel;
    m_savedInterrupts = other.m_savedInterrupts;
    m_savedAvoidClearFlag = other.m_savedAvoidClearFlag;
    return *this;
}

int KRUNAVAbort::GetStopResponse() {
    if (!s_dialogActive) return 0;
    if (s_stopSeen) return 1;
    if (MT_ask_working_dialog_response() != 1) return 0;
    s_stopSeen = true;
    return 1;
}

KRUNAVAbort* KRUNAVAbort::GetInstance() {
    // Made on first use and never deleted; it owns no dialog.
    static KRUNAVAbort* instance = new KRUNAVAbort(Inert{});
    return instance;
}

}  // namespace ZEV::ToolingUI

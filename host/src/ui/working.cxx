#include <kvhost/core/error.hxx>
#include <kvhost/core/user.hxx>
#include <kvhost/ui/working.hxx>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace {

struct State {
    std::recursive_mutex mu;
    kvhost::working::WorkingDialog dialog;
    int opens = 0, closes = 0;
    bool userDialogOpen = false;
    int da2Depth = 0, da2Runs = 0;
    int specialDepth = 0;
    bool safeToOpenPart = true;
    std::vector<kvhost::working::ShellCall> shellCalls;
    std::function<void(int)> sleeper;
    std::vector<int> sleeps;
    bool journalRecording = false;
    std::vector<std::string> operations, openOperations;
    std::vector<std::string> trace;
    std::vector<kvhost::working::CommandCall> commands;
    std::map<std::string, std::string> throwing;
};
State& S() {
    static auto* s = new State;
    return *s;
}
using Lock = std::lock_guard<std::recursive_mutex>;

// The trace keeps the latest entries only: a long run must not grow it for ever.
constexpr std::size_t kTraceLimit = 1024;
template <typename T>
void Keep(std::vector<T>& list, T entry) {
    if (list.size() >= kTraceLimit) list.erase(list.begin(), list.begin() + kTraceLimit / 2);
    list.push_back(std::move(entry));
}
void Trace(std::string entry) { Keep(S().trace, std::move(entry)); }

std::string Str(const char* s) { return s ? s : ""; }

bool IsStop(std::string value) {
    std::erase(value, '&');
    std::transform(value.begin(), value.end(), value.begin(), [](unsigned char c) { return std::tolower(c); });
    return value == "stop";
}

}  // namespace

// ---- working dialog ---------------------------------------------------------------

void MT_create_working_dialog(const char* title, const char* const* lines, int count, bool /*flag*/,
                              const char* stopLabel) {
    Lock lock(S().mu);
    kvhost::working::WorkingDialog& d = S().dialog;
    d.open = true;
    d.title = Str(title);
    d.lines.clear();
    for (int i = 0; lines && i < count; ++i) d.lines.push_back(Str(lines[i]));
    d.stopLabel = Str(stopLabel);
    ++S().opens;
}

void MT_close_working_dialog() {
    Lock lock(S().mu);
    if (!S().dialog.open) return;
    S().dialog.open = false;
    ++S().closes;
}

int MT_ask_working_dialog_response() {
    kvhost::working::WorkingDialog d;
    {
        Lock lock(S().mu);
        if (!S().dialog.open) return 0;
        d = S().dialog;
    }
    // Nothing queued: the user has not pressed anything yet.
    if (kvhost::user::PendingAnswers(MT_WORKING_DIALOG_KEY) == 0) return 0;
    std::string text;
    for (const std::string& line : d.lines) text += (text.empty() ? "" : "\n") + line;
    kvhost::user::Answer a =
        kvhost::user::Ask(MT_WORKING_DIALOG_KEY, kvhost::user::Kind::Question, d.title, text, {d.stopLabel});
    return IsStop(a.value) ? 1 : 0;
}

// ---- global dialog area and special state -------------------------------------------

void UI_APP_event_loop() {}

int KVUI_enter_global_da2(UI_APP_event_loop_fn_t loop, KVUI_da2_fn_t action, void* data, KVUI_da2_fn_t end) {
    {
        Lock lock(S().mu);
        if (S().da2Depth > 0 || S().userDialogOpen) {
            ERROR_lprintf("KVUI_enter_global_da2: a global dialog is already open\n");
            return 1;
        }
        ++S().da2Depth;
        ++S().da2Runs;
        Trace("global+");
    }
    struct Leave {
        ~Leave() {
            Lock lock(S().mu);
            --S().da2Depth;
            Trace("global-");
        }
    } leave;
    if (action) action(data);
    if (loop) loop();
    if (end) end(data);
    return 0;
}

bool KVUI_is_da2_open() {
    Lock lock(S().mu);
    return S().da2Depth > 0 || S().userDialogOpen;
}

void kvUIbeginSpecial() {
    Lock lock(S().mu);
    ++S().specialDepth;
    Trace("special+");
}

void kvUIendSpecial() {
    Lock lock(S().mu);
    if (S().specialDepth == 0) {
        ERROR_lprintf("kvUIendSpecial: not in the special state\n");
        return;
    }
    --S().specialDepth;
    Trace("special-");
}

bool kvUIifSpecial() {
    Lock lock(S().mu);
    return S().specialDepth > 0;
}

namespace {
std::map<std::string, kvhost::working::CommandHandler>& Handlers() {
    static std::map<std::string, kvhost::working::CommandHandler> handlers;
    return handlers;
}
}  // namespace

namespace {
std::map<std::string, kvhost::working::DialogHandler>& DialogHandlers() {
    static std::map<std::string, kvhost::working::DialogHandler> handlers;
    return handlers;
}
std::map<std::string, kvhost::working::DialogHandler>& DialogOverrides() {
    static std::map<std::string, kvhost::working::DialogHandler> overrides;
    return overrides;
}
}  // namespace

void UIFW_launch_global_action(const char* className, void* object, UIFW_dialog_end_fn_t end) {
    const std::string name = Str(className);
    kvhost::working::DialogHandler handler;
    if (auto it = DialogOverrides().find(name); it != DialogOverrides().end()) handler = it->second;
    else if (auto it2 = DialogHandlers().find(name); it2 != DialogHandlers().end()) handler = it2->second;
    int response = 0;
    if (handler) response = handler(object);
    else ERROR_lprintf("UIFW_launch_global_action: no dialog %s; cancelled\n", name.c_str());
    if (end) end(response);
}

int UIFW_create_command(const char* className, void* owner, void* data) {
    if (!className || !*className) {
        ERROR_lprintf("UIFW_create_command: no class name\n");
        return -1;
    }
    {
        Lock lock(S().mu);
        Trace(std::string("command ") + className);
        Keep(S().commands, kvhost::working::CommandCall{className, owner, data});
        if (auto it = S().throwing.find(className); it != S().throwing.end()) {
            const std::string message = it->second;
            S().throwing.erase(it);
            throw std::runtime_error(message);
        }
    }
    // A command of the stand-in works on its record, given as data or as the owner.
    if (auto it = Handlers().find(className); it != Handlers().end()) return it->second(data ? data : owner);
    kvhost::user::Answer a = kvhost::user::Ask(className, kvhost::user::Kind::Dialog, className, "");
    return kvhost::user::ButtonCode(a.value, -1);
}

bool UI_PAL_check_safe_to_open_part() {
    Lock lock(S().mu);
    return S().safeToOpenPart;
}

namespace SYSS {

int ShellExecute(const char* verb, const char* file, const char* parameters, const char* directory, int showMode) {
    if (!verb || !*verb || !file || !*file) {
        ERROR_lprintf("SYSS::ShellExecute: no verb or no file\n");
        return EINVAL;
    }
    Lock lock(S().mu);
    S().shellCalls.push_back({verb, file, Str(parameters), Str(directory), showMode});
    return 0;
}

void Sleep(int milliseconds) {
    std::function<void(int)> sleeper;
    {
        Lock lock(S().mu);
        S().sleeps.push_back(milliseconds);
        sleeper = S().sleeper;
    }
    if (sleeper)
        sleeper(milliseconds);
    else if (milliseconds > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace SYSS

namespace {
int g_exceptionDepth = 0;
}  // namespace

void kvUIbeginException() {
    ++g_exceptionDepth;
    Lock lock(S().mu);
    Trace("exception+");
}
void kvUIendException() {
    if (g_exceptionDepth == 0) {
        ERROR_lprintf("kvUIendException without kvUIbeginException\n");
        return;
    }
    --g_exceptionDepth;
    Lock lock(S().mu);
    Trace("exception-");
}
bool kvUIifException() { return g_exceptionDepth > 0; }

int JAM_get_journal_state() {
    Lock lock(S().mu);
    return S().journalRecording ? JAM_JOURNAL_RECORDING : JAM_JOURNAL_IDLE;
}

namespace ZEV::DataManagement {

ScopedServiceOperation::ScopedServiceOperation(const char* name) : m_name(Str(name)) {
    Lock lock(S().mu);
    S().operations.push_back(m_name);
    S().openOperations.push_back(m_name);
}

ScopedServiceOperation::~ScopedServiceOperation() {
    Lock lock(S().mu);
    auto& open = S().openOperations;
    if (auto it = std::find(open.rbegin(), open.rend(), m_name); it != open.rend()) open.erase(std::next(it).base());
}

}  // namespace ZEV::DataManagement

namespace kvhost::working {

void SetCommandHandler(const std::string& className, CommandHandler handler) { Handlers()[className] = handler; }
void SetDialogHandler(const std::string& className, DialogHandler handler) {
    DialogHandlers()[className] = std::move(handler);
}
void OverrideDialog(const std::string& className, DialogHandler handler) {
    if (handler) DialogOverrides()[className] = std::move(handler);
    else DialogOverrides().erase(className);
}


WorkingDialog Dialog() {
    Lock lock(S().mu);
    return S().dialog;
}
int DialogOpens() {
    Lock lock(S().mu);
    return S().opens;
}
int DialogCloses() {
    Lock lock(S().mu);
    return S().closes;
}
void SetGlobalDialogOpen(bool open) {
    Lock lock(S().mu);
    S().userDialogOpen = open;
}
int GlobalDialogRuns() {
    Lock lock(S().mu);
    return S().da2Runs;
}
void SetSafeToOpenPart(bool safe) {
    Lock lock(S().mu);
    S().safeToOpenPart = safe;
}
std::vector<ShellCall> ShellCalls() {
    Lock lock(S().mu);
    return S().shellCalls;
}
void SetSleeper(std::function<void(int)> sleeper) {
    Lock lock(S().mu);
    S().sleeper = std::move(sleeper);
}
std::vector<int> Sleeps() {
    Lock lock(S().mu);
    return S().sleeps;
}
void SetJournalRecording(bool recording) {
    Lock lock(S().mu);
    S().journalRecording = recording;
}
std::vector<std::string> ServiceOperations() {
    Lock lock(S().mu);
    return S().operations;
}
std::vector<std::string> OpenServiceOperations() {
    Lock lock(S().mu);
    return S().openOperations;
}
std::vector<std::string> UiTrace() {
    Lock lock(S().mu);
    return S().trace;
}
std::vector<CommandCall> CommandCalls() {
    Lock lock(S().mu);
    return S().commands;
}
void ThrowFromNextCommand(const std::string& className, const std::string& message) {
    Lock lock(S().mu);
    S().throwing[className] = message;
}
void Reset() {
    Lock lock(S().mu);
    State& s = S();
    s.trace.clear();
    s.commands.clear();
    s.throwing.clear();
    s.dialog = {};
    s.opens = s.closes = 0;
    s.userDialogOpen = false;
    s.da2Depth = s.da2Runs = 0;
    s.specialDepth = 0;
    s.safeToOpenPart = true;
    s.shellCalls.clear();
    s.sleeper = nullptr;
    s.sleeps.clear();
    s.journalRecording = false;
    g_exceptionDepth = 0;
    s.operations.clear();
    s.openOperations.clear();
    DialogOverrides().clear();
}

}  // namespace kvhost::working

// Modal state of the host user interface and the small desktop services around it:
// the working dialog with its Stop button, the global dialog area, the special
// (modal) state, whether a part may be opened now, the desktop shell, the host's
// sleep, the journal state and the data-management operation bracket.
//
// Headless: nothing waits for a person. The Stop button is pressed by queueing
// the answer "stop" for the key MT_WORKING_DIALOG_KEY (kvhost::user).
#pragma once
#include <functional>
#include <string>
#include <vector>

// ---- working dialog ---------------------------------------------------------------

inline constexpr char MT_WORKING_DIALOG_KEY[] = "MT_working_dialog";

// Opens the working dialog with the title, the message lines and the Stop label;
// an open dialog takes the new texts. `flag` is kept as given.
void MT_create_working_dialog(const char* title, const char* const* lines, int count, bool flag,
                              const char* stopLabel);
void MT_close_working_dialog();
// 1 when the user pressed Stop (the answer "stop" queued for MT_WORKING_DIALOG_KEY,
// read when asked), else 0; always 0 while no dialog is open.
int MT_ask_working_dialog_response();

// ---- global dialog area and special state -------------------------------------------

typedef void (*UI_APP_event_loop_fn_t)();
// The application's event loop; headless it has nothing to wait for.
void UI_APP_event_loop();
typedef void (*KVUI_da2_fn_t)(void* data);
// Runs action(data) as the host's global dialog, then end(data) when given. Only one
// global dialog at a time: 1 (with a log line) while one is open, else 0.
int KVUI_enter_global_da2(UI_APP_event_loop_fn_t loop, KVUI_da2_fn_t action, void* data, KVUI_da2_fn_t end);
// While a global dialog runs (or a test opened one).
bool KVUI_is_da2_open();
// The special (modal) state brackets; they nest. An end without a begin is logged and ignored.
void kvUIbeginSpecial();
void kvUIendSpecial();
bool kvUIifSpecial();
// The exception bracket host dialogs run in; they nest (an end without a begin is
// logged and ignored).
void kvUIbeginException();
void kvUIendException();
bool kvUIifException();

// Runs the host UI command (a modal dialog) of the class name with its data record;
// -2 when the user accepted it. Headless the dialog is answered through kvhost::user
// under the class name ("ok" accepts; unanswered it is cancelled, -1), unless the
// stand-in has the command itself (kvhost::working::SetCommandHandler).
int UIFW_create_command(const char* className, void* owner, void* data);

// The host's global action mechanism: opens the dialog of the class name on the
// object and calls end(response) when it ends (1: the user accepted it). Headless
// the dialog is the stand-in's own (kvhost::working::SetDialogHandler), which answers
// the response; without one it ends at once, cancelled (0), with a log line.
using UIFW_dialog_end_fn_t = void (*)(int response);
void UIFW_launch_global_action(const char* className, void* object, UIFW_dialog_end_fn_t end);

// Whether a part may be opened now (true unless a test says otherwise).
bool UI_PAL_check_safe_to_open_part();

namespace SYSS {
// Hands a file to the desktop shell with a verb ("open", "explore") and a show mode.
// Recorded only: the stand-in starts no program and no shell, and the file stays one
// argument, never part of a command text. EINVAL for a missing verb or file, else 0.
int ShellExecute(const char* verb, const char* file, const char* parameters, const char* directory, int showMode);
// Waits on the calling thread; tests replace the wait (kvhost::working::SetSleeper).
void Sleep(int milliseconds);
}  // namespace SYSS

// ---- journal -------------------------------------------------------------------------

enum JAM_journal_state_t { JAM_JOURNAL_IDLE = 0, JAM_JOURNAL_RECORDING = 1 };
// JAM_JOURNAL_RECORDING while the host records a journal.
int JAM_get_journal_state();

// ---- data management -----------------------------------------------------------------

namespace ZEV::DataManagement {
// A service operation with a transaction of that name for the life of the object.
// Headless there is no server: the bracket is only recorded.
class ScopedServiceOperation {
public:
    explicit ScopedServiceOperation(const char* name);
    ~ScopedServiceOperation();
    ScopedServiceOperation(const ScopedServiceOperation&) = delete;
    ScopedServiceOperation& operator=(const ScopedServiceOperation&) = delete;

private:
    std::string m_name;
};
}  // namespace ZEV::DataManagement

namespace kvhost::working {

struct WorkingDialog {
    bool open = false;
    std::string title;
    std::vector<std::string> lines;
    std::string stopLabel;
};
WorkingDialog Dialog();   // the open dialog, else the last one with open false
int DialogOpens();
int DialogCloses();

// A global dialog the user has open (KRUNAV_is_dialog_active then answers true).
void SetGlobalDialogOpen(bool open);
int GlobalDialogRuns();   // KVUI_enter_global_da2 calls that ran

void SetSafeToOpenPart(bool safe);

// A host command the stand-in carries out itself: it works on the command's data
// record and answers the command's code. Handlers stay for the process.
using CommandHandler = int (*)(void* data);
void SetCommandHandler(const std::string& className, CommandHandler handler);
// A dialog of the global action mechanism the stand-in runs itself: it works on the
// dialog's object and answers the response. Handlers stay for the process; a test's
// override (null: none) goes before it until Reset.
using DialogHandler = std::function<int(void* object)>;
void SetDialogHandler(const std::string& className, DialogHandler handler);
void OverrideDialog(const std::string& className, DialogHandler handler);

struct ShellCall {
    std::string verb, file, parameters, directory;
    int showMode = 0;
};
std::vector<ShellCall> ShellCalls();

// Replaces the wait of SYSS::Sleep (null: wait for real); every request is recorded.
void SetSleeper(std::function<void(int milliseconds)> sleeper);
std::vector<int> Sleeps();

void SetJournalRecording(bool recording);

// Names of the service operations in the order they were opened; those still open.
std::vector<std::string> ServiceOperations();
std::vector<std::string> OpenServiceOperations();

// The UI brackets and commands in the order they happened: "special+", "special-",
// "exception+", "exception-", "global+" and "global-" (the global dialog area),
// "command CLASS".
std::vector<std::string> UiTrace();
// Every UIFW_create_command, in order, with the owner and data it was given.
struct CommandCall {
    std::string className;
    void* owner = nullptr;
    void* data = nullptr;
};
std::vector<CommandCall> CommandCalls();
// The next command of the class throws std::runtime_error(message) (tests).
void ThrowFromNextCommand(const std::string& className, const std::string& message);

// Everything above back to the start state.
void Reset();

}  // namespace kvhost::working

// The host's journaling facility: recording the user's work into a script file,
// the languages journals are recorded and replayed in, replay with arguments and
// its notifications, execution errors, the journal editor, and the reuse-library
// core's helpers that write a recorded script and read its description and image
// back. JAM_get_journal_state (kvhost/ui/working.hxx) tells whether a recording runs.
//
// Recording: starting sets the cached journal-file data (kvhost/reuse/krucore.hxx)
// to the file, the description lines and a first statement importing our module;
// every call through a journalled host operation then appends one statement in the
// recording language (kvhost::journal::Record). Ending the recording only ends the
// state: KRU_construct_journal_file_text writes the file.
//
// Replay of a Python script (language 4) runs the machine's python3 as a child
// process: an argument vector, never a shell; the text from a private temporary
// file; the arguments as sys.argv[1:]; its output to the system log. The script
// reaches the host through our module "kvjournal" (host/python), whose steps the
// host serves over a pipe pair while it waits. C# and Visual Basic have no player
// here: they answer the error "replay language N not supported".
#pragma once
#include <kvhost/core/ustring.hxx>

#include <functional>
#include <string>
#include <variant>
#include <vector>

// The host's journal languages.
enum JAM_journal_language_t {
    JAM_LANGUAGE_VISUAL_BASIC = 0,
    JAM_LANGUAGE_CSHARP = 3,
    JAM_LANGUAGE_PYTHON = 4,
};
// The language of a script by its extension (".py", ".cs", ".vb", any case); -1 for
// any other file.
int JAM_ask_language_of_file(const char* file);

// ---- recording -----------------------------------------------------------------------

// Starts recording into the file, in the file's language (JAM_set_journal_language);
// 0 when started, 1 while a recording runs, for an empty name or a file that is no
// script (logged).
int UI_JOURNAL_start_recording(const char* file);
// Ends the recording (nothing when none runs).
void UI_JOURNAL_stop_recording();
// The language the host records journals in.
void JAM_set_journal_language(int language);
int JAM_ask_journal_language();

// ---- replay ----------------------------------------------------------------------------

// The language the next replay runs in.
int JAM_get_replay_language();
void JAM_set_replay_language(int language);
// The script file reported as executing; "" when none.
std::string JAM_get_executing_journal();
void JAM_set_executing_journal(const char* file);

// What went wrong in an execution: code 0 none; 6 is only logged; any other code
// is a failure (JAM_ERROR_SCRIPT the script failed: a non-zero exit, a signal or
// the time limit; JAM_ERROR_LANGUAGE no player for the replay language;
// JAM_ERROR_INTERPRETER "python3 not available"). A zeroed record is a
// cleared one; the message is the host's (free it with JAM_execute_error_info_free).
inline constexpr int JAM_ERROR_NONE = 0;
inline constexpr int JAM_ERROR_SCRIPT = 1;
inline constexpr int JAM_ERROR_LANGUAGE = 2;
inline constexpr int JAM_ERROR_INTERPRETER = 3;
inline constexpr int JAM_ERROR_LOG_ONLY = 6;
struct JAM_execute_error_info_s {
    int code;
    char* message;   // SM_alloc'd, null when none
};

// The file's text in *text (SM_alloc'd; the caller frees it with SM_free): 0 when
// read, else an errno value (*text null). Files past 16 MiB are refused (EFBIG).
int JAM_read_file_as_string(const char* file, char** text);
// Runs the text in the replay language with the arguments (execution type and flag
// are kept as given); the script sees the executing journal and then the arguments
// (sys.argv). Errors go to *info; answers its code.
int JAM_execute_with_args(const char* text, const std::vector<ZEV::UString>& arguments, int executionType,
                          bool flag, JAM_execute_error_info_s* info);
// Writes the error to the system log.
void JAM_print_error_info(const JAM_execute_error_info_s* info, bool flag);
// Shows the error to the user (key UI_JAM_ERROR_KEY, a notice titled "Journal Replay").
inline constexpr char UI_JAM_ERROR_KEY[] = "UI_JAM_display_journal_error";
void UI_JAM_display_journal_error(const JAM_execute_error_info_s* info);
// Frees the message and clears the record; a cleared or freed record may be freed again.
void JAM_execute_error_info_free(JAM_execute_error_info_s* info);
// Tell the host UI that a replay starts and ends.
void UI_JAM_dispatch_start_replay_cb();
void UI_JAM_dispatch_end_replay_cb();

// The journal editor on the file: recorded, never opened here.
void UI_JOURNAL_EDT__doDialog(void* parent, const char* file, bool flag);

// ---- the reuse-library core's journal helpers ------------------------------------------------

// Writes the recorded script: the lines as its leading comments ("# ", "// " or "' "
// by the extension; a line break inside a line becomes a blank), then the text,
// through a temporary file beside it. False (logged) for an empty name, a file that
// is no script (.py, .cs, .vb) or one that cannot be written (then left as it was).
bool KRU_construct_journal_file_text(const ZEV::UString& file, const std::vector<ZEV::UString>& lines,
                                     const ZEV::UString& text);
// The leading comment lines of a script, without their comment mark and one blank
// after it; empty for none, an unreadable file or a file that is no script.
std::vector<ZEV::UString> KRU_get_desc_from_journal_file(const char* file);
// The script's image: the file beside it with its base name and an image extension
// (".png", ".bmp", ".jpg", ".jpeg", ".gif", ".tif", ".tiff", ".tga", in this order);
// empty when there is none.
ZEV::UString KRU_get_image_from_journal_file(const char* file);
// Gives the script its own copy of the image: the image's extension on the script's
// base name; other images of that base name go. Nothing for an empty image or one
// that is the script's already. 0 when done, else an errno value (logged).
int KRU_copy_journal_image(const char* script, const char* image);

// The record-journal dialog "ZEV::ToolingUI::UICompRecordJournalScript", started by
// class name with UIFW_create_command(name, owner, &record). Headless it is answered
// through kvhost::user under its class name:
// - location a folder: the user picks the script to record; the answer is the file
//   (a name alone lies in the location); the command answers -2 with the file in
//   journalFile;
// - location a script file (Edit Icon): the answer is an image file, copied to the
//   script (KRU_copy_journal_image); -2 when copied.
// "cancel" or no answer: -1.
inline constexpr char UICOMP_RECORD_JOURNAL_CLASS[] = "ZEV::ToolingUI::UICompRecordJournalScript";
struct UICompRecordJournalScript_data_s {
    ZEV::UString location;      // in
    ZEV::UString journalFile;   // in and out
};

namespace kvhost::journal {

// One step of the user's work as a journalled host operation records it: the
// operation (in our module's lower-case form, "add_component") and its arguments.
// A named argument is written name=value; a list of numbers is a list.
using Value = std::variant<std::string, double, std::vector<double>>;
struct Argument {
    std::string name;   // empty: positional
    Value value;
};
struct Step {
    std::string operation;
    std::vector<Argument> arguments;
};
// While a recording runs, appends the step as one statement in the recording
// language to the cached journal text; otherwise nothing.
void Record(const Step& step);
// The statement of a step in a language ("kvjournal.add_component(...)" for Python,
// "KvJournal.AddComponent(...);" for C#, the same without ";" for Visual Basic).
std::string Statement(const Step& step, int language);

// What plays a script of a language: the text, the script's arguments (sys.argv:
// the executing journal, then the caller's) and the error record to fill.
using Player = std::function<void(const std::string& text, const std::vector<std::string>& argv,
                                  JAM_execute_error_info_s* info)>;
// Replaces the player of the language (null: none, as for C# and Visual Basic).
void SetPlayer(int language, Player player);
// Language 4's player: the text run by python3 (PythonInterpreter) through our
// runner (host/python/kvjournal_run.py), argv[0] as the script's name. Exit 0 clears
// the record; a non-zero exit, a signal or the time limit give JAM_ERROR_SCRIPT with
// the last line of the error output; no interpreter gives JAM_ERROR_INTERPRETER
// "python3 not available". Its output goes to the log, line by line ("journal
// stdout: ", "journal stderr: ").
void PlayPython(const std::string& text, const std::vector<std::string>& argv, JAM_execute_error_info_s* info);
// One request line of a script's journal channel carried out: the reply line
// (host/README.md, "Journal scripts").
std::string ServeRequest(const std::string& line);
// The interpreter: $KVHOST_PYTHON (a path, or a name looked up on PATH), else
// "python3" looked up on PATH (absolute entries only); resolved on first need and
// kept until Reset; "" when there is none.
std::string PythonInterpreter();
// The folder of our module: $KVHOST_JOURNAL_MODULES, else host/python in the source tree.
std::string ModuleDir();
// How long a Python replay may run, in seconds (0: no limit, the default); past it
// the script's process group is killed.
void SetPythonTimeout(double seconds);
// Fills the record (message copied).
void SetError(JAM_execute_error_info_s* info, int code, const std::string& message);

// The files recordings were started into, in order.
std::vector<std::string> Recordings();
// The host ends the recording by itself (its own menu): only the state ends.
void StopByHost();
// What the facility was asked, in order: "start", "end" (notifications),
// "execute LANGUAGE", "print CODE MESSAGE", "display CODE MESSAGE", "editor FILE".
std::vector<std::string> Events();
// Each execution: its language, the executing journal and the script's arguments.
struct Run {
    int language = 0;
    std::string journal;
    std::vector<std::string> argv;
};
std::vector<Run> Runs();
// Notifications sent so far.
int StartNotifications();
int EndNotifications();
// Everything above back to the start state, the players to their defaults, the
// interpreter looked up again, no time limit.
void Reset();

}  // namespace kvhost::journal

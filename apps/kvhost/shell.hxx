// The shell's command table: each command takes its arguments and writes its
// output to the shell's stream; a thrown CommandError becomes "error: ...".
#pragma once
#include <cstddef>
#include <functional>
#include <iosfwd>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

struct TL_tree_list;
struct TL_item_s;

namespace kvshell {

class CommandError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

using Args = std::vector<std::string>;

// One command of a script: its words, or why it could not be read.
struct Lexed {
    Args words;
    std::string error;
};

class Shell {
public:
    using Handler = std::function<void(Shell&, const Args&)>;
    struct Command {
        std::string usage;
        std::string help;
        Handler run;
    };

    Shell();
    void SetLibrary(void* handle) { m_library = handle; }
    void* Library() const { return m_library; }
    // Looks up an exported function of the loaded library; null when absent.
    void* Symbol(const char* name) const;
    // The host's start-up calls into the library.
    void Startup();

    void Add(const std::string& name, std::string usage, std::string help, Handler run);
    void RunInline(const std::string& text);     // numbered one by one
    void RunStream(std::istream& in);            // numbered by line
    bool Failed() const { return m_failed; }
    bool Quitting() const { return m_quit; }
    void Quit() { m_quit = true; }
    std::ostream& Out();
    const std::map<std::string, Command>& Commands() const { return m_commands; }

    // Runs the commands of one line; returns false on an error (already reported).
    bool RunLine(const std::string& line, int lineNo);

private:
    bool RunCommand(const Lexed& command, int number);
    std::map<std::string, Command> m_commands;
    void* m_library = nullptr;
    bool m_failed = false;
    bool m_quit = false;
};

// Splits a script into commands and each command into words, by one set of rules:
// ';' and new lines end a command and blanks a word, except inside double quotes;
// a backslash takes the next character as it is (also a quote, ';' or '#'); '#'
// outside quotes starts a comment that runs to the end of the command. A quote left
// open makes the last command an error.
std::vector<Lexed> SplitCommands(const std::string& text);
// The shown navigator's tree, and its node at PATH (labels from a root node joined
// by '/'); each throws CommandError when there is none (nav_commands.cxx).
TL_tree_list* ShownNavigatorTree();
TL_item_s* NavigatorNodeAt(TL_tree_list* tree, const std::string& path);
// The item of the shown member at POSITION (as 'members' numbers them); throws
// CommandError when no member view is shown or no such member is (nav_commands.cxx).
unsigned ShownMemberAt(const std::string& position);
// Command groups, each in its own file.
void AddBasicCommands(Shell& shell);
void AddNavigatorCommands(Shell& shell);   // nav_commands.cxx
void AddMemberCommands(Shell& shell);      // member_commands.cxx
void AddPartCommands(Shell& shell);        // part_commands.cxx
void ShowPartDrawing(Shell& shell);        // layout2d_commands.cxx: `part drawing`
void AddSearchCommands(Shell& shell);      // search_commands.cxx
void AddJournalCommands(Shell& shell);     // journal_commands.cxx
void AddManagedCommands(Shell& shell);     // managed_commands.cxx
void AddButtonCommands(Shell& shell);      // button_commands.cxx
void AddReindexCommands(Shell& shell);     // reindex_commands.cxx
void AddToolingCommands(Shell& shell);     // tooling_commands.cxx
void AddCloudCommands(Shell& shell);       // cloud_commands.cxx
void AddDraftingCommands(Shell& shell);    // drafting_commands.cxx

// The message boxes and dialogs shown since the transcript had `from` entries, one
// "notice TITLE: TEXT" line each (nav_commands.cxx).
void PrintShownNotices(std::ostream& out, std::size_t from);
// Picks command id from the context menu of the navigator node at path as 'command'
// does, printing the notices but no "ran" line (nav_commands.cxx).
void RunNodeCommand(Shell& s, const std::string& path, int id);

}  // namespace kvshell

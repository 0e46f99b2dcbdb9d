// The shell's command table: each command takes its arguments and writes its
// output to the shell's stream; a thrown CommandError becomes "error: ...".
#pragma once
#include <functional>
#include <iosfwd>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace kvshell {

class CommandError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

using Args = std::vector<std::string>;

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
    void RunInline(const std::string& text);     // commands separated by ';'
    void RunStream(std::istream& in);            // one command a line; '#' starts a comment
    bool Failed() const { return m_failed; }
    bool Quitting() const { return m_quit; }
    void Quit() { m_quit = true; }
    std::ostream& Out();
    const std::map<std::string, Command>& Commands() const { return m_commands; }

    // Runs one command line; returns false on error (already reported).
    bool RunLine(const std::string& line, int lineNo);

private:
    std::map<std::string, Command> m_commands;
    void* m_library = nullptr;
    bool m_failed = false;
    bool m_quit = false;
};

// Splits a command line into words; double quotes group, backslash escapes.
Args Tokenize(const std::string& line);
// Command groups, each in its own file.
void AddBasicCommands(Shell& shell);
void AddNavigatorCommands(Shell& shell);   // nav_commands.cxx
void AddMemberCommands(Shell& shell);      // member_commands.cxx
void AddPartCommands(Shell& shell);        // part_commands.cxx
void AddSearchCommands(Shell& shell);      // search_commands.cxx

}  // namespace kvshell

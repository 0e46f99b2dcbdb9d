#include "shell.hxx"

#include <kvhost/core/error.hxx>
#include <kvhost/core/om.hxx>
#include <kvhost/core/user.hxx>
#include <kvhost/ui/menubar.hxx>

#include <dlfcn.h>

#include <cstdio>
#include <iomanip>
#include <iostream>
#include <sstream>

namespace kvshell {

std::vector<Lexed> SplitCommands(const std::string& text) {
    std::vector<Lexed> out(1);
    std::string word;
    bool inWord = false, quoted = false, comment = false;
    auto endWord = [&] {
        if (inWord) out.back().words.push_back(word);
        word.clear();
        inWord = false;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (comment) {
            if (c == ';' || c == '\n') {
                comment = false;
                out.emplace_back();
            }
        } else if (c == '\\' && i + 1 < text.size()) {
            word += text[++i];
            inWord = true;
        } else if (c == '"') {
            quoted = !quoted;
            inWord = true;
        } else if (quoted) {
            word += c;
        } else if (c == ' ' || c == '\t' || c == '\r') {
            endWord();
        } else if (c == ';' || c == '\n') {
            endWord();
            out.emplace_back();
        } else if (c == '#') {
            endWord();
            comment = true;
        } else {
            word += c;
            inWord = true;
        }
    }
    // The quote swallowed the rest: that command is an error, never run in part.
    if (quoted) out.back().error = "unterminated quote";
    else endWord();
    return out;
}

Shell::Shell() {
    AddBasicCommands(*this);
    AddNavigatorCommands(*this);
    AddMemberCommands(*this);
    AddPartCommands(*this);
    AddSearchCommands(*this);
    AddJournalCommands(*this);
    AddManagedCommands(*this);
    AddButtonCommands(*this);
    AddReindexCommands(*this);
    AddToolingCommands(*this);
    AddCloudCommands(*this);
    AddDraftingCommands(*this);
}

void* Shell::Symbol(const char* name) const { return m_library ? dlsym(m_library, name) : nullptr; }

void Shell::Startup() {
    // The host calls the library's exported start-up functions that exist.
    for (const char* entry : {"KRUNAV_register_navigator", "UI_KRU_register_buttons", "KRUNAV_init_dnd"}) {
        if (auto fn = reinterpret_cast<void (*)()>(Symbol(entry))) {
            try {
                fn();
            } catch (const std::exception& e) {
                std::cerr << "error: " << entry << ": " << e.what() << "\n";
                m_failed = true;
            }
        }
    }
    // Then the menu bar is loaded: what waited for it runs.
    try {
        kvhost::menubar::FirePostLoad();
    } catch (const std::exception& e) {
        std::cerr << "error: menu bar: " << e.what() << "\n";
        m_failed = true;
    }
}

void Shell::Add(const std::string& name, std::string usage, std::string help, Handler run) {
    m_commands[name] = Command{std::move(usage), std::move(help), std::move(run)};
}

std::ostream& Shell::Out() { return std::cout; }

bool Shell::RunCommand(const Lexed& command, int number) {
    try {
        if (!command.error.empty()) throw CommandError(command.error);
        const Args& words = command.words;
        if (words.empty()) return true;
        // Two-word commands ("library add", "part new") are looked up first.
        auto it = m_commands.end();
        std::size_t used = 1;
        if (words.size() >= 2) {
            it = m_commands.find(words[0] + " " + words[1]);
            used = 2;
        }
        if (it == m_commands.end()) {
            it = m_commands.find(words[0]);
            used = 1;
        }
        if (it == m_commands.end()) throw CommandError("unknown command '" + words[0] + "'");
        Args args(words.begin() + static_cast<long>(used), words.end());
        it->second.run(*this, args);
        return true;
    } catch (const CommandError& e) {
        std::cout.flush();
        std::cerr << "error: line " << number << ": " << e.what() << "\n";
    } catch (const ZEV::Error::Internal& e) {
        std::cout.flush();
        std::cerr << "error: line " << number << ": internal error: " << e.what() << "\n";
    } catch (const std::exception& e) {
        std::cout.flush();
        std::cerr << "error: line " << number << ": " << e.what() << "\n";
    }
    m_failed = true;
    return false;
}

bool Shell::RunLine(const std::string& line, int lineNo) {
    bool ok = true;
    for (const Lexed& command : SplitCommands(line)) {
        if (m_quit) break;
        ok = RunCommand(command, lineNo) && ok;
    }
    return ok;
}

void Shell::RunInline(const std::string& text) {
    int n = 0;
    for (const Lexed& command : SplitCommands(text)) {
        if (m_quit) break;
        RunCommand(command, ++n);
    }
}

void Shell::RunStream(std::istream& in) {
    std::string line;
    int n = 0;
    while (!m_quit && std::getline(in, line)) RunLine(line, ++n);
}

namespace {
void NoArgs(const Args& a, const char* usage) {
    if (!a.empty()) throw CommandError(std::string("usage: ") + usage);
}
}  // namespace

void AddBasicCommands(Shell& sh) {
    sh.Add("classes", "classes", "one line per registered class: number, schema, class, parent",
           [](Shell& s, const Args& a) {
               NoArgs(a, "classes");
               for (const auto& c : ZEV::OM::ListClasses()) {
                   if (c.host) continue;
                   char num[16];
                   std::snprintf(num, sizeof num, "0x%08X", c.number);
                   s.Out() << num << '\t' << c.schema << '\t' << c.name << '\t' << c.parent << '\n';
               }
           });
    sh.Add("answer", "answer KEY VALUE", "queue the answer for the next message box or dialog named KEY",
           [](Shell&, const Args& a) {
               if (a.size() != 2) throw CommandError("usage: answer KEY VALUE");
               kvhost::user::QueueAnswer(a[0], a[1]);
           });
    sh.Add("log", "log", "print the system-log lines written since the last log", [](Shell& s, const Args& a) {
        NoArgs(a, "log");
        s.Out() << kvhost::log::TakeNewLines();
    });
    sh.Add("undo", "undo", "undo to the last mark", [](Shell&, const Args& a) {
        NoArgs(a, "undo");
        if (kvhost::om::MarkCount() == 0) throw CommandError("nothing to undo");
        UNDO_KV_undo_to_last_mark();
    });
    sh.Add("quit", "quit", "stop reading commands", [](Shell& s, const Args& a) {
        NoArgs(a, "quit");
        s.Quit();
    });
    sh.Add("help", "help", "list the commands", [](Shell& s, const Args&) {
        for (const auto& [name, c] : s.Commands()) s.Out() << c.usage << "\t" << c.help << '\n';
    });
}

}  // namespace kvshell

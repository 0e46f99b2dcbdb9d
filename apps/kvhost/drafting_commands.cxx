// The session's applications and the drafting stand-ins: the current and base
// application, and the work part's symbol folders.
#include "shell.hxx"

#include <kvhost/annot/annot.hxx>
#include <kvhost/core/session.hxx>
#include <kvhost/model/assembly.hxx>

#include <ostream>
#include <string>

namespace kvshell {

void AddDraftingCommands(Shell& sh) {
    sh.Add("app", "app NAME [BASE]",
           "make NAME the current application and BASE (default NAME) the base one: 'application NAME'",
           [](Shell& s, const Args& a) {
               if (a.empty() || a.size() > 2) throw CommandError("usage: app NAME [BASE]");
               const std::string base = a.size() == 2 ? a[1] : a[0];
               if (APP_get_id(a[0].c_str()) == -2) throw CommandError("no application " + a[0]);
               if (APP_get_id(base.c_str()) == -2) throw CommandError("no application " + base);
               kvhost::session::SetApplication(a[0], base);
               s.Out() << "application " << a[0] << '\n';
           });
    sh.Add("part symbols", "part symbols",
           "the work part's symbol folders, one line each (two spaces per depth, then the name), each symbol one "
           "level deeper as 'symbol NAME'; 'no part symbols' without them",
           [](Shell& s, const Args& a) {
               if (!a.empty()) throw CommandError("usage: part symbols");
               const tag_t part = CONTEXT_ask_work_part();
               if (!part) throw CommandError("no work part");
               const std::vector<std::string> lines = kvhost::annot::TreeLines(part);
               if (lines.empty()) s.Out() << "no part symbols\n";
               for (const std::string& line : lines) s.Out() << line << '\n';
           });
}

}  // namespace kvshell

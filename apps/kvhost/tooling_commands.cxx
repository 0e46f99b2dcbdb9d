// The tooling commands that standard-part drops start, and opening a tooling
// library at a standard part.
#include "shell.hxx"

#include <kvhost/core/sm.hxx>
#include <kvhost/reuse/tooling.hxx>

#include <cstdio>
#include <ostream>
#include <string>

namespace kvshell {

namespace {

std::string Coordinate(double v) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%g", v);
    return buffer;
}

void Show(Shell& s, const Args& a) {
    if (a.size() != 5) throw CommandError("usage: tooling show WIZARD LIBRARY CATALOG CLASSIFICATION TITLE");
    int wizard = 0;
    try {
        wizard = std::stoi(a[0]);
    } catch (const std::exception&) {
        throw CommandError("not a wizard type: " + a[0]);
    }
    auto* show = reinterpret_cast<int (*)(int, const char*, const char*, const char*, const char*, char**, char**)>(
        s.Symbol("KRUNAV_tooling_show_standard_part"));
    if (!show) throw CommandError("no library is loaded");
    char* shown = nullptr;
    char* selected = nullptr;
    const int rc = show(wizard, a[1].c_str(), a[2].c_str(), a[3].c_str(), a[4].c_str(), &shown, &selected);
    if (rc == 0 && shown) {
        s.Out() << "shown " << shown << '\n';
        if (selected && *selected) s.Out() << "selected " << selected << '\n';
    } else {
        s.Out() << "not shown\n";
    }
    SM_free(shown);
    SM_free(selected);
}

}  // namespace

void AddToolingCommands(Shell& sh) {
    sh.Add("tooling show", "tooling show WIZARD LIBRARY CATALOG CLASSIFICATION TITLE",
           "open the tooling library of the wizard type at that standard part: 'shown PATH' and 'selected NAME', "
           "or 'not shown'",
           Show);
    sh.Add("tooling", "tooling",
           "the tooling command the last standard-part drop or Insert started (dialog class, menubar name, command "
           "title, data type, position, tab-separated), or 'no tooling command'",
           [](Shell& s, const Args& a) {
               if (!a.empty()) throw CommandError("usage: tooling");
               const auto& commands = kvhost::tooling::Commands();
               if (commands.empty()) {
                   s.Out() << "no tooling command\n";
                   return;
               }
               const kvhost::tooling::Command& c = commands.back();
               s.Out() << c.dialogClass << '\t' << c.menubarName << '\t' << c.title << '\t' << c.dataType << '\t';
               if (c.hasPosition)
                   s.Out() << '(' << Coordinate(c.position[0]) << ", " << Coordinate(c.position[1]) << ", "
                           << Coordinate(c.position[2]) << ")\n";
               else
                   s.Out() << "-\n";
           });
}

}  // namespace kvshell

// The menu bar's buttons and the host's other libraries (plug-ins) the shell loads.
#include "shell.hxx"

#include <kvhost/core/user.hxx>
#include <kvhost/ui/menubar.hxx>

#include <dlfcn.h>

#include <cstdio>
#include <map>
#include <ostream>
#include <vector>

namespace kvshell {

namespace {

// A plug-in's entry: its arguments; 0 when it did what they ask.
using PluginEntry = int (*)(int argc, const char* const* argv);

// Loaded plug-ins stay loaded for the run, as the host keeps its libraries.
void* LoadPlugin(const std::string& file) {
    static std::map<std::string, void*> loaded;
    if (auto it = loaded.find(file); it != loaded.end()) return it->second;
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_GLOBAL);
    if (!handle) {
        const char* why = dlerror();
        throw CommandError("cannot load plug-in " + file + ": " + (why ? why : "unknown error"));
    }
    return loaded[file] = handle;
}

}  // namespace

void AddButtonCommands(Shell& sh) {
    sh.Add("buttons", "buttons", "the menu-bar buttons: name and state (on, off, hidden), tab-separated",
           [](Shell& s, const Args& a) {
               if (!a.empty()) throw CommandError("usage: buttons");
               for (const kvhost::menubar::Button& b : kvhost::menubar::Buttons())
                   s.Out() << b.name << '\t' << kvhost::menubar::State(b.id) << '\n';
           });
    sh.Add("button", "button NAME", "press the menu-bar button NAME as the user does", [](Shell& s, const Args& a) {
        if (a.size() != 1) throw CommandError("usage: button NAME");
        const int id = MB_ask_button_id(a[0].c_str());
        if (id < 0) throw CommandError("no menu-bar button '" + a[0] + "'");
        const std::string state = kvhost::menubar::State(id);
        if (state != "on") throw CommandError("the menu-bar button " + a[0] + " is " + state);
        const std::size_t from = kvhost::user::Transcript().size();
        MB_activate_button(id);
        PrintShownNotices(s.Out(), from);
        s.Out() << "pressed " << a[0] << '\n';
    });
    sh.Add("plugin", "plugin FILE [ARG...]",
           "load the host library FILE (kept loaded) and run its entry kvhost_plugin_run with the arguments",
           [](Shell& s, const Args& a) {
               if (a.empty()) throw CommandError("usage: plugin FILE [ARG...]");
               void* handle = LoadPlugin(a[0]);
               auto entry = reinterpret_cast<PluginEntry>(dlsym(handle, "kvhost_plugin_run"));
               if (!entry) throw CommandError("plug-in " + a[0] + " has no kvhost_plugin_run");
               std::vector<const char*> argv;
               for (std::size_t i = 1; i < a.size(); ++i) argv.push_back(a[i].c_str());
               s.Out().flush();
               const int rc = entry(static_cast<int>(argv.size()), argv.data());
               std::fflush(stdout);
               if (rc != 0) throw CommandError("plug-in " + a[0] + " failed (" + std::to_string(rc) + ")");
           });
}

}  // namespace kvshell

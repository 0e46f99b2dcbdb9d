// The host's module loader: a module is a host library whose init entry, run on
// its first load, answers the module's interface object. Headless the modules are
// a table tests fill (kvhost::loader::RegisterModule); there is no dlopen.
#pragma once
#include <functional>
#include <string>

// The interface object of the module, loaded on first use (load mode as given);
// null, with a log line, for a module or init entry the host does not have, or an
// init entry that answers none.
void* LDR_load_module(const char* module, const char* initEntry, int loadMode);

namespace kvhost::loader {
using InitFn = std::function<void*()>;
// Makes the module loadable: its init entry of that name runs init once.
void RegisterModule(const std::string& module, const std::string& initEntry, InitFn init);
void UnregisterModule(const std::string& module);
// LDR_load_module calls for the module, loaded or not.
int LoadCalls(const std::string& module);
int LastLoadMode();
void Reset();
}  // namespace kvhost::loader

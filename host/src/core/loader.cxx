/*
 * Keeps a table of modules by name and loads them on request. LDR_load_module checks that the
 * entry name agrees with the registered one, runs the init function on the first load and answers
 * the same object from then on. Requests are counted by name, those for unknown modules included.
 */
#include <kvhost/core/loader.hxx>
#include <kvhost/core/error.hxx>

#include <map>

namespace {
struct Module {
    std::string entry;
    kvhost::loader::InitFn init;
    bool loaded = false;
    void* object = nullptr;
};
struct State {
    std::map<std::string, Module> modules;
    std::map<std::string, int> calls;
    int lastMode = 0;
};
State& S() {
    static auto* s = new State;
    return *s;
}
}  // namespace

void* LDR_load_module(const char* module, const char* initEntry, int loadMode) {
    const std::string name = module ? module : "";
    const std::string entry = initEntry ? initEntry : "";
    ++S().calls[name];
    S().lastMode = loadMode;
    auto it = S().modules.find(name);
    if (it == S().modules.end() || it->second.entry != entry) {
        ERROR_lprintf("LDR_load_module: no module %s with entry %s\n", name.c_str(), entry.c_str());
        return nullptr;
    }
    Module& m = it->second;
    if (!m.loaded) {
        // Set before init runs, so a load of the same module from inside init does not run it
        // again. A null answer is remembered too and init is not retried.
        m.loaded = true;
        m.object = m.init ? m.init() : nullptr;
    }
    if (!m.object) ERROR_lprintf("LDR_load_module: %s answered no interface\n", name.c_str());
    return m.object;
}

namespace kvhost::loader {
void RegisterModule(const std::string& module, const std::string& initEntry, InitFn init) {
    S().modules[module] = Module{initEntry, std::move(init)};
}
void UnregisterModule(const std::string& module) { S().modules.erase(module); }
int LoadCalls(const std::string& module) {
    auto it = S().calls.find(module);
    return it == S().calls.end() ? 0 : it->second;
}
int LastLoadMode() { return S().lastMode; }
void Reset() { S() = State{}; }
}  // namespace kvhost::loader

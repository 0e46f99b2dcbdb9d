/*
 * Supplies the host's configuration: customer defaults, a registry kept in a JSON file, debug
 * flags, feature toggles and managed mode. These share one State and one mutex, which the
 * kvhost::settings functions take before calling the helpers that expect it held. The defaults
 * file and the registry are cached by path and read on first use, and a registry store is written
 * through to disk at once. The PMAN_, KRU_, REG_ and RDEBUG_ functions are a thin outer layer that
 * handles null names and turns optional results into flags, out parameters or fallbacks.
 * Registrations of toggle objects are kept apart, under a mutex of their own.
 */
#include <kvhost/core/settings.hxx>
#include <kvhost/core/error.hxx>
#include <kvhost/core/l10n.hxx>
#include <kvhost/core/ustring.hxx>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <unistd.h>

#ifndef KVHOST_SOURCE_DIR
// Fallback for builds that do not define the directory; BaseDir then gives "./examples/base",
// which depends on the working directory.
#define KVHOST_SOURCE_DIR "."
#endif

namespace fs = std::filesystem;
using nlohmann::json;

namespace {
struct State {
    // Not recursive: code that holds it must not call a kvhost::settings function that locks
    // again, or the thread blocks on itself.
    std::mutex mu;
    // customer defaults
    std::map<std::string, json> defaultOverrides;
    std::string defaultsPath;   // file the cache below was read from ("" = not loaded)
    json defaultsFile = json::object();
    // registry
    std::string registryPath;   // file the cache below was read from ("" = not loaded)
    json registry = json::object();
    // debug flags, toggles, managed mode
    std::optional<bool> debugEnabled;
    std::map<std::string, int> debugFlags;
    std::map<std::string, std::string> toggles;
    bool managed = false;
};
State& S() {
    static State* s = new State;
    return *s;
}

std::string Lower(std::string s) {
    // The lambda takes unsigned char because tolower is undefined for negative values, which plain
    // char can give for bytes above 127.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}
std::string Trim(const std::string& s) {
    std::size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return {};
    std::size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}
std::optional<long long> ParseInt(const std::string& text) {
    std::string t = Trim(text);
    // Without this test an empty text would pass as 0, since strtoll then stops at the terminator
    // without an error.
    if (t.empty()) return std::nullopt;
    // strtoll sets errno on overflow but does not clear it on success, so an old value would look
    // like a failure.
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(t.c_str(), &end, 10);
    // The whole text must be a decimal number: " 42 " gives 42, while "42x" and "0x10" give
    // nothing.
    if (errno || *end) return std::nullopt;
    return v;
}

// Reads a JSON object file. Missing file: empty object, ok. Malformed: nullopt, with a log line.
std::optional<json> ReadObjectFile(const std::string& path, const char* what) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened for another reason counts as missing too. An existing file of
    // zero length does not: it fails to parse and is reported as malformed.
    if (!in) return json::object();
    std::stringstream ss;
    ss << in.rdbuf();
    try {
        json j = json::parse(ss.str());
        // Caught just below, so valid JSON of another kind, such as [1,2], gets the same log line
        // and result as a syntax error.
        if (!j.is_object()) throw std::runtime_error("not a JSON object");
        return j;
    } catch (const std::exception& e) {
        ERROR_lprintf("malformed %s %s ignored: %s\n", what, path.c_str(), e.what());
        return std::nullopt;
    }
}

std::string DefaultsPath() { return kvhost::settings::HomeDir() + "/customer_defaults.json"; }

// With the lock held: the value of a customer default, or null json when unset.
json DefaultValue(State& s, const std::string& name) {
    // Overrides come first, so a value set by the program hides the one in the file, and a name
    // found here does not cause the file to be read.
    auto o = s.defaultOverrides.find(name);
    if (o != s.defaultOverrides.end()) return o->second;
    std::string path = DefaultsPath();
    // The file is read again only when its path changes or ResetDefaults has cleared the path.
    // Edits made to it meanwhile are not seen.
    if (s.defaultsPath != path) {
        // A malformed file is cached as an empty object, so its log line appears once per load
        // rather than at each query.
        s.defaultsFile = ReadObjectFile(path, "customer defaults file").value_or(json::object());
        s.defaultsPath = path;
    }
    auto f = s.defaultsFile.find(name);
    return f != s.defaultsFile.end() ? *f : json();
}

// Words are matched without regard to case or outer blanks, and other whole numbers count as true
// unless zero: " Yes " and "2" give true, "maybe" and 1.5 give nothing.
std::optional<bool> AsLogical(const json& v) {
    if (v.is_boolean()) return v.get<bool>();
    if (v.is_number_integer()) return v.get<long long>() != 0;
    if (v.is_string()) {
        std::string t = Lower(Trim(v.get<std::string>()));
        if (t == "true" || t == "yes" || t == "on" || t == "1") return true;
        if (t == "false" || t == "no" || t == "off" || t == "0") return false;
        if (auto i = ParseInt(t)) return *i != 0;
    }
    return std::nullopt;
}
// Numbers outside the int range give nothing instead of being cut: 3000000000 is refused. A JSON
// true becomes 1, but the text "true" is not a number and gives nothing.
std::optional<int> AsInt(const json& v) {
    if (v.is_boolean()) return v.get<bool>() ? 1 : 0;
    if (v.is_number_integer()) {
        long long i = v.get<long long>();
        if (i >= INT_MIN && i <= INT_MAX) return static_cast<int>(i);
    }
    if (v.is_string())
        if (auto i = ParseInt(v.get<std::string>()); i && *i >= INT_MIN && *i <= INT_MAX) return static_cast<int>(*i);
    return std::nullopt;
}
std::optional<std::string> AsString(const json& v) {
    if (v.is_string()) return v.get<std::string>();
    if (v.is_boolean()) return std::string(v.get<bool>() ? "true" : "false");
    // dump gives the JSON spelling of a number, so 5 becomes "5" and 2.5 becomes "2.5". Arrays,
    // objects and null fall through to no value.
    if (v.is_number()) return v.dump();
    return std::nullopt;
}

// With the lock held: make sure the registry cache is that of the current file.
void LoadRegistry(State& s) {
    std::string path = kvhost::settings::RegistryFile();
    if (s.registryPath == path) return;
    // Set before the outcome of the read is known, so a malformed file is also handled once and
    // not at every access.
    s.registryPath = path;
    std::optional<json> j = ReadObjectFile(path, "registry file");
    if (!j) {
        std::error_code ec;
        // The copy has to be made now, because the next SaveRegistry replaces the original with
        // the new contents. An older .bad file gives way to the newer one.
        fs::copy_file(path, path + ".bad", fs::copy_options::overwrite_existing, ec);
        ERROR_lprintf("registry file %s treated as empty; kept as %s.bad\n", path.c_str(), path.c_str());
        j = json::object();
    }
    s.registry = std::move(*j);
}

// With the lock held: write the registry cache through to its file (temp file + rename).
bool SaveRegistry(State& s) {
    const std::string& path = s.registryPath;
    // The temporary file sits beside the target so that the rename stays within one file system.
    // The process id keeps two processes from writing the same temporary file.
    std::string tmp = path + ".tmp." + std::to_string(::getpid());
    {
        // The enclosing block closes the stream before the rename below.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) {
            ERROR_lprintf("cannot write registry file %s\n", tmp.c_str());
            return false;
        }
        // With the replace handler, a string that is not valid UTF-8 is written with substitutes;
        // the default handler would throw out of this function.
        out << s.registry.dump(2, ' ', false, json::error_handler_t::replace) << '\n';
        // Flushing first lets the check below see write errors, such as a full disk, that
        // buffering would otherwise hide until the stream closes.
        out.flush();
        if (!out) {
            ERROR_lprintf("cannot write registry file %s\n", tmp.c_str());
            return false;
        }
    }
    std::error_code ec;
    fs::rename(tmp, path, ec);
    if (ec) {
        ERROR_lprintf("cannot replace registry file %s: %s\n", path.c_str(), ec.message().c_str());
        fs::remove(tmp, ec);
        return false;
    }
    return true;
}

// The registry file is UTF-8: keys, names and texts are kept as the file will hold
// them (bytes that are not UTF-8 replaced), so what is stored is what is read back.
bool Store(const std::string& key, const std::string& name, json value) {
    State& s = S();
    std::lock_guard lock(s.mu);
    // Loading must come before the change: SaveRegistry writes the whole cache, so changing an
    // unloaded one would drop the entries already in the file.
    LoadRegistry(s);
    json& k = s.registry[kvhost::utf8::Sanitize(kvhost::settings::ExpandRegistryKey(key))];
    // A new key starts as null, and a file edited by hand may hold a plain value there. Indexing a
    // plain value by name would throw, so it is replaced.
    if (!k.is_object()) k = json::object();
    if (value.is_string()) value = kvhost::utf8::Sanitize(value.get<std::string>());
    k[kvhost::utf8::Sanitize(name)] = std::move(value);
    return SaveRegistry(s);
}
json Lookup(const std::string& key, const std::string& name) {
    State& s = S();
    std::lock_guard lock(s.mu);
    LoadRegistry(s);
    // The key goes through the same expansion and cleaning as in Store, or the two would not meet.
    // Using find keeps a mere query from adding an empty key to the cache.
    auto k = s.registry.find(kvhost::utf8::Sanitize(kvhost::settings::ExpandRegistryKey(key)));
    if (k == s.registry.end() || !k->is_object()) return json();
    auto v = k->find(kvhost::utf8::Sanitize(name));
    return v != k->end() ? *v : json();
}

// The flags of $KVHOST_DEBUG_FLAGS.
std::map<std::string, int> EnvDebugFlags() {
    // Items are separated by commas, and a later duplicate wins. "A, B=3,C=x,=5" gives A 1, B 3
    // and C 0; the last item has no name and is skipped.
    std::map<std::string, int> flags;
    auto env = kvhost::settings::GetEnv("KVHOST_DEBUG_FLAGS");
    if (!env) return flags;
    std::stringstream ss(*env);
    std::string item;
    while (std::getline(ss, item, ',')) {
        std::size_t eq = item.find('=');
        // Without an equals sign eq is npos, and substr then takes the whole item.
        std::string name = Trim(item.substr(0, eq));
        if (name.empty()) continue;
        int value = 1;
        if (eq != std::string::npos) {
            auto v = ParseInt(item.substr(eq + 1));
            value = v ? static_cast<int>(*v) : 0;
        }
        flags[name] = value;
    }
    return flags;
}
}  // namespace

namespace {
// It is -1 until a call to PMAN_show_cloud_library_defaults, then 0 or 1.
int g_cloudDefaultsShown = -1;   // what the customer-defaults manager was told
}

namespace kvhost::settings {
// Works out the directory without creating it. A variable that is set but empty counts as unset,
// and the user id in the last fallback keeps users apart.
std::string HomePath() {
    std::string dir;
    if (const char* h = std::getenv("KVHOST_HOME"); h && *h) dir = h;
    else if (const char* home = std::getenv("HOME"); home && *home) dir = std::string(home) + "/.config/kvhost";
    else dir = "/tmp/kvhost-" + std::to_string(::getuid());
    return dir;
}
std::string HomeDir() {
    const std::string dir = HomePath();
    std::error_code ec;
    fs::create_directories(dir, ec);  // on demand; a failure shows when a file there cannot be written
    return dir;
}
std::string BaseDir() {
    if (const char* b = std::getenv("KVII_BASE_DIR"); b && *b) return b;
    return KVHOST_SOURCE_DIR "/examples/base";
}

// Unset gives no value, while set but empty gives an empty string. The text is copied because a
// later change to the environment may invalidate getenv's pointer.
std::optional<std::string> GetEnv(const char* name) {
    if (!name) return std::nullopt;
    const char* v = std::getenv(name);
    if (!v) return std::nullopt;
    return std::string(v);
}
// A null value removes the variable, whereas an empty one sets it to empty text.
void SetEnv(const char* name, const char* value) {
    if (!name || !*name) return;
    if (value) ::setenv(name, value, 1);
    else ::unsetenv(name);
}

void SetDefaultLogical(const std::string& name, bool value) {
    std::lock_guard lock(S().mu);
    // The override keeps its JSON type and is converted when asked for, so a logical true can also
    // be read as the int 1 or the string "true".
    S().defaultOverrides[name] = value;
}
void SetDefaultInt(const std::string& name, int value) {
    std::lock_guard lock(S().mu);
    S().defaultOverrides[name] = value;
}
void SetDefaultString(const std::string& name, const std::string& value) {
    std::lock_guard lock(S().mu);
    S().defaultOverrides[name] = value;
}
void ClearDefault(const std::string& name) {
    std::lock_guard lock(S().mu);
    // The name falls back to its value in the defaults file, if it has one there.
    S().defaultOverrides.erase(name);
}
void ResetDefaults() {
    std::lock_guard lock(S().mu);
    S().defaultOverrides.clear();
    // Clearing the path forces the file to be read again at the next query that no override
    // answers, even if its location is the same.
    S().defaultsPath.clear();
    S().defaultsFile = json::object();
}
std::optional<bool> AskLogical(const std::string& name) {
    std::lock_guard lock(S().mu);
    return AsLogical(DefaultValue(S(), name));
}
std::optional<int> AskInt(const std::string& name) {
    std::lock_guard lock(S().mu);
    return AsInt(DefaultValue(S(), name));
}
std::optional<std::string> AskString(const std::string& name) {
    std::lock_guard lock(S().mu);
    return AsString(DefaultValue(S(), name));
}

std::string ProductName() { return "KVHost"; }
std::string ProductVersion() { return "1.0"; }
// Replaces "@@@@" with the version and "###" with the product name: "Software/###/@@@@" becomes
// "Software/KVHost/1.0".
std::string ExpandRegistryKey(const std::string& key) {
    std::string k = key;
    for (auto [from, to] : {std::pair<std::string, std::string>{"@@@@", ProductVersion()}, {"###", ProductName()}}) {
        // The search resumes after the inserted text, so a replacement that contained its own
        // pattern could not loop forever.
        for (std::size_t at = k.find(from); at != std::string::npos; at = k.find(from, at + to.size()))
            k.replace(at, from.size(), to);
    }
    return k;
}
std::string RegistryFile() { return HomeDir() + "/registry.json"; }
bool StoreInt(const std::string& key, const std::string& name, int value) { return Store(key, name, value); }
bool StoreString(const std::string& key, const std::string& name, const std::string& value) {
    return Store(key, name, value);
}
// Stricter than AskInt: a registry entry stored as the text "5" is not converted and gives no
// value.
std::optional<int> AskRegistryInt(const std::string& key, const std::string& name) {
    json v = Lookup(key, name);
    if (v.is_number_integer()) {
        long long i = v.get<long long>();
        if (i >= INT_MIN && i <= INT_MAX) return static_cast<int>(i);
    }
    return std::nullopt;
}
std::optional<std::string> AskRegistryString(const std::string& key, const std::string& name) {
    json v = Lookup(key, name);
    if (v.is_string()) return v.get<std::string>();
    return std::nullopt;
}
// Drops the cache but leaves the file alone, so the next access reads the stored entries back.
void ResetRegistryCache() {
    std::lock_guard lock(S().mu);
    S().registryPath.clear();
    S().registry = json::object();
}

void SetDebugEnabled(bool on) {
    std::lock_guard lock(S().mu);
    S().debugEnabled = on;
}
void SetDebugFlag(const std::string& name, int value) {
    std::lock_guard lock(S().mu);
    S().debugFlags[name] = value;
}
// A flag set by the program wins over the environment, even when it is 0. The variable is parsed
// afresh on each call that gets that far, so changes to it show at once.
int DebugFlag(const std::string& name) {
    {
        std::lock_guard lock(S().mu);
        auto it = S().debugFlags.find(name);
        if (it != S().debugFlags.end()) return it->second;
    }
    auto env = EnvDebugFlags();
    auto it = env.find(name);
    return it != env.end() ? it->second : 0;
}
bool DebugEnabled() {
    {
        std::lock_guard lock(S().mu);
        if (S().debugEnabled) return *S().debugEnabled;
    }
    auto env = GetEnv("KVHOST_DEBUG_FLAGS");
    // With no explicit setting, a variable that is not blank turns debugging on, whatever its
    // flags say: "A=0" does too.
    return env && !Trim(*env).empty();
}

void SetFeatureToggleState(const std::string& name, const std::string& state) {
    std::lock_guard lock(S().mu);
    S().toggles[name] = state;
}
std::string FeatureToggleState(const std::string& name) {
    std::lock_guard lock(S().mu);
    auto it = S().toggles.find(name);
    return it != S().toggles.end() ? it->second : "Off";
}

void SetManagedMode(bool on) {
    std::lock_guard lock(S().mu);
    S().managed = on;
}
bool ManagedMode() {
    std::lock_guard lock(S().mu);
    return S().managed;
}

void ResetAll() {
    g_cloudDefaultsShown = -1;
    // Both calls take the lock themselves, so they have to stay outside the locked block below.
    // Files on disk and the toggle registrations are left as they are.
    ResetDefaults();
    ResetRegistryCache();
    {
        std::lock_guard lock(S().mu);
        S().debugEnabled.reset();
        S().debugFlags.clear();
        S().toggles.clear();
        S().managed = false;
    }
    kvhost::l10n::Reset();
}
}  // namespace kvhost::settings

namespace ks = kvhost::settings;

// The out value is written only on success, and KRU_ask_bool_default relies on that. False means a
// null name, an unset default or one that cannot be read as a logical.
bool PMAN_ask_logical(const char* name, bool* out) {
    if (!name) return false;
    auto v = ks::AskLogical(name);
    if (v && out) *out = *v;
    return v.has_value();
}
bool PMAN_ask_int(const char* name, int* out) {
    if (!name) return false;
    auto v = ks::AskInt(name);
    if (v && out) *out = *v;
    return v.has_value();
}
bool PMAN_ask_string(const char* name, ZEV::UString* out) {
    if (!name) return false;
    auto v = ks::AskString(name);
    if (v && out) *out = ZEV::UString(*v);
    return v.has_value();
}
// Gives 0 for a missing default, so callers that must tell that from a stored 0 need the form with
// an out parameter.
int PMAN_ask_int(const char* name) {
    int v = 0;
    PMAN_ask_int(name, &v);
    return v;
}
bool KRU_ask_bool_default(const char* name, bool dflt) {
    bool v = dflt;
    return PMAN_ask_logical(name, &v) ? v : dflt;
}
int KRU_ask_int_default(const char* name, int dflt) {
    int v = dflt;
    return PMAN_ask_int(name, &v) ? v : dflt;
}
// Unlike PMAN_ask_int, this form writes the out value in both cases, with 0 for a missing default.
bool KRU_ask_int_default(const char* name, bool reportMissing, int* value) {
    int v = 0;
    bool found = PMAN_ask_int(name, &v);
    if (!found && reportMissing) ERROR_lprintf("customer default %s is not set\n", name ? name : "(null)");
    if (value) *value = found ? v : 0;
    return found;
}
ZEV::UString KRU_ask_string_default(const char* name, const char* dflt) {
    ZEV::UString v;
    return PMAN_ask_string(name, &v) ? v : ZEV::UString(dflt);
}

// Returns 0 on success and 1 on failure, the opposite sense to the REG_ask functions, which return
// true when a value was found.
int REG_store_int(const char* key, const char* name, int value) {
    if (!key || !name) return 1;
    return ks::StoreInt(key, name, value) ? 0 : 1;
}
int REG_store_string(const char* key, const char* name, const char* value) {
    if (!key || !name) return 1;
    return ks::StoreString(key, name, value ? value : "") ? 0 : 1;
}
bool REG_ask_int(const char* key, const char* name, int* out) {
    if (!key || !name) return false;
    auto v = ks::AskRegistryInt(key, name);
    if (v && out) *out = *v;
    return v.has_value();
}
// Puts the fallback in place for a null key or name as well, and still returns false so the caller
// can tell it from a stored value.
bool REG_ask_int(const char* key, const char* name, int* out, int dflt) {
    bool found = REG_ask_int(key, name, out);
    if (!found && out) *out = dflt;
    return found;
}
bool REG_ask_string(const char* key, const char* name, ZEV::UString* out) {
    if (!key || !name) return false;
    auto v = ks::AskRegistryString(key, name);
    if (v && out) *out = ZEV::UString(*v);
    return v.has_value();
}

bool RDEBUG__enabled() { return ks::DebugEnabled(); }
int RDEBUG_ask_flag(const char* name) { return name ? ks::DebugFlag(name) : 0; }

bool RTENV_ask_kvmanager_active() { return ks::ManagedMode(); }
void RTENV_set_kvmanager_active(bool on) { ks::SetManagedMode(on); }
bool KVMGR_is_integrated() { return ks::ManagedMode(); }

// The second argument is ignored; a toggle that has not been set reports "Off".
std::string TOGGLE_ask_state(const char* name, const char*) {
    return kvhost::settings::FeatureToggleState(name ? name : "");
}
void PMAN_show_cloud_library_defaults(bool show) { g_cloudDefaultsShown = show ? 1 : 0; }
int kvhost::settings::CloudLibraryDefaultsShown() { return g_cloudDefaultsShown; }

namespace {
// Tracks toggle objects, while their on or off state stays in State under the other mutex. Counts
// and types are kept by name and outlive the objects; live holds pointers it does not own.
struct ToggleRegistry {
    std::mutex mu;
    std::map<std::string, int> registrations;
    std::map<std::string, std::string> types;
    std::set<ZEV::Toggles::FeatureToggle*> live;
};
ToggleRegistry& ToggleReg() {
    static auto* r = new ToggleRegistry;
    return *r;
}
}  // namespace

// Looked up at each call, so a toggle object created earlier sees later changes of state.
std::string ZEV::Toggles::FeatureToggle::GetState() const { return kvhost::settings::FeatureToggleState(m_name); }

ZEV::Toggles::FeatureToggleManager& ZEV::Toggles::FeatureToggleManager::GetInstance() {
    static FeatureToggleManager manager;
    return manager;
}

void ZEV::Toggles::FeatureToggleManager::RegisterFeatureToggle(FeatureToggle* toggle) {
    if (!toggle) return;
    std::lock_guard lock(ToggleReg().mu);
    // Registering the same object twice counts once, while two objects with the same name count as
    // two.
    if (!ToggleReg().live.insert(toggle).second) return;
    ++ToggleReg().registrations[toggle->GetName()];
    ToggleReg().types[toggle->GetName()] = toggle->GetType();
}

void ZEV::Toggles::FeatureToggleManager::UnregisterFeatureToggle(FeatureToggle* toggle) {
    std::lock_guard lock(ToggleReg().mu);
    // Uses just the address, without reading the object. A toggle must be removed before its
    // memory is reused, or a new one at that address would be taken as already registered.
    ToggleReg().live.erase(toggle);
}

int kvhost::settings::FeatureToggleRegistrations(const std::string& name) {
    std::lock_guard lock(ToggleReg().mu);
    auto it = ToggleReg().registrations.find(name);
    return it == ToggleReg().registrations.end() ? 0 : it->second;
}

// When several objects share a name, the type is that of the one registered last.
std::string kvhost::settings::FeatureToggleType(const std::string& name) {
    std::lock_guard lock(ToggleReg().mu);
    auto it = ToggleReg().types.find(name);
    return it == ToggleReg().types.end() ? std::string() : it->second;
}

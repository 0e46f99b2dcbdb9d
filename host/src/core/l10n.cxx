#include <kvhost/core/l10n.hxx>
#include <kvhost/core/error.hxx>
#include <kvhost/core/settings.hxx>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <unordered_set>

using nlohmann::json;

namespace {
using Entries = std::map<std::string, std::string>;

struct State {
    std::mutex mu;
    std::vector<std::string> catalogs;
    std::map<std::string, Entries> files;  // path -> key -> text
    std::unordered_set<std::string> interned;
    // The catalogs a lookup reads, in order, while the variables that name their
    // folders and the registered catalogs stay as they were.
    std::vector<const Entries*> order;
    std::string orderEnv;   // the variables' values the order was made for
    bool orderValid = false;
};
State& S() {
    static State* s = new State;
    return *s;
}

// With the lock held: the entries of one catalog file (empty when missing or malformed).
const std::map<std::string, std::string>& Load(State& s, const std::string& path) {
    auto it = s.files.find(path);
    if (it != s.files.end()) return it->second;
    std::map<std::string, std::string>& entries = s.files[path];
    std::ifstream in(path, std::ios::binary);
    if (!in) return entries;
    std::stringstream ss;
    ss << in.rdbuf();
    try {
        json j = json::parse(ss.str());
        if (!j.is_object()) throw std::runtime_error("not a JSON object");
        for (auto& [k, v] : j.items())
            if (v.is_string()) entries[k] = v.get<std::string>();
    } catch (const std::exception& e) {
        entries.clear();
        ERROR_lprintf("malformed localisation catalog %s ignored: %s\n", path.c_str(), e.what());
    }
    return entries;
}

// The values of the variables the catalog folders come from, as one text.
std::string CatalogEnvironment() {
    std::string env;
    for (const char* name : {"KVHOST_HOME", "HOME", "KVII_BASE_DIR"}) {
        const char* v = std::getenv(name);
        env += v ? v : "";
        env += '\n';
    }
    return env;
}

std::string Lookup(const char* key, const char* defaultText) {
    std::string fallback = defaultText ? defaultText : (key ? key : "");
    if (!key || !*key) return fallback;
    const std::string env = CatalogEnvironment();
    State& s = S();
    std::lock_guard lock(s.mu);
    if (!s.orderValid || s.orderEnv != env) {
        // Looking a text up makes no folder: a catalog that is not there has no texts.
        std::vector<std::string> paths{kvhost::settings::HomePath() + "/l10n/libtessalor.json"};
        const std::string base = kvhost::settings::BaseDir() + "/l10n/";
        std::vector<std::string> names = s.catalogs;
        if (std::find(names.begin(), names.end(), "libtessalor") == names.end())
            names.insert(names.begin(), "libtessalor");
        for (auto& n : names) paths.push_back(base + n + ".json");
        s.order.clear();
        for (auto& p : paths) s.order.push_back(&Load(s, p));
        s.orderEnv = env;
        s.orderValid = true;
    }
    for (const Entries* entries : s.order) {
        auto e = entries->find(key);
        if (e != entries->end()) return e->second;
    }
    return fallback;
}
}  // namespace

namespace ZEV::System::L10N {
ZEV::UString Localize(const char*, const char* key, const char* defaultText, const char*) {
    return ZEV::UString(Lookup(key, defaultText));
}
const char* LocalizeText(const char* key, const char* defaultText) {
    std::string text = Lookup(key, defaultText);
    std::lock_guard lock(S().mu);
    return S().interned.insert(std::move(text)).first->c_str();
}
LibraryRegistrant::LibraryRegistrant(const char* catalog) : m_catalog(catalog ? catalog : "") {
    std::lock_guard lock(S().mu);
    S().catalogs.push_back(m_catalog);
    S().orderValid = false;
}
LibraryRegistrant::~LibraryRegistrant() {
    std::lock_guard lock(S().mu);
    auto& c = S().catalogs;
    auto it = std::find(c.begin(), c.end(), m_catalog);
    if (it != c.end()) c.erase(it);
    S().orderValid = false;
}
}  // namespace ZEV::System::L10N

namespace kvhost::l10n {
std::vector<std::string> Catalogs() {
    std::lock_guard lock(S().mu);
    return S().catalogs;
}
void Reset() {
    std::lock_guard lock(S().mu);
    S().orderValid = false;
    S().order.clear();
    S().files.clear();
}
}  // namespace kvhost::l10n

#include <kvhost/core/l10n.hxx>
#include <kvhost/core/error.hxx>
#include <kvhost/core/settings.hxx>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <unordered_set>

using nlohmann::json;

namespace {
struct State {
    std::mutex mu;
    std::vector<std::string> catalogs;
    std::map<std::string, std::map<std::string, std::string>> files;  // path -> key -> text
    std::unordered_set<std::string> interned;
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

std::string Lookup(const char* key, const char* defaultText) {
    std::string fallback = defaultText ? defaultText : (key ? key : "");
    if (!key || !*key) return fallback;
    std::vector<std::string> paths{kvhost::settings::HomeDir() + "/l10n/libtessalor.json"};
    std::string base = kvhost::settings::BaseDir() + "/l10n/";
    State& s = S();
    std::lock_guard lock(s.mu);
    std::vector<std::string> names = s.catalogs;
    if (std::find(names.begin(), names.end(), "libtessalor") == names.end()) names.insert(names.begin(), "libtessalor");
    for (auto& n : names) paths.push_back(base + n + ".json");
    for (auto& p : paths) {
        const auto& entries = Load(s, p);
        auto e = entries.find(key);
        if (e != entries.end()) return e->second;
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
}
LibraryRegistrant::~LibraryRegistrant() {
    std::lock_guard lock(S().mu);
    auto& c = S().catalogs;
    auto it = std::find(c.begin(), c.end(), m_catalog);
    if (it != c.end()) c.erase(it);
}
}  // namespace ZEV::System::L10N

namespace kvhost::l10n {
std::vector<std::string> Catalogs() {
    std::lock_guard lock(S().mu);
    return S().catalogs;
}
void Reset() {
    std::lock_guard lock(S().mu);
    S().files.clear();
}
}  // namespace kvhost::l10n

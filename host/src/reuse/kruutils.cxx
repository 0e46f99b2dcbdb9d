#include <kvhost/files/cfi.hxx>
#include <kvhost/core/error.hxx>
#include <kvhost/reuse/kruutils.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/core/sm.hxx>

#include <nlohmann/json.hpp>

#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace {

struct State {
    std::mutex mu;
    bool loaded = false;
    int loads = 0;
    std::map<std::string, std::string> fromFile, programmatic;
    bool symbolsInDorvex = false;
    std::map<std::string, std::string> folderUids;
    int folderUidQueries = 0;
};
State& S() {
    static auto* s = new State;
    return *s;
}

void LoadLocked(State& s) {
    s.loaded = true;
    ++s.loads;
    s.fromFile.clear();
    std::ifstream in(kvhost::kruutils::TranslationFile());
    if (!in) return;
    nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        ERROR_lprintf("Unable to read the translation map %s\n", kvhost::kruutils::TranslationFile().c_str());
        return;
    }
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.value().is_string()) s.fromFile[it.key()] = it.value().get<std::string>();
}

bool Writable(const std::string& path) { return !path.empty() && CFI_is_access_permitted(path.c_str(), 2); }

}  // namespace

void KRU_initialize_translation_map() {
    std::lock_guard lock(S().mu);
    LoadLocked(S());
}

bool KRU_get_translated_descriptive_name(const ZEV::UString& name, ZEV::UString* translated) {
    std::lock_guard lock(S().mu);
    State& s = S();
    if (!s.loaded) LoadLocked(s);
    const std::map<std::string, std::string>* maps[] = {&s.programmatic, &s.fromFile};
    for (const auto* map : maps)
        if (auto it = map->find(name.str()); it != map->end()) {
            if (translated) *translated = ZEV::UString(it->second);
            return true;
        }
    return false;
}

ZEV::UString KRU_get_untranslated_descriptive_name(const ZEV::UString& name) {
    std::lock_guard lock(S().mu);
    State& s = S();
    if (!s.loaded) LoadLocked(s);
    const std::map<std::string, std::string>* maps[] = {&s.programmatic, &s.fromFile};
    for (const auto* map : maps)
        for (const auto& [from, to] : *map)
            if (to == name.str()) return ZEV::UString(from);
    return ZEV::UString();
}

bool KRU_is_symbol_in_dorvex() {
    {
        std::lock_guard lock(S().mu);
        if (S().symbolsInDorvex) return true;
    }
    return kvhost::settings::AskLogical("KVHOST_SYMBOLS_IN_DORVEX").value_or(false);
}


ZEV::UString KRU_get_filename_noext(const ZEV::UString& path) {
    const std::string simple = CFI_get_simple_name(path.c_str(), -1);
    return ZEV::UString(CFI_remove_extension(simple.c_str()));
}

bool KRU_is_write_access_permitted(const ZEV::UString& path, const ZEV::UString& descriptionFile, bool native) {
    if (!native || path.empty()) return false;
    std::string dir, name;
    if (CFI_split_filespec(path.c_str(), &dir, &name) != 0) return false;
    if (!Writable(path.str()) || !Writable(dir.empty() ? "." : dir)) return false;
    return descriptionFile.empty() || !CFI_is_file(descriptionFile.c_str()) || Writable(descriptionFile.str());
}

ZEV::UString KRU_AskUidOfFolderPath(const ZEV::UString& path) {
    std::lock_guard lock(S().mu);
    ++S().folderUidQueries;
    auto it = S().folderUids.find(path.str());
    return it == S().folderUids.end() ? ZEV::UString() : ZEV::UString(it->second);
}

namespace kvhost::kruutils {
std::string TranslationFile() { return kvhost::settings::HomeDir() + "/ReuseLibraryTranslations.json"; }
void SetSymbolsInDorvex(bool on) {
    std::lock_guard lock(S().mu);
    S().symbolsInDorvex = on;
}
void SetTranslation(const std::string& name, const std::string& translated) {
    std::lock_guard lock(S().mu);
    S().programmatic[name] = translated;
}
int TranslationMapLoads() {
    std::lock_guard lock(S().mu);
    return S().loads;
}
void SetFolderUid(const std::string& path, const std::string& uid) {
    std::lock_guard lock(S().mu);
    S().folderUids[path] = uid;
}
int FolderUidQueries() {
    std::lock_guard lock(S().mu);
    return S().folderUidQueries;
}
void Reset() {
    std::lock_guard lock(S().mu);
    S().folderUids.clear();
    S().folderUidQueries = 0;
    S().loaded = false;
    S().loads = 0;
    S().fromFile.clear();
    S().programmatic.clear();
    S().symbolsInDorvex = false;
}
}  // namespace kvhost::kruutils

int KRU_ask_var_in_str(const char* text, int* count, char*** vars) {
    if (count) *count = 0;
    if (vars) *vars = nullptr;
    if (!text || !count || !vars) return 0;
    std::vector<std::string> found;
    const std::string s = text;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char open = s[i];
        if (open != '<' && open != '{') continue;
        const char close = open == '<' ? '>' : '}';
        const auto end = s.find(close, i + 1);
        if (end == std::string::npos) continue;
        found.push_back(s.substr(i, end - i + 1));
        i = end;
    }
    if (found.empty()) return 0;
    *vars = static_cast<char**>(SM_alloc(found.size() * sizeof(char*)));
    for (std::size_t i = 0; i < found.size(); ++i) (*vars)[i] = SM_string_copy(found[i].c_str());
    *count = static_cast<int>(found.size());
    return 0;
}

char* KRU_replace_substr(const char* text, const char* from, const char* to) {
    if (!text) return nullptr;
    std::string s = text;
    const std::string f = from ? from : "";
    const std::string t = to ? to : "";
    if (!f.empty())
        for (std::size_t at = s.find(f); at != std::string::npos; at = s.find(f, at + t.size())) s.replace(at, f.size(), t);
    return SM_string_copy(s.c_str());
}

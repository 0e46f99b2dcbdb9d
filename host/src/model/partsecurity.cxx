#include <kvhost/model/partsecurity.hxx>

#include <kvhost/core/error.hxx>
#include <kvhost/core/user.hxx>
#include <kvhost/model/assyui.hxx>

#include <map>
#include <set>

namespace {
struct State {
    std::map<std::string, std::string> encrypted;   // name -> rights password
    std::set<std::string> given;                     // file passwords given
    bool prompt = false;
    bool blocked = false;
    std::map<tag_t, int> rules;
    bool safe2D = true;
    std::vector<int> blockedErrors;
};
State& S() {
    static auto* s = new State;
    return *s;
}
std::string Str(const char* s) { return s ? s : ""; }
}  // namespace

namespace SecurityManager {
bool IsEncryptedPartFile(const char* name) { return name && S().encrypted.count(name) != 0; }
void SetUserPromptEnabled(bool on) { S().prompt = on; }
bool IsUserPromptEnabled() { return S().prompt; }
std::string GetRightsPassword(const char* name) {
    const std::string n = Str(name);
    auto it = S().encrypted.find(n);
    return it != S().encrypted.end() && S().given.count(n) ? it->second : std::string();
}
void ClearFilePassword(const char* name) { S().given.erase(Str(name)); }
}  // namespace SecurityManager

void UI_PART_ENCRYPT_get_file_password(const char* name, int* status) {
    if (status) *status = -1;
    if (!S().prompt || !SecurityManager::IsEncryptedPartFile(name)) return;
    // The typed password never reaches the transcript: the answer only says whether it was given.
    const kvhost::user::Answer a = kvhost::user::Ask(UI_PART_ENCRYPT_PROMPT_KEY, kvhost::user::Kind::Dialog,
                                                     "Part Password", std::string("Password of ") + name);
    if (kvhost::user::ButtonCode(a.value, -1) != -2) return;
    S().given.insert(name);
    if (status) *status = -2;
}

void UI_PART_ENCRYPT_display_operation_blocked_error(int kind) {
    S().blockedErrors.push_back(kind);
    UI_error_box("Part Security", "The operation is blocked for display parts");
}

bool Part::SecurityUtils::CheckBlockStatusForDisplayParts() { return S().blocked; }

int Part::ExportUtils::ExportAskXferRule(const std::vector<tag_t>& objects) {
    for (tag_t object : objects) {
        auto it = S().rules.find(ES_ask_owning_part(object));
        if (it != S().rules.end() && it->second != 7) return it->second;
    }
    return 7;
}

bool UI_2DSection_RL_is_safe_to_open_part() { return S().safe2D; }
bool UI_2DSection_RL_is_safe_to_open_part(const char*) { return S().safe2D; }

namespace kvhost::partsecurity {
void SetEncrypted(const std::string& name, const std::string& rightsPassword) {
    S().encrypted[name] = rightsPassword;
}
void SetDisplayPartsBlocked(bool blocked) { S().blocked = blocked; }
void SetTransferRule(tag_t part, int rule) { S().rules[part] = rule; }
void SetSafeFor2DSection(bool safe) { S().safe2D = safe; }
std::vector<int> BlockedErrors() { return S().blockedErrors; }
void Reset() { S() = State(); }
}  // namespace kvhost::partsecurity

#include <kvhost/model/partattrs.hxx>

#include <kvhost/files/cfi.hxx>
#include <kvhost/model/partfile.hxx>
#include <kvhost/core/session.hxx>

#include <map>
#include <stdexcept>

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

struct State {
    int lock = 0;
    int reads = 0;
    int lockAtLastRead = -1;
    std::map<std::string, Pairs> server;          // managed name -> attributes
    std::map<std::string, std::string> throwOn;   // name -> message of the next read
    std::map<std::string, std::string> cliNames;  // uid -> command-line name
    std::map<std::string, std::string> decoded;   // encoded name -> part name
    int lastAllowCached = -1;
};
State& S() {
    static State* s = new State;
    return *s;
}

void ThrowIfAsked(const std::string& name) {
    auto it = S().throwOn.find(name);
    if (it == S().throwOn.end()) return;
    const std::string message = it->second;
    S().throwOn.erase(it);
    throw std::runtime_error(message);
}

bool IsPartFile(const char* path) {
    int type = -1;
    return CFI_get_file_type(path, &type) == 0 && type == CFI_TYPE_PART && CFI_is_file(path);
}

// The part file's attributes; none for a file that is not a part file.
std::vector<kvhost::part::Attribute> ReadPartFile(const char* path) {
    std::vector<kvhost::part::Attribute> attrs;
    if (!IsPartFile(path)) return attrs;
    std::string error;
    if (!kvhost::part::ReadAttributes(path, &attrs, &error)) throw std::runtime_error(error);
    return attrs;
}

Pairs ReadPairs(const std::string& name, bool onServer) {
    auto it = S().server.find(name);
    if (it != S().server.end()) return it->second;
    if (onServer) return {};
    Pairs out;
    for (const kvhost::part::Attribute& a : ReadPartFile(name.c_str()))
        out.emplace_back(a.title, kvhost::part::ValueText(a.value));
    return out;
}

}  // namespace

int UPDATE_lock() {
    const int previous = S().lock;
    S().lock = 1;
    return previous;
}

void UPDATE_set_lock_state(int state) { S().lock = state; }

int UPDATE_ask_lock_state() { return S().lock; }

ZEV::UString KRU_get_cli_name_from_database_object(const ZEV::DataManagement::DatabaseIdentifier& object) {
    if (object.IsNull()) return {};
    auto it = S().cliNames.find(object.Uid());
    return it == S().cliNames.end() ? ZEV::UString() : ZEV::UString(it->second);
}

ZEV::UString KRU_DX_decode_cli_part_file(const char* name) {
    if (!name) return {};
    if (!KVMGR_is_hookup_full_name(name)) return ZEV::UString(name);
    auto it = S().decoded.find(name);
    return it == S().decoded.end() ? ZEV::UString() : ZEV::UString(it->second);
}

void KRU_read_part_attributes(const char* name, const ZEV::DataManagement::DatabaseIdentifier& object,
                              std::vector<ZEV::UString>& titles, std::vector<ZEV::UString>& values,
                              bool allowCached) {
    titles.clear();
    values.clear();
    if (!name || !*name) return;
    const std::string key(name);
    State& s = S();
    ++s.reads;
    s.lockAtLastRead = s.lock;
    s.lastAllowCached = allowCached ? 1 : 0;
    ThrowIfAsked(key);
    for (auto& [title, value] : ReadPairs(key, !object.IsNull() || KVMGR_is_hookup_full_name(name))) {
        titles.emplace_back(title);
        values.emplace_back(value);
    }
}

std::vector<KRU_part_attribute_s> KRU_ask_part_attrs(const char* path) {
    std::vector<KRU_part_attribute_s> out;
    if (!path || !*path) return out;
    ++S().reads;
    S().lockAtLastRead = S().lock;
    ThrowIfAsked(path);
    for (const kvhost::part::Attribute& a : ReadPartFile(path))
        out.push_back({static_cast<int>(a.type), ZEV::UString(a.title), ZEV::UString(kvhost::part::ValueText(a.value))});
    return out;
}

std::string KRU_ask_part_preview_file(const char* path) {
    if (!path || !*path) return {};
    for (int type : {CFI_TYPE_BITMAP, CFI_TYPE_PNG}) {
        std::string image;
        if (CFI_add_extension(CFI_remove_extension(path).c_str(), type, &image) == 0 && CFI_is_file(image.c_str()))
            return image;
    }
    return {};
}

namespace kvhost::partattrs {
void SetServerAttributes(const std::string& name, const Pairs& attrs) {
    S().server[name] = attrs;
}
void ThrowOnRead(const std::string& name, const std::string& message) { S().throwOn[name] = message; }
void SetDatabaseObjectName(const std::string& uid, const std::string& cliName) { S().cliNames[uid] = cliName; }
void SetDecodedName(const std::string& encoded, const std::string& partName) { S().decoded[encoded] = partName; }
int ReadCount() { return S().reads; }
int LockStateAtLastRead() { return S().lockAtLastRead; }
int AllowCachedAtLastRead() { return S().lastAllowCached; }
void Reset() { S() = State{}; }
}  // namespace kvhost::partattrs

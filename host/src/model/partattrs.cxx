/*
 * Reads the attributes and expressions of parts, from values registered for a name or from the
 * part file on disk, and hands them out as texts, typed records or index lists. Names are resolved
 * the same way: a registered answer is tried first, then the store. The attribute readers let a
 * failed read out as an exception, whereas the index readers log it and return empty lists. One
 * shared state keeps the registered values, the update lock and a record of the latest read.
 */
#include <kvhost/model/partattrs.hxx>

#include <kvhost/core/sm.hxx>
#include <kvhost/files/cfi.hxx>
#include <kvhost/model/dbobject.hxx>
#include <kvhost/model/partfile.hxx>
#include <kvhost/core/session.hxx>
#include <kvhost/core/error.hxx>

#include <climits>

#include <map>
#include <stdexcept>

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

struct State {
    int lock = 0;
    int reads = 0;
    // Stays at -1 until the first read, which tells "no read yet" from a read with the lock at 0.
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

// Works once for each registration. The message is copied before the erase, which destroys the
// stored text, and the erase comes before the throw so that the next read succeeds.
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

// A registered entry wins even if it is empty or a file of that name exists. Without one, a name
// on the server gives no pairs and the disk is not touched; other names are read as part files.
Pairs ReadPairs(const std::string& name, bool onServer) {
    auto it = S().server.find(name);
    if (it != S().server.end()) return it->second;
    if (onServer) return {};
    Pairs out;
    for (const kvhost::part::Attribute& a : ReadPartFile(name.c_str()))
        out.emplace_back(a.title, kvhost::part::ValueText(a.value));
    return out;
}

using IndexTexts = std::vector<std::pair<ZEV::UString, ZEV::UString>>;
using IndexInts = std::vector<std::pair<ZEV::UString, int>>;
using IndexDoubles = std::vector<std::pair<ZEV::UString, double>>;

// The part file for the index; false for no part file, and for one that cannot be
// read (logged): the index then holds the part without its values.
bool ReadForIndex(const char* path, kvhost::part::PartFile* part) {
    if (!path || !*path || !IsPartFile(path)) return false;
    std::string error;
    if (kvhost::part::Read(path, part, &error)) return true;
    ERROR_lprintf("Index: the values of %s are not indexed: %s\n", path, error.c_str());
    return false;
}

// Sorts a value into one of three lists. True becomes the int 1, 42 stays an int, and 3000000000,
// which is above INT_MAX, goes to the doubles. The last branch relies on text being the only type
// left, so a new type in Value needs its own branch before it.
void AddIndexValue(const std::string& name, const kvhost::part::Value& value, IndexTexts& texts, IndexInts& ints,
                   IndexDoubles& doubles) {
    const ZEV::UString n(name);
    if (const bool* b = std::get_if<bool>(&value)) {
        ints.emplace_back(n, *b ? 1 : 0);
    } else if (const std::int64_t* i = std::get_if<std::int64_t>(&value)) {
        // A whole number past the index's int stays a number.
        if (*i >= INT_MIN && *i <= INT_MAX) ints.emplace_back(n, static_cast<int>(*i));
        else doubles.emplace_back(n, static_cast<double>(*i));
    } else if (const double* d = std::get_if<double>(&value)) {
        doubles.emplace_back(n, *d);
    } else {
        texts.emplace_back(n, ZEV::UString(std::get<std::string>(value)));
    }
}

}  // namespace

// Returns the old state for the caller to restore with UPDATE_set_lock_state. This is a state and
// not a counter: an outer call gets 0 and an inner one gets 1, so restoring 1 keeps the lock and
// restoring 0 ends it.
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
    if (it != S().cliNames.end()) return ZEV::UString(it->second);
    // Objects of the store are named by it.
    char* name = KRU_get_cli_name_from_database_object(object, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    ZEV::UString answer(name ? name : "");
    // Freed only after answer has been built from it.
    SM_free(name);
    return answer;
}

// Null gives an empty name, and a name that is not a full hookup name comes back unchanged. Only
// the rest are decoded, with registered names before the store's own decoding.
ZEV::UString KRU_DX_decode_cli_part_file(const char* name) {
    if (!name) return {};
    if (!KVMGR_is_hookup_full_name(name)) return ZEV::UString(name);
    auto it = S().decoded.find(name);
    if (it != S().decoded.end()) return ZEV::UString(it->second);
    return ZEV::UString(kvhost::dbobject::DecodeStoreName(name));
}

// Titles and values run in parallel, one entry in each for every attribute. Both are cleared
// first, so they are empty after a throw or for an empty name. allowCached is only recorded and
// does not change what is read.
void KRU_read_part_attributes(const char* name, const ZEV::DataManagement::DatabaseIdentifier& object,
                              std::vector<ZEV::UString>& titles, std::vector<ZEV::UString>& values,
                              bool allowCached) {
    titles.clear();
    values.clear();
    if (!name || !*name) return;
    const std::string key(name);
    State& s = S();
    // The record is made before anything can throw, so failed reads are counted too.
    ++s.reads;
    s.lockAtLastRead = s.lock;
    s.lastAllowCached = allowCached ? 1 : 0;
    ThrowIfAsked(key);
    for (auto& [title, value] : ReadPairs(key, !object.IsNull() || KVMGR_is_hookup_full_name(name))) {
        titles.emplace_back(title);
        values.emplace_back(value);
    }
}

// Reads the part file even if attributes are registered for this name; only a registered throw
// applies here.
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

void KRU_read_part_attributes_for_index(const char* part, IndexTexts& texts, IndexInts& ints, IndexDoubles& doubles) {
    texts.clear();
    ints.clear();
    doubles.clear();
    kvhost::part::PartFile file;
    if (!ReadForIndex(part, &file)) return;
    for (const kvhost::part::Attribute& a : file.attributes) AddIndexValue(a.title, a.value, texts, ints, doubles);
}

// Units is 0 for millimetres, 1 for inches and 2 when no part file could be read. An expression
// without a stored value is left out of the lists.
void KRU_read_part_expressions_for_index(const char* part, IndexTexts& texts, IndexInts& ints, IndexDoubles& doubles,
                                         int& units) {
    texts.clear();
    ints.clear();
    doubles.clear();
    units = 2;
    kvhost::part::PartFile file;
    if (!ReadForIndex(part, &file)) return;
    units = kvhost::part::UnitCode(file.units);
    for (const kvhost::part::Expression& e : file.expressions)
        if (e.value) AddIndexValue(e.name, *e.value, texts, ints, doubles);
}

// Looks for an image with the part's path and another extension. A bitmap is preferred over a PNG
// if both exist; with neither, the answer is empty.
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
// Clears the lock, the counters and all registered values together.
void Reset() { S() = State{}; }
}  // namespace kvhost::partattrs

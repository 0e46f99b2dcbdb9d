#include <kvhost/reuse/krucore.hxx>

#include <kvhost/model/physmat.hxx>

#include <kvhost/core/user.hxx>

#include <string>
#include <kvhost/core/error.hxx>
#include <kvhost/model/partattrs.hxx>
#include <kvhost/core/session.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/core/sm.hxx>

#include <pugixml.hpp>

#include <algorithm>
#include <cstring>
#include <bit>
#include <filesystem>
#include <list>
#include <unordered_set>

namespace fs = std::filesystem;

namespace {

// Reason names of the kinds; 8 and 9 are the names other libraries rely on.
constexpr const char* kReasonNames[KRU_CALLBACK_KIND_COUNT] = {
    "KRU:NAV_NODE_SELECTED",       // 0
    "KRU:NAV_NODE_EXPANDED",       // 1
    "KRU:NAV_NODE_COLLAPSED",      // 2
    "KRU:NAV_NODE_DELETED",        // 3
    "KRU:MEMBER_ITEM_SELECTED",    // 4
    "KRU:APPLICATION_CHANGED",     // 5
    "KRU:REFRESH_PATH",            // 6
    "KRU:REFRESH_KRX_INFO",        // 7
    "KRU:MEMBER_ITEM_UPDATED",     // 8
    "KRU:MEMBER_ITEM_DELETED",     // 9
    "KRU:MEMBER_VIEW_CLEARED",     // 10
    "KRU:MEMBER_ITEM_DROPPED",     // 11
    "KRU:LIBRARY_ADDED",           // 12
    "KRU:MEMBER_ITEM_PICKED",      // 13
    "KRU:MEMBER_ITEM_PRESELECTED", // 14
};

struct Subscription {
    int kind;
    KRU_callback_fn_t fn;
    void* userData;
    CALLBACK_registered_fn_p handle = nullptr;
};

struct State {
    std::list<Subscription> subs;   // stable addresses: each is the user data of its host registration
    bool initialised = false;
    bool cachedPresent = true;
    bool rootPresent = true;
    int exports = 0;
    ZEV::Tooling::ReuseLibraryCachedDataService cached;
    ZEV::Tooling::ReuseLibraryRootNodeService root;
};
State& S() {
    static State* s = new State;
    return *s;
}

bool ValidKind(int kind) { return kind >= 0 && kind < KRU_CALLBACK_KIND_COUNT; }

int Trampoline(int reason, const void* data, void* userData) {
    auto* sub = static_cast<Subscription*>(userData);
    sub->fn(reason, const_cast<void*>(data), sub->userData);
    return 0;
}

}  // namespace

void KRU_init_callbacks() {
    for (const char* name : kReasonNames) CALLBACK_ask_reason_number(name);
    S().initialised = true;
}

int KRU_ask_callback_reason(int kind) {
    return ValidKind(kind) ? CALLBACK_ask_reason_number(kReasonNames[kind]) : -1;
}

CALLBACK_registered_fn_p KRU_add_callback(int kind, KRU_callback_fn_t fn, void* userData) {
    if (!ValidKind(kind) || !fn) {
        ERROR_lprintf("KRU_add_callback: %s for kind %d refused\n", fn ? "function" : "null function", kind);
        return nullptr;
    }
    State& s = S();
    s.subs.push_back({kind, fn, userData});
    Subscription& sub = s.subs.back();
    sub.handle = CALLBACK_add_function(KRU_ask_callback_reason(kind), Trampoline, &sub);
    if (!sub.handle) {
        s.subs.pop_back();
        return nullptr;
    }
    return sub.handle;
}

void KRU_remove_callback(int kind, KRU_callback_fn_t fn, void* userData) {
    State& s = S();
    for (auto it = s.subs.begin(); it != s.subs.end(); ++it) {
        if (it->kind != kind || it->fn != fn || it->userData != userData) continue;
        CALLBACK_remove_function(it->handle);
        s.subs.erase(it);
        return;
    }
}

void KRU_call_cbs(int kind, void* data) {
    if (!ValidKind(kind)) return;
    CALLBACK_call(KRU_ask_callback_reason(kind), data);
}

int KRU_ask_callback_kind(int reason) {
    const char* name = CALLBACK_ask_reason_name(reason);
    if (!name) return -1;
    for (int k = 0; k < KRU_CALLBACK_KIND_COUNT; ++k)
        if (std::string(name) == kReasonNames[k]) return k;
    return -1;
}

const char* KRU_ask_callback_reason_name(int reason) {
    int kind = KRU_ask_callback_kind(reason);
    return kind < 0 ? nullptr : kReasonNames[kind];
}

namespace {
// The file-type tokens the cached items name: a few, each held once.
const std::string* Token(const std::string& token) {
    static auto* tokens = new std::unordered_set<std::string>;
    return &*tokens->insert(token).first;
}
}  // namespace

namespace ZEV::Tooling {

ReuseLibraryCachedDataService* ReuseLibraryCachedDataService::GetInstance() {
    return S().cachedPresent ? &S().cached : nullptr;
}

void ReuseLibraryCachedDataService::AddItem(const ZEV::UString& path, const ZEV::UString& token) {
    ItemOf(path).fileType = Token(token.str());
}

ZEV::UString ReuseLibraryCachedDataService::GetFileType(const ZEV::UString& path) const {
    const Item* i = FindItem(path);
    if (i) return ZEV::UString(*i->fileType);
    // The core knows the material library's own parts as materials.
    return KRU_is_library_material_file(path.c_str(), nullptr) ? ZEV::UString("13") : ZEV::UString();
}

bool ReuseLibraryCachedDataService::HasItem(const ZEV::UString& path) const { return FindItem(path) != nullptr; }

void ReuseLibraryCachedDataService::RemoveItem(const ZEV::UString& path) {
    const long position = PositionOf(std::string_view(path.str()));
    if (position < 0) return;
    m_items.erase(m_items.begin() + position);
    // The paths kept are packed anew, without the one that went.
    std::vector<std::unique_ptr<char[]>> old;
    old.swap(m_paths);
    m_pathsEnd = nullptr;
    m_pathsLeft = 0;
    for (Item& item : m_items) item.path = KeepPath(item.path);
    Reindex();
}

void ReuseLibraryCachedDataService::AddAttributeValueList(const ZEV::UString& key,
                                                         const std::vector<ZEV::UString>& values) {
    m_attributeValues[key.str()] = values;
}

std::vector<ZEV::UString> ReuseLibraryCachedDataService::GetAttributeValueList(const ZEV::UString& key) const {
    auto it = m_attributeValues.find(key.str());
    return it == m_attributeValues.end() ? std::vector<ZEV::UString>() : it->second;
}

void ReuseLibraryCachedDataService::Clear() {
    m_attributeValues.clear();
    m_items.clear();
    m_slots.clear();
    m_paths.clear();
    m_pathsEnd = nullptr;
    m_pathsLeft = 0;
}

std::string_view ReuseLibraryCachedDataService::KeepPath(std::string_view path) {
    constexpr std::size_t kBlock = 64 * 1024;
    const std::size_t size = path.size() + 1;
    if (size > m_pathsLeft) {
        const std::size_t block = std::max(kBlock, size);
        m_paths.push_back(std::make_unique<char[]>(block));
        m_pathsEnd = m_paths.back().get();
        m_pathsLeft = block;
    }
    char* at = m_pathsEnd;
    std::memcpy(at, path.data(), path.size());
    at[path.size()] = '\0';
    m_pathsEnd += size;
    m_pathsLeft -= size;
    return {at, path.size()};
}

// The items after an erased one moved: every position is entered anew.
void ReuseLibraryCachedDataService::Reindex() {
    m_slots.assign(std::max<std::size_t>(16, std::bit_ceil(m_items.size() * 2 + 1)), 0);
    for (std::size_t n = 0; n < m_items.size(); ++n) Index(n);
}

void ReuseLibraryCachedDataService::Index(std::size_t position) {
    // At most half full, so that a probe soon finds an empty slot.
    if ((position + 1) * 2 > m_slots.size()) {
        Reindex();
        return;
    }
    const std::size_t mask = m_slots.size() - 1;
    std::size_t at = std::hash<std::string_view>{}(m_items[position].path) & mask;
    while (m_slots[at] != 0) at = (at + 1) & mask;
    m_slots[at] = static_cast<std::uint32_t>(position + 1);
}

long ReuseLibraryCachedDataService::PositionOf(std::string_view path) const {
    if (m_slots.empty()) return -1;
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t at = std::hash<std::string_view>{}(path) & mask; m_slots[at] != 0; at = (at + 1) & mask)
        if (m_items[m_slots[at] - 1].path == path) return static_cast<long>(m_slots[at] - 1);
    return -1;
}

ReuseLibraryCachedDataService::Item* ReuseLibraryCachedDataService::FindItem(std::string_view path) {
    const long position = PositionOf(path);
    return position < 0 ? nullptr : &m_items[static_cast<std::size_t>(position)];
}

ReuseLibraryCachedDataService::Item& ReuseLibraryCachedDataService::ItemOf(const ZEV::UString& path) {
    if (Item* item = FindItem(std::string_view(path.str()))) return *item;
    m_items.push_back(Item{KeepPath(path.str()), Token(""), nullptr});
    Index(m_items.size() - 1);
    return m_items.back();
}

const ReuseLibraryCachedDataService::Item* ReuseLibraryCachedDataService::FindItem(const ZEV::UString& path) const {
    return const_cast<ReuseLibraryCachedDataService*>(this)->FindItem(std::string_view(path.str()));
}

void ReuseLibraryCachedDataService::AddItemAppInfo(const ZEV::UString& path, const ZEV::UString& appName) {
    ItemOf(path).Extras().appInfo = appName.str();
}

void ReuseLibraryCachedDataService::RemoveItemAppInfo(const ZEV::UString& path) {
    if (Item* item = FindItem(std::string_view(path.str())); item && item->extra) item->extra->appInfo.clear();
}

ZEV::UString ReuseLibraryCachedDataService::GetItemAppInfo(const ZEV::UString& path) const {
    const Item* i = FindItem(path);
    return i && i->extra ? ZEV::UString(i->extra->appInfo) : ZEV::UString();
}

bool ReuseLibraryCachedDataService::GetPreviewImage(const ZEV::UString& path, ZEV::UString& image,
                                                    bool /*lookIntoPart*/) const {
    const Item* i = FindItem(path);
    std::string file = i && i->extra && !i->extra->preview.empty() ? i->extra->preview
                                                                   : KRU_ask_part_preview_file(path.c_str());
    image = ZEV::UString(file);
    return !file.empty();
}

void ReuseLibraryCachedDataService::AddPreviewImage(const ZEV::UString& path, const ZEV::UString& image) {
    ItemOf(path).Extras().preview = image.str();
}

ZEV::UString ReuseLibraryCachedDataService::ExtractPartPreviewToFile(const ZEV::UString& path,
                                                                     const char* /*directory*/, bool /*overwrite*/) {
    // The only preview a part has here is the picture saved beside it.
    return ZEV::UString(KRU_ask_part_preview_file(path.c_str()));
}

void ReuseLibraryCachedDataService::AddImageFile(const ZEV::UString& path, const std::string& imageFile) {
    ItemOf(path).Extras().images.push_back(imageFile);
}

std::vector<std::string> ReuseLibraryCachedDataService::ImageFiles() const {
    std::vector<std::string> out;
    for (const Item& i : m_items)
        if (i.extra) out.insert(out.end(), i.extra->images.begin(), i.extra->images.end());
    return out;
}

int ReuseLibraryCachedDataService::DeleteImageFiles() {
    int removed = 0;
    for (Item& i : m_items) {
        if (!i.extra) continue;
        for (const std::string& f : i.extra->images) {
            std::error_code ec;
            if (fs::remove(f, ec)) ++removed;
            else if (ec) ERROR_lprintf("cannot delete cached image %s: %s\n", f.c_str(), ec.message().c_str());
        }
        i.extra->images.clear();
    }
    return removed;
}

std::string ReuseLibraryCachedDataService::ExportFile() {
    return kvhost::settings::HomeDir() + "/ReuseLibraryCachedData.xml";
}

bool ReuseLibraryCachedDataService::ExportXmlFile() {
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("ReuseLibraryCachedData");
    for (const Item& i : m_items) {
        pugi::xml_node n = root.append_child("Item");
        n.append_attribute("Path") = i.path.data();   // kept with its NUL
        n.append_attribute("FileType") = i.fileType->c_str();
    }
    std::string file = ExportFile();
    if (!doc.save_file(file.c_str(), "  ", pugi::format_default, pugi::encoding_utf8)) {
        ERROR_lprintf("cannot write the reuse-library cache file %s\n", file.c_str());
        return false;
    }
    ++S().exports;
    return true;
}

ZEV::UString ReuseLibraryCachedDataService::GetRegisterKrxByAppName(const ZEV::UString& appName) const {
    for (const auto& [app, file] : m_registeredKrx)
        if (app == appName.str()) return ZEV::UString(file);
    return {};
}

void ReuseLibraryCachedDataService::RegisterKrxForAppName(const ZEV::UString& appName, const ZEV::UString& krxFile) {
    std::erase_if(m_registeredKrx, [&](const auto& e) { return e.first == appName.str(); });
    if (!krxFile.empty()) m_registeredKrx.emplace_back(appName.str(), krxFile.str());
}

ReuseLibraryRootNodeService* ReuseLibraryRootNodeService::GetInstance() {
    return S().rootPresent ? &S().root : nullptr;
}

void ReuseLibraryRootNodeService::AddSavedRootItem(ZEV::OM::Object* item) {
    if (item && std::find(m_items.begin(), m_items.end(), item) == m_items.end()) m_items.push_back(item);
}

void ReuseLibraryRootNodeService::RemoveRegisteredFn(ZEV::OM::Object* item) { std::erase(m_items, item); }

void ReuseLibraryRootNodeService::AskAllSavedRootItems(int* count, ZEV::OM::Object*** items) const {
    if (count) *count = static_cast<int>(m_items.size());
    if (!items) return;
    *items = nullptr;
    if (m_items.empty()) return;
    *items = static_cast<ZEV::OM::Object**>(SM_alloc(sizeof(ZEV::OM::Object*) * m_items.size()));
    std::copy(m_items.begin(), m_items.end(), *items);
}

}  // namespace ZEV::Tooling

ZEV::UString KRU_ask_application_name_from_id(int id, bool* isSpecialApp) {
    if (isSpecialApp) *isSpecialApp = id >= 100001 && id <= 100008;
    // The core's own ids of applications the host numbers otherwise.
    switch (id) {
        case 100000: return ZEV::UString("Classification");
        case 100003: return ZEV::UString("KV_APP_PMI");
        case 100007: return ZEV::UString("KV_APP_VQ_LAYOUT");
        default: return APP_ask_name_of_id(id);
    }
}

namespace kvhost::krucore {
void SetServicesPresent(bool cachedData, bool rootNode) {
    S().cachedPresent = cachedData;
    S().rootPresent = rootNode;
}
bool CallbacksInitialised() { return S().initialised; }
int ExportCount() { return S().exports; }
void Reset() {
    State& s = S();
    for (Subscription& sub : s.subs) CALLBACK_remove_function(sub.handle);
    s.subs.clear();
    s.initialised = false;
    s.cachedPresent = s.rootPresent = true;
    s.exports = 0;
    s.cached = {};
    s.root = {};
}
}  // namespace kvhost::krucore

void KRU_display_error(int code) {
    kvhost::user::Ask("KRU_display_error", kvhost::user::Kind::Notice, "Error", "Error " + std::to_string(code));
}

void KRU_display_error_message(int code, const char* argument) {
    std::string text = ERROR_decode(code);
    const std::string arg = argument ? argument : "";
    if (const auto at = text.find("%s"); at != std::string::npos)
        text.replace(at, 2, arg);
    else if (!arg.empty())
        text += " " + arg;
    kvhost::user::Ask("KRU_display_error", kvhost::user::Kind::Notice, "Error", text);
}

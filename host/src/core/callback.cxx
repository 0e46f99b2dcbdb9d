#include <kvhost/core/callback.hxx>
#include <kvhost/core/error.hxx>

#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

struct CALLBACK_registered_fn_s {
    int reason;
    CALLBACK_fn_t fn;
    void* userData;
    bool removed = false;  // guarded by the registry mutex
};

namespace {
using Reg = std::shared_ptr<CALLBACK_registered_fn_s>;
struct State {
    std::mutex mu;
    std::map<std::string, int> numbers;
    std::deque<std::string> names;          // names[n - 1] is reason n (deque: c_str() stays put)
    std::map<int, std::vector<Reg>> byReason;
    std::map<CALLBACK_registered_fn_s*, Reg> live;
    bool throwOnRemove = false;
    std::string throwMessage;
};
State& S() {
    static State* s = new State;
    return *s;
}
}  // namespace

int CALLBACK_ask_reason_number(const char* reasonName) {
    if (!reasonName || !*reasonName) return -1;
    State& s = S();
    std::lock_guard lock(s.mu);
    auto [it, made] = s.numbers.try_emplace(reasonName, static_cast<int>(s.names.size()) + 1);
    if (made) s.names.push_back(reasonName);
    return it->second;
}

const char* CALLBACK_ask_reason_name(int reason) {
    State& s = S();
    std::lock_guard lock(s.mu);
    if (reason < 1 || reason > static_cast<int>(s.names.size())) return nullptr;
    return s.names[reason - 1].c_str();  // names are never removed
}

CALLBACK_registered_fn_p CALLBACK_add_function(int reason, CALLBACK_fn_t fn, void* userData) {
    State& s = S();
    {
        std::lock_guard lock(s.mu);
        if (fn && reason >= 1 && reason <= static_cast<int>(s.names.size())) {
            auto r = std::make_shared<CALLBACK_registered_fn_s>(CALLBACK_registered_fn_s{reason, fn, userData});
            s.byReason[reason].push_back(r);
            s.live[r.get()] = r;
            return r.get();
        }
    }
    ERROR_lprintf("CALLBACK_add_function: %s for reason %d refused\n", fn ? "function" : "null function", reason);
    return nullptr;
}

int CALLBACK_remove_function(CALLBACK_registered_fn_p handle) {
    State& s = S();
    std::lock_guard lock(s.mu);
    if (s.throwOnRemove) {
        s.throwOnRemove = false;
        throw std::runtime_error(s.throwMessage);
    }
    auto it = s.live.find(handle);
    if (it == s.live.end()) return 1;
    Reg r = it->second;
    s.live.erase(it);
    r->removed = true;
    auto& list = s.byReason[r->reason];
    std::erase(list, r);
    return 0;  // a firing in progress holds its own reference to r and skips it
}

int CALLBACK_call(int reason, const void* callData) {
    State& s = S();
    std::vector<Reg> snapshot;
    {
        std::lock_guard lock(s.mu);
        auto it = s.byReason.find(reason);
        if (it == s.byReason.end()) return 0;
        snapshot = it->second;
    }
    int called = 0;
    for (const Reg& r : snapshot) {
        {
            std::lock_guard lock(s.mu);
            if (r->removed) continue;
        }
        r->fn(reason, callData, r->userData);  // called without the lock: it may add or remove
        ++called;
    }
    return called;
}

namespace kvhost::callback {
int Registered(int reason) {
    std::lock_guard lock(S().mu);
    auto it = S().byReason.find(reason);
    return it == S().byReason.end() ? 0 : static_cast<int>(it->second.size());
}
void RemoveAll() {
    std::lock_guard lock(S().mu);
    for (auto& [p, r] : S().live) r->removed = true;
    S().live.clear();
    S().byReason.clear();
    S().throwOnRemove = false;
}
void ThrowOnNextRemove(const char* message) {
    std::lock_guard lock(S().mu);
    S().throwOnRemove = true;
    S().throwMessage = message ? message : "";
}
}  // namespace kvhost::callback

namespace {
// Lookups run on download workers too.
std::mutex& PublishedMu() {
    static auto* mu = new std::mutex;
    return *mu;
}
std::map<std::pair<std::string, std::string>, void*>& Interfaces() {
    static auto* m = new std::map<std::pair<std::string, std::string>, void*>;
    return *m;
}
}  // namespace

void ZEV::System::LibraryCallbackRegistrant::RegisterInterface(const char* library, const char* typeName,
                                                              void* object) {
    if (!library || !typeName) return;
    std::lock_guard lock(PublishedMu());
    if (object)
        Interfaces()[{library, typeName}] = object;
    else
        Interfaces().erase({library, typeName});
}

void* ZEV::System::LibraryCallbackRegistrant::GetInterfaceInternal(const char* library, const char* typeName) {
    if (!library || !typeName) return nullptr;
    std::lock_guard lock(PublishedMu());
    auto it = Interfaces().find({library, typeName});
    return it == Interfaces().end() ? nullptr : it->second;
}

void ZEV::System::LibraryCallbackRegistrant::Reset() {
    std::lock_guard lock(PublishedMu());
    Interfaces().clear();
}

namespace {
// Services published by a single key; a key published twice keeps the later
// service until that registrant goes.
std::map<std::string, std::vector<void*>>& Services() {
    static auto* m = new std::map<std::string, std::vector<void*>>;
    return *m;
}
}  // namespace

ZEV::System::LibraryCallbackRegistrant::LibraryCallbackRegistrant(const char* key, void* object)
    : m_key(key ? key : ""), m_object(object) {
    std::lock_guard lock(PublishedMu());
    if (!m_key.empty() && m_object) Services()[m_key].push_back(m_object);
}

ZEV::System::LibraryCallbackRegistrant::~LibraryCallbackRegistrant() {
    std::lock_guard lock(PublishedMu());
    auto it = Services().find(m_key);
    if (it == Services().end()) return;
    std::vector<void*>& objects = it->second;
    if (auto at = std::find(objects.rbegin(), objects.rend(), m_object); at != objects.rend())
        objects.erase(std::next(at).base());
    if (objects.empty()) Services().erase(it);
}

void* ZEV::System::LibraryCallbackRegistrant::GetInterfaceInternal(const char* key) {
    if (!key) return nullptr;
    std::lock_guard lock(PublishedMu());
    auto it = Services().find(key);
    return it == Services().end() || it->second.empty() ? nullptr : it->second.back();
}

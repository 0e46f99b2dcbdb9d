// The host allocator. Every live block is known (so an unknown or already freed
// pointer is never handed to free()); blocks made while tracking is on carry a
// sequence number and are reported while live.
#include <cstdarg>
#include <cstdio>
#include <kvhost/core/sm.hxx>
#include <kvhost/core/error.hxx>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <unordered_map>

namespace {
struct Block {
    // The size asked for, so a request for 0 bytes is recorded as 0 although one byte is
    // allocated.
    std::size_t size = 0;
    std::size_t seq = 0;     // 0: made while tracking was off
    bool persistent = false;
};
struct State {
    std::mutex mu;
    std::unordered_map<void*, Block> live;
    bool tracking = false;
    // Starts at 1 because 0 marks an untracked block.
    std::size_t nextSeq = 1;
    std::size_t doubleFrees = 0;
    std::size_t unknownFrees = 0;
};
State& S() {
    static State* s = new State;  // never destroyed: frees may come from static destructors
    return *s;
}

void* Allocate(std::size_t size, bool persistent) {
    // malloc(0) may return null, which the next line would take for lack of memory, so at least
    // one byte is requested.
    void* p = std::malloc(size ? size : 1);
    if (!p) ERROR_internal(__FILE__, __LINE__, "SM_alloc: out of memory (%zu bytes)", size);
    State& s = S();
    std::lock_guard lock(s.mu);
    Block b;
    b.size = size;
    b.persistent = persistent;
    if (s.tracking) b.seq = s.nextSeq++;
    s.live[p] = b;
    return p;
}

// Called with the lock held: count a free of a pointer that is not live.
void CountUnknown(State& s) {
    ++s.unknownFrees;
    // A freed block leaves no trace in live, so a second free cannot be told from a foreign
    // pointer. While tracking is on, either one raises both counters.
    if (s.tracking) ++s.doubleFrees;
}
}  // namespace

void* SM_alloc(std::size_t size) { return Allocate(size, false); }

// A null pointer makes this a plain allocation. Size 0 does not free the block but leaves one of a
// single byte.
void* SM_realloc(void* ptr, std::size_t size) {
    if (!ptr) return SM_alloc(size);
    State& s = S();
    bool unknown = false;
    {
        std::lock_guard lock(s.mu);
        auto it = s.live.find(ptr);
        if (it == s.live.end()) {
            CountUnknown(s);
            unknown = true;
        } else {
            // If this fails, the old block is still valid, and its entry in live is left
            // untouched.
            void* q = std::realloc(ptr, size ? size : 1);
            if (q) {
                // Copied out before the erase ends the iterator. The erase has to precede the
                // insert, since q may equal ptr and the new entry would be lost.
                Block b = it->second;
                s.live.erase(it);
                b.size = size;
                // An untracked block enters tracking when resized, while a tracked one keeps its
                // number, so a leak is reported under its first allocation.
                if (s.tracking && b.seq == 0) b.seq = s.nextSeq++;
                s.live[q] = b;
                return q;
            }
        }
    }
    if (unknown) {
        ERROR_lprintf("SM_realloc: %p is not a live block\n", ptr);
        return nullptr;
    }
    ERROR_internal(__FILE__, __LINE__, "SM_realloc: out of memory (%zu bytes)", size);
}

void SM_free(void* ptr) {
    if (!ptr) return;
    State& s = S();
    {
        std::lock_guard lock(s.mu);
        auto it = s.live.find(ptr);
        if (it != s.live.end()) {
            // Removed under the same lock as the free, so an entry for a new block that gets this
            // address cannot be erased by mistake.
            s.live.erase(it);
            std::free(ptr);
            return;
        }
        CountUnknown(s);
    }
    ERROR_lprintf("SM_free: %p is not a live block (double free?)\n", ptr);
}

char* SM_string_copy(const char* text) {
    if (!text) return nullptr;
    std::size_t n = std::strlen(text) + 1;
    char* c = static_cast<char*>(Allocate(n, false));
    std::memcpy(c, text, n);
    return c;
}

char* SM_sprintf(const char* format, ...) {
    if (!format) return nullptr;
    va_list args;
    va_start(args, format);
    va_list again;
    // The first vsnprintf uses up args, so the second pass needs its own copy.
    va_copy(again, args);
    const int n = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    // "%d-%s" with 7 and "ab" measures 4, so 5 bytes are allocated. An empty result or a
    // formatting error gives an empty string in one byte.
    char* out = static_cast<char*>(Allocate(n > 0 ? static_cast<std::size_t>(n) + 1 : 1, false));
    if (n > 0)
        std::vsnprintf(out, static_cast<std::size_t>(n) + 1, format, again);
    else
        out[0] = '\0';
    va_end(again);
    return out;
}

// The copy is left out of LiveBlocks and Report and is counted by PersistentBlocks instead.
char* SM_string_copy_persistent(const char* text) {
    if (!text) return nullptr;
    std::size_t n = std::strlen(text) + 1;
    char* c = static_cast<char*>(Allocate(n, true));
    std::memcpy(c, text, n);
    return c;
}

namespace kvhost::sm {
void SetTracking(bool on) {
    std::lock_guard lock(S().mu);
    // Turning tracking off keeps the numbers already given, so those blocks are still reported
    // while live.
    S().tracking = on;
}
bool IsTracking() {
    std::lock_guard lock(S().mu);
    return S().tracking;
}
std::size_t LiveBlocks() {
    std::lock_guard lock(S().mu);
    std::size_t n = 0;
    for (auto& [p, b] : S().live)
        if (b.seq && !b.persistent) ++n;
    return n;
}
std::size_t PersistentBlocks() {
    std::lock_guard lock(S().mu);
    std::size_t n = 0;
    for (auto& [p, b] : S().live)
        if (b.seq && b.persistent) ++n;
    return n;
}
std::size_t DoubleFrees() {
    std::lock_guard lock(S().mu);
    return S().doubleFrees;
}
std::size_t UnknownFrees() {
    std::lock_guard lock(S().mu);
    return S().unknownFrees;
}
std::string Report() {
    // Ordered by sequence number, so leaks are listed from the oldest to the newest rather than in
    // hash order.
    std::map<std::size_t, std::pair<void*, std::size_t>> bySeq;
    std::size_t doubles;
    {
        std::lock_guard lock(S().mu);
        for (auto& [p, b] : S().live)
            if (b.seq && !b.persistent) bySeq[b.seq] = {p, b.size};
        doubles = S().doubleFrees;
    }
    std::string out;
    char line[128];
    for (auto& [seq, pb] : bySeq) {
        std::snprintf(line, sizeof line, "leak: block #%zu of %zu bytes at %p\n", seq, pb.second, pb.first);
        out += line;
    }
    if (doubles) {
        std::snprintf(line, sizeof line, "double frees: %zu\n", doubles);
        out += line;
    }
    return out;
}
void ResetTracking() {
    std::lock_guard lock(S().mu);
    // Blocks stay live and can still be freed, but no longer count as leaks. Numbering restarts
    // below, and old numbers would clash with new ones in Report's map.
    for (auto& [p, b] : S().live) b.seq = 0;
    S().doubleFrees = 0;
    S().nextSeq = 1;
}
}  // namespace kvhost::sm

// The stand-in object model: class registry, tags, attribute storage driven by
// the registered rows, two-way references, undo marks, sets and maps.
//
// Undo keeps, per mark, a list of records: objects created, objects deleted
// (kept in memory, dead, until the record is discarded), backups of an
// object's undoable members (taken once per mark), backups of array values,
// set edits, saved bytes and delayed calls. Records and member backups are
// carved from storage the mark owns. An object remembers the serial of the mark
// it was last backed up in; undoing a backup puts back the serial it replaced,
// and folding a mark into the one before forwards the folded serial, so
// "already backed up under the current mark" stays exact. A mark is reverted
// newest record first, each record let go as soon as it is undone, so no record
// is read after its object is freed. Values (strings, arrays) are reference
// counted, so a value is freed only once neither a member nor a record holds it.
#include <kvhost/core/om.hxx>

#include <kvhost/core/error.hxx>
#include <kvhost/core/sm.hxx>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <unordered_set>

namespace ZEV::OM {

// One registered row of a class, decoded once by RegisterSchemas and then only read. For a row
// with nu set the offset does not lead into the object itself, so every walk over members has to
// skip such rows before it uses the offset.
struct AttrInfo {
    const ClassAttributeStruct* row = nullptr;
    const ClassInfo* owner = nullptr;
    int runtimeId = 0;
    std::string name;
    uint32_t type = 0;
    uint32_t flags = 0;
    std::size_t offset = 0;
    std::size_t size = 0;
    bool nu = false;        // kept in the non-undoable block
    bool pseudo = false;    // om_non_undoable_atts
    bool value = false;     // member holds a Value*
    bool twoWay = false;
    std::string refClass;
};

// A stretch of an object's undoable members, copied as one piece into a backup.
struct Span {
    std::size_t offset, size;
};
// Where a member lies in the object and in a backup.
struct Saved {
    const AttrInfo* attr;
    std::size_t offset;
    std::size_t at;
};

// What is known of one class. Entries are kept for the rest of the process, since objects and
// attributes point at them without owning them; when the library that registered the class goes
// away only reg turns null, and objects that are still live keep their layout.
struct ClassInfo {
    ClassRegistrant* reg = nullptr;
    std::string name, schema, parentName;
    const ClassInfo* parent = nullptr;
    int runtimeId = 0;
    uint32_t number = 0;
    bool abstract = false;
    bool host = false;
    std::vector<std::unique_ptr<AttrInfo>> own;
    std::vector<const AttrInfo*> chain;      // ancestors' rows first
    std::vector<const AttrInfo*> undoable;   // object members undo covers
    std::vector<const AttrInfo*> twoWay;     // two-way reference members
    std::vector<const AttrInfo*> values;     // members holding values
    const AttrInfo* pseudo = nullptr;        // the non-undoable block pointer, if any
    // The backup of an object: its undoable members, span after span.
    std::vector<Span> spans;
    std::size_t backupSize = 0;
    std::vector<Saved> savedValues;
    std::vector<Saved> savedTwoWay;
    bool resolved = false;
};

// One two-way reference (or several alike) from holder to target through attr;
// a null attr is a membership held outside the rows (a set or a map). The
// references to one target are linked oldest first from its header; the last
// one is the first one's prev.
struct BackRef {
    Object* target;
    Object* holder;
    const AttrInfo* attr;
    // Mutable because the nodes live in an unordered_set, whose elements are const. target, holder
    // and attr make up the key and must not change while the node is in the table; the count and
    // the links take no part in hashing or comparing.
    mutable uint32_t count = 0;
    mutable const BackRef* prev = nullptr;
    mutable const BackRef* next = nullptr;
};

namespace {

// An array member is one pointer to its value whatever the element type is. The answer 0 stands
// for an unknown type code, which RegisterSchemas refuses.
std::size_t MemberSize(uint32_t type) {
    if (IsArrayCode(type)) return sizeof(void*);
    switch (type) {
        case TC_BOOL: case TC_ENUM: return 1;
        case TC_INT: case TC_TAG: return 4;
        case TC_REF: case TC_STRING: case TC_UTF8: case TC_OPAQUE: case TC_CUSTOM: return sizeof(void*);
        case TC_POINT: return 3 * sizeof(double);
        default: return 0;
    }
}

struct Registry {
    std::vector<ClassRegistrant*> registrants;
    std::map<std::string, std::unique_ptr<ClassInfo>> byName;
    std::vector<ClassInfo*> byId;   // index runtimeId - 1
    std::vector<ClassInfo*> order;  // registration order
    int nextAttrId = 1;
};
// Immortal: classes and objects stay reachable to the end of the process.
Registry& Reg() {
    static Registry* r = new Registry;
    return *r;
}

// ---- objects, tags, back-references ----

struct TagEntry {
    // While a deleted object is kept for undo, obj still points at it and only alive is false, so
    // undo can bring it back under its old tag. Finalize empties the entry.
    Object* obj = nullptr;
    bool alive = false;
};

struct BackRefHash {
    std::size_t operator()(const BackRef& b) const noexcept {
        // Each pointer is multiplied by a constant of its own, so that swapping target and holder
        // gives another hash. The last step mixes the high bits into the low ones.
        uint64_t x = reinterpret_cast<uintptr_t>(b.target) * 0x9E3779B97F4A7C15ull;
        x ^= reinterpret_cast<uintptr_t>(b.holder) * 0xC2B2AE3D27D4EB4Full;
        x ^= reinterpret_cast<uintptr_t>(b.attr) * 0x165667B19E3779F9ull;
        return static_cast<std::size_t>(x ^ (x >> 29));
    }
};
struct BackRefEq {
    bool operator()(const BackRef& a, const BackRef& b) const noexcept {
        return a.target == b.target && a.holder == b.holder && a.attr == b.attr;
    }
};

struct Model {
    std::vector<TagEntry> tags;                                   // tag - 1
    // Keyed by address, so a pointer can be tested for being a live object without reading the
    // memory it points to; that memory may already be freed.
    std::unordered_map<const void*, tag_t> live;
    std::unordered_set<BackRef, BackRefHash, BackRefEq> refs;     // nodes stay put when the table grows
    std::unordered_map<tag_t, std::vector<tag_t>> owned;          // owner -> owned, kept while the owner can come back
    std::unordered_map<const Object*, std::vector<UNDO_handler_fn_t>> undoHandlers;
    std::map<int, tag_t> rootObjects;                             // tag file -> root
    std::map<std::string, int> tagFiles;
    int nextTagFile = 1;
};
Model& M() {
    static Model* m = new Model;
    return *m;
}

// Carries the class and the memory from CreateObject, through the class's own create callback, to
// CustomConstructObjectFunction, which does not receive them as arguments.
struct Pending {
    const ClassInfo* cls = nullptr;
    void* memory = nullptr;
    bool constructed = false;
};
// CreateObject saves the former pointer and puts it back, so a constructor may create further
// objects.
thread_local Pending* t_pending = nullptr;

// The type is not checked: T has to match the attribute's type code, and the row must be one that
// lies in the object.
template <class T>
T& Member(Object* o, const AttrInfo* a) {
    return *reinterpret_cast<T*>(reinterpret_cast<char*>(o) + a->offset);
}
template <class T>
const T& Member(const Object* o, const AttrInfo* a) {
    return *reinterpret_cast<const T*>(reinterpret_cast<const char*>(o) + a->offset);
}

// Appends in constant time by way of the first node's prev, which names the last one. With A and B
// linked, A.prev is B; linking C sets B.next to C, C.prev to B and A.prev to C. A single node is
// its own prev.
void Link(const BackRef* n) {
    const BackRef*& head = n->target->m_om.refs;
    n->next = nullptr;
    if (!head) {
        head = n;
        n->prev = n;
    } else {
        const BackRef* last = head->prev;
        last->next = n;
        n->prev = last;
        head->prev = n;
    }
}
// Keeps the first node's prev on the last node. Taking A out of A, B, C makes B the head and hands
// it A's prev, which is C; taking out C instead makes A.prev point to B.
void Unlink(const BackRef* n) {
    const BackRef*& head = n->target->m_om.refs;
    if (n == head) {
        head = n->next;
        if (head) head->prev = n->prev;
    } else {
        n->prev->next = n->next;
        (n->next ? n->next->prev : head->prev) = n->prev;
    }
}

void IndexAdd(Object* target, Object* holder, const AttrInfo* attr) {
    if (!target) return;
    // An array that holds the same target twice gets one node with a count of 2. Linking by
    // address is possible because set nodes do not move when the table grows.
    auto [it, fresh] = M().refs.insert(BackRef{target, holder, attr});
    ++it->count;
    if (fresh) Link(&*it);
}
void IndexRemove(Object* target, Object* holder, const AttrInfo* attr) {
    if (!target) return;
    auto& refs = M().refs;
    auto it = refs.find(BackRef{target, holder, attr});
    // The entry may be gone already, since DropReferencesTo removes all nodes of a target whatever
    // their counts.
    if (it == refs.end()) return;
    if (--it->count) return;
    Unlink(&*it);
    refs.erase(it);
}
// Forgets every reference to target.
void DropReferencesTo(Object* target) {
    auto& refs = M().refs;
    while (const BackRef* n = target->m_om.refs) {
        // Unlinked before the erase, which destroys the node and its links.
        Unlink(n);
        refs.erase(*n);
    }
}

// The objects the elements of a two-way array value refer to.
template <class F>
void ForEachElementTarget(const AttrInfo* a, const VariableObject* v, F&& f) {
    if (!v) return;
    if (a->type == ArrayOf(TC_REF)) {
        for (Object* t : static_cast<const PointerVla*>(v)->m_elements)
            if (t) f(t);
    } else if (a->type == ArrayOf(TC_TAG)) {
        // A tag without a live object behind it yields no target.
        for (tag_t t : static_cast<const TagVla*>(v)->m_elements)
            if (Object* o = TAG_ask_pointer_of_tag(t)) f(o);
    }
}

// Everything `holder` refers to two-way, with the member it is held in.
template <class F>
void ForEachTarget(const Object* holder, F&& f) {
    if (const ClassInfo* c = holder->m_om.cls)
        for (const AttrInfo* a : c->twoWay) {
            if (a->type == TC_REF) {
                if (Object* t = Member<Object*>(holder, a)) f(t, a);
            } else {
                ForEachElementTarget(a, Member<VariableObject*>(holder, a), [&](Object* t) { f(t, a); });
            }
        }
    std::vector<Object*> extra;
    // Sets and maps hold their members outside the registered rows and report them here; they are
    // indexed with a null attribute.
    holder->om_referenced(extra);
    for (Object* t : extra) f(t, nullptr);
}
void UnindexHolder(Object* holder) {
    ForEachTarget(holder, [&](Object* t, const AttrInfo* a) { IndexRemove(t, holder, a); });
}
void IndexHolder(Object* holder) {
    ForEachTarget(holder, [&](Object* t, const AttrInfo* a) { IndexAdd(t, holder, a); });
}

bool Alive(const Object* o) { return M().live.count(o) != 0; }

// Frees an object for good: its values, its non-undoable block, its memory.
void Finalize(Object* o) {
    // The object must have been through Kill first. Kill takes its outgoing references out of the
    // index; left there, they would name a holder whose memory is freed below. The references to
    // it are dropped here.
    DropReferencesTo(o);
    if (const ClassInfo* c = o->m_om.cls) {
        for (const AttrInfo* a : c->values)
            if (Value* v = Member<Value*>(o, a)) {
                Member<Value*>(o, a) = nullptr;
                v->Release();
            }
        if (c->pseudo)
            if (auto* block = Member<NonUndoableAttributesBase*>(o, c->pseudo)) {
                Member<NonUndoableAttributesBase*>(o, c->pseudo) = nullptr;
                delete block;
            }
    }
    Model& m = M();
    tag_t t = o->m_om.tag;
    // The slot is emptied but stays in the vector, so a tag is not given to another object later
    // and an old tag resolves to null.
    if (t && t <= m.tags.size()) m.tags[t - 1] = {};
    m.live.erase(o);
    m.undoHandlers.erase(o);
    if (t) m.owned.erase(t);
    if (o->m_om.owner) {
        auto it = m.owned.find(o->m_om.owner);
        if (it != m.owned.end()) {
            std::erase(it->second, t);
            if (it->second.empty()) m.owned.erase(it);
        }
    }
    o->~Object();
    // CreateObject took the memory from calloc, so it is destroyed and freed in two steps rather
    // than with delete.
    std::free(o);
}

// ---- undo ----

struct alignas(16) Chunk {
    Chunk* next;
    std::size_t size;
    std::size_t used;
    // The data follows the header directly. The 16-byte alignment of the type pads the header, so
    // the data starts on a 16-byte boundary as well.
    unsigned char* Data() { return reinterpret_cast<unsigned char*>(this + 1); }
};

// Chunks of the usual sizes (256 bytes to 64 KiB) a released mark gave back,
// up to 1 MiB, so the next marks write to storage that is still warm.
struct ChunkPool {
    static constexpr int kClasses = 9;
    static constexpr std::size_t kSmallest = 256, kLargest = kSmallest << (kClasses - 1), kKeep = 1024 * 1024;
    Chunk* free[kClasses] = {};
    std::size_t kept = 0;
    // Answers the size class only for an exact match. 1024 gives 2, as 256 doubled twice; 1000
    // also stops at 1024 but differs from it and gives -1. Chunks made to measure for a large
    // request are therefore mostly handed straight back to free.
    static int ClassOf(std::size_t size) {
        int c = 0;
        for (std::size_t s = kSmallest; s < size; s *= 2) ++c;
        return (c < kClasses && (kSmallest << c) == size) ? c : -1;
    }
    Chunk* Take(std::size_t size) {
        int c = ClassOf(size);
        if (c < 0 || !free[c]) return nullptr;
        Chunk* k = free[c];
        free[c] = k->next;
        kept -= size;
        return k;
    }
    void Give(Chunk* k) {
        int c = ClassOf(k->size);
        if (c < 0 || kept + k->size > kKeep) {
            std::free(k);
            return;
        }
        k->next = free[c];
        free[c] = k;
        kept += k->size;
    }
};
// Needs no constructor at run time, so it can be used while other static objects are still being
// made.
constinit ChunkPool g_chunks;

// The storage a mark owns: chunks growing from small (most marks hold a few
// records) to 64 KiB, released together.
struct Arena {
    Chunk* cur = nullptr;      // where records are carved; older chunks follow
    Chunk* oldest = nullptr;
    [[gnu::always_inline]] void* Alloc(std::size_t n, std::size_t align = 8) {
        // Sizes are rounded up to 8: 33 bytes take 40. The start is then rounded up to the
        // alignment, so with 40 bytes used and an alignment of 16 the piece begins at 48.
        n = (n + 7) & ~std::size_t{7};
        if (cur) [[likely]] {
            std::size_t at = (cur->used + align - 1) & ~(align - 1);
            // The first half of the test keeps the subtraction from wrapping round when aligning
            // moved the start past the end of the chunk.
            if (at <= cur->size && cur->size - at >= n) {
                cur->used = at + n;
                return cur->Data() + at;
            }
        }
        // Asks for the alignment on top of the size, so the piece fits whatever the rounding of
        // the start costs.
        Grow(n + align);
        std::size_t at = (cur->used + align - 1) & ~(align - 1);
        cur->used = at + n;
        return cur->Data() + at;
    }
    [[gnu::noinline]] void Grow(std::size_t n) {
        // Each new chunk doubles the one before, from 256 bytes up to 64 KiB; a larger request
        // gets a chunk of just its size. What is left in the former chunk is not used any more.
        std::size_t size = cur ? std::min(cur->size * 2, ChunkPool::kLargest) : ChunkPool::kSmallest;
        if (size < n) size = n;
        Chunk* c = g_chunks.Take(size);
        if (!c) c = static_cast<Chunk*>(std::malloc(sizeof(Chunk) + size));
        if (!c) throw std::bad_alloc();
        c->next = cur;
        c->size = size;
        c->used = 0;
        if (!cur) oldest = c;
        cur = c;
    }
    // Takes over the chunks of other (its records now belong here).
    void Absorb(Arena& other) {
        if (!other.cur) return;
        if (!cur) {
            cur = other.cur;
            oldest = other.oldest;
        } else {
            // The other chunks go in behind the current one, which goes on being carved. C2, C1
            // absorbing D2, D1 becomes C2, D2, D1, C1; without a C1, D1 is the new oldest. No
            // record moves, so pointers to records stay good.
            other.oldest->next = cur->next;
            if (!cur->next) oldest = other.oldest;
            cur->next = other.cur;
        }
        other.cur = other.oldest = nullptr;
    }
    // Gives back memory only and runs no destructors. Whatever the records hold (values, saved
    // states, dead objects) has to be released before, by Revert or Discard.
    void Release() {
        while (cur) {
            Chunk* n = cur->next;
            g_chunks.Give(cur);
            cur = n;
        }
        oldest = nullptr;
    }
};

// Linked newest to oldest; bytes may follow (a backup, saved bytes after
// their length, the member before an erased one, a delayed call's function).
struct Record {
    enum Kind : uint64_t {
        Created, Deleted, Modified, ValueModified, SetInserted, SetErased, TagInserted, TagErased, SavedBytes, Delayed
    };
    Record* prev;
    // The kind in the low four bits; above them, for backups the serial the
    // object was backed up in before, for set edits 1 when a member came
    // before the erased one.
    uint64_t word;
    void* target;        // the object, array value, set or address
    void* state;         // backups: saved host state or array contents; set edits: the member; delayed call: its data
    Kind kind() const { return static_cast<Kind>(word & 15); }
    uint64_t logged() const { return word >> 4; }
    // A Modified record (kind 2) that replaced serial 5 stores 5 * 16 + 2 = 82; 82 & 15 gives the
    // kind back and 82 >> 4 the serial. The kind must stay below 16.
    void SetLogged(uint64_t v) { word = (word & 15) | (v << 4); }
    unsigned char* Bytes() { return reinterpret_cast<unsigned char*>(this + 1); }
    // The trailing bytes have no alignment of their own for T, so they are copied out instead of
    // being read through a cast pointer.
    template <class T>
    T Load() {
        T v;
        std::memcpy(&v, Bytes(), sizeof v);
        return v;
    }
};
static_assert(sizeof(Record) == 32);

// Callers name a mark by its id, while objects and arrays remember its serial. The list runs from
// last back through prev; first is kept so that another mark's records can be joined on without
// walking it.
struct Mark {
    // What every logged write touches first.
    uint64_t serial;
    Record* first = nullptr;
    Record* last = nullptr;
    std::size_t count = 0;
    Arena arena;
    int id;
    int visibility;
    std::string name;
    std::vector<uint64_t> absorbed;   // serials folded into this mark
};

struct Undo {
    Mark* top = nullptr;   // marks.back(), kept by Retop after every change of marks
    bool reverting = false;
    // A deque leaves the other marks where they are when one is added or removed at an end.
    // Erasing in the middle may move them, which is one reason for calling Retop after each
    // change.
    std::deque<Mark> marks;
    int nextId = 1;
    uint64_t nextSerial = 1;
    // Serial of a folded mark -> the mark it went into.
    std::unordered_map<uint64_t, uint64_t> foldedInto;
    void Retop() { top = marks.empty() ? nullptr : &marks.back(); }
    int outside = 0;   // live kvhost::om::OutsideUndo scopes
    uint64_t Current() const { return top ? top->serial : 0; }
    // Changes are recorded only when there is a mark, no undo is running and no OutsideUndo scope
    // is open. While an undo runs, its own writes would otherwise become new records.
    bool Active() const { return top && !reverting && outside == 0; }
    uint64_t Resolve(uint64_t s) {
        // The first loop finds the mark where the chain of folds ends, the second points every
        // step straight at it. With 7 folded into 5 and 5 into 3, resolving 7 gives 3 and leaves 7
        // -> 3, so the next lookup takes one step.
        uint64_t root = s;
        for (auto it = foldedInto.find(root); it != foldedInto.end(); it = foldedInto.find(root)) root = it->second;
        while (s != root) {
            auto it = foldedInto.find(s);
            s = it->second;
            it->second = root;
        }
        return root;
    }
    // True when a backup made in `serial` belongs to the current mark.
    bool InCurrent(uint64_t& serial) {
        uint64_t cur = Current();
        if (serial == cur) return true;
        // Serial 0 means never backed up.
        if (!serial || foldedInto.empty() || Resolve(serial) != cur) return false;
        // Written back through the reference, so the next test for the same object succeeds on the
        // plain comparison.
        serial = cur;
        return true;
    }
};
// Made on first use (objects may be made while libraries load); immortal.
constinit Undo* g_undo = nullptr;
[[gnu::noinline]] Undo& MakeUndo() {
    g_undo = new Undo;
    return *g_undo;
}
[[gnu::always_inline]] inline Undo& U() { return g_undo ? *g_undo : MakeUndo(); }

// Small copies without a call to memcpy (backups are a few dozen bytes); the
// last piece overlaps the one before rather than going byte by byte.
[[gnu::always_inline]] inline void CopyBytes(void* dst, const void* src, std::size_t n) {
    auto* d = static_cast<unsigned char*>(dst);
    auto* s = static_cast<const unsigned char*>(src);
    if (n >= 16) {
        if (n > 128) {
            std::memcpy(d, s, n);
            return;
        }
        // For 40 bytes the loop copies 0 to 31, and the last piece copies 24 to 39, writing 24 to
        // 31 a second time. Source and destination must not overlap.
        for (std::size_t i = 0; i + 16 <= n; i += 16) std::memcpy(d + i, s + i, 16);
        std::memcpy(d + n - 16, s + n - 16, 16);
    } else if (n >= 8) {
        std::memcpy(d, s, 8);
        std::memcpy(d + n - 8, s + n - 8, 8);
    } else if (n >= 4) {
        std::memcpy(d, s, 4);
        std::memcpy(d + n - 4, s + n - 4, 4);
    } else {
        for (std::size_t i = 0; i < n; ++i) d[i] = s[i];
    }
}

[[gnu::always_inline]] inline Record* NewRecord(Record::Kind kind, std::size_t bytes = 0) {
    // There must be a mark, so callers test Active or an equivalent first. The record joins the
    // list before the caller has filled in target, state and bytes, and the bytes start out
    // uninitialised.
    Mark& m = *U().top;
    auto* r = static_cast<Record*>(m.arena.Alloc(sizeof(Record) + bytes));
    r->prev = m.last;
    r->word = kind;
    r->target = nullptr;
    r->state = nullptr;
    if (!m.last) m.first = r;
    m.last = r;
    ++m.count;
    return r;
}
// A record whose bytes start with `extra` (and have room for `more` bytes after it).
template <class T>
Record* NewRecordWith(Record::Kind kind, const T& extra, std::size_t more = 0) {
    Record* r = NewRecord(kind, sizeof extra + more);
    std::memcpy(r->Bytes(), &extra, sizeof extra);
    return r;
}

// Edits of a set or map are recorded unless it is exempt.
bool Logs(const Object* o) { return U().Active() && !(o->m_om.status & 4); }

// Gives back the holds that Backup took. It reads the class through the object, so the object must
// still be in memory, though it may be dead.
void ReleaseBackup(Record* r) {
    auto* o = static_cast<Object*>(r->target);
    for (const Saved& s : o->m_om.cls->savedValues) {
        Value* v;
        std::memcpy(&v, r->Bytes() + s.at, sizeof v);
        if (v) v->Release();
    }
    if (r->state) o->om_free_state(r->state);
}

// A record no undo can reach any more (deletions are finalised by the caller).
void Discard(Record* r) {
    switch (r->kind()) {
        case Record::Modified:
            ReleaseBackup(r);
            break;
        case Record::ValueModified: {
            auto* v = static_cast<VariableObject*>(r->target);
            v->FreeContents(r->state);
            v->Release();
            break;
        }
        case Record::Delayed:
            // The call was put off until its mark can no longer be undone, which is now the case.
            // Revert drops it without running it.
            r->Load<UNDO_delayed_fn_t>()(r->state);
            break;
        default:
            break;
    }
}

void DiscardMark(Mark& m) {
    std::vector<Record*> order;   // oldest first, so delayed calls run in the order they were set
    order.reserve(m.count);
    // Collected newest first and then walked from the back. The objects are freed after the loop
    // because releasing a backup still reads the class from the object it belongs to.
    for (Record* r = m.last; r; r = r->prev) order.push_back(r);
    std::vector<Object*> dead;
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        Record* r = *it;
        if (r->kind() == Record::Deleted)
            dead.push_back(static_cast<Object*>(r->target));
        else
            Discard(r);
    }
    m.first = m.last = nullptr;
    m.count = 0;
    // Freed last, so that every other record of theirs has been let go.
    for (Object* o : dead) Finalize(o);
}

void Kill(Object* o);
void ClearReferencesTo(Object* target);

// Undoes one record and lets go of what it held.
void Revert(Record* r) {
    switch (r->kind()) {
        case Record::Created: {
            auto* o = static_cast<Object*>(r->target);
            auto h = M().undoHandlers.find(o);
            if (h != M().undoHandlers.end()) {
                // Copied, because a handler may itself call UNDO_set_handler and so change the
                // table or the list being walked.
                auto handlers = h->second;
                for (auto fn : handlers) fn(o);
            }
            o->on_undo_allocate();
            // Exempt objects are not put back by undo: they let go of it as of a deleted object.
            ClearReferencesTo(o);
            Kill(o);
            Finalize(o);
            break;
        }
        case Record::Deleted: {
            auto* o = static_cast<Object*>(r->target);
            // The object returns under its old tag and its outgoing references are indexed again.
            // The references to it were cleared before the Deleted record was made, so the records
            // that restore those are undone after this one, when the object is live again.
            o->m_om.dying = false;
            M().tags[o->m_om.tag - 1].alive = true;
            M().live[o] = o->m_om.tag;
            IndexHolder(o);
            break;
        }
        case Record::Modified: {
            auto* o = static_cast<Object*>(r->target);
            const ClassInfo* c = o->m_om.cls;
            const unsigned char* b = r->Bytes();
            // The index is put right first, while the members still hold the newer references and
            // the backup the older ones; after the copy below the newer ones could not be found
            // any more.
            for (const Saved& s : c->savedTwoWay) {
                const AttrInfo* a = s.attr;
                if (a->type == TC_REF) {
                    Object* cur = Member<Object*>(o, a);
                    Object* old;
                    std::memcpy(&old, b + s.at, sizeof old);
                    if (cur == old) continue;
                    IndexRemove(cur, o, a);
                    IndexAdd(old, o, a);
                } else {
                    VariableObject* cur = Member<VariableObject*>(o, a);
                    VariableObject* old;
                    std::memcpy(&old, b + s.at, sizeof old);
                    // The same array on both sides means the member was not replaced. Changes to
                    // its elements have ValueModified records of their own, which keep the index
                    // in step.
                    if (cur == old) continue;
                    ForEachElementTarget(a, cur, [&](Object* t) { IndexRemove(t, o, a); });
                    ForEachElementTarget(a, old, [&](Object* t) { IndexAdd(t, o, a); });
                }
            }
            // The backup's hold on an old value passes to the member.
            for (const Saved& s : c->savedValues) {
                Value* cur = Member<Value*>(o, s.attr);
                Value* old;
                std::memcpy(&old, b + s.at, sizeof old);
                // Unchanged, the value is held by both member and backup, so one hold is given up.
                // Otherwise the newer value loses the member's hold, and the copy below puts the
                // old one back along with the hold the backup had.
                if (cur == old) {
                    if (old) old->Release();
                } else if (cur) {
                    cur->Release();
                }
            }
            for (const Span& s : c->spans) {
                CopyBytes(reinterpret_cast<char*>(o) + s.offset, b, s.size);
                b += s.size;
            }
            if (r->state) {
                std::vector<Object*> ts;
                // Targets are asked for on both sides of the restore, because the state decides
                // what the object refers to: the current ones leave the index, the restored ones
                // enter it.
                o->om_referenced(ts);
                for (Object* t : ts) IndexRemove(t, o, nullptr);
                o->om_restore_state(r->state);
                o->om_free_state(r->state);
                ts.clear();
                o->om_referenced(ts);
                for (Object* t : ts) IndexAdd(t, o, nullptr);
            }
            // An object backed up under serial 3 and again under 5 has 3 stored in the second
            // record. Undoing that makes it count as backed up under 3 again, so no needless
            // second copy is taken there.
            o->m_om.loggedIn = r->logged();
            break;
        }
        case Record::ValueModified: {
            auto* v = static_cast<VariableObject*>(r->target);
            Object* owner = v->owner;
            const AttrInfo* a = v->attr;
            // The elements count in the index only while the array is still the member of a live
            // owner; a replaced array has no entries to move.
            bool indexed = owner && a && a->twoWay && Alive(owner) && Member<VariableObject*>(owner, a) == v;
            if (indexed) ForEachElementTarget(a, v, [&](Object* t) { IndexRemove(t, owner, a); });
            v->RestoreContents(r->state);
            v->FreeContents(r->state);
            if (indexed) ForEachElementTarget(a, v, [&](Object* t) { IndexAdd(t, owner, a); });
            v->loggedIn = r->logged();
            // Matches the AddRef in OM__log_value. It may free the array, so it comes last.
            v->Release();
            break;
        }
        case Record::SetInserted: {
            auto* s = static_cast<Set*>(r->target);
            auto* member = static_cast<Object*>(r->state);
            s->m_members.Erase(member);
            IndexRemove(member, s, nullptr);
            break;
        }
        case Record::SetErased: {
            auto* s = static_cast<Set*>(r->target);
            auto* member = static_cast<Object*>(r->state);
            // The flag tells a member that stood first, with nothing before it, from one that has
            // to go back behind the saved member.
            s->m_members.InsertAfter(member, r->logged() != 0, r->Load<Object*>());
            IndexAdd(member, s, nullptr);
            break;
        }
        case Record::TagInserted:
            static_cast<TagSet*>(r->target)->m_tags.Erase(static_cast<tag_t>(reinterpret_cast<uintptr_t>(r->state)));
            break;
        case Record::TagErased:
            static_cast<TagSet*>(r->target)->m_tags.InsertAfter(
                static_cast<tag_t>(reinterpret_cast<uintptr_t>(r->state)), r->logged() != 0, r->Load<tag_t>());
            break;
        case Record::SavedBytes:
            // The length sits at the start of the bytes, the saved content right behind it.
            std::memcpy(r->target, r->Bytes() + sizeof(std::size_t), r->Load<std::size_t>());
            break;
        case Record::Delayed:
            break;
    }
}

// Takes a live object out of the model without freeing it.
void Kill(Object* o) {
    // Has to run while the members still hold their references, since these are read from the
    // object. The tag entry keeps the pointer, so a Deleted record can revive the object later.
    UnindexHolder(o);
    M().live.erase(o);
    if (o->m_om.tag) M().tags[o->m_om.tag - 1].alive = false;
}

// Newest record first: an object's creation is its first record in the
// history, so it is freed only after every later record of it is undone.
// A record leaves the list before it is undone, so one whose undo throws (an
// undo handler) is never undone twice.
void RevertMark(Mark& m) {
    while (Record* r = m.last) {
        m.last = r->prev;
        if (!m.last) m.first = nullptr;
        --m.count;
        Revert(r);
    }
}

// Drops every record the marks keep of a live object that is freed outside undo.
void ForgetRecordsOf(const Object* o) {
    for (Mark& m : U().marks) {
        Record* oldest = nullptr;
        // Walks by the address of the pointer to each record, so one can be cut out without
        // remembering its neighbour. With R3, R2, R1 and R2 dropped, R3's prev is set to R1, and
        // oldest ends as R1, the new first.
        for (Record** link = &m.last; *link;) {
            Record* r = *link;
            bool of = false;
            switch (r->kind()) {
                case Record::Created:
                case Record::Modified:
                    of = r->target == o;
                    break;
                case Record::ValueModified:
                    // An array's record names the array, not the object, so it is matched through
                    // the array's owner.
                    of = static_cast<VariableObject*>(r->target)->owner == o;
                    break;
                case Record::SetInserted:
                case Record::SetErased:
                    of = r->state == o;
                    break;
                default:
                    break;
            }
            if (!of) {
                oldest = r;
                link = &r->prev;
                continue;
            }
            *link = r->prev;
            --m.count;
            Discard(r);
        }
        m.first = oldest;
    }
}

// The mark is gone (or emptied): its storage and its folded serials with it.
void ForgetMark(Mark& m) {
    // Call this only after the records were reverted or discarded: releasing the arena ends the
    // life of all of them.
    auto& folded = U().foldedInto;
    for (uint64_t s : m.absorbed) folded.erase(s);
    m.absorbed.clear();
    m.arena.Release();
}

// Appends the records of `from` (set later) to `into`.
void FoldInto(Mark& into, Mark& from) {
    if (from.first) {
        // The later records go in front of the earlier ones in the list, so undo still meets them
        // newest first. An object backed up under both marks is put back twice and ends with its
        // older backup, the right state for the earlier mark.
        from.first->prev = into.last;
        if (!into.first) into.first = from.first;
        into.last = from.last;
        into.count += from.count;
        from.first = from.last = nullptr;
        from.count = 0;
        // When mark 5 is folded into 3, objects that remember 5 now count as backed up under 3. A
        // mark without records is remembered by no object and needs no entry.
        U().foldedInto[from.serial] = into.serial;
        into.absorbed.push_back(from.serial);
    }
    into.arena.Absorb(from.arena);
    if (!from.absorbed.empty()) {
        // The shorter list is appended to the longer one, which keeps repeated folding cheap when
        // one side has gathered many serials.
        if (into.absorbed.size() < from.absorbed.size()) into.absorbed.swap(from.absorbed);
        into.absorbed.insert(into.absorbed.end(), from.absorbed.begin(), from.absorbed.end());
        from.absorbed.clear();
    }
}

// `before` is the serial that this backup replaces; the caller sets the new one on the object
// afterwards.
void Backup(Object* o, uint64_t before) {
    const ClassInfo* c = o->m_om.cls;
    Record* r = NewRecord(Record::Modified, c->backupSize);
    r->target = o;
    r->SetLogged(before);
    unsigned char* b = r->Bytes();
    for (const Span& s : c->spans) {
        CopyBytes(b, reinterpret_cast<const char*>(o) + s.offset, s.size);
        b += s.size;
    }
    // The backup takes a hold of its own on each value, so the old text or array outlives its
    // replacement in the member.
    for (const Saved& s : c->savedValues)
        if (Value* v = *reinterpret_cast<Value* const*>(reinterpret_cast<const char*>(o) + s.offset)) v->AddRef();
    r->state = o->om_save_state();
}

// Finds the attribute's owner among the object's class and its ancestors. The offset means
// something only there; in another class it would lead to a different member. ERROR_internal
// throws, so a returned pointer is usable.
const AttrInfo* CheckAttr(const Object* o, const AttributeId& att, const char* what) {
    if (!o) ERROR_internal("om", __LINE__, "%s: null object", what);
    const AttrInfo* a = att.info;
    if (!a) ERROR_internal("om", __LINE__, "%s: attribute id not registered", what);
    const ClassInfo* c = o->m_om.cls;
    bool ok = false;
    for (const ClassInfo* k = c; k && !ok; k = k->parent) ok = (k == a->owner);
    if (!ok)
        ERROR_internal("om", __LINE__, "%s: attribute %s does not belong to class %s", what, a->name.c_str(),
                       c ? c->name.c_str() : "?");
    return a;
}

VariableObject* NewVla(uint32_t element) {
    switch (element) {
        case TC_BOOL: return new BoolVla;
        case TC_INT: return new IntVla;
        case TC_REF: return new PointerVla;
        case TC_TAG: return new TagVla;
        case TC_STRING: return new StringVla;
        case TC_OPAQUE: return new UntypedPointerVla;
        case TC_UTF8: return new Utf8StringVla;
        default: ERROR_internal("om", __LINE__, "No array of element type 0x%x", element);
    }
}

// Drops every two-way reference to a dying object from its holders.
void ClearReferencesTo(Object* target) {
    std::vector<std::pair<Object*, const AttrInfo*>> holders;
    // Copied first: removing the target from a set or map takes nodes out of the very list being
    // read.
    for (const BackRef* b = target->m_om.refs; b; b = b->next) holders.push_back({b->holder, b->attr});
    for (auto [h, a] : holders) {
        if (!Alive(h)) continue;
        if (!a) {
            h->om_remove_referenced(target);
        } else if (a->type == TC_REF) {
            if (Member<Object*>(h, a) == target) {
                // Each holder is backed up before it is changed, so undoing the deletion restores
                // its references too. For an exempt holder nothing is recorded.
                OM__log(h);
                Member<Object*>(h, a) = nullptr;
            }
        } else if (a->type == ArrayOf(TC_REF)) {
            if (auto* v = Member<PointerVla*>(h, a)) {
                OM__log_value(v);
                std::erase(v->m_elements, target);
            }
        } else if (a->type == ArrayOf(TC_TAG)) {
            if (auto* v = Member<TagVla*>(h, a)) {
                OM__log_value(v);
                std::erase(v->m_elements, target->m_om.tag);
            }
        }
    }
    // The branches above for registered members leave the index alone; their entries all go here
    // at once.
    DropReferencesTo(target);
}

}  // namespace

// ---- registration ------------------------------------------------------------

ClassRegistrant::ClassRegistrant(const char* className_, unsigned, const char* const*, int* classId_,
                                 uint32_t classNumber_, uint32_t classFlags_, CustomProperties*,
                                 int rowCount_, const ClassAttributeStruct* rows_, const char* parentName_,
                                 const char* schemaName_, unsigned, const char* const*, unsigned,
                                 CreateCallback create_, SizeFunction size_, AllocationFunction, unsigned)
    : className(className_), classId(classId_), classNumber(classNumber_), classFlags(classFlags_),
      rowCount(rowCount_), rows(rows_), parentName(parentName_), schemaName(schemaName_), create(create_),
      size(size_) {
    // Only queues the registrant. Classes are built in RegisterSchemas, so registrants may be
    // constructed during static initialisation in any order, a child before its parent.
    Reg().registrants.push_back(this);
}

ClassRegistrant::~ClassRegistrant() {
    auto& v = Reg().registrants;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
    auto it = Reg().byName.find(className ? className : "");
    if (it != Reg().byName.end() && it->second->reg == this) {
        // The class stays known by id (live objects may still point at it) but can no longer be made.
        it->second->reg = nullptr;
        if (classId) *classId = 0;
    }
}

void ClassRegistrant::Destroy(ClassRegistrant* r) { delete r; }

namespace {
// Lays out the backup of a class's objects: members of one class lie together
// in the object (its generated block), so gaps between them are padding and
// are copied along, saving a copy per member.
void PlanBackup(ClassInfo* c) {
    std::vector<const AttrInfo*> sorted = c->undoable;
    std::sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return a->offset < b->offset; });
    const AttrInfo* prev = nullptr;
    std::vector<std::size_t> spanOf;
    for (const AttrInfo* a : sorted) {
        std::size_t end = prev ? prev->offset + prev->size : 0;
        // Members of one class less than a pointer apart share a span. A bool at 40, an int at 44
        // and a pointer at 48 become one span from 40 to 56, 16 bytes long; a member at 64 lies 8
        // bytes further on and starts a new span. Testing against end first keeps the unsigned gap
        // from wrapping round.
        if (prev && prev->owner == a->owner && a->offset >= end && a->offset - end < sizeof(void*))
            c->spans.back().size = a->offset + a->size - c->spans.back().offset;
        else
            c->spans.push_back({a->offset, a->size});
        spanOf.push_back(c->spans.size() - 1);
        prev = a;
    }
    std::vector<std::size_t> start;
    for (const Span& s : c->spans) {
        start.push_back(c->backupSize);
        c->backupSize += s.size;
    }
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        const AttrInfo* a = sorted[i];
        const Span& s = c->spans[spanOf[i]];
        // The place in the backup is the span's start there plus the member's distance from the
        // start of the span. In the example above the int lies at 0 + 4; a member at 72, in a
        // second span that begins at 64, would lie at 16 + 8 = 24.
        Saved saved{a, a->offset, start[spanOf[i]] + (a->offset - s.offset)};
        if (a->value) c->savedValues.push_back(saved);
        if (a->twoWay) c->savedTwoWay.push_back(saved);
    }
}
}  // namespace

void RegisterSchemas() {
    // Works through the new registrants in passes: entries by name, then parents, then ids, then
    // rows, then inherited rows. Each pass needs the one before to be finished for all new
    // classes. It can be called again when more libraries are loaded; classes already known are
    // not laid out twice.
    Registry& R = Reg();
    std::vector<ClassInfo*> fresh;
    for (ClassRegistrant* r : R.registrants) {
        if (!r->className) ERROR_internal("om", __LINE__, "Class registrant without a name");
        auto it = R.byName.find(r->className);
        if (it != R.byName.end()) {
            if (it->second->reg == r) continue;
            if (it->second->reg) ERROR_internal("om", __LINE__, "Class %s registered twice", r->className);
            it->second->reg = r;   // reloaded library
            *r->classId = it->second->runtimeId;
            continue;
        }
        auto info = std::make_unique<ClassInfo>();
        info->reg = r;
        info->name = r->className;
        info->schema = r->schemaName ? r->schemaName : "";
        info->parentName = r->parentName ? r->parentName : "";
        info->number = r->classNumber;
        // Without a create callback or a size function no object can be made, so such a class
        // counts as abstract whatever its flags say.
        info->abstract = (r->classFlags & 0x1) != 0 || !r->create || !r->size;
        info->host = r->host;
        fresh.push_back(info.get());
        R.byName[r->className] = std::move(info);
    }
    for (ClassInfo* c : fresh) {
        if (!c->parentName.empty()) {
            auto it = R.byName.find(c->parentName);
            if (it == R.byName.end())
                ERROR_internal("om", __LINE__, "Parent class %s of %s is not registered", c->parentName.c_str(),
                               c->name.c_str());
            c->parent = it->second.get();
        }
    }
    for (ClassInfo* c : fresh) {
        for (const ClassInfo* k = c->parent; k; k = k->parent)
            if (k == c) ERROR_internal("om", __LINE__, "Class %s derives from itself", c->name.c_str());
        R.byId.push_back(c);
        // The id is the position counted from 1: the first class gets 1 and is found at byId[0].
        // That leaves 0 for "no class".
        c->runtimeId = static_cast<int>(R.byId.size());
        R.order.push_back(c);
        *c->reg->classId = c->runtimeId;
    }
    for (ClassInfo* c : fresh) {
        ClassRegistrant* r = c->reg;
        for (int i = 0; i < r->rowCount; ++i) {
            const ClassAttributeStruct& row = r->rows[i];
            if (row.classId != r->classId)
                ERROR_internal("om", __LINE__, "Row %d of %s names another class", i, c->name.c_str());
            auto a = std::make_unique<AttrInfo>();
            a->row = &row;
            a->owner = c;
            a->runtimeId = R.nextAttrId++;
            a->name = row.name ? row.name : "";
            a->type = row.typeCode;
            a->flags = row.storageFlags;
            a->offset = row.offset;
            a->size = MemberSize(row.typeCode);
            if (!a->size) ERROR_internal("om", __LINE__, "Attribute %s::%s has unknown type 0x%x", c->name.c_str(),
                                         a->name.c_str(), row.typeCode);
            a->nu = row.blockDescriptor != nullptr;
            a->pseudo = a->name == "om_non_undoable_atts";
            a->value = IsArrayCode(a->type) || a->type == TC_STRING || a->type == TC_UTF8;
            a->twoWay = (a->flags & SF_TWO_WAY) != 0 &&
                        (a->type == TC_REF || a->type == ArrayOf(TC_REF) || a->type == ArrayOf(TC_TAG));
            if (row.refClass && row.refClass[0]) a->refClass = row.refClass[0];
            // Rows kept in the non-undoable block are left out, as their offset is not one into
            // the object.
            if (!a->nu && c->reg->size && a->offset + a->size > c->reg->size())
                ERROR_internal("om", __LINE__, "Attribute %s::%s lies outside the object", c->name.c_str(),
                               a->name.c_str());
            // The pointer stays good although `own` may grow, because the vector holds unique_ptrs
            // and each AttrInfo has its own place on the heap.
            if (row.attributeId) *row.attributeId = AttributeId{a->runtimeId, a.get()};
            c->own.push_back(std::move(a));
        }
    }
    // Inherited rows: resolve ancestors first.
    std::function<void(ClassInfo*)> resolve = [&](ClassInfo* c) {
        // A parent may be reached through several children or come from an earlier call; the flag
        // makes sure its lists and its backup plan are built once.
        if (c->resolved) return;
        if (c->parent) {
            auto* p = const_cast<ClassInfo*>(c->parent);
            resolve(p);
            c->chain = p->chain;
            c->pseudo = p->pseudo;
        }
        for (auto& a : c->own) {
            c->chain.push_back(a.get());
            if (a->pseudo) c->pseudo = a.get();
        }
        for (const AttrInfo* a : c->chain) {
            if (a->nu) continue;
            // The pointer to the non-undoable block is left out of the backups, so undo neither
            // moves nor restores that block.
            if (!a->pseudo) c->undoable.push_back(a);
            if (a->twoWay) c->twoWay.push_back(a);
            if (a->value) c->values.push_back(a);
        }
        PlanBackup(c);
        c->resolved = true;
    };
    for (ClassInfo* c : fresh) resolve(c);
}

std::vector<ClassListing> ListClasses() {
    std::vector<ClassListing> out;
    for (ClassInfo* c : Reg().order)
        if (c->reg)
            out.push_back({c->runtimeId, c->number, c->name, c->schema, c->parentName, c->abstract, c->host});
    return out;
}
const ClassInfo* FindClass(int id) {
    auto& v = Reg().byId;
    return (id >= 1 && static_cast<std::size_t>(id) <= v.size()) ? v[id - 1] : nullptr;
}
const ClassInfo* FindClassByName(const char* name) {
    auto it = Reg().byName.find(name ? name : "");
    return it == Reg().byName.end() ? nullptr : it->second.get();
}
int ClassIdOf(const char* name) {
    const ClassInfo* c = FindClassByName(name);
    return c ? c->runtimeId : 0;
}

// ---- objects -----------------------------------------------------------------

Object::~Object() = default;
// OM_delete_object calls disconnect and then destroy. These defaults pass on to the cascade
// functions, which do nothing unless a class overrides them.
void Object::destroy() { cascade_destroy(); }
void Object::unload() { cascade_unload(); }
void Object::disconnect() { cascade_disconnect(); }
void Object::cascade_destroy() {}
void Object::cascade_unload() {}
void Object::cascade_disconnect() {}
// Accepts the name of the object's class or of any ancestor, whereas GetInterfaceByTypeInfo
// accepts only the exact dynamic type. Both answer the object's own address.
void* Object::GetInterfaceByName(const char* name) {
    if (!name) return nullptr;
    for (const ClassInfo* c = m_om.cls; c; c = c->parent)
        if (c->name == name) return this;
    return nullptr;
}
void* Object::GetInterfaceByTypeInfo(const std::type_info& type) { return typeid(*this) == type ? this : nullptr; }
void Object::on_undo_allocate() {}
void* Object::om_save_state() const { return nullptr; }
void Object::om_restore_state(const void*) {}
void Object::om_free_state(void*) const {}
void Object::om_referenced(std::vector<Object*>&) const {}
void Object::om_remove_referenced(Object*) {}
void Object::om_describe(std::string&) const {}
int Object::ClassId() const { return m_om.cls ? m_om.cls->runtimeId : 0; }
const char* Object::ClassName() const { return m_om.cls ? m_om.cls->name.c_str() : ""; }
// Id 0 matches nothing: it is what a class has before it is registered or after its library has
// gone.
bool Object::IsOfClass(int id) const { return m_om.cls && id && m_om.cls->runtimeId == id; }
bool Object::IsSubClass(int id) const {
    if (!id) return false;
    for (const ClassInfo* c = m_om.cls; c; c = c->parent)
        if (c->runtimeId == id) return true;
    return false;
}

NonUndoableAttributesBase::~NonUndoableAttributesBase() = default;

void Object::CustomConstructObjectFunction(Object* object, int, void*) {
    // Runs inside the class's create callback and gives the new object its header, its tag and its
    // starting members. It works once for each Pending, so an object made in some other way ends
    // in an error here.
    Pending* p = t_pending;
    if (!p || p->constructed)
        ERROR_internal("om", __LINE__, "Object constructed outside ObjectFactory::CreateObject");
    // Attribute offsets count from the start of the memory, and Finalize frees the object by its
    // own address; both rely on the two being equal.
    if (static_cast<void*>(object) != p->memory)
        ERROR_internal("om", __LINE__, "Object of %s does not start at its memory", p->cls->name.c_str());
    p->constructed = true;
    const ClassInfo* c = p->cls;
    object->m_om = ObjectHeader{};
    object->m_om.cls = c;
    Model& m = M();
    m.tags.push_back({object, true});
    // Taken after the push, so the first object has tag 1 and 0 is left to mean none.
    object->m_om.tag = static_cast<tag_t>(m.tags.size());
    m.live[object] = object->m_om.tag;
    for (const AttrInfo* a : c->chain) {
        if (a->nu) continue;
        char* dst = reinterpret_cast<char*>(object) + a->offset;
        std::memset(dst, 0, a->size);
        if ((a->row->propertyBits & 0x1) && a->row->defaultValue) {
            // Only ints, bools and enums take a default from their row; members of other types
            // stay zero.
            std::size_t n = (a->type == TC_INT) ? 4 : (a->type == TC_BOOL || a->type == TC_ENUM) ? 1 : 0;
            if (n) std::memcpy(dst, a->row->defaultValue, n);
        }
    }
    // Remembers that the object was made inside an OutsideUndo scope; DiffSnapshots does not
    // report such an object as missing or extra.
    object->m_om.session = U().outside != 0;
    if (U().Active()) {
        object->m_om.loggedIn = U().Current();   // nothing to back up: undo forgets it
        NewRecord(Record::Created)->target = object;
    }
}

Object* ObjectFactory::CreateObject(int classId, int memoryType, void* data) {
    const ClassInfo* c = FindClass(classId);
    if (!c || !c->reg) ERROR_internal("om", __LINE__, "No registered class with id %d", classId);
    if (c->abstract) ERROR_internal("om", __LINE__, "Cannot create an object of abstract class %s", c->name.c_str());
    std::size_t size = c->reg->size();
    // Memory is zeroed and is at least as large as an Object, even if the size function answers
    // less.
    void* mem = std::calloc(1, size < sizeof(Object) ? sizeof(Object) : size);
    if (!mem) return nullptr;
    Pending p{c, mem, false};
    // Creation nests when a constructor makes other objects, so the outer Pending is put back on
    // both the normal and the failing path.
    Pending* saved = t_pending;
    t_pending = &p;
    void* obj = nullptr;
    try {
        obj = c->reg->create(mem, memoryType, data);
    } catch (...) {
        t_pending = saved;
        // Once the host part exists, the object has a tag and an entry in the live table, and both
        // must go with it. Before that point there is only bare memory to free.
        if (p.constructed) {
            // A failed construction leaves nothing behind, not even its creation record.
            auto* o = static_cast<Object*>(mem);
            Kill(o);
            if (U().top) {
                Mark& m = *U().top;
                if (Record* r = m.last; r && r->kind() == Record::Created && r->target == o) {
                    m.last = r->prev;
                    if (!m.last) m.first = nullptr;
                    --m.count;
                }
            }
            Finalize(o);
        } else {
            std::free(mem);
        }
        throw;
    }
    t_pending = saved;
    if (!obj) {
        std::free(mem);
        return nullptr;
    }
    if (!p.constructed)
        ERROR_internal("om", __LINE__, "Create callback of %s did not construct the host part", c->name.c_str());
    return static_cast<Object*>(obj);
}

// Has to be called before a member is written, since it copies the members as they are now. The
// first call under a mark makes the backup; later ones end at the comparison with the mark's
// serial.
void OM__log(Object* o) {
    Undo& u = U();
    Mark* top = u.top;
    // Outside the undo history nothing is backed up either: an undo must not put back
    // members of session state (a table's columns) written since.
    if (!top || u.reverting || u.outside || !o || (o->m_om.status & 4) || !o->m_om.cls) return;
    if (o->m_om.loggedIn == top->serial || u.InCurrent(o->m_om.loggedIn)) return;
    Backup(o, o->m_om.loggedIn);
    o->m_om.loggedIn = top->serial;
}

// The array values of an exempt object are exempt with it.
void OM__log_value(VariableObject* v) {
    Undo& u = U();
    if (!v || !u.Active() || (v->status & 4) || (v->owner && (v->owner->m_om.status & 4))) return;
    if (u.InCurrent(v->loggedIn)) return;
    Record* r = NewRecord(Record::ValueModified);
    r->target = v;
    r->SetLogged(v->loggedIn);
    // The record may outlast the member's hold on the array, so it takes one itself; Revert and
    // Discard give it back.
    v->AddRef();
    r->state = v->SaveContents();
    v->loggedIn = u.Current();
}

void OM_delete_object(Object* o) {
    if (!o || !Alive(o)) return;
    if (o->m_om.dying) return;   // already on its way out (cascades that delete back)
    o->m_om.dying = true;
    // The class unhooks itself from the objects around it, then tears down what it owns.
    o->disconnect();
    o->destroy();
    // The list stays: undoing this deletion brings the ownership back with the object.
    auto ow = M().owned.find(o->m_om.tag);
    if (ow != M().owned.end()) {
        // Copied, because deleting an owned object outside undo finalises it, which takes it out
        // of this very list.
        std::vector<tag_t> owned = ow->second;
        for (tag_t t : owned)
            if (Object* x = TAG_ask_pointer_of_tag(t)) OM_delete_object(x);
    }
    // The order matters: clearing the references makes records that are older than the Deleted
    // one, so undo revives the object first and then lets its holders point at it again.
    ClearReferencesTo(o);
    Kill(o);
    // With undo active the object stays in memory, dead, until the deletion is undone or its mark
    // is discarded. Otherwise it is freed at once.
    if (U().Active()) {
        NewRecord(Record::Deleted)->target = o;
    } else {
        // Deleted outside undo while marks exist: no record may point at it afterwards.
        if (U().outside && !U().reverting) ForgetRecordsOf(o);
        Finalize(o);
    }
}
void OM_delete_object(tag_t tag) { OM_delete_object(TAG_ask_pointer_of_tag(tag)); }

// Looks up the address only, so a null pointer or one to a freed object may be asked about.
bool OM_valid_pointer(const void* p) { return p && M().live.count(p) != 0; }
tag_t OM_ask_object_tag(const Object* o) { return OM_valid_pointer(o) ? o->m_om.tag : NULL_TAG; }
Object* TAG_ask_pointer_of_tag(tag_t t) {
    auto& v = M().tags;
    // Answers null for 0, for a tag beyond the table and for an object that is deleted but still
    // kept for undo.
    if (!t || t > v.size() || !v[t - 1].alive) return nullptr;
    return v[t - 1].obj;
}
const char* OM_ask_class_name(const Object* o) { return OM_valid_pointer(o) ? o->ClassName() : ""; }

std::vector<Object*> OM_ask_referencing_objects(const Object* target) {
    std::vector<Object*> out;
    if (!Alive(target)) return out;   // a dead object is referenced by nothing
    std::unordered_set<const Object*> seen;
    // A holder that refers to the target through several members appears once, in the place of its
    // oldest reference.
    for (const BackRef* b = target->m_om.refs; b; b = b->next)
        if (Alive(b->holder) && seen.insert(b->holder).second) out.push_back(b->holder);
    return out;
}
std::vector<Object*> OM_ask_referencing_top_objects(const Object* target) {
    std::vector<Object*> all = OM_ask_referencing_objects(target), out;
    std::unordered_set<const Object*> referrers(all.begin(), all.end());
    for (Object* h : all) {
        bool inner = false;
        // Drops a referrer that another referrer refers to. If A and B both refer to the target
        // and A refers to B as well, only A is returned; if A and B refer to each other, neither
        // is.
        for (const BackRef* b = h->m_om.refs; b && !inner; b = b->next)
            inner = Alive(b->holder) && referrers.count(b->holder);
        if (!inner) out.push_back(h);
    }
    return out;
}

// ---- values ------------------------------------------------------------------

void Value::Release() {
    // Reported before the count is touched, so it does not go below zero.
    if (m_refs == 0) ERROR_internal("om", __LINE__, "Value released more often than held");
    if (--m_refs == 0) delete this;
}

String* OM_create_string(const char* t) { return new String(t ? t : ""); }
void OM__delete_string(String* s) {
    if (s) s->Release();
}
Utf8String* OM_create_utf8_string(const char* t) { return new Utf8String(t ? t : ""); }
void OM__delete_utf8_string(Utf8String* s) {
    if (s) s->Release();
}

IndexOutOfRange::IndexOutOfRange(long long i, long long l, long long c)
    : index(i), low(l), count(c),
      m_msg("Index " + std::to_string(i) + " out of range [" + std::to_string(l) + ", " + std::to_string(c) + ")") {}
void ThrowIndexOutOfRange(long long i, long long l, long long c) { throw IndexOutOfRange(i, l, c); }
void VariableObject::ThrowIndexOutOfRange(long long i) { throw IndexOutOfRange(i, 0, -1); }

void TagVla::SetTwoWayTagValue(const AttributeId&, int i, tag_t t) {
    // One comparison covers both ends: as an unsigned number -1 is 4294967295 and fails the test
    // like any index past the end.
    if (static_cast<unsigned>(i) >= m_elements.size()) ThrowIndexOutOfRange(i);
    OM__log_value(this);
    tag_t& slot = m_elements[static_cast<std::size_t>(i)];
    bool indexed = owner && attr && attr->twoWay;
    // The old element leaves the index before the slot is overwritten. Only an array with an owner
    // and a two-way attribute has entries there.
    if (indexed) IndexRemove(TAG_ask_pointer_of_tag(slot), owner, attr);
    slot = t;
    if (indexed) IndexAdd(TAG_ask_pointer_of_tag(t), owner, attr);
}
void TagVla::Targets(std::vector<Object*>& out) const {
    for (tag_t t : m_elements)
        if (Object* o = TAG_ask_pointer_of_tag(t)) out.push_back(o);
}
void PointerVla::SetOneWayPointerValue(const AttributeId&, int i, Object* v) { SetValue(i, v); }
void PointerVla::SetTwoWayPointerValue(const AttributeId&, int i, Object* v) {
    if (static_cast<unsigned>(i) >= m_elements.size()) ThrowIndexOutOfRange(i);
    OM__log_value(this);
    Object*& slot = m_elements[static_cast<std::size_t>(i)];
    bool indexed = owner && attr && attr->twoWay;
    // Works on the old element, so it must come before the assignment. Null elements are ignored
    // by the index functions.
    if (indexed) IndexRemove(slot, owner, attr);
    slot = v;
    if (indexed) IndexAdd(v, owner, attr);
}
void PointerVla::Targets(std::vector<Object*>& out) const {
    for (Object* o : m_elements)
        if (o) out.push_back(o);
}

void OM_vset_array_length(Object* o, const AttributeId& att, int n, int) {
    const AttrInfo* a = CheckAttr(o, att, "OM_vset_array_length");
    if (!IsArrayCode(a->type)) ERROR_internal("om", __LINE__, "Attribute %s is not an array", a->name.c_str());
    if (n < 0) ThrowIndexOutOfRange(n, 0, 0);
    auto*& slot = Member<VariableObject*>(o, a);
    if (!slot) {
        // An array that was never made already counts as having length 0, so none is created for
        // it.
        if (n == 0) return;
        // The owner is backed up while its member is still null; undo then restores the null and
        // releases the array made here.
        bool logged = !(o->m_om.status & 4) && U().Active();
        if (logged) OM__log(o);
        VariableObject* v = NewVla(a->type & 0xFFFF);
        v->owner = o;
        v->attr = a;
        // The owner's backup holds no value here: undo drops this one, nothing to back up.
        v->loggedIn = logged ? U().Current() : 0;
        slot = v;
    } else {
        OM__log_value(slot);
    }
    // Elements about to be cut off leave the index first. Going from 5 to 3 removes the entries of
    // elements 3 and 4, which cannot be read any more after Resize.
    if (a->twoWay && n < slot->Count()) {
        if (a->type == ArrayOf(TC_REF)) {
            auto& e = static_cast<PointerVla*>(slot)->m_elements;
            for (std::size_t i = static_cast<std::size_t>(n); i < e.size(); ++i) IndexRemove(e[i], o, a);
        } else {
            auto& e = static_cast<TagVla*>(slot)->m_elements;
            for (std::size_t i = static_cast<std::size_t>(n); i < e.size(); ++i)
                IndexRemove(TAG_ask_pointer_of_tag(e[i]), o, a);
        }
    }
    slot->Resize(n);
}
void OM_set_array_length(Object* o, const AttributeId& att, int n) { OM_vset_array_length(o, att, n, 0); }

void SetReferencedObject(Object* o, const AttributeId& att, Object* target) {
    const AttrInfo* a = CheckAttr(o, att, "SetReferencedObject");
    if (a->type != TC_REF) ERROR_internal("om", __LINE__, "Attribute %s is not a reference", a->name.c_str());
    if (!(o->m_om.status & 4)) OM__log(o);
    Object*& slot = Member<Object*>(o, a);
    // Only two-way references are indexed, and the index is what deletion goes by: a one-way
    // reference is not cleared when its target is deleted.
    if (a->twoWay) {
        // Reads the old target out of the slot, so it has to come before the slot is written.
        // Either target may be null.
        IndexRemove(slot, o, a);
        IndexAdd(target, o, a);
    }
    slot = target;
}
void OM_reset_reference(Object* o, const AttributeId& att) { SetReferencedObject(o, att, nullptr); }
void OM_delete_referenced_object(Object* o, const AttributeId& att) {
    const AttrInfo* a = CheckAttr(o, att, "OM_delete_referenced_object");
    // Read before the reference is reset, as the slot is null afterwards. A null target makes the
    // deletion do nothing.
    Object* target = Member<Object*>(o, a);
    SetReferencedObject(o, att, nullptr);
    OM_delete_object(target);
}
void OM_set_int(Object* o, const AttributeId& att, int value) {
    // Checks only that the attribute belongs to the object's class; the caller must pass one that
    // holds an int.
    const AttrInfo* a = CheckAttr(o, att, "OM_set_int");
    OM__log(o);
    Member<int>(o, a) = value;
}
void OM_set_tag(Object* o, const AttributeId& att, tag_t value) {
    const AttrInfo* a = CheckAttr(o, att, "OM_set_tag");
    OM__log(o);
    // A single tag member is never two-way, since RegisterSchemas allows that for references and
    // arrays only, so there is no index to update.
    Member<tag_t>(o, a) = value;
}
void OM_set_pointer(Object* o, const AttributeId& att, void* value) {
    const AttrInfo* a = CheckAttr(o, att, "OM_set_pointer");
    OM__log(o);
    Member<void*>(o, a) = value;
}

// ---- sets and maps -------------------------------------------------------------

int Set::ThisClassId = 0;
int TagSet::ThisClassId = 0;

void Set::om_referenced(std::vector<Object*>& out) const {
    out.reserve(out.size() + m_members.Size());
    m_members.ForEach([&](Object* o) { out.push_back(o); });
}
// Goes through the normal edit, so the removal is recorded and undo can put the member back in its
// place.
void Set::om_remove_referenced(Object* t) { OM_delete_from_set(this, t); }
void Set::om_describe(std::string& out) const {
    out += " members=[";
    m_members.ForEach([&](Object* o) { out += std::to_string(OM_ask_object_tag(o)) + ","; });
    out += "]";
}
void TagSet::om_describe(std::string& out) const {
    out += " tags=[";
    m_tags.ForEach([&](tag_t t) { out += std::to_string(t) + ","; });
    out += "]";
}

namespace {
// Creates an object that is deleted together with its owner: OM_delete_object goes through the
// list filled here. With a null owner, or one that is not live, the object stands alone.
template <class T>
T* CreateOwned(Object* owner) {
    T* obj = kvhost::om::Create<T>();
    if (owner && OM_valid_pointer(owner)) {
        obj->m_om.owner = owner->m_om.tag;
        M().owned[owner->m_om.tag].push_back(obj->m_om.tag);
    }
    return obj;
}
}  // namespace

Set* OM_create_set(Object* owner) { return CreateOwned<Set>(owner); }
// Set edits are recorded one by one (the member, and the member before a
// removed one), so undo costs what the edits cost and restores the order.
bool OM_insert_into_set(Set* s, Object* member) {
    // Null and a member that is already there change nothing and answer false, so each member has
    // one entry in the set and one in the index.
    if (!s || !member || s->m_members.Contains(member)) return false;
    if (Logs(s)) {
        Record* r = NewRecord(Record::SetInserted);
        r->target = s;
        r->state = member;
    }
    s->m_members.Append(member);
    IndexAdd(member, s, nullptr);
    return true;
}
bool OM_delete_from_set(Set* s, Object* member) {
    if (!s || !s->m_members.Contains(member)) return false;
    // The record is made before the edit and filled in after it, because only Erase tells which
    // member came before. Erasing B from A, B, C saves A, so undo can put B back behind it;
    // erasing A saves the flag as false.
    Record* r = Logs(s) ? NewRecordWith<Object*>(Record::SetErased, nullptr) : nullptr;
    bool hasBefore = false;
    Object* before = nullptr;
    s->m_members.Erase(member, &hasBefore, &before);
    if (r) {
        r->target = s;
        r->state = member;
        r->SetLogged(hasBefore);
        std::memcpy(r->Bytes(), &before, sizeof before);
    }
    IndexRemove(member, s, nullptr);
    return true;
}
bool OM_is_member_of_set(const Set* s, const Object* member) {
    return s && s->m_members.Contains(const_cast<Object*>(member));
}
int OM_sizeof_set(const Set* s) { return s ? static_cast<int>(s->m_members.Size()) : 0; }
// Hands out a fresh array from SM_alloc, which later edits of the set do not affect. An empty or
// null set gives a count of 0 and a null array.
void OM_flatten_set(const Set* s, int* count, Object*** members) {
    int n = OM_sizeof_set(s);
    if (count) *count = n;
    if (!members) return;
    *members = nullptr;
    if (n == 0) return;
    *members = static_cast<Object**>(SM_alloc(sizeof(Object*) * static_cast<std::size_t>(n)));
    Object** out = *members;
    s->m_members.ForEach([&](Object* o) { *out++ = o; });
}
void OM_for_all_in_set(const Set* s, OM_set_fn_t fn, void* data) {
    // The callback may edit the set, since the iterator works from a snapshot. Returning false
    // ends the walk.
    SetIterator it(s);
    while (Object* o = it.Next())
        if (!fn(o, data)) break;
}

SetIterator::SetIterator(const Set* s) : m_set(s ? s->m_om.tag : NULL_TAG) {
    if (!s) return;
    m_snapshot.reserve(s->m_members.Size());
    // Tags are kept rather than pointers, so a member deleted during the walk is noticed instead
    // of being followed into freed memory.
    s->m_members.ForEach([&](Object* o) { m_snapshot.push_back(o->m_om.tag); });
}
// Skips members that were deleted or removed since the snapshot; members added later are not
// visited. If the set itself is deleted, the walk ends.
Object* SetIterator::Next() {
    auto* s = static_cast<Set*>(TAG_ask_pointer_of_tag(m_set));
    while (s && m_pos < m_snapshot.size()) {
        Object* o = TAG_ask_pointer_of_tag(m_snapshot[m_pos++]);
        if (o && OM_is_member_of_set(s, o)) return o;
    }
    return nullptr;
}

bool TagSet::Insert(tag_t t) {
    if (m_tags.Contains(t)) return false;
    if (Logs(this)) {
        Record* r = NewRecord(Record::TagInserted);
        r->target = this;
        // The tag travels in the state pointer itself, so the record needs no trailing bytes. Tags
        // in this set are not entered in the back-reference index.
        r->state = reinterpret_cast<void*>(static_cast<uintptr_t>(t));
    }
    m_tags.Append(t);
    return true;
}
bool TagSet::Remove(tag_t t) {
    if (!m_tags.Contains(t)) return false;
    Record* r = Logs(this) ? NewRecordWith<tag_t>(Record::TagErased, NULL_TAG) : nullptr;
    bool hasBefore = false;
    tag_t before = NULL_TAG;
    m_tags.Erase(t, &hasBefore, &before);
    if (r) {
        r->target = this;
        r->state = reinterpret_cast<void*>(static_cast<uintptr_t>(t));
        r->SetLogged(hasBefore);
        std::memcpy(r->Bytes(), &before, sizeof before);
    }
    return true;
}
TagSet* TagSetFactory::object(Object* owner) { return CreateOwned<TagSet>(owner); }

}  // namespace ZEV::OM

namespace ZEV {
using OM::M;
using OM::Object;

int OM_string_object_map::ThisClassId = 0;
int OM_one2many_tag_object_map::ThisClassId = 0;

Object* OM_string_object_map::Find(const char* key) const {
    std::string k = key ? key : "";
    // The entries are kept sorted by key, which this binary search and those in Insert and Remove
    // rely on. A null key is treated as the empty string.
    auto it = std::lower_bound(m_entries.begin(), m_entries.end(), k,
                               [](const auto& e, const std::string& x) { return e.first < x; });
    return (it != m_entries.end() && it->first == k) ? it->second : nullptr;
}
void OM_string_object_map::Insert(const char* key, Object* value) {
    std::string k = key ? key : "";
    // Comes before the edit. Unlike a set, a map has its whole list of entries copied, once per
    // mark, through om_save_state.
    OM::OM__log(this);
    auto it = std::lower_bound(m_entries.begin(), m_entries.end(), k,
                               [](const auto& e, const std::string& x) { return e.first < x; });
    if (it != m_entries.end() && it->first == k) {
        // The value being replaced leaves the index before it is overwritten; the new one is added
        // below for both branches.
        OM::IndexRemove(it->second, this, nullptr);
        it->second = value;
    } else {
        m_entries.insert(it, {k, value});
    }
    OM::IndexAdd(value, this, nullptr);
}
bool OM_string_object_map::Remove(const char* key) {
    std::string k = key ? key : "";
    auto it = std::lower_bound(m_entries.begin(), m_entries.end(), k,
                               [](const auto& e, const std::string& x) { return e.first < x; });
    if (it == m_entries.end() || it->first != k) return false;
    OM::OM__log(this);
    OM::IndexRemove(it->second, this, nullptr);
    m_entries.erase(it);
    return true;
}
std::vector<std::string> OM_string_object_map::Keys() const {
    std::vector<std::string> out;
    for (auto& e : m_entries) out.push_back(e.first);
    return out;
}
int OM_string_object_map::Size() const { return static_cast<int>(m_entries.size()); }
void* OM_string_object_map::om_save_state() const { return kvhost::om::NewBackupState<decltype(m_entries)>(m_entries); }
void OM_string_object_map::om_restore_state(const void* s) { m_entries = *static_cast<const decltype(m_entries)*>(s); }
void OM_string_object_map::om_free_state(void* s) const { kvhost::om::DestroyBackupState<decltype(m_entries)>(s); }
void OM_string_object_map::om_referenced(std::vector<Object*>& out) const {
    for (auto& e : m_entries)
        if (e.second) out.push_back(e.second);
}
void OM_string_object_map::om_remove_referenced(Object* t) {
    OM::OM__log(this);
    // Removes the target under all its keys. The index is not touched here, as ClearReferencesTo
    // drops the target's entries afterwards.
    std::erase_if(m_entries, [&](const auto& e) { return e.second == t; });
}
void OM_string_object_map::om_describe(std::string& out) const {
    for (auto& [k, v] : m_entries) out += " " + k + "->" + std::to_string(OM::OM_ask_object_tag(v));
}
OM_string_object_map* OM_string_object_mapFactory::create(Object* owner) {
    return OM::CreateOwned<OM_string_object_map>(owner);
}

void OM_one2many_tag_object_map::Add(tag_t key, Object* value) {
    for (auto& e : m_entries)
        if (e.first == key && e.second == value) return;
    OM::OM__log(this);
    m_entries.push_back({key, value});
    OM::IndexAdd(value, this, nullptr);
}
bool OM_one2many_tag_object_map::Remove(tag_t key, Object* value) {
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
        if (it->first == key && it->second == value) {
            OM::OM__log(this);
            OM::IndexRemove(value, this, nullptr);
            m_entries.erase(it);
            return true;
        }
    return false;
}
void OM_one2many_tag_object_map::RemoveKey(tag_t key) {
    // Find returns a copy, so Remove can erase entries while this list is walked.
    std::vector<Object*> values = Find(key);
    for (Object* v : values) Remove(key, v);
}
std::vector<Object*> OM_one2many_tag_object_map::Find(tag_t key) const {
    std::vector<Object*> out;
    for (auto& e : m_entries)
        if (e.first == key) out.push_back(e.second);
    return out;
}
void* OM_one2many_tag_object_map::om_save_state() const { return kvhost::om::NewBackupState<decltype(m_entries)>(m_entries); }
void OM_one2many_tag_object_map::om_restore_state(const void* s) {
    m_entries = *static_cast<const decltype(m_entries)*>(s);
}
void OM_one2many_tag_object_map::om_free_state(void* s) const { kvhost::om::DestroyBackupState<decltype(m_entries)>(s); }
void OM_one2many_tag_object_map::om_referenced(std::vector<Object*>& out) const {
    for (auto& e : m_entries) out.push_back(e.second);
}
void OM_one2many_tag_object_map::om_remove_referenced(Object* t) {
    OM::OM__log(this);
    std::erase_if(m_entries, [&](const auto& e) { return e.second == t; });
}
void OM_one2many_tag_object_map::om_describe(std::string& out) const {
    for (auto& [k, v] : m_entries) out += " " + std::to_string(k) + "->" + std::to_string(OM::OM_ask_object_tag(v));
}
OM_one2many_tag_object_map* OM_create_one2many_tag_object_map(Object* owner) {
    return OM::CreateOwned<OM_one2many_tag_object_map>(owner);
}
}  // namespace ZEV

// ---- tag files ---------------------------------------------------------------

TAG_file_t TAG_create_file(const char* name) {
    auto& m = ZEV::OM::M();
    int id = m.nextTagFile++;
    // A name that was used before now leads to the new id. TAG_establish_file returns the existing
    // id instead and creates one only for an unknown name.
    m.tagFiles[name ? name : ""] = id;
    return id;
}
TAG_file_t TAG_establish_file(const char* name) {
    auto& m = ZEV::OM::M();
    auto it = m.tagFiles.find(name ? name : "");
    return it != m.tagFiles.end() ? it->second : TAG_create_file(name);
}
int OM_ask_tag_data_manager_id(TAG_file_t file) { return file; }
void OM_create_root_object(ZEV::OM::Object* o, TAG_file_t file) {
    // Stores the tag, not the pointer, so a root that was deleted is answered as null and is found
    // again once undo has revived it.
    ZEV::OM::M().rootObjects[file] = ZEV::OM::OM_ask_object_tag(o);
}
ZEV::OM::Object* OM_ask_root_object(TAG_file_t file) {
    auto& r = ZEV::OM::M().rootObjects;
    auto it = r.find(file);
    return it == r.end() ? nullptr : ZEV::OM::TAG_ask_pointer_of_tag(it->second);
}

// ---- undo --------------------------------------------------------------------

using ZEV::OM::U;

namespace {
bool g_failNextMark = false;
}  // namespace

// Returns 0 when the mark was set and 1 when not; in the failing case the caller's id is left
// untouched.
int UNDO_KV_set_mark(int visibility, const char* name, UNDO_mark_id_t* mark) {
    auto& u = U();
    if (g_failNextMark) {
        g_failNextMark = false;
        return 1;
    }
    // The undo loop is walking the list of marks by index, so none may be added meanwhile.
    if (u.reverting) return 1;
    ZEV::OM::Mark m;
    m.id = u.nextId++;
    m.name = name ? name : "";
    m.visibility = visibility;
    m.serial = u.nextSerial++;
    u.marks.push_back(std::move(m));
    u.Retop();
    if (mark) *mark = u.top->id;
    return 0;
}
UNDO_mark_id_t UNDO_KV_set_mark(const char* name, int visibility) {
    // Stays 0 if the mark could not be set; real ids begin at 1.
    UNDO_mark_id_t id = 0;
    UNDO_KV_set_mark(visibility, name, &id);
    return id;
}

namespace {
// Marks are kept in the order they were set, so their ids ascend.
std::ptrdiff_t FindMark(UNDO_mark_id_t id) {
    auto& m = U().marks;
    // The newest mark is the usual one asked for, so it is tried before the binary search. An
    // unknown id gives -1.
    if (!m.empty() && m.back().id == id) return static_cast<std::ptrdiff_t>(m.size()) - 1;
    auto it = std::lower_bound(m.begin(), m.end(), id, [](const ZEV::OM::Mark& k, int x) { return k.id < x; });
    return (it != m.end() && it->id == id) ? it - m.begin() : -1;
}
}  // namespace

int UNDO_KV_undo_to_mark(UNDO_mark_id_t id) {
    auto& u = U();
    std::ptrdiff_t k = FindMark(id);
    if (k < 0 || u.reverting) return 1;
    u.reverting = true;
    // Clears the flag on every way out, also when an undo handler throws; left set, it would stop
    // all recording and all further marks.
    struct Done {
        ~Done() { U().reverting = false; }
    } done;
    // Goes from the newest mark down to mark k itself. With four marks and k = 1, i takes the
    // values 3, 2 and 1. Marks 3 and 2 are removed, while mark 1 stays, emptied, and can be undone
    // to again.
    for (std::size_t i = u.marks.size(); i-- > static_cast<std::size_t>(k);) {
        ZEV::OM::RevertMark(u.marks[i]);
        ZEV::OM::ForgetMark(u.marks[i]);
        if (i > static_cast<std::size_t>(k)) {
            u.marks.pop_back();
            u.Retop();
        }
    }
    return 0;
}
int UNDO_KV_undo_to_last_mark() {
    auto& u = U();
    if (u.marks.empty()) return 1;
    // Saved first, since the mark is undone and then deleted by this id.
    UNDO_mark_id_t id = u.marks.back().id;
    UNDO_KV_undo_to_mark(id);
    return UNDO_KV_delete_mark(id);
}
int UNDO_KV_delete_mark(UNDO_mark_id_t id) {
    auto& u = U();
    std::ptrdiff_t k = FindMark(id);
    if (k < 0 || u.reverting) return 1;
    if (k == 0) {
        // Nothing can undo these records any more.
        ZEV::OM::Mark m = std::move(u.marks.front());
        // Taken off the list before its records are discarded: delayed calls run there and may use
        // the undo functions themselves.
        u.marks.pop_front();
        u.Retop();
        ZEV::OM::DiscardMark(m);
        ZEV::OM::ForgetMark(m);
    } else {
        // The changes stay undoable, now as part of the mark before. With marks 1, 2 and 3,
        // deleting 2 hands its records to 1, so undoing to 1 still reverts them.
        ZEV::OM::FoldInto(u.marks[static_cast<std::size_t>(k) - 1], u.marks[static_cast<std::size_t>(k)]);
        u.marks.erase(u.marks.begin() + k);
        u.Retop();
    }
    return 0;
}
bool UNDO_KV_ask_mark_exist(UNDO_mark_id_t id) { return FindMark(id) >= 0; }
UNDO_mark_id_t UNDO_KV_ask_newest_mark() { return U().marks.empty() ? 0 : U().marks.back().id; }
UNDO_mark_id_t UNDO_KV_ask_newest_visible_mark() {
    const auto& m = U().marks;
    for (auto it = m.rbegin(); it != m.rend(); ++it)
        if (it->visibility != UNDO_invisible) return it->id;
    return 0;
}
int UNDO_KV_rename_mark(UNDO_mark_id_t id, const char* name) {
    const std::ptrdiff_t k = FindMark(id);
    if (k < 0) return 1;
    U().marks[static_cast<std::size_t>(k)].name = name ? name : "";
    return 0;
}
namespace {
// Oldest mark first, each let go as the bottom mark is once nothing can undo it:
// its delayed calls run and the objects it deleted are freed.
void DiscardAllMarks() {
    auto& u = U();
    // Checks the list afresh each time, because a delayed call may set new marks while an old one
    // is discarded.
    while (!u.marks.empty()) {
        ZEV::OM::Mark m = std::move(u.marks.front());
        u.marks.pop_front();
        u.Retop();
        ZEV::OM::DiscardMark(m);
        ZEV::OM::ForgetMark(m);
    }
    u.foldedInto.clear();
}
}  // namespace
int UNDO_KV_reset_mark_list(const char* name) {
    if (U().reverting) return 1;
    ERROR_lprintf("Undo history cleared: %s\n", name && *name ? name : "(no reason given)");
    DiscardAllMarks();
    return 0;
}
void UNDO_KV_enable_redo_for_command(bool) {}
void UNDO_save_bytes(void* address, std::size_t size) {
    if (!U().Active() || !address) return;
    // Ten bytes need 8 for the length and 10 for the content; with the 32-byte record that makes
    // 50, rounded up to 56. Each call records anew, and as the newest is undone first, the oldest
    // content wins.
    ZEV::OM::Record* r = ZEV::OM::NewRecordWith(ZEV::OM::Record::SavedBytes, size, size);
    // Undo writes straight to this address, so it must stay valid as long as the mark can be
    // undone.
    r->target = address;
    std::memcpy(r->Bytes() + sizeof size, address, size);
}
void UNDO_set_delayed_call(UNDO_delayed_fn_t fn, void* data) {
    if (!fn) return;
    // With nothing to undo there is no reason to wait, so the function runs at once. Otherwise it
    // runs when its mark is discarded, and not at all if the mark is undone.
    if (!U().Active()) {
        fn(data);
        return;
    }
    ZEV::OM::NewRecordWith(ZEV::OM::Record::Delayed, fn)->state = data;
}
void UNDO_set_handler(ZEV::OM::Object* o, UNDO_handler_fn_t fn) {
    // Handlers run, in the order they were added, when undo takes back the object's creation; they
    // are forgotten when the object is freed.
    if (o && fn) ZEV::OM::M().undoHandlers[o].push_back(fn);
}

namespace kvhost::om {
void* BackupStorage(std::size_t size, std::size_t align) {
    auto& u = U();
    if (!u.top) ERROR_internal("om", __LINE__, "Backup storage asked for with no undo mark");
    // A power of two has no bit in common with the number below it; 12 and 11 share 8, so 12 is
    // refused.
    if (align > alignof(ZEV::OM::Chunk) || (align & (align - 1)))
        ERROR_internal("om", __LINE__, "Backup storage cannot align to %zu", align);
    // The storage belongs to the mark and is not freed piece by piece. It lasts until the mark's
    // arena is released and passes on with the records when the mark is folded into another.
    return u.top->arena.Alloc(size, align);
}
const ZEV::OM::ClassAttributeStruct* AttributeRow(const ZEV::OM::AttributeId& att) {
    return att.info ? att.info->row : nullptr;
}
std::vector<const ZEV::OM::ClassAttributeStruct*> ClassRows(int classId) {
    std::vector<const ZEV::OM::ClassAttributeStruct*> out;
    if (const ZEV::OM::ClassInfo* c = ZEV::OM::FindClass(classId))
        for (auto& a : c->own) out.push_back(a->row);
    return out;
}
uint32_t ClassNumber(int classId) {
    const ZEV::OM::ClassInfo* c = ZEV::OM::FindClass(classId);
    return c ? c->number : 0;
}
int MarkCount() { return static_cast<int>(U().marks.size()); }
std::string LastMarkName() { return U().marks.empty() ? std::string() : U().marks.back().name; }
std::string MarkName(UNDO_mark_id_t id) {
    const std::ptrdiff_t k = FindMark(id);
    return k < 0 ? std::string() : U().marks[static_cast<std::size_t>(k)].name;
}
std::vector<UNDO_mark_id_t> MarkIds() {
    std::vector<UNDO_mark_id_t> out;
    for (const auto& m : U().marks) out.push_back(m.id);
    return out;
}
std::size_t RecordCount() {
    std::size_t n = 0;
    for (const auto& m : U().marks) n += m.count;
    return n;
}
void ResetUndo() { DiscardAllMarks(); }
std::size_t LiveObjectCount() { return ZEV::OM::M().live.size(); }
void FailNextMark() { g_failNextMark = true; }
// Counted rather than switched, so scopes can be nested and recording resumes when the last one
// ends.
OutsideUndo::OutsideUndo() { ++U().outside; }
OutsideUndo::~OutsideUndo() { --U().outside; }
void DeleteAllObjects() {
    g_failNextMark = false;
    // First of all, as the records point at objects: discarding them releases their backups and
    // frees the objects that are dead but still kept.
    ResetUndo();
    std::vector<ZEV::OM::Object*> all;
    // Collected beforehand because Kill erases from the table. The objects go without their
    // disconnect and destroy hooks being called.
    for (auto& [p, t] : ZEV::OM::M().live) all.push_back(const_cast<ZEV::OM::Object*>(static_cast<const ZEV::OM::Object*>(p)));
    for (auto* o : all) ZEV::OM::Kill(o);
    // The headers are emptied before the table of nodes is cleared; otherwise Finalize would
    // follow links into nodes that no longer exist.
    for (auto* o : all) o->m_om.refs = nullptr;
    ZEV::OM::M().refs.clear();
    ZEV::OM::M().owned.clear();
    for (auto* o : all) ZEV::OM::Finalize(o);
    ZEV::OM::M().rootObjects.clear();
}

namespace {
using ZEV::OM::AttrInfo;
using ZEV::OM::Object;

std::string RefText(const Object* o) {
    if (!o) return "0";
    // The tag is looked up by address, so a pointer to a freed object can be described as "gone"
    // without being read. Null gives "0".
    const tag_t t = ZEV::OM::OM_ask_object_tag(o);
    return t ? std::to_string(t) : "gone";
}
std::string PointerText(const void* p) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%p", p);
    return buf;
}
template <class V, class F>
void Elements(std::string& out, const ZEV::OM::VariableObject* v, F&& text) {
    out += "[";
    for (const auto& e : static_cast<const V*>(v)->m_elements) out += text(e) + ",";
    out += "]";
}

void AttributeText(std::string& out, const Object* o, const AttrInfo* a) {
    using namespace ZEV::OM;
    const char* at = reinterpret_cast<const char*>(o) + a->offset;
    // The argument only supplies the type: load(0) reads an int from the member's place.
    auto load = [&](auto v) {
        std::memcpy(&v, at, sizeof v);
        return v;
    };
    if (IsArrayCode(a->type)) {
        auto* v = load(static_cast<const VariableObject*>(nullptr));
        if (!v) {
            out += "null";
            return;
        }
        // Each case casts the array to the class that NewVla makes for the same element code, so
        // the two lists of cases have to agree.
        switch (a->type & 0xFFFFu) {
            case TC_BOOL: Elements<BoolVla>(out, v, [](unsigned char b) { return std::to_string(b); }); break;
            case TC_INT: Elements<IntVla>(out, v, [](int i) { return std::to_string(i); }); break;
            case TC_TAG: Elements<TagVla>(out, v, [](tag_t t) { return std::to_string(t); }); break;
            case TC_REF: Elements<PointerVla>(out, v, [](const Object* r) { return RefText(r); }); break;
            case TC_STRING: Elements<StringVla>(out, v, [](const std::string& t) { return "\"" + t + "\""; }); break;
            case TC_UTF8: Elements<Utf8StringVla>(out, v, [](const std::string& t) { return "\"" + t + "\""; }); break;
            default: Elements<UntypedPointerVla>(out, v, [](const void* p) { return PointerText(p); }); break;
        }
        return;
    }
    switch (a->type) {
        case TC_BOOL: case TC_ENUM: out += std::to_string(load(static_cast<unsigned char>(0))); break;
        case TC_INT: out += std::to_string(load(0)); break;
        case TC_TAG: out += std::to_string(load(static_cast<tag_t>(0))); break;
        case TC_REF: out += RefText(load(static_cast<const Object*>(nullptr))); break;
        case TC_STRING: {
            auto* v = load(static_cast<const String*>(nullptr));
            out += v ? "\"" + v->m_text + "\"" : "null";
            break;
        }
        case TC_UTF8: {
            auto* v = load(static_cast<const Utf8String*>(nullptr));
            out += v ? "\"" + v->m_text + "\"" : "null";
            break;
        }
        case TC_POINT: {
            const auto p = load(ZEV::Math::Point3{});
            out += "(" + std::to_string(p.x) + "," + std::to_string(p.y) + "," + std::to_string(p.z) + ")";
            break;
        }
        default: out += PointerText(load(static_cast<const void*>(nullptr))); break;
    }
}
}  // namespace

// Describes every live object as text under its tag, so that two states of the model can be
// compared by DiffSnapshots. Members in the non-undoable block are left out, as undo does not
// restore them.
Snapshot TakeSnapshot() {
    Snapshot out;
    for (const auto& [p, tag] : ZEV::OM::M().live) {
        const auto* o = static_cast<const Object*>(p);
        ObjectImage& image = out[tag];
        image.cls = o->ClassName();
        image.session = o->m_om.session;
        std::string& text = image.text;
        text = "owner=" + std::to_string(o->m_om.owner) + " status=" + std::to_string(o->m_om.status);
        if (o->m_om.status & 4) continue;   // exempt: undo leaves its members as they are
        if (const ZEV::OM::ClassInfo* c = o->m_om.cls)
            for (const AttrInfo* a : c->chain) {
                if (a->nu || a->pseudo) continue;
                text += " " + a->name + "=";
                AttributeText(text, o, a);
            }
        o->om_describe(text);
    }
    return out;
}

std::vector<tag_t> ReferencedObjects(const Object* o) {
    using namespace ZEV::OM;
    std::vector<tag_t> out;
    if (!o || !OM_valid_pointer(o)) return out;
    auto add = [&](tag_t t) {
        // Passes only tags of live objects, which also drops null and dead references. A target
        // held several times is listed as often.
        if (TAG_ask_pointer_of_tag(t)) out.push_back(t);
    };
    // Unlike the back-reference index, this covers one-way references and single tags too.
    if (const ClassInfo* c = o->m_om.cls)
        for (const AttrInfo* a : c->chain) {
            if (a->nu || a->pseudo) continue;
            const char* at = reinterpret_cast<const char*>(o) + a->offset;
            if (a->type == TC_REF || a->type == TC_TAG || a->type == ArrayOf(TC_REF) || a->type == ArrayOf(TC_TAG)) {
                if (a->type == TC_TAG) {
                    tag_t t;
                    std::memcpy(&t, at, sizeof t);
                    add(t);
                    continue;
                }
                const void* p;
                std::memcpy(&p, at, sizeof p);
                if (!p) continue;
                if (a->type == TC_REF) {
                    add(OM_ask_object_tag(static_cast<const Object*>(p)));
                } else if (a->type == ArrayOf(TC_REF)) {
                    for (const Object* r : static_cast<const PointerVla*>(p)->m_elements) add(OM_ask_object_tag(r));
                } else {
                    for (tag_t t : static_cast<const TagVla*>(p)->m_elements) add(t);
                }
            }
        }
    std::vector<Object*> extra;
    o->om_referenced(extra);
    for (const Object* r : extra) add(OM_ask_object_tag(r));
    return out;
}

std::string DiffSnapshots(const Snapshot& want, const Snapshot& got) {
    std::string out;
    for (const auto& [tag, w] : want) {
        auto it = got.find(tag);
        if (it == got.end()) {
            // Objects made outside undo may come and go without being reported, but one present on
            // both sides is compared like any other. Equal snapshots give an empty text.
            if (!w.session) out += "missing #" + std::to_string(tag) + " " + w.cls + " " + w.text + "\n";
        } else if (!(it->second == w)) {
            out += "changed #" + std::to_string(tag) + " " + w.cls + "\n  want " + w.text + "\n  got  " +
                   it->second.cls + " " + it->second.text + "\n";
        }
    }
    for (const auto& [tag, g] : got)
        if (!g.session && !want.count(tag)) out += "extra #" + std::to_string(tag) + " " + g.cls + " " + g.text + "\n";
    return out;
}

ZEV::OM::ClassRegistrant* RegisterHostClass(const char* name, const char* parent, int* classId,
                                           ZEV::OM::CreateCallback create, ZEV::OM::SizeFunction size) {
    // Without a create callback the flags have their lowest bit set, which RegisterSchemas reads
    // as abstract. The class has no rows and gets its id only when RegisterSchemas runs.
    auto* r = new ZEV::OM::ClassRegistrant(name, 0, nullptr, classId, 0, create ? 0x1000 : 0x1001, nullptr, 0,
                                           nullptr, parent, "host", 0, nullptr, 0, create, size, nullptr, 0);
    r->host = true;
    return r;
}
}  // namespace kvhost::om

namespace {
int g_objectId, g_methodicId, g_storableId, g_taggedId;
struct HostClasses {
    // Runs during static initialisation, which works because the registry is made on first use.
    // Parents are given by name and looked up later, so the order of these calls decides only the
    // order of the ids.
    HostClasses() {
        using namespace kvhost::om;
        RegisterHostClass("ZEV::OM::Object", nullptr, &g_objectId, nullptr, nullptr);
        RegisterHostClass("ZEV::OM::MethodicObject", "ZEV::OM::Object", &g_methodicId, nullptr, nullptr);
        RegisterHostClass("ZEV::OM::StorableObject", "ZEV::OM::MethodicObject", &g_storableId, nullptr, nullptr);
        RegisterHostClass("ZEV::OM::TaggedObject", "ZEV::OM::StorableObject", &g_taggedId, nullptr, nullptr);
        RegisterHostClass("ZEV::OM::Set", "ZEV::OM::TaggedObject", &ZEV::OM::Set::ThisClassId,
                          CreateHostObject<ZEV::OM::Set>, HostObjectSize<ZEV::OM::Set>);
        RegisterHostClass("ZEV::OM::TagSet", "ZEV::OM::TaggedObject", &ZEV::OM::TagSet::ThisClassId,
                          CreateHostObject<ZEV::OM::TagSet>, HostObjectSize<ZEV::OM::TagSet>);
        RegisterHostClass("ZEV::OM_string_object_map", "ZEV::OM::TaggedObject",
                          &ZEV::OM_string_object_map::ThisClassId, CreateHostObject<ZEV::OM_string_object_map>,
                          HostObjectSize<ZEV::OM_string_object_map>);
        RegisterHostClass("ZEV::OM_one2many_tag_object_map", "ZEV::OM::TaggedObject",
                          &ZEV::OM_one2many_tag_object_map::ThisClassId,
                          CreateHostObject<ZEV::OM_one2many_tag_object_map>,
                          HostObjectSize<ZEV::OM_one2many_tag_object_map>);
    }
} g_hostClasses;
}  // namespace

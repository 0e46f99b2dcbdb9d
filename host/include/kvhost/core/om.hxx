// The host object model: class registry, objects with tags, attribute values,
// undo, sets and maps. Classes are declared to it through ClassRegistrant rows.
#pragma once
#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <type_traits>
#include <utility>
#include <typeinfo>
#include <map>
#include <unordered_map>
#include <vector>

#include <kvhost/core/ustring.hxx>

using tag_t = unsigned int;
constexpr tag_t NULL_TAG = 0;
using logical = bool;

namespace ZEV::Math {
struct Point3 {
    double x = 0, y = 0, z = 0;
    bool operator==(const Point3&) const = default;
};
}  // namespace ZEV::Math

namespace ZEV::OM {

class Object;
class MethodicObject;
struct AttrInfo;
struct ClassInfo;
struct BackRef;

enum OM_memory_type_t { OM_memory_default = 0, OM_memory_object = 1 };

// Type codes of attribute rows.
enum : uint32_t {
    TC_BOOL = 0x0,
    TC_INT = 0x3,
    TC_REF = 0x4,
    TC_ENUM = 0x7,
    TC_TAG = 0x9,
    TC_STRING = 0xD,
    TC_OPAQUE = 0xF,
    TC_UTF8 = 0x10,
    TC_CUSTOM = 0x13,
    TC_POINT = 0x30006,
    TC_ARRAY = 0xFFFF0000u,
};
constexpr uint32_t ArrayOf(uint32_t elementCode) { return TC_ARRAY | elementCode; }
constexpr bool IsArrayCode(uint32_t code) { return (code & 0xFFFF0000u) == TC_ARRAY; }

// Storage-flag bits the stand-in acts on.
enum : uint32_t {
    SF_VALUE = 0x200,         // kept in a separate value (strings, arrays)
    SF_TWO_WAY = 0x4000,      // the referenced object knows it is referenced
};

// Filled by the host when the schema is registered.
struct AttributeId {
    int id = 0;
    const AttrInfo* info = nullptr;
    bool IsSet() const { return info != nullptr; }
};

// One attribute row, 120 bytes, read by the host.
struct ClassAttributeStruct {
    int* classId;                   // 0x00
    AttributeId* attributeId;       // 0x08
    const char* name;               // 0x10
    uint64_t reserved18;            // 0x18
    const void* defaultValue;       // 0x20
    const char* const* refClass;    // 0x28 one-entry list holding the referenced class name
    uint64_t reserved30[3];         // 0x30
    uint32_t reserved48;            // 0x48
    uint32_t reserved4C;            // 0x4C 0xFFFFFFFF
    uint32_t reserved50;            // 0x50 0xFFFFFFFF
    uint32_t number;                // 0x54
    uint32_t reserved58;            // 0x58
    uint32_t offset;                // 0x5C
    uint32_t storageFlags;          // 0x60
    uint32_t reserved64;            // 0x64
    const uint64_t* blockDescriptor;  // 0x68 non-undoable block rows only
    uint32_t typeCode;              // 0x70
    uint32_t propertyBits;          // 0x74 0x1 default given, 0x10000 referenced class given
};
static_assert(sizeof(ClassAttributeStruct) == 120);
static_assert(offsetof(ClassAttributeStruct, defaultValue) == 0x20);
static_assert(offsetof(ClassAttributeStruct, refClass) == 0x28);
static_assert(offsetof(ClassAttributeStruct, reserved4C) == 0x4C);
static_assert(offsetof(ClassAttributeStruct, number) == 0x54);
static_assert(offsetof(ClassAttributeStruct, offset) == 0x5C);
static_assert(offsetof(ClassAttributeStruct, storageFlags) == 0x60);
static_assert(offsetof(ClassAttributeStruct, blockDescriptor) == 0x68);
static_assert(offsetof(ClassAttributeStruct, typeCode) == 0x70);
static_assert(offsetof(ClassAttributeStruct, propertyBits) == 0x74);

constexpr uint32_t CLASS_FLAGS = 0x1000;
constexpr uint32_t CLASS_FLAGS_ABSTRACT = 0x1001;

struct CustomProperties;
using CreateCallback = void* (*)(void* memory, int flags, void* data);
using SizeFunction = std::size_t (*)();
using AllocationFunction = void* (*)(std::size_t size, OM_memory_type_t type, void* data);

class ClassRegistrant {
public:
    ClassRegistrant(const char* className, unsigned unused2, const char* const* names3,
                    int* classId, uint32_t classNumber, uint32_t classFlags,
                    CustomProperties* properties, int rowCount, const ClassAttributeStruct* rows,
                    const char* parentName, const char* schemaName, unsigned unused12,
                    const char* const* names13, unsigned unused14, CreateCallback create,
                    SizeFunction size, AllocationFunction alloc, unsigned unused18);
    ~ClassRegistrant();
    static void Destroy(ClassRegistrant* registrant);

    const char* className;
    int* classId;
    uint32_t classNumber;
    uint32_t classFlags;
    int rowCount;
    const ClassAttributeStruct* rows;
    const char* parentName;
    const char* schemaName;
    CreateCallback create;
    SizeFunction size;
    bool host = false;   // a class of the host itself (not listed with the system's classes)
};

// Resolves every registrant constructed so far (parents by name, across
// schemas), hands out run-time class ids and fills the class-id ints and
// attribute ids. Safe to call again after more libraries load.
void RegisterSchemas();

struct ClassListing {
    int runtimeId;
    uint32_t number;
    std::string name, schema, parent;
    bool abstract;
    bool host;
};
std::vector<ClassListing> ListClasses();
const ClassInfo* FindClass(int runtimeId);
const ClassInfo* FindClassByName(const char* name);
int ClassIdOf(const char* name);   // 0 when not registered

// ---- objects ---------------------------------------------------------------

struct ObjectHeader {
    const ClassInfo* cls = nullptr;
    tag_t tag = NULL_TAG;
    unsigned status = 0;          // bit 4: exempt from undo logging
    uint64_t loggedIn = 0;        // serial of the mark that holds this object's backup
    tag_t owner = NULL_TAG;       // deleted with its owner (sets and maps made for an object)
    bool dying = false;
    bool session = false;         // made outside the undo history (kvhost::om::OutsideUndo)
    const BackRef* refs = nullptr;   // the two-way references to this object, oldest first
};

class Object {
public:
    virtual ~Object();
    // Builds the host part of an object being created by ObjectFactory.
    static void CustomConstructObjectFunction(Object* object, int flags, void* data);

    virtual void destroy();
    virtual void unload();
    virtual void disconnect();
    virtual void cascade_destroy();
    virtual void cascade_unload();
    virtual void cascade_disconnect();
    virtual void* GetInterfaceByName(const char* name);
    virtual void* GetInterfaceByTypeInfo(const std::type_info& type);
    // The creation of this object was undone.
    virtual void on_undo_allocate();

    // Host-internal state that undo must cover beside the registered rows
    // (maps, tree-list bases). Return null when there is none. The state lives
    // in the undo mark's storage (kvhost::om::NewBackupState), so
    // om_free_state destroys it and never deletes it.
    virtual void* om_save_state() const;
    virtual void om_restore_state(const void* state);
    virtual void om_free_state(void* state) const;
    // Objects this one refers to outside its rows (set members, map values).
    virtual void om_referenced(std::vector<Object*>& out) const;
    // A member held outside the rows is being deleted: drop it (log first).
    virtual void om_remove_referenced(Object* target);
    // Appends, as text, what om_save_state would save (for kvhost::om::TakeSnapshot).
    virtual void om_describe(std::string& out) const;

    tag_t Tag() const { return m_om.tag; }
    unsigned Status() const { return m_om.status; }
    void SetStatus(unsigned s) { m_om.status = s; }
    int ClassId() const;
    const char* ClassName() const;
    bool IsOfClass(int classId) const;    // exactly that class
    bool IsSubClass(int classId) const;   // that class or a descendant

    ObjectHeader m_om;
};

class MethodicObject : public Object {};
class StorableObject : public MethodicObject {};
class TaggedObject : public StorableObject {};

// Base of the non-undoable blocks; the host owns and deletes them with the object.
class NonUndoableAttributesBase {
public:
    virtual ~NonUndoableAttributesBase();
};

// Interface of second bases that hand back the object they are part of.
class IBaseOMInterface {
public:
    virtual ~IBaseOMInterface() = default;
    virtual Object* GetBaseOMObject() = 0;
};

class ObjectFactory {
public:
    // Creates an object of a registered, concrete class through its create callback.
    static Object* CreateObject(int classId, int memoryType, void* data);
};

inline unsigned StatusOf(const Object* o) { return o->Status(); }

// Logs the object before one of its members changes.
void OM__log(Object* object);

void OM_delete_object(Object* object);
void OM_delete_object(tag_t tag);
bool OM_valid_pointer(const void* object);     // registry lookup, never dereferences
tag_t OM_ask_object_tag(const Object* object);
Object* TAG_ask_pointer_of_tag(tag_t tag);     // null for a deleted or unknown tag
const char* OM_ask_class_name(const Object* object);
template <class T>
T* TagToTypedPointer(tag_t tag) {
    Object* o = TAG_ask_pointer_of_tag(tag);
    return (o && o->IsSubClass(T::ThisClassId)) ? reinterpret_cast<T*>(o) : nullptr;
}
template <class T>
bool IsOfClass(const Object* o) { return o && o->IsOfClass(T::ThisClassId); }
template <class T>
bool IsSubClass(const Object* o) { return o && o->IsSubClass(T::ThisClassId); }

// Objects holding a two-way reference (scalar, array or set membership) to target.
std::vector<Object*> OM_ask_referencing_objects(const Object* target);
// The referencing objects not themselves referenced two-way by another referrer.
std::vector<Object*> OM_ask_referencing_top_objects(const Object* target);

// ---- values -----------------------------------------------------------------

class Value {
public:
    virtual ~Value() = default;
    void AddRef() { ++m_refs; }
    void Release();
    unsigned m_refs = 1;
};

class String : public Value {
public:
    explicit String(std::string s) : m_text(std::move(s)) {}
    const char* GetChars() const { return m_text.c_str(); }
    std::string m_text;
};
class Utf8String : public Value {
public:
    explicit Utf8String(std::string s) : m_text(std::move(s)) {}
    ZEV::UString GetUString() const { return ZEV::UString(m_text); }
    const char* GetChars() const { return m_text.c_str(); }
    std::string m_text;
};

String* OM_create_string(const char* text);
void OM__delete_string(String* s);
Utf8String* OM_create_utf8_string(const char* utf8);
void OM__delete_utf8_string(Utf8String* s);

class IndexOutOfRange : public std::exception {
public:
    IndexOutOfRange(long long index, long long low, long long count);
    const char* what() const noexcept override { return m_msg.c_str(); }
    long long index, low, count;
private:
    std::string m_msg;
};
[[noreturn]] void ThrowIndexOutOfRange(long long index, long long low, long long count);

// An array value of the object model; it carries its own status word and is
// logged for undo on its own.
class VariableObject : public Value {
public:
    [[noreturn]] static void ThrowIndexOutOfRange(long long index);
    virtual int Count() const = 0;
    virtual void Resize(int n) = 0;
    virtual void* SaveContents() const = 0;
    virtual void RestoreContents(const void* saved) = 0;
    virtual void FreeContents(void* saved) const = 0;
    virtual void Targets(std::vector<Object*>&) const {}   // two-way referenced objects

    Object* owner = nullptr;
    const AttrInfo* attr = nullptr;
    unsigned status = 0;
    uint64_t loggedIn = 0;
};

// Logs an array value before its elements change.
void OM__log_value(VariableObject* value);

template <class E>
class BasicVla : public VariableObject {
public:
    int Count() const override { return static_cast<int>(m_elements.size()); }
    void Resize(int n) override { m_elements.resize(n < 0 ? 0 : static_cast<std::size_t>(n)); }
    void* SaveContents() const override { return new std::vector<E>(m_elements); }
    void RestoreContents(const void* saved) override { m_elements = *static_cast<const std::vector<E>*>(saved); }
    void FreeContents(void* saved) const override { delete static_cast<std::vector<E>*>(saved); }
    const E& At(int i) const {
        if (static_cast<unsigned>(i) >= m_elements.size()) ThrowIndexOutOfRange(i);
        return m_elements[static_cast<std::size_t>(i)];
    }
    // Element store for scalar arrays: logs this value unless exempt.
    void SetValue(int i, const E& v) {
        if (static_cast<unsigned>(i) >= m_elements.size()) ThrowIndexOutOfRange(i);
        OM__log_value(this);
        m_elements[static_cast<std::size_t>(i)] = v;
    }
    std::vector<E> m_elements;
};

class IntVla : public BasicVla<int> {};
// Bools are held one byte each (std::vector<bool> packs bits and has no element pointers).
class BoolVla : public BasicVla<unsigned char> {};
class UntypedPointerVla : public BasicVla<void*> {};
class StringVla : public BasicVla<std::string> {
public:
    const char* GetChars(int i) const { return At(i).c_str(); }
    void SetValue(int i, const char* v) { BasicVla::SetValue(i, std::string(v ? v : "")); }
};
class Utf8StringVla : public BasicVla<std::string> {
public:
    ZEV::UString GetUString(int i) const { return ZEV::UString(At(i)); }
    void SetValue(int i, const ZEV::UString& v) { BasicVla::SetValue(i, v.str()); }
};
class TagVla : public BasicVla<tag_t> {
public:
    void SetTwoWayTagValue(const AttributeId& att, int i, tag_t t);
    void Targets(std::vector<Object*>& out) const override;
};
class PointerVla : public BasicVla<Object*> {
public:
    void SetOneWayPointerValue(const AttributeId& att, int i, Object* v);
    void SetTwoWayPointerValue(const AttributeId& att, int i, Object* v);
    void Targets(std::vector<Object*>& out) const override;
};

// Sets the length of an array attribute, creating its value when there is none.
void OM_vset_array_length(Object* object, const AttributeId& att, int length, int unused);
void OM_set_array_length(Object* object, const AttributeId& att, int length);
// Sets a reference attribute; two-way as the attribute is registered; null clears it.
void SetReferencedObject(Object* object, const AttributeId& att, Object* target);
void OM_reset_reference(Object* object, const AttributeId& att);
// Deletes the object a reference attribute points to and clears the reference.
void OM_delete_referenced_object(Object* object, const AttributeId& att);
void OM_set_int(Object* object, const AttributeId& att, int value);
void OM_set_tag(Object* object, const AttributeId& att, tag_t value);
void OM_set_pointer(Object* object, const AttributeId& att, void* value);

template <class V>
struct VlaIterator {
    using Element = std::remove_cvref_t<decltype(std::declval<V>().m_elements[0])>;
    struct Range {
        const Element* b = nullptr;
        const Element* e = nullptr;
        const Element* begin() const { return b; }
        const Element* end() const { return e; }
        bool empty() const { return b == e; }
        std::size_t size() const { return static_cast<std::size_t>(e - b); }
    };
    static Range Of(const V* v) {
        if (!v || v->m_elements.empty()) return {};
        return {v->m_elements.data(), v->m_elements.data() + v->m_elements.size()};
    }
};
template <class C>
struct PointerVlaIterator {
    struct iterator {
        Object* const* p;
        C* operator*() const { return reinterpret_cast<C*>(*p); }
        iterator& operator++() { ++p; return *this; }
        bool operator!=(const iterator& o) const { return p != o.p; }
        bool operator==(const iterator& o) const { return p == o.p; }
    };
    struct Range {
        Object* const* b = nullptr;
        Object* const* e = nullptr;
        iterator begin() const { return {b}; }
        iterator end() const { return {e}; }
        bool empty() const { return b == e; }
        std::size_t size() const { return static_cast<std::size_t>(e - b); }
    };
    static Range Of(const PointerVla* v) {
        if (!v || v->m_elements.empty()) return {};
        return {v->m_elements.data(), v->m_elements.data() + v->m_elements.size()};
    }
};
template <class P>
struct UntypedPointerVlaIterator {
    struct iterator {
        void* const* p;
        P operator*() const { return reinterpret_cast<P>(*p); }
        iterator& operator++() { ++p; return *this; }
        bool operator!=(const iterator& o) const { return p != o.p; }
        bool operator==(const iterator& o) const { return p == o.p; }
    };
    struct Range {
        void* const* b = nullptr;
        void* const* e = nullptr;
        iterator begin() const { return {b}; }
        iterator end() const { return {e}; }
        bool empty() const { return b == e; }
    };
    static Range Of(const UntypedPointerVla* v) {
        if (!v || v->m_elements.empty()) return {};
        return {v->m_elements.data(), v->m_elements.data() + v->m_elements.size()};
    }
};

// ---- sets and maps -----------------------------------------------------------

namespace detail {
// Keys in insertion order with a hash index, so membership, appending and
// removal take constant time. A removed key can be put back at its old place
// (after the key that came before it), which is how undo restores the order.
template <class K>
class OrderedSet {
public:
    OrderedSet() = default;
    OrderedSet(const OrderedSet&) = delete;
    OrderedSet& operator=(const OrderedSet&) = delete;

    bool Contains(const K& k) const { return m_index.count(k) != 0; }
    std::size_t Size() const { return m_index.size(); }
    bool Empty() const { return m_index.empty(); }
    // False when k is already there.
    bool Append(const K& k) { return InsertAfterNode(k, m_last); }
    // Puts k right after `before`, or first when hasBefore is false.
    bool InsertAfter(const K& k, bool hasBefore, const K& before) {
        Node* at = nullptr;
        if (hasBefore) {
            auto it = m_index.find(before);
            if (it == m_index.end()) return Append(k);
            at = &it->second;
        }
        return InsertAfterNode(k, at);
    }
    // False when k is not there; else *hasBefore and *before name the key that preceded it.
    bool Erase(const K& k, bool* hasBefore = nullptr, K* before = nullptr) {
        auto it = m_index.find(k);
        if (it == m_index.end()) return false;
        Node* n = &it->second;
        if (hasBefore) *hasBefore = n->prev != nullptr;
        if (before && n->prev) *before = n->prev->key;
        (n->prev ? n->prev->next : m_first) = n->next;
        (n->next ? n->next->prev : m_last) = n->prev;
        m_index.erase(it);
        return true;
    }
    void Clear() {
        m_index.clear();
        m_first = m_last = nullptr;
    }
    template <class F>
    void ForEach(F&& f) const {
        for (const Node* n = m_first; n; n = n->next) f(n->key);
    }
    std::vector<K> ToVector() const {
        std::vector<K> out;
        out.reserve(m_index.size());
        ForEach([&](const K& k) { out.push_back(k); });
        return out;
    }

private:
    struct Node {
        K key;
        Node* prev = nullptr;
        Node* next = nullptr;
    };
    bool InsertAfterNode(const K& k, Node* at) {
        auto [it, fresh] = m_index.try_emplace(k);
        if (!fresh) return false;
        Node* n = &it->second;
        n->key = k;
        n->prev = at;
        n->next = at ? at->next : m_first;
        (n->next ? n->next->prev : m_last) = n;
        (at ? at->next : m_first) = n;
        return true;
    }
    std::unordered_map<K, Node> m_index;   // nodes stay put when the table grows
    Node* m_first = nullptr;
    Node* m_last = nullptr;
};
}  // namespace detail

// A set of objects; members are held two-way, so a deleted member leaves it.
// Insertions and removals are undone one by one, restoring the order.
class Set : public TaggedObject {
public:
    static int ThisClassId;
    void om_referenced(std::vector<Object*>& out) const override;
    void om_remove_referenced(Object* target) override;
    void om_describe(std::string& out) const override;
    std::vector<Object*> Members() const { return m_members.ToVector(); }
    detail::OrderedSet<Object*> m_members;
};

class SetIterator {
public:
    explicit SetIterator(const Set* set);
    // The next member still in the set, then null.
    Object* Next();
private:
    tag_t m_set;
    std::vector<tag_t> m_snapshot;
    std::size_t m_pos = 0;
};

Set* OM_create_set(Object* owner);
bool OM_insert_into_set(Set* set, Object* member);    // false when already a member
bool OM_delete_from_set(Set* set, Object* member);    // false when not a member
bool OM_is_member_of_set(const Set* set, const Object* member);
int OM_sizeof_set(const Set* set);
// Hands out the members in an SM_alloc array the caller frees with SM_free.
void OM_flatten_set(const Set* set, int* count, Object*** members);
using OM_set_fn_t = bool (*)(Object* member, void* data);   // false stops
void OM_for_all_in_set(const Set* set, OM_set_fn_t fn, void* data);

class TagSet : public TaggedObject {
public:
    static int ThisClassId;
    bool Insert(tag_t t);
    bool Remove(tag_t t);
    bool Contains(tag_t t) const { return m_tags.Contains(t); }
    int Size() const { return static_cast<int>(m_tags.Size()); }
    std::vector<tag_t> Tags() const { return m_tags.ToVector(); }
    void om_describe(std::string& out) const override;
    detail::OrderedSet<tag_t> m_tags;
};
struct TagSetFactory {
    static TagSet* object(Object* owner);
};

}  // namespace ZEV::OM

namespace ZEV {
// Text key to object; values held two-way.
class OM_string_object_map : public OM::TaggedObject {
public:
    static int ThisClassId;
    OM::Object* Find(const char* key) const;
    void Insert(const char* key, OM::Object* value);   // replaces
    bool Remove(const char* key);
    std::vector<std::string> Keys() const;
    int Size() const;
    void* om_save_state() const override;
    void om_restore_state(const void* state) override;
    void om_free_state(void* state) const override;
    void om_referenced(std::vector<OM::Object*>& out) const override;
    void om_remove_referenced(OM::Object* target) override;
    void om_describe(std::string& out) const override;
    std::vector<std::pair<std::string, OM::Object*>> m_entries;   // sorted by key
};
struct OM_string_object_mapFactory {
    static OM_string_object_map* create(OM::Object* owner);
};

// Tag to many objects; values held two-way.
class OM_one2many_tag_object_map : public OM::TaggedObject {
public:
    static int ThisClassId;
    void Add(tag_t key, OM::Object* value);       // once per value
    bool Remove(tag_t key, OM::Object* value);
    void RemoveKey(tag_t key);
    std::vector<OM::Object*> Find(tag_t key) const;
    void* om_save_state() const override;
    void om_restore_state(const void* state) override;
    void om_free_state(void* state) const override;
    void om_referenced(std::vector<OM::Object*>& out) const override;
    void om_remove_referenced(OM::Object* target) override;
    void om_describe(std::string& out) const override;
    std::vector<std::pair<tag_t, OM::Object*>> m_entries;
};
OM_one2many_tag_object_map* OM_create_one2many_tag_object_map(OM::Object* owner);
}  // namespace ZEV

// ---- tag files and root objects ----------------------------------------------
using TAG_file_t = int;
TAG_file_t TAG_create_file(const char* name);
TAG_file_t TAG_establish_file(const char* name);   // existing or new
int OM_ask_tag_data_manager_id(TAG_file_t file);
void OM_create_root_object(ZEV::OM::Object* object, TAG_file_t file);
ZEV::OM::Object* OM_ask_root_object(TAG_file_t file);

// ---- undo ---------------------------------------------------------------------
using UNDO_mark_id_t = int;
enum UNDO_visibility_t { UNDO_invisible = 0, UNDO_visible = 1 };
// 0 on success.
int UNDO_KV_set_mark(int visibility, const char* name, UNDO_mark_id_t* mark);
UNDO_mark_id_t UNDO_KV_set_mark(const char* name, int visibility);
int UNDO_KV_undo_to_mark(UNDO_mark_id_t mark);
int UNDO_KV_undo_to_last_mark();
int UNDO_KV_delete_mark(UNDO_mark_id_t mark);
bool UNDO_KV_ask_mark_exist(UNDO_mark_id_t mark);
// The newest mark's id; 0 without marks.
UNDO_mark_id_t UNDO_KV_ask_newest_mark();
// The newest mark set with a visibility other than UNDO_invisible; 0 without one.
UNDO_mark_id_t UNDO_KV_ask_newest_visible_mark();
// Gives the mark a new name; 0 when renamed, 1 for a mark that does not exist.
int UNDO_KV_rename_mark(UNDO_mark_id_t mark, const char* name);
// After a step undo cannot take back (files deleted, settings changed): the whole
// history is let go, oldest mark first, as marks nothing can undo any more
// (delayed calls run, deleted objects freed); the name is logged as the reason.
// 1 while an undo runs, else 0.
int UNDO_KV_reset_mark_list(const char* name);
void UNDO_KV_enable_redo_for_command(bool enable);
// Keeps the bytes at address so undo restores them (static pointers).
void UNDO_save_bytes(void* address, std::size_t size);
// Runs fn(data) once the current step can no longer be undone; dropped when it is undone.
using UNDO_delayed_fn_t = void (*)(void* data);
void UNDO_set_delayed_call(UNDO_delayed_fn_t fn, void* data);
// Runs fn(object) when the creation of object is undone.
using UNDO_handler_fn_t = void (*)(ZEV::OM::Object* object);
void UNDO_set_handler(ZEV::OM::Object* object, UNDO_handler_fn_t fn);

namespace kvhost::om {
// Storage in the current undo mark, freed with the mark; only while an
// object's state is being saved (om_save_state).
void* BackupStorage(std::size_t size, std::size_t align);
template <class T, class... A>
T* NewBackupState(A&&... args) {
    return ::new (BackupStorage(sizeof(T), alignof(T))) T(std::forward<A>(args)...);
}
template <class T>
void DestroyBackupState(void* state) {
    static_cast<T*>(state)->~T();
}
// Registers a class of the host itself (a base or a referenced host type): no
// attribute rows, not listed among the system's classes. Call at load time;
// `create` may be null for abstract classes.
ZEV::OM::ClassRegistrant* RegisterHostClass(const char* name, const char* parent, int* classId,
                                           ZEV::OM::CreateCallback create, ZEV::OM::SizeFunction size);
template <class T>
void* CreateHostObject(void* memory, int flags, void* data) {
    if (!memory) return nullptr;
    T* object = ::new (memory) T;
    ZEV::OM::Object::CustomConstructObjectFunction(object, flags, data);
    return object;
}
template <class T>
std::size_t HostObjectSize() { return sizeof(T); }
// Creates a host object of class T (T::ThisClassId must be registered).
template <class T>
T* Create() { return static_cast<T*>(ZEV::OM::ObjectFactory::CreateObject(T::ThisClassId, 1, nullptr)); }
// What the host registered, for checks and listings.
const ZEV::OM::ClassAttributeStruct* AttributeRow(const ZEV::OM::AttributeId& att);
std::vector<const ZEV::OM::ClassAttributeStruct*> ClassRows(int classId);   // the class's own rows
uint32_t ClassNumber(int classId);
int MarkCount();
std::string LastMarkName();
std::string MarkName(UNDO_mark_id_t mark);   // empty for a mark that does not exist
std::vector<UNDO_mark_id_t> MarkIds();   // oldest first
// Undo records held by every mark (a backup, a creation, a deletion, a set edit, ...).
std::size_t RecordCount();
// Forgets every mark: deleted objects are freed and delayed calls run.
void ResetUndo();
std::size_t LiveObjectCount();
// Deletes every live object and forgets the undo history (test teardown).
void DeleteAllObjects();
// The whole object model as it stands, for checks that undo brings it back exactly:
// per live object its class, owner, status and every undoable attribute value
// (texts by content, references by tag), then what the object keeps beside its
// rows (om_describe: set members in order, map entries, host state). Exempt objects
// show their class only: undo leaves their attributes as they are.
struct ObjectImage {
    std::string cls;
    bool session = false;   // made outside the undo history
    std::string text;
    bool operator==(const ObjectImage&) const = default;
};
using Snapshot = std::map<tag_t, ObjectImage>;
Snapshot TakeSnapshot();
// The live objects the object refers to: by its reference and tag attributes (one-way
// and two-way, arrays too) and by what it holds beside its rows (set members, map values).
std::vector<tag_t> ReferencedObjects(const ZEV::OM::Object* object);
// What differs, one line per object ("" when nothing does). An object made outside
// the undo history that only one side holds is no difference: undo neither unloads
// a part loaded since nor brings back one closed.
std::string DiffSnapshots(const Snapshot& want, const Snapshot& got);
// Test hook: the next UNDO_KV_set_mark answers 1 and sets no mark.
void FailNextMark();
// While one is alive nothing is recorded for undo: objects made belong to no mark
// (undo never takes them away) and objects deleted are freed at once, with every
// record the marks keep of them. For host state outside the undo history, such as
// the parts loaded into the session; no undoable object may hold such an object
// by pointer.
class OutsideUndo {
public:
    OutsideUndo();
    ~OutsideUndo();
    OutsideUndo(const OutsideUndo&) = delete;
    OutsideUndo& operator=(const OutsideUndo&) = delete;
};
}  // namespace kvhost::om

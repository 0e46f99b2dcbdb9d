// The stand-in object model: class registry, tags, attribute storage driven by
// the registered rows, two-way references, undo marks, sets and maps.
//
// Undo keeps, per mark, a list of records: objects created, objects deleted
// (kept in memory, dead, until the record is discarded), snapshots of an
// object's undoable members (taken once per mark), snapshots of array values,
// saved bytes and delayed calls. Values (strings, arrays) are reference
// counted, so a value is freed only once neither a member nor a record holds it.
#include <kvhost/core/om.hxx>

#include <kvhost/core/error.hxx>
#include <kvhost/core/sm.hxx>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>

namespace ZEV::OM {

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
    bool resolved = false;
};

namespace {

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
    Object* obj = nullptr;
    bool alive = false;
};

struct BackRef {
    Object* holder;
    const AttrInfo* attr;   // null: held outside the rows (set or map membership)
    bool operator==(const BackRef&) const = default;
};

struct Model {
    std::vector<TagEntry> tags;                                   // tag - 1
    std::unordered_map<const void*, tag_t> live;
    std::unordered_map<const Object*, std::vector<BackRef>> refs; // target -> holders
    std::unordered_map<tag_t, std::vector<tag_t>> owned;          // owner -> owned
    std::unordered_map<const Object*, std::vector<UNDO_handler_fn_t>> undoHandlers;
    std::map<int, tag_t> rootObjects;                             // tag file -> root
    std::map<std::string, int> tagFiles;
    int nextTagFile = 1;
};
Model& M() {
    static Model* m = new Model;
    return *m;
}

struct Pending {
    const ClassInfo* cls = nullptr;
    void* memory = nullptr;
    bool constructed = false;
};
thread_local Pending* t_pending = nullptr;

template <class T>
T& Member(Object* o, const AttrInfo* a) {
    return *reinterpret_cast<T*>(reinterpret_cast<char*>(o) + a->offset);
}
template <class T>
const T& Member(const Object* o, const AttrInfo* a) {
    return *reinterpret_cast<const T*>(reinterpret_cast<const char*>(o) + a->offset);
}

void IndexAdd(Object* target, Object* holder, const AttrInfo* attr) {
    if (target) M().refs[target].push_back({holder, attr});
}
void IndexRemove(Object* target, Object* holder, const AttrInfo* attr) {
    if (!target) return;
    auto it = M().refs.find(target);
    if (it == M().refs.end()) return;
    auto& v = it->second;
    auto pos = std::find(v.begin(), v.end(), BackRef{holder, attr});
    if (pos != v.end()) v.erase(pos);
    if (v.empty()) M().refs.erase(it);
}

// Everything `holder` refers to two-way, with the member it is held in.
void HolderTargets(const Object* holder, std::vector<std::pair<Object*, const AttrInfo*>>& out) {
    if (holder->m_om.cls) {
        for (const AttrInfo* a : holder->m_om.cls->twoWay) {
            if (a->type == TC_REF) {
                if (Object* t = Member<Object*>(holder, a)) out.push_back({t, a});
            } else if (auto* v = Member<VariableObject*>(holder, a)) {
                std::vector<Object*> ts;
                v->Targets(ts);
                for (Object* t : ts) out.push_back({t, a});
            }
        }
    }
    std::vector<Object*> extra;
    holder->om_referenced(extra);
    for (Object* t : extra) out.push_back({t, nullptr});
}
void UnindexHolder(Object* holder) {
    std::vector<std::pair<Object*, const AttrInfo*>> ts;
    HolderTargets(holder, ts);
    for (auto& [t, a] : ts) IndexRemove(t, holder, a);
}
void IndexHolder(Object* holder) {
    std::vector<std::pair<Object*, const AttrInfo*>> ts;
    HolderTargets(holder, ts);
    for (auto& [t, a] : ts) IndexAdd(t, holder, a);
}

bool Alive(const Object* o) {
    auto it = M().live.find(o);
    return it != M().live.end();
}

// Frees an object for good: its values, its non-undoable block, its memory.
void Finalize(Object* o) {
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
    tag_t t = o->m_om.tag;
    if (t && t <= M().tags.size()) M().tags[t - 1] = {};
    M().undoHandlers.erase(o);
    o->~Object();
    std::free(o);
}

// ---- undo ----

struct Record {
    enum Kind { Created, Deleted, Modified, ValueModified, Bytes, Delayed } kind;
    explicit Record(Kind k) : kind(k) {}
    Object* obj = nullptr;
    VariableObject* vla = nullptr;
    std::vector<unsigned char> bytes;
    std::vector<Value*> held;
    void* state = nullptr;
    void* addr = nullptr;
    UNDO_delayed_fn_t fn = nullptr;
    void* data = nullptr;
};

struct Mark {
    int id;
    std::string name;
    int visibility;
    uint64_t serial;
    std::vector<Record> recs;
};

struct Undo {
    std::vector<Mark> marks;
    int nextId = 1;
    uint64_t nextSerial = 1;
    bool reverting = false;
    int outside = 0;   // live kvhost::om::OutsideUndo scopes
    uint64_t Current() const { return marks.empty() ? 0 : marks.back().serial; }
    bool Active() const { return !marks.empty() && !reverting && outside == 0; }
};
Undo& U() {
    static Undo* u = new Undo;
    return *u;
}

void Push(Record r) { U().marks.back().recs.push_back(std::move(r)); }

// A record no undo can reach any more.
void Discard(Record& r) {
    switch (r.kind) {
        case Record::Deleted:
            Finalize(r.obj);
            break;
        case Record::Modified:
            if (r.state) r.obj->om_free_state(r.state);
            break;
        case Record::ValueModified:
            r.vla->FreeContents(r.state);
            break;
        case Record::Delayed:
            r.fn(r.data);
            break;
        default:
            break;
    }
    for (Value* v : r.held) v->Release();
    r.held.clear();
}

// A record that has been undone (or whose undo has been applied).
void Drop(Record& r) {
    if (r.kind == Record::Modified && r.state) r.obj->om_free_state(r.state);
    if (r.kind == Record::ValueModified) r.vla->FreeContents(r.state);
    for (Value* v : r.held) v->Release();
    r.held.clear();
}

void Kill(Object* o);

void Revert(Record& r) {
    switch (r.kind) {
        case Record::Created: {
            Object* o = r.obj;
            auto handlers = M().undoHandlers[o];
            for (auto fn : handlers) fn(o);
            o->on_undo_allocate();
            Kill(o);
            Finalize(o);
            break;
        }
        case Record::Deleted: {
            Object* o = r.obj;
            o->m_om.dying = false;
            M().tags[o->m_om.tag - 1].alive = true;
            M().live[o] = o->m_om.tag;
            IndexHolder(o);
            break;
        }
        case Record::Modified: {
            Object* o = r.obj;
            UnindexHolder(o);
            const unsigned char* p = r.bytes.data();
            for (const AttrInfo* a : o->m_om.cls->undoable) {
                char* dst = reinterpret_cast<char*>(o) + a->offset;
                if (a->value) {
                    Value* saved;
                    std::memcpy(&saved, p, sizeof saved);
                    Value* cur = *reinterpret_cast<Value**>(dst);
                    if (cur != saved) {
                        if (saved) saved->AddRef();
                        *reinterpret_cast<Value**>(dst) = saved;
                        if (cur) cur->Release();
                    }
                } else {
                    std::memcpy(dst, p, a->size);
                }
                p += a->size;
            }
            if (r.state) o->om_restore_state(r.state);
            IndexHolder(o);
            break;
        }
        case Record::ValueModified: {
            VariableObject* v = r.vla;
            std::vector<Object*> ts;
            bool indexed = v->owner && v->attr && v->attr->twoWay && Alive(v->owner);
            if (indexed) {
                v->Targets(ts);
                for (Object* t : ts) IndexRemove(t, v->owner, v->attr);
            }
            v->RestoreContents(r.state);
            if (indexed) {
                ts.clear();
                v->Targets(ts);
                for (Object* t : ts) IndexAdd(t, v->owner, v->attr);
            }
            break;
        }
        case Record::Bytes:
            std::memcpy(r.addr, r.bytes.data(), r.bytes.size());
            break;
        case Record::Delayed:
            break;
    }
}

// Takes a live object out of the model without freeing it.
void Kill(Object* o) {
    UnindexHolder(o);
    M().live.erase(o);
    if (o->m_om.tag) M().tags[o->m_om.tag - 1].alive = false;
}

void RevertMarksFrom(std::size_t k) {
    Undo& u = U();
    u.reverting = true;
    for (std::size_t i = u.marks.size(); i-- > k;) {
        auto& recs = u.marks[i].recs;
        for (std::size_t j = recs.size(); j-- > 0;) Revert(recs[j]);
        for (auto& r : recs) Drop(r);
        recs.clear();
    }
    u.reverting = false;
}

// Drops every record the marks keep of a live object that is freed outside undo.
void ForgetRecordsOf(const Object* o) {
    for (Mark& m : U().marks)
        std::erase_if(m.recs, [o](Record& r) {
            const bool of = ((r.kind == Record::Created || r.kind == Record::Modified) && r.obj == o) ||
                            (r.kind == Record::ValueModified && r.vla->owner == o);
            if (of) Drop(r);
            return of;
        });
}

void SnapshotObject(Object* o) {
    Record r(Record::Modified);
    r.obj = o;
    const ClassInfo* c = o->m_om.cls;
    std::size_t total = 0;
    for (const AttrInfo* a : c->undoable) total += a->size;
    r.bytes.resize(total);
    unsigned char* p = r.bytes.data();
    for (const AttrInfo* a : c->undoable) {
        const char* src = reinterpret_cast<const char*>(o) + a->offset;
        std::memcpy(p, src, a->size);
        if (a->value)
            if (Value* v = *reinterpret_cast<Value* const*>(src)) {
                v->AddRef();
                r.held.push_back(v);
            }
        p += a->size;
    }
    r.state = o->om_save_state();
    Push(std::move(r));
}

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
    auto it = M().refs.find(target);
    if (it == M().refs.end()) return;
    std::vector<BackRef> holders = it->second;
    for (const BackRef& b : holders) {
        Object* h = b.holder;
        if (!Alive(h)) continue;
        if (!b.attr) {
            h->om_remove_referenced(target);
        } else if (b.attr->type == TC_REF) {
            if (Member<Object*>(h, b.attr) == target) {
                OM__log(h);
                Member<Object*>(h, b.attr) = nullptr;
                IndexRemove(target, h, b.attr);
            }
        } else if (b.attr->type == ArrayOf(TC_REF)) {
            if (auto* v = Member<PointerVla*>(h, b.attr)) {
                OM__log_value(v);
                auto& e = v->m_elements;
                auto n = std::count(e.begin(), e.end(), target);
                e.erase(std::remove(e.begin(), e.end(), target), e.end());
                for (long i = 0; i < n; ++i) IndexRemove(target, h, b.attr);
            }
        } else if (b.attr->type == ArrayOf(TC_TAG)) {
            if (auto* v = Member<TagVla*>(h, b.attr)) {
                OM__log_value(v);
                auto& e = v->m_elements;
                tag_t t = target->m_om.tag;
                auto n = std::count(e.begin(), e.end(), t);
                e.erase(std::remove(e.begin(), e.end(), t), e.end());
                for (long i = 0; i < n; ++i) IndexRemove(target, h, b.attr);
            }
        }
    }
    M().refs.erase(target);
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

void RegisterSchemas() {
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
            if (!a->nu && c->reg->size && a->offset + a->size > c->reg->size())
                ERROR_internal("om", __LINE__, "Attribute %s::%s lies outside the object", c->name.c_str(),
                               a->name.c_str());
            if (row.attributeId) *row.attributeId = AttributeId{a->runtimeId, a.get()};
            c->own.push_back(std::move(a));
        }
    }
    // Inherited rows: resolve ancestors first.
    std::function<void(ClassInfo*)> resolve = [&](ClassInfo* c) {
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
            if (!a->pseudo) c->undoable.push_back(a);
            if (a->twoWay) c->twoWay.push_back(a);
            if (a->value) c->values.push_back(a);
        }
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
void Object::destroy() { cascade_destroy(); }
void Object::unload() { cascade_unload(); }
void Object::disconnect() { cascade_disconnect(); }
void Object::cascade_destroy() {}
void Object::cascade_unload() {}
void Object::cascade_disconnect() {}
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
int Object::ClassId() const { return m_om.cls ? m_om.cls->runtimeId : 0; }
const char* Object::ClassName() const { return m_om.cls ? m_om.cls->name.c_str() : ""; }
bool Object::IsOfClass(int id) const { return m_om.cls && id && m_om.cls->runtimeId == id; }
bool Object::IsSubClass(int id) const {
    if (!id) return false;
    for (const ClassInfo* c = m_om.cls; c; c = c->parent)
        if (c->runtimeId == id) return true;
    return false;
}

NonUndoableAttributesBase::~NonUndoableAttributesBase() = default;

void Object::CustomConstructObjectFunction(Object* object, int, void*) {
    Pending* p = t_pending;
    if (!p || p->constructed)
        ERROR_internal("om", __LINE__, "Object constructed outside ObjectFactory::CreateObject");
    if (static_cast<void*>(object) != p->memory)
        ERROR_internal("om", __LINE__, "Object of %s does not start at its memory", p->cls->name.c_str());
    p->constructed = true;
    const ClassInfo* c = p->cls;
    object->m_om = ObjectHeader{};
    object->m_om.cls = c;
    Model& m = M();
    m.tags.push_back({object, true});
    object->m_om.tag = static_cast<tag_t>(m.tags.size());
    m.live[object] = object->m_om.tag;
    for (const AttrInfo* a : c->chain) {
        if (a->nu) continue;
        char* dst = reinterpret_cast<char*>(object) + a->offset;
        std::memset(dst, 0, a->size);
        if ((a->row->propertyBits & 0x1) && a->row->defaultValue) {
            std::size_t n = (a->type == TC_INT) ? 4 : (a->type == TC_BOOL || a->type == TC_ENUM) ? 1 : 0;
            if (n) std::memcpy(dst, a->row->defaultValue, n);
        }
    }
    if (U().Active()) {
        object->m_om.loggedIn = U().Current();   // nothing to snapshot: undo forgets it
        Record r(Record::Created);
        r.obj = object;
        Push(std::move(r));
    }
}

Object* ObjectFactory::CreateObject(int classId, int memoryType, void* data) {
    const ClassInfo* c = FindClass(classId);
    if (!c || !c->reg) ERROR_internal("om", __LINE__, "No registered class with id %d", classId);
    if (c->abstract) ERROR_internal("om", __LINE__, "Cannot create an object of abstract class %s", c->name.c_str());
    std::size_t size = c->reg->size();
    void* mem = std::calloc(1, size < sizeof(Object) ? sizeof(Object) : size);
    if (!mem) return nullptr;
    Pending p{c, mem, false};
    Pending* saved = t_pending;
    t_pending = &p;
    void* obj = nullptr;
    try {
        obj = c->reg->create(mem, memoryType, data);
    } catch (...) {
        t_pending = saved;
        if (p.constructed) {
            // A failed construction leaves nothing behind, not even its creation record.
            auto* o = static_cast<Object*>(mem);
            Kill(o);
            if (!U().marks.empty()) {
                auto& recs = U().marks.back().recs;
                if (!recs.empty() && recs.back().obj == o && recs.back().kind == Record::Created) recs.pop_back();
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

void OM__log(Object* o) {
    Undo& u = U();
    if (!o || !u.Active() || (o->m_om.status & 4) || !o->m_om.cls) return;
    if (o->m_om.loggedIn == u.Current()) return;
    o->m_om.loggedIn = u.Current();
    SnapshotObject(o);
}

void OM__log_value(VariableObject* v) {
    Undo& u = U();
    if (!v || !u.Active() || (v->status & 4)) return;
    if (v->loggedIn == u.Current()) return;
    v->loggedIn = u.Current();
    Record r(Record::ValueModified);
    r.vla = v;
    v->AddRef();
    r.held.push_back(v);
    r.state = v->SaveContents();
    Push(std::move(r));
}

void OM_delete_object(Object* o) {
    if (!o || !Alive(o)) return;
    if (o->m_om.dying) return;   // already on its way out (cascades that delete back)
    o->m_om.dying = true;
    // The class unhooks itself from the objects around it, then tears down what it owns.
    o->disconnect();
    o->destroy();
    tag_t tag = o->m_om.tag;
    auto ow = M().owned.find(tag);
    if (ow != M().owned.end()) {
        std::vector<tag_t> owned = std::move(ow->second);
        M().owned.erase(ow);
        for (tag_t t : owned)
            if (Object* x = TAG_ask_pointer_of_tag(t)) OM_delete_object(x);
    }
    ClearReferencesTo(o);
    Kill(o);
    if (U().Active()) {
        Record r(Record::Deleted);
        r.obj = o;
        Push(std::move(r));
    } else {
        // Deleted outside undo while marks exist: no record may point at it afterwards.
        if (U().outside && !U().reverting) ForgetRecordsOf(o);
        Finalize(o);
    }
}
void OM_delete_object(tag_t tag) { OM_delete_object(TAG_ask_pointer_of_tag(tag)); }

bool OM_valid_pointer(const void* p) { return p && M().live.count(p) != 0; }
tag_t OM_ask_object_tag(const Object* o) { return OM_valid_pointer(o) ? o->m_om.tag : NULL_TAG; }
Object* TAG_ask_pointer_of_tag(tag_t t) {
    auto& v = M().tags;
    if (!t || t > v.size() || !v[t - 1].alive) return nullptr;
    return v[t - 1].obj;
}
const char* OM_ask_class_name(const Object* o) { return OM_valid_pointer(o) ? o->ClassName() : ""; }

std::vector<Object*> OM_ask_referencing_objects(const Object* target) {
    std::vector<Object*> out;
    auto it = M().refs.find(target);
    if (it == M().refs.end()) return out;
    for (const BackRef& b : it->second)
        if (Alive(b.holder) && std::find(out.begin(), out.end(), b.holder) == out.end()) out.push_back(b.holder);
    return out;
}
std::vector<Object*> OM_ask_referencing_top_objects(const Object* target) {
    std::vector<Object*> all = OM_ask_referencing_objects(target), out;
    for (Object* h : all) {
        bool inner = false;
        for (Object* g : OM_ask_referencing_objects(h))
            if (std::find(all.begin(), all.end(), g) != all.end()) inner = true;
        if (!inner) out.push_back(h);
    }
    return out;
}

// ---- values ------------------------------------------------------------------

void Value::Release() {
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
    if (static_cast<unsigned>(i) >= m_elements.size()) ThrowIndexOutOfRange(i);
    OM__log_value(this);
    tag_t& slot = m_elements[static_cast<std::size_t>(i)];
    bool indexed = owner && attr && attr->twoWay;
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
        if (n == 0) return;
        if (!(o->m_om.status & 4)) OM__log(o);
        VariableObject* v = NewVla(a->type & 0xFFFF);
        v->owner = o;
        v->attr = a;
        v->loggedIn = U().Active() ? U().Current() : 0;
        slot = v;
    } else {
        OM__log_value(slot);
    }
    if (a->twoWay && n < slot->Count()) {
        std::vector<Object*> before, after;
        slot->Targets(before);
        slot->Resize(n);
        slot->Targets(after);
        for (Object* t : after) {
            auto pos = std::find(before.begin(), before.end(), t);
            if (pos != before.end()) before.erase(pos);
        }
        for (Object* t : before) IndexRemove(t, o, a);
    } else {
        slot->Resize(n);
    }
}
void OM_set_array_length(Object* o, const AttributeId& att, int n) { OM_vset_array_length(o, att, n, 0); }

void SetReferencedObject(Object* o, const AttributeId& att, Object* target) {
    const AttrInfo* a = CheckAttr(o, att, "SetReferencedObject");
    if (a->type != TC_REF) ERROR_internal("om", __LINE__, "Attribute %s is not a reference", a->name.c_str());
    if (!(o->m_om.status & 4)) OM__log(o);
    Object*& slot = Member<Object*>(o, a);
    if (a->twoWay) {
        IndexRemove(slot, o, a);
        IndexAdd(target, o, a);
    }
    slot = target;
}
void OM_reset_reference(Object* o, const AttributeId& att) { SetReferencedObject(o, att, nullptr); }
void OM_delete_referenced_object(Object* o, const AttributeId& att) {
    const AttrInfo* a = CheckAttr(o, att, "OM_delete_referenced_object");
    Object* target = Member<Object*>(o, a);
    SetReferencedObject(o, att, nullptr);
    OM_delete_object(target);
}
void OM_set_int(Object* o, const AttributeId& att, int value) {
    const AttrInfo* a = CheckAttr(o, att, "OM_set_int");
    OM__log(o);
    Member<int>(o, a) = value;
}
void OM_set_tag(Object* o, const AttributeId& att, tag_t value) {
    const AttrInfo* a = CheckAttr(o, att, "OM_set_tag");
    OM__log(o);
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

void* Set::om_save_state() const { return new std::vector<Object*>(m_members); }
void Set::om_restore_state(const void* s) { m_members = *static_cast<const std::vector<Object*>*>(s); }
void Set::om_free_state(void* s) const { delete static_cast<std::vector<Object*>*>(s); }
void Set::om_referenced(std::vector<Object*>& out) const { out.insert(out.end(), m_members.begin(), m_members.end()); }
void Set::om_remove_referenced(Object* t) { OM_delete_from_set(this, t); }

namespace {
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
bool OM_insert_into_set(Set* s, Object* member) {
    if (!s || !member) return false;
    if (std::find(s->m_members.begin(), s->m_members.end(), member) != s->m_members.end()) return false;
    OM__log(s);
    s->m_members.push_back(member);
    IndexAdd(member, s, nullptr);
    return true;
}
bool OM_delete_from_set(Set* s, Object* member) {
    if (!s) return false;
    auto it = std::find(s->m_members.begin(), s->m_members.end(), member);
    if (it == s->m_members.end()) return false;
    OM__log(s);
    s->m_members.erase(it);
    IndexRemove(member, s, nullptr);
    return true;
}
bool OM_is_member_of_set(const Set* s, const Object* member) {
    return s && std::find(s->m_members.begin(), s->m_members.end(), member) != s->m_members.end();
}
int OM_sizeof_set(const Set* s) { return s ? static_cast<int>(s->m_members.size()) : 0; }
void OM_flatten_set(const Set* s, int* count, Object*** members) {
    int n = OM_sizeof_set(s);
    if (count) *count = n;
    if (!members) return;
    *members = nullptr;
    if (n == 0) return;
    *members = static_cast<Object**>(SM_alloc(sizeof(Object*) * static_cast<std::size_t>(n)));
    std::copy(s->m_members.begin(), s->m_members.end(), *members);
}
void OM_for_all_in_set(const Set* s, OM_set_fn_t fn, void* data) {
    SetIterator it(s);
    while (Object* o = it.Next())
        if (!fn(o, data)) break;
}

SetIterator::SetIterator(const Set* s) : m_set(s ? s->m_om.tag : NULL_TAG) {
    if (s)
        for (Object* o : s->m_members) m_snapshot.push_back(o->m_om.tag);
}
Object* SetIterator::Next() {
    auto* s = static_cast<Set*>(TAG_ask_pointer_of_tag(m_set));
    while (s && m_pos < m_snapshot.size()) {
        Object* o = TAG_ask_pointer_of_tag(m_snapshot[m_pos++]);
        if (o && OM_is_member_of_set(s, o)) return o;
    }
    return nullptr;
}

bool TagSet::Insert(tag_t t) {
    if (Contains(t)) return false;
    OM__log(this);
    m_tags.push_back(t);
    return true;
}
bool TagSet::Remove(tag_t t) {
    auto it = std::find(m_tags.begin(), m_tags.end(), t);
    if (it == m_tags.end()) return false;
    OM__log(this);
    m_tags.erase(it);
    return true;
}
bool TagSet::Contains(tag_t t) const { return std::find(m_tags.begin(), m_tags.end(), t) != m_tags.end(); }
void* TagSet::om_save_state() const { return new std::vector<tag_t>(m_tags); }
void TagSet::om_restore_state(const void* s) { m_tags = *static_cast<const std::vector<tag_t>*>(s); }
void TagSet::om_free_state(void* s) const { delete static_cast<std::vector<tag_t>*>(s); }
TagSet* TagSetFactory::object(Object* owner) { return CreateOwned<TagSet>(owner); }

}  // namespace ZEV::OM

namespace ZEV {
using OM::M;
using OM::Object;

int OM_string_object_map::ThisClassId = 0;
int OM_one2many_tag_object_map::ThisClassId = 0;

Object* OM_string_object_map::Find(const char* key) const {
    std::string k = key ? key : "";
    auto it = std::lower_bound(m_entries.begin(), m_entries.end(), k,
                               [](const auto& e, const std::string& x) { return e.first < x; });
    return (it != m_entries.end() && it->first == k) ? it->second : nullptr;
}
void OM_string_object_map::Insert(const char* key, Object* value) {
    std::string k = key ? key : "";
    OM::OM__log(this);
    auto it = std::lower_bound(m_entries.begin(), m_entries.end(), k,
                               [](const auto& e, const std::string& x) { return e.first < x; });
    if (it != m_entries.end() && it->first == k) {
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
void* OM_string_object_map::om_save_state() const { return new decltype(m_entries)(m_entries); }
void OM_string_object_map::om_restore_state(const void* s) { m_entries = *static_cast<const decltype(m_entries)*>(s); }
void OM_string_object_map::om_free_state(void* s) const { delete static_cast<decltype(m_entries)*>(s); }
void OM_string_object_map::om_referenced(std::vector<Object*>& out) const {
    for (auto& e : m_entries)
        if (e.second) out.push_back(e.second);
}
void OM_string_object_map::om_remove_referenced(Object* t) {
    OM::OM__log(this);
    std::erase_if(m_entries, [&](const auto& e) { return e.second == t; });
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
    std::vector<Object*> values = Find(key);
    for (Object* v : values) Remove(key, v);
}
std::vector<Object*> OM_one2many_tag_object_map::Find(tag_t key) const {
    std::vector<Object*> out;
    for (auto& e : m_entries)
        if (e.first == key) out.push_back(e.second);
    return out;
}
void* OM_one2many_tag_object_map::om_save_state() const { return new decltype(m_entries)(m_entries); }
void OM_one2many_tag_object_map::om_restore_state(const void* s) {
    m_entries = *static_cast<const decltype(m_entries)*>(s);
}
void OM_one2many_tag_object_map::om_free_state(void* s) const { delete static_cast<decltype(m_entries)*>(s); }
void OM_one2many_tag_object_map::om_referenced(std::vector<Object*>& out) const {
    for (auto& e : m_entries) out.push_back(e.second);
}
void OM_one2many_tag_object_map::om_remove_referenced(Object* t) {
    OM::OM__log(this);
    std::erase_if(m_entries, [&](const auto& e) { return e.second == t; });
}
OM_one2many_tag_object_map* OM_create_one2many_tag_object_map(Object* owner) {
    return OM::CreateOwned<OM_one2many_tag_object_map>(owner);
}
}  // namespace ZEV

// ---- tag files ---------------------------------------------------------------

TAG_file_t TAG_create_file(const char* name) {
    auto& m = ZEV::OM::M();
    int id = m.nextTagFile++;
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

int UNDO_KV_set_mark(int visibility, const char* name, UNDO_mark_id_t* mark) {
    auto& u = U();
    if (g_failNextMark) {
        g_failNextMark = false;
        return 1;
    }
    if (u.reverting) return 1;
    u.marks.push_back({u.nextId++, name ? name : "", visibility, u.nextSerial++, {}});
    if (mark) *mark = u.marks.back().id;
    return 0;
}
UNDO_mark_id_t UNDO_KV_set_mark(const char* name, int visibility) {
    UNDO_mark_id_t id = 0;
    UNDO_KV_set_mark(visibility, name, &id);
    return id;
}

namespace {
std::ptrdiff_t FindMark(UNDO_mark_id_t id) {
    auto& m = U().marks;
    for (std::size_t i = 0; i < m.size(); ++i)
        if (m[i].id == id) return static_cast<std::ptrdiff_t>(i);
    return -1;
}
}  // namespace

int UNDO_KV_undo_to_mark(UNDO_mark_id_t id) {
    auto& u = U();
    std::ptrdiff_t k = FindMark(id);
    if (k < 0 || u.reverting) return 1;
    ZEV::OM::RevertMarksFrom(static_cast<std::size_t>(k));
    u.marks.resize(static_cast<std::size_t>(k) + 1);
    u.marks.back().serial = u.nextSerial++;
    return 0;
}
int UNDO_KV_undo_to_last_mark() {
    auto& u = U();
    if (u.marks.empty()) return 1;
    UNDO_mark_id_t id = u.marks.back().id;
    UNDO_KV_undo_to_mark(id);
    return UNDO_KV_delete_mark(id);
}
int UNDO_KV_delete_mark(UNDO_mark_id_t id) {
    auto& u = U();
    std::ptrdiff_t k = FindMark(id);
    if (k < 0 || u.reverting) return 1;
    auto recs = std::move(u.marks[static_cast<std::size_t>(k)].recs);
    u.marks.erase(u.marks.begin() + k);
    if (k == 0) {
        for (auto& r : recs) ZEV::OM::Discard(r);
    } else {
        auto& prev = u.marks[static_cast<std::size_t>(k) - 1].recs;
        for (auto& r : recs) prev.push_back(std::move(r));
    }
    return 0;
}
bool UNDO_KV_ask_mark_exist(UNDO_mark_id_t id) { return FindMark(id) >= 0; }
int UNDO_KV_reset_mark_list(const char* name) {
    auto& u = U();
    std::string n = name ? name : "";
    for (std::size_t i = u.marks.size(); i-- > 0;) {
        if (u.marks[i].name != n) continue;
        while (u.marks.size() > i + 1) UNDO_KV_delete_mark(u.marks.back().id);
        return 0;
    }
    return 1;
}
void UNDO_KV_enable_redo_for_command(bool) {}
void UNDO_save_bytes(void* address, std::size_t size) {
    if (!U().Active() || !address) return;
    ZEV::OM::Record r(ZEV::OM::Record::Bytes);
    r.addr = address;
    r.bytes.assign(static_cast<unsigned char*>(address), static_cast<unsigned char*>(address) + size);
    ZEV::OM::Push(std::move(r));
}
void UNDO_set_delayed_call(UNDO_delayed_fn_t fn, void* data) {
    if (!fn) return;
    if (!U().Active()) {
        fn(data);
        return;
    }
    ZEV::OM::Record r(ZEV::OM::Record::Delayed);
    r.fn = fn;
    r.data = data;
    ZEV::OM::Push(std::move(r));
}
void UNDO_set_handler(ZEV::OM::Object* o, UNDO_handler_fn_t fn) {
    if (o && fn) ZEV::OM::M().undoHandlers[o].push_back(fn);
}

namespace kvhost::om {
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
void ResetUndo() {
    auto& u = U();
    while (!u.marks.empty()) UNDO_KV_delete_mark(u.marks.front().id);
}
std::size_t LiveObjectCount() { return ZEV::OM::M().live.size(); }
void FailNextMark() { g_failNextMark = true; }
OutsideUndo::OutsideUndo() { ++U().outside; }
OutsideUndo::~OutsideUndo() { --U().outside; }
void DeleteAllObjects() {
    g_failNextMark = false;
    ResetUndo();
    std::vector<ZEV::OM::Object*> all;
    for (auto& [p, t] : ZEV::OM::M().live) all.push_back(const_cast<ZEV::OM::Object*>(static_cast<const ZEV::OM::Object*>(p)));
    for (auto* o : all) ZEV::OM::Kill(o);
    ZEV::OM::M().refs.clear();
    ZEV::OM::M().owned.clear();
    for (auto* o : all) ZEV::OM::Finalize(o);
    ZEV::OM::M().rootObjects.clear();
}

ZEV::OM::ClassRegistrant* RegisterHostClass(const char* name, const char* parent, int* classId,
                                           ZEV::OM::CreateCallback create, ZEV::OM::SizeFunction size) {
    auto* r = new ZEV::OM::ClassRegistrant(name, 0, nullptr, classId, 0, create ? 0x1000 : 0x1001, nullptr, 0,
                                           nullptr, parent, "host", 0, nullptr, 0, create, size, nullptr, 0);
    r->host = true;
    return r;
}
}  // namespace kvhost::om

namespace {
int g_objectId, g_methodicId, g_storableId, g_taggedId;
struct HostClasses {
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

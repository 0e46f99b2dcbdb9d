// Random histories of object-model edits under undo marks: creates, deletes,
// every attribute kind, set and map edits, exempt objects, marks set, undone,
// folded, deleted and the whole history let go. After every undo the whole state equals the one seen
// when that mark was set, and at every step the back-references match the
// references and nothing refers to an object that is gone.
//
// KVHOST_OM_PROPERTY_SEEDS=N runs N histories (default 300);
// KVHOST_OM_PROPERTY_FIRST_SEED=S starts at seed S (to replay a failure).
#include "fixture/Fixture_OM.hxx"

#include <kvhost/core/om.hxx>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using namespace ZEV::OM;
using kvtest::FixtureBase;
using kvtest::FixtureBaseFactory;
using kvtest::FixtureDerived;
using kvtest::FixtureDerivedFactory;
using ZEV::OM_one2many_tag_object_map;
using ZEV::OM_string_object_map;

namespace {

// Lives outside the History class because UNDO_save_bytes is handed its address and size. Capture
// copies the value into State::savedBytes, so an undo that fails to bring the bytes back shows up
// like any other difference.
int g_savedBytes = 0;   // kept by UNDO_save_bytes

enum class Kind { Fixture, Set, TagSet, StringMap, MultiMap };

// A plain-value picture of one object. Links are stored as tags, so a snapshot stays readable
// after the objects it names have been deleted. The exceptions are peer and data, which are kept
// as bare address numbers and are compared but never followed.
struct ObjState {
    Kind kind{};
    std::string cls;
    bool exempt = false;
    tag_t owner = NULL_TAG;
    std::vector<tag_t> referrers;   // non-exempt holders, sorted: undo restores these
    // Attributes (not compared for exempt objects: undo leaves them as they are).
    int count = 0, after = 0, kindValue = 0;
    bool flag = false;
    std::string name, label;
    uintptr_t peer = 0, data = 0;
    tag_t partner = NULL_TAG;
    std::vector<int> values;
    std::vector<tag_t> items, tags;
    std::vector<std::string> names;
    ZEV::Math::Point3 where;
    std::vector<tag_t> members;                             // sets, in order
    std::vector<std::pair<std::string, tag_t>> entries;     // maps, in order

    // Class, exempt bit, owner and referrers count for exempt objects too; only the attributes are
    // let off. An exempt fixture whose count went from 3 to 8 since the mark still compares equal,
    // but one whose owner changed does not. A new field in ObjState has to be added here by hand,
    // and on the right side of the early return.
    bool operator==(const ObjState& o) const {
        if (kind != o.kind || cls != o.cls || exempt != o.exempt || owner != o.owner || referrers != o.referrers)
            return false;
        if (exempt) return true;
        return count == o.count && after == o.after && kindValue == o.kindValue && flag == o.flag &&
               name == o.name && label == o.label && peer == o.peer && data == o.data && partner == o.partner &&
               values == o.values && items == o.items && tags == o.tags && names == o.names && where == o.where &&
               members == o.members && entries == o.entries;
    }
};

// The defaulted comparison covers the keys of the map as well as the values, so an object that
// exists on one side only makes two states unequal even if the shared ones agree.
struct State {
    std::map<tag_t, ObjState> objects;
    int savedBytes = 0;
    bool operator==(const State&) const = default;
};

template <class T>
std::string Join(const std::vector<T>& v) {
    std::ostringstream s;
    for (std::size_t i = 0; i < v.size(); ++i) s << (i ? "," : "") << v[i];
    return s.str();
}

// Fields kindValue, peer, data and where take part in the comparison but are not printed. A
// want/got pair that reads alike may therefore come down to one of those.
std::string Describe(tag_t t, const ObjState& o) {
    std::ostringstream s;
    s << "#" << t << " " << o.cls << (o.exempt ? " exempt" : "") << " owner=" << o.owner
      << " referrers=[" << Join(o.referrers) << "]";
    if (o.kind == Kind::Fixture && !o.exempt)
        s << " count=" << o.count << " flag=" << o.flag << " name=" << o.name << " label=" << o.label
          << " partner=" << o.partner << " values=[" << Join(o.values) << "] items=[" << Join(o.items)
          << "] tags=[" << Join(o.tags) << "] names=[" << Join(o.names) << "] after=" << o.after;
    if (!o.members.empty()) s << " members=[" << Join(o.members) << "]";
    for (auto& [k, v] : o.entries) s << " " << k << "->" << v;
    return s.str();
}

// Argument order matters: "missing" is what only want has, "extra" what only got has. Changed
// objects are found with ObjState's own comparison, so attribute changes on exempt objects are not
// reported as differences.
std::string Diff(const State& want, const State& got) {
    std::ostringstream s;
    if (want.savedBytes != got.savedBytes) s << "saved bytes " << want.savedBytes << " != " << got.savedBytes << "\n";
    for (auto& [t, o] : want.objects) {
        auto it = got.objects.find(t);
        if (it == got.objects.end())
            s << "missing " << Describe(t, o) << "\n";
        else if (!(it->second == o))
            s << "want " << Describe(t, o) << "\n got " << Describe(t, it->second) << "\n";
    }
    for (auto& [t, o] : got.objects)
        if (!want.objects.count(t)) s << "extra " << Describe(t, o) << "\n";
    return s.str();
}

// Ties the host's mark id to a full copy of the model taken when the mark was set. ExpectState
// later compares the live model with that copy.
struct MarkSeen {
    UNDO_mark_id_t id;
    std::string name;
    State state;
};

// One seed drives one history. Step makes a random edit or mark operation through the public
// calls, while m_marks mirrors by hand which marks the host should still have and what the model
// looked like at each. CheckInvariants then looks at the references. Checks do not throw: they
// report through Fail, and Run sees the stored text.
class History {
public:
    explicit History(unsigned seed) : m_rng(seed) {}

    // Runs one history; an empty answer means every check held.
    std::string Run(int steps) {
        // Stops at the first failure, since later steps on a model already known to be wrong would
        // only push the useful lines out of the trace.
        for (int i = 0; i < steps && m_failure.empty(); ++i) {
            Step();
            if (m_failure.empty()) CheckInvariants();
        }
        return m_failure.empty() ? std::string() : m_failure + "\nlast steps:\n" + Trace();
    }

private:
    // Gives 0 to n - 1, and n must be at least 1, so callers test for an empty list or pass a size
    // plus one. The standard leaves the algorithm of uniform_int_distribution to the library, so a
    // seed replays the same history only with the same standard library.
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_rng); }
    bool Chance(int percent) { return Pick(100) < percent; }

    // Asks for each tag afresh instead of keeping pointers, so deleted objects drop out and
    // objects brought back by an undo appear again with no bookkeeping. The result is in creation
    // order, which keeps a pick dependent on the seed and not on memory addresses.
    std::vector<tag_t> Live(bool (*keep)(Object*)) const {
        std::vector<tag_t> out;
        for (tag_t t : m_made)
            if (Object* o = TAG_ask_pointer_of_tag(t); o && keep(o)) out.push_back(t);
        return out;
    }
    static bool AnyObject(Object*) { return true; }
    // Tests with IsSubClass where the others use IsOfClass, so a FixtureDerived passes as well.
    // Capture relies on this when it reads the derived value inside the fixture branch.
    static bool IsFixture(Object* o) { return o->IsSubClass(FixtureBase::ThisClassId); }
    static bool IsSet(Object* o) { return o->IsOfClass(Set::ThisClassId); }
    static bool IsTagSet(Object* o) { return o->IsOfClass(TagSet::ThisClassId); }
    static bool IsStringMap(Object* o) { return o->IsOfClass(OM_string_object_map::ThisClassId); }
    static bool IsMultiMap(Object* o) { return o->IsOfClass(OM_one2many_tag_object_map::ThisClassId); }

    // The cast is unchecked: keep must accept only objects that really are a T. Answers null when
    // nothing fits, and the emptiness test has to come before Pick, which cannot take 0.
    template <class T>
    T* Random(bool (*keep)(Object*)) {
        auto v = Live(keep);
        return v.empty() ? nullptr : reinterpret_cast<T*>(TAG_ask_pointer_of_tag(v[Pick(static_cast<int>(v.size()))]));
    }
    FixtureBase* RandomFixture() { return Random<FixtureBase>(IsFixture); }
    // Null comes up in 15 of 100 draws, and also whenever no fixture is alive, so the link setters
    // are used for clearing as well as for setting.
    FixtureBase* FixtureOrNull() { return Chance(15) ? nullptr : RandomFixture(); }

    // Keeps the newest 40 lines only; a failure report shows the tail of the history, and the seed
    // is what replays the rest.
    void Log(const std::string& what) {
        m_trace.push_back(what);
        if (m_trace.size() > 40) m_trace.erase(m_trace.begin());
    }
    std::string Trace() const {
        std::string s;
        for (auto& t : m_trace) s += "  " + t + "\n";
        return s;
    }
    static std::string T(const Object* o) { return o ? "#" + std::to_string(o->Tag()) : "null"; }

    // Has to follow each creation. Status bit 4 is the same bit Capture reads as exempt, and an
    // object left out of m_made would make the live count in CheckInvariants disagree.
    void Made(Object* o, bool exempt) {
        if (exempt) o->SetStatus(o->Status() | 4);
        m_made.push_back(o->Tag());
    }

    // The ranges are cumulative: 10 in 100 create, 6 delete, 34 edit a fixture, 16 edit a set or
    // map, 2 save bytes and 32 work on marks. At 40 live objects the create share falls through to
    // Delete, so r = 7 then deletes, which holds the model's size down.
    void Step() {
        int live = static_cast<int>(Live(AnyObject).size());
        int r = Pick(100);
        if (r < 10 && live < 40) return Create();
        if (r < 16) return Delete();
        if (r < 50) return EditFixture();
        if (r < 66) return EditSetOrMap();
        if (r < 68) {
            // The save comes before the assignment, because the bytes to record are the old ones.
            UNDO_save_bytes(&g_savedBytes, sizeof g_savedBytes);
            g_savedBytes = Pick(1000);
            return Log("save bytes " + std::to_string(g_savedBytes));
        }
        return MarkStep();
    }

    void Create() {
        bool exempt = Chance(20);
        // Only sets and maps are given this owner. For fixtures the log line still names the one
        // that was drawn.
        Object* owner = Chance(50) ? RandomFixture() : nullptr;
        Object* o = nullptr;
        // Draws 5, 6 and 7 land in default, so with case 0 half of the creations are fixtures.
        // They are the objects most edits need, as targets or as members.
        switch (Pick(8)) {
            case 0: o = FixtureDerivedFactory::Create(Pick(50)); break;
            case 1: o = OM_create_set(owner); break;
            case 2: o = TagSetFactory::object(owner); break;
            case 3: o = ZEV::OM_string_object_mapFactory::create(owner); break;
            case 4: o = ZEV::OM_create_one2many_tag_object_map(owner); break;
            default: o = FixtureBaseFactory::Create(); break;
        }
        Made(o, exempt);
        Log("create " + std::string(o->ClassName()) + " " + T(o) + (exempt ? " exempt" : "") + " owner " + T(owner));
    }

    void Delete() {
        Object* o = Random<Object>(AnyObject);
        if (!o) return;
        // Logged before the delete, because T reads the tag out of the object.
        Log("delete " + T(o));
        OM_delete_object(o);
    }

    // One random setter call per step. The edited fixture is picked without regard to its exempt
    // bit, so undo also meets edits it is meant to leave alone.
    void EditFixture() {
        FixtureBase* o = RandomFixture();
        if (!o) return;
        std::string what;
        switch (Pick(16)) {
            case 0: o->SetCount(Pick(100)); what = "count"; break;
            case 1: o->SetFlag(Chance(50)); what = "flag"; break;
            case 2: o->SetName("n" + std::to_string(Pick(20))); what = "name"; break;
            case 3: o->SetLabel(("l" + std::to_string(Pick(20))).c_str()); what = "label"; break;
            case 4: { FixtureBase* p = FixtureOrNull(); o->SetPeer(p); what = "peer " + T(p); break; }
            case 5: { FixtureBase* p = FixtureOrNull(); o->SetPartner(p); what = "partner " + T(p); break; }
            // The index may equal the length: with 3 values Pick(4) gives 0 to 3, and 3 addresses
            // the slot just past the end. Items, tags and names are drawn the same way.
            case 6: o->SetNthValue(Pick(o->GetNumValues() + 1), Pick(100)); what = "value"; break;
            // New lengths run from 0 to 3, so the array may shrink, grow, empty out or stay as it
            // was.
            case 7: o->SetNumValues(Pick(4)); what = "values length"; break;
            case 8: {
                FixtureBase* p = FixtureOrNull();
                int i = Pick(o->GetNumItems() + 1);
                o->SetNthItem(i, p);
                what = "item " + std::to_string(i) + " " + T(p);
                break;
            }
            case 9: o->SetNumItems(Pick(4)); what = "items length"; break;
            case 10: {
                FixtureBase* p = FixtureOrNull();
                int i = Pick(o->GetNumTags() + 1);
                o->SetNthTag(i, p ? p->Tag() : NULL_TAG);
                what = "tag " + std::to_string(i) + " " + T(p);
                break;
            }
            case 11: o->SetNthName(Pick(o->GetNumNames() + 1), "x" + std::to_string(Pick(9))); what = "name element"; break;
            case 12: o->SetWhere({double(Pick(5)), 1, 2}); what = "where"; break;
            case 13: o->SetKind(static_cast<kvtest::Kind>(Pick(3))); what = "kind"; break;
            case 14: o->SetData(reinterpret_cast<void*>(static_cast<uintptr_t>(Pick(5)))); what = "data"; break;
            default:
                // Draw 15 splits by class. A derived fixture gets its extra attribute set; a plain
                // one has its tag array resized to 0, 1 or 2 through the generic call that takes
                // an attribute id, a route the other cases do not use.
                if (auto* d = ZEV::OM::TagToTypedPointer<FixtureDerived>(o->Tag())) {
                    d->SetAfter(Pick(100));
                    what = "after";
                } else {
                    OM_set_array_length(o, FixtureBase::m_tagsAttId, Pick(3));
                    what = "tags length";
                }
                break;
        }
        Log("edit " + T(o) + " " + what);
    }

    void EditSetOrMap() {
        static const char* const keys[] = {"k0", "k1", "k2", "k3"};
        switch (Pick(4)) {
            case 0:
                if (Set* s = Random<Set>(IsSet)) {
                    FixtureBase* m = RandomFixture();
                    if (!m) return;
                    // Membership is asked first so that the call chosen is one that must succeed:
                    // remove when the object is in, insert when it is not. A false answer is
                    // therefore a failure and not a harmless no-op.
                    bool in = OM_is_member_of_set(s, m);
                    if (in ? OM_delete_from_set(s, m) : OM_insert_into_set(s, m)) {
                        Log((in ? "set remove " : "set insert ") + T(s) + " " + T(m));
                    } else {
                        Fail("set edit of " + T(s) + " " + T(m) + " answered false");
                    }
                }
                break;
            case 1:
                if (TagSet* s = Random<TagSet>(IsTagSet)) {
                    // Drawn from m_made and not from Live, so the tag may belong to an object
                    // already deleted. The list cannot be empty here, as the tag set itself is in
                    // it.
                    tag_t t = m_made[static_cast<std::size_t>(Pick(static_cast<int>(m_made.size())))];
                    bool in = s->Contains(t);
                    if (in) s->Remove(t); else s->Insert(t);
                    Log((in ? "tag set remove " : "tag set insert ") + T(s) + " " + std::to_string(t));
                }
                break;
            case 2:
                if (auto* m = Random<OM_string_object_map>(IsStringMap)) {
                    // Four keys are few enough that inserts often meet a key already in use, and
                    // removes sometimes meet one that is absent.
                    const char* k = keys[Pick(4)];
                    if (Chance(30)) {
                        m->Remove(k);
                        Log("map remove " + T(m) + " " + k);
                    } else if (FixtureBase* v = RandomFixture()) {
                        m->Insert(k, v);
                        Log("map insert " + T(m) + " " + k + " " + T(v));
                    }
                }
                break;
            default:
                if (auto* m = Random<OM_one2many_tag_object_map>(IsMultiMap)) {
                    tag_t k = static_cast<tag_t>(Pick(3));
                    FixtureBase* v = RandomFixture();
                    // Draws 0 to 5 add a pair, 6 to 8 remove one and 9 removes a whole key. With
                    // no live fixture v is null and each draw ends in RemoveKey. The key is a
                    // small plain number, not the tag of an object.
                    int what = Pick(10);
                    if (what < 6 && v) {
                        m->Add(k, v);
                        Log("multimap add " + T(m) + " " + std::to_string(k) + " " + T(v));
                    } else if (what < 9 && v) {
                        m->Remove(k, v);
                        Log("multimap remove " + T(m) + " " + std::to_string(k) + " " + T(v));
                    } else {
                        m->RemoveKey(k);
                        Log("multimap remove key " + T(m) + " " + std::to_string(k));
                    }
                }
                break;
        }
    }

    // With marks present, 35 in 100 draws set a new one, 20 undo to a chosen mark, 15 undo to the
    // last, 26 delete one and 4 reset the list. With none, the step sets a mark whatever was
    // drawn, so the code below can index m_marks freely.
    void MarkStep() {
        static const char* const names[] = {"a", "b", "c"};
        int r = Pick(100);
        if (m_marks.empty() || r < 35) {
            const char* name = names[Pick(3)];
            UNDO_mark_id_t id = 0;
            if (UNDO_KV_set_mark(UNDO_visible, name, &id) != 0) return Fail("set mark failed");
            // The snapshot is taken straight after the mark is set, with no edit in between, so it
            // is exactly what an undo to this id must restore. Names repeat across marks; the id
            // tells them apart.
            m_marks.push_back({id, name, Capture()});
            return Log("mark " + std::to_string(id) + " " + name);
        }
        std::size_t k = static_cast<std::size_t>(Pick(static_cast<int>(m_marks.size())));
        if (r < 55) {
            Log("undo to mark " + std::to_string(m_marks[k].id));
            if (UNDO_KV_undo_to_mark(m_marks[k].id) != 0) return Fail("undo to mark failed");
            // The chosen mark itself survives and the later ones go. With five marks and k = 1,
            // two remain, and the same mark can be undone to again.
            m_marks.resize(k + 1);
            ExpectState(m_marks[k].state);
        } else if (r < 70) {
            Log("undo to last mark " + std::to_string(m_marks.back().id));
            if (UNDO_KV_undo_to_last_mark() != 0) return Fail("undo to last mark failed");
            // Moved out before pop_back destroys the entry. Unlike undo to a chosen mark, this
            // call uses up the mark it goes back to.
            State want = std::move(m_marks.back().state);
            m_marks.pop_back();
            ExpectState(want);
        } else if (r < 96) {
            Log("delete mark " + std::to_string(m_marks[k].id) + (k == 0 ? " (the first)" : ""));
            if (UNDO_KV_delete_mark(m_marks[k].id) != 0) return Fail("delete mark failed");
            // Nothing is compared here; a later undo to an older mark does that. If the middle one
            // of three marks is deleted, going back to the first must still take back the edits
            // made after the deleted one.
            m_marks.erase(m_marks.begin() + static_cast<std::ptrdiff_t>(k));
        } else {
            // The whole history goes, whatever the name; the model stays as it is.
            const char* name = names[Pick(3)];
            Log(std::string("reset mark list ") + name);
            const State before = Capture();
            if (int rc = UNDO_KV_reset_mark_list(name); rc != 0)
                return Fail("reset mark list answered " + std::to_string(rc));
            m_marks.clear();
            if (kvhost::om::RecordCount() != 0) return Fail("records left after the reset");
            ExpectState(before, "the reset changed the model");
        }
        // Holds the mirror in m_marks against the host after undo, delete and reset. The branch
        // that sets a mark returns earlier, so its count is first compared by a later step that
        // gets here.
        if (kvhost::om::MarkCount() != static_cast<int>(m_marks.size())) Fail("mark count differs");
    }

    static std::vector<tag_t> Tags(const std::vector<Object*>& v) {
        std::vector<tag_t> out;
        for (Object* o : v) out.push_back(OM_ask_object_tag(o));
        return out;
    }

    // Walks m_made and not the host's own list, so an object the history did not create would go
    // unnoticed here. The live count in CheckInvariants covers that.
    State Capture() const {
        State s;
        s.savedBytes = g_savedBytes;
        for (tag_t t : m_made) {
            Object* o = TAG_ask_pointer_of_tag(t);
            if (!o) continue;
            ObjState& st = s.objects[t];
            st.cls = o->ClassName();
            st.exempt = (o->Status() & 4) != 0;
            st.owner = o->m_om.owner;
            // Exempt holders are left out because undo does not take their links back. If exempt
            // #5 takes #9 as partner after the mark, it still holds #9 after the undo, and
            // counting it would make #9 look changed.
            for (Object* h : OM_ask_referencing_objects(o))
                if (!(h->Status() & 4)) st.referrers.push_back(h->Tag());
            std::sort(st.referrers.begin(), st.referrers.end());
            if (IsFixture(o)) {
                auto* f = static_cast<FixtureBase*>(o);
                st.kind = Kind::Fixture;
                st.count = f->GetCount();
                st.flag = f->IsFlag();
                st.name = f->GetName().str();
                st.label = f->GetLabel();
                st.peer = reinterpret_cast<uintptr_t>(f->GetPeer());
                st.partner = OM_ask_object_tag(f->GetPartner());
                for (int v : f->GetValuesRange()) st.values.push_back(v);
                for (FixtureBase* i : f->GetItemsRange()) st.items.push_back(OM_ask_object_tag(i));
                for (int i = 0; i < f->GetNumTags(); ++i) st.tags.push_back(f->GetNthTag(i));
                for (int i = 0; i < f->GetNumNames(); ++i) st.names.push_back(f->GetNthName(i).str());
                f->GetWhere(st.where);
                st.kindValue = f->GetKind();
                st.data = reinterpret_cast<uintptr_t>(f->GetData());
                // For a plain fixture the typed lookup gives null and after keeps its 0.
                if (auto* d = ZEV::OM::TagToTypedPointer<FixtureDerived>(t)) st.after = d->GetAfter();
            } else if (IsSet(o)) {
                st.kind = Kind::Set;
                st.members = Tags(static_cast<Set*>(o)->Members());
            } else if (IsTagSet(o)) {
                st.kind = Kind::TagSet;
                st.members = static_cast<TagSet*>(o)->Tags();
            } else if (IsStringMap(o)) {
                st.kind = Kind::StringMap;
                for (auto& [k, v] : static_cast<OM_string_object_map*>(o)->m_entries)
                    st.entries.push_back({k, OM_ask_object_tag(v)});
            } else {
                // Reached by elimination, followed by an unchecked cast. A new class in Create
                // needs its own branch above, or it would be read as a multimap.
                st.kind = Kind::MultiMap;
                for (auto& [k, v] : static_cast<OM_one2many_tag_object_map*>(o)->m_entries)
                    st.entries.push_back({std::to_string(k), OM_ask_object_tag(v)});
            }
        }
        return s;
    }

    void ExpectState(const State& want, const char* what = "state after undo differs from the state at the mark") {
        State got = Capture();
        if (!(got == want)) Fail(std::string(what) + ":\n" + Diff(want, got));
    }

    // Every two-way reference points at a live object, the back-references are
    // exactly the references, and owned objects never outlive their owner.
    void CheckInvariants() {
        std::map<tag_t, std::vector<tag_t>> expected;   // target -> holders
        auto refer = [&](const Object* holder, const Object* target, const char* how) {
            // Validity is tested before Tag is read, so a dead pointer is reported and not
            // followed. Exempt holders are recorded too, unlike in Capture, because
            // back-references must match for them as well.
            if (!OM_valid_pointer(target)) {
                Fail(T(holder) + " holds a " + how + " to an object that is gone");
                return;
            }
            expected[target->Tag()].push_back(holder->Tag());
        };
        std::size_t live = 0;
        for (tag_t t : m_made) {
            Object* o = TAG_ask_pointer_of_tag(t);
            if (!o) continue;
            ++live;
            if (o->m_om.owner && !TAG_ask_pointer_of_tag(o->m_om.owner))
                Fail(T(o) + " outlives its owner #" + std::to_string(o->m_om.owner));
            // Two kinds of link are left out on purpose of the count: a fixture's peer, and the
            // contents of a TagSet, which may name deleted objects since EditSetOrMap inserts from
            // m_made.
            if (IsFixture(o)) {
                auto* f = static_cast<FixtureBase*>(o);
                if (f->GetPartner()) refer(o, f->GetPartner(), "partner");
                for (FixtureBase* i : f->GetItemsRange())
                    if (i) refer(o, i, "item");
                for (int i = 0; i < f->GetNumTags(); ++i)
                    if (tag_t x = f->GetNthTag(i)) {
                        if (Object* target = TAG_ask_pointer_of_tag(x))
                            refer(o, target, "tag");
                        else
                            Fail(T(o) + " holds the tag of an object that is gone");
                    }
            } else if (IsSet(o)) {
                for (Object* m : static_cast<Set*>(o)->Members()) refer(o, m, "set membership");
            } else if (IsStringMap(o)) {
                for (auto& e : static_cast<OM_string_object_map*>(o)->m_entries) refer(o, e.second, "map value");
            } else if (IsMultiMap(o)) {
                for (auto& e : static_cast<OM_one2many_tag_object_map*>(o)->m_entries) refer(o, e.second, "map value");
            }
        }
        // Capture and this method see only tags in m_made. Equal counts show that the host holds
        // nothing beyond them.
        if (live != kvhost::om::LiveObjectCount()) Fail("the model holds objects the history never made");
        for (tag_t t : m_made) {
            Object* o = TAG_ask_pointer_of_tag(t);
            if (!o) continue;
            // Indexing creates an empty list for an object nobody holds, so such an object must
            // report no back-references at all.
            std::vector<tag_t> want = expected[t], got;
            std::sort(want.begin(), want.end());
            // A holder counts once however many links it has: if #4 holds #9 as partner and in two
            // item slots, 4,4,4 becomes 4. The host's list is not thinned out, so a holder it
            // named twice would fail the comparison.
            want.erase(std::unique(want.begin(), want.end()), want.end());
            for (Object* h : OM_ask_referencing_objects(o)) got.push_back(h->Tag());
            std::sort(got.begin(), got.end());
            if (want != got)
                Fail("back-references of " + T(o) + " are [" + Join(got) + "], its holders [" + Join(want) + "]");
        }
    }

    // Keeps the first reason only, since one broken link can set off several messages within the
    // same check.
    void Fail(const std::string& why) {
        if (m_failure.empty()) m_failure = why;
    }

    // The one source of randomness. Adding, dropping or reordering a draw anywhere changes what a
    // given seed does, so seeds noted from earlier failures then no longer replay them.
    std::mt19937 m_rng;
    // Tags of the objects created so far, in order. Deleted ones stay in, because an undo may
    // bring them back.
    std::vector<tag_t> m_made;
    std::vector<MarkSeen> m_marks;
    std::vector<std::string> m_trace;
    std::string m_failure;
};

// Unset and empty both give the fallback; text that does not start with a number reads as 0.
unsigned EnvNumber(const char* name, unsigned fallback) {
    const char* v = std::getenv(name);
    return (v && *v) ? static_cast<unsigned>(std::strtoul(v, nullptr, 10)) : fallback;
}

TEST(OMUndoProperty, EveryUndoBringsBackTheStateAtItsMark) {
    RegisterSchemas();
    unsigned seeds = EnvNumber("KVHOST_OM_PROPERTY_SEEDS", 300);
    unsigned first = EnvNumber("KVHOST_OM_PROPERTY_FIRST_SEED", 1);
    for (unsigned seed = first; seed < first + seeds; ++seed) {
        // Each history needs an empty model, as its live count is compared with its own objects
        // only. The saved bytes are zeroed for the same reason: a seed replayed alone must start
        // just as it did in the full run.
        kvhost::om::DeleteAllObjects();
        kvtest::TeardownLog().clear();
        g_savedBytes = 0;
        std::string failure = History(seed).Run(250);
        // Cleans up before the assertion, which leaves the test at the first failing seed.
        kvhost::om::DeleteAllObjects();
        ASSERT_EQ("", failure) << "seed " << seed << " (replay with KVHOST_OM_PROPERTY_FIRST_SEED=" << seed
                               << " KVHOST_OM_PROPERTY_SEEDS=1)";
    }
}

}  // namespace

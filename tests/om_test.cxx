// The stand-in object model: attribute storage, undo, references, sets,
// teardown order and the registration of real schemas.
#include "fixture/Fixture_OM.hxx"
#include "navigator/ToolingUI_ReuseLibrary_EventManager.hxx"
#include "navigator/ToolingUI_ReuseTreeListState.hxx"

#include <kvhost/core/error.hxx>
#include <kvhost/core/om.hxx>
#include <kvhost/core/sm.hxx>

#include <gtest/gtest.h>

using namespace ZEV::OM;
using kvtest::FixtureBase;
using kvtest::FixtureBaseFactory;
using kvtest::FixtureDerived;
using kvtest::FixtureDerivedFactory;

namespace {

class OM : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterSchemas();
        kvhost::om::DeleteAllObjects();
        kvtest::TeardownLog().clear();
    }
    void TearDown() override { kvhost::om::DeleteAllObjects(); }
    static UNDO_mark_id_t Mark(const char* name = "test") {
        UNDO_mark_id_t id = 0;
        EXPECT_EQ(0, UNDO_KV_set_mark(UNDO_visible, name, &id));
        return id;
    }
};

TEST_F(OM, DefaultsApplyIncludingInheritedOnes) {
    FixtureDerived* d = FixtureDerivedFactory::Create(5);
    EXPECT_EQ(7, d->GetCount());
    EXPECT_TRUE(d->IsFlag());
    EXPECT_EQ(kvtest::KindTwo, d->GetKind());
    EXPECT_EQ(5, d->GetAfter());
    EXPECT_EQ("", d->GetName().str());
    EXPECT_STREQ("", d->GetLabel());
    EXPECT_EQ(0, d->GetNumValues());
    EXPECT_TRUE(d->GetValuesRange().empty());
    EXPECT_THROW(d->GetNthValue(0), IndexOutOfRange);
    EXPECT_EQ(nullptr, d->GetCache());
}

TEST_F(OM, UndoRestoresScalarsStringsAndPoints) {
    FixtureBase* o = FixtureBaseFactory::Create();
    o->SetName("before");
    o->SetLabel("label");
    UNDO_mark_id_t m = Mark();
    o->SetCount(42);
    o->SetName("after");
    o->SetName("later");   // logged once per mark: undo goes back to "before"
    o->SetLabel("other");
    o->SetWhere({1, 2, 3});
    o->SetKind(kvtest::KindOne);
    ASSERT_EQ(0, UNDO_KV_undo_to_mark(m));
    EXPECT_EQ(7, o->GetCount());
    EXPECT_EQ("before", o->GetName().str());
    EXPECT_STREQ("label", o->GetLabel());
    ZEV::Math::Point3 p{9, 9, 9};
    o->GetWhere(p);
    EXPECT_EQ((ZEV::Math::Point3{0, 0, 0}), p);
    EXPECT_EQ(kvtest::KindTwo, o->GetKind());
}

TEST_F(OM, StatusBitFourWritesWithoutLogging) {
    FixtureBase* o = FixtureBaseFactory::Create();
    UNDO_mark_id_t m = Mark();
    o->SetStatus(o->Status() | 4);
    o->SetCount(1);
    o->SetName("kept");
    o->SetStatus(o->Status() & ~4u);
    UNDO_KV_undo_to_mark(m);
    EXPECT_EQ(1, o->GetCount());
    EXPECT_EQ("kept", o->GetName().str());
}

TEST_F(OM, WritesOutsideTheUndoHistoryAreKeptByUndo) {
    FixtureBase* before = FixtureBaseFactory::Create();
    UNDO_mark_id_t m = Mark();
    FixtureBase* made = nullptr;
    {
        kvhost::om::OutsideUndo outside;
        made = FixtureBaseFactory::Create();
        for (FixtureBase* o : {before, made}) {
            o->SetCount(3);
            o->SetName("session");
            o->SetNthValue(0, 9);
        }
    }
    ASSERT_EQ(0, UNDO_KV_undo_to_mark(m));
    for (FixtureBase* o : {before, made}) {
        ASSERT_TRUE(OM_valid_pointer(o));
        EXPECT_EQ(3, o->GetCount());
        EXPECT_EQ("session", o->GetName().str());
        ASSERT_EQ(1, o->GetNumValues());
        EXPECT_EQ(9, o->GetNthValue(0));
    }
}

TEST_F(OM, NonUndoableBlockStaysOutOfUndo) {
    FixtureDerived* d = FixtureDerivedFactory::Create(0);
    int token = 0;
    UNDO_mark_id_t m = Mark();
    d->SetCache(&token);
    d->SetAfter(3);   // registered after the pseudo-attribute, but in the object: undoable
    UNDO_KV_undo_to_mark(m);
    EXPECT_EQ(&token, d->GetCache());
    EXPECT_EQ(0, d->GetAfter());
}

TEST_F(OM, UndoRestoresReferencesAndBackReferences) {
    FixtureBase* a = FixtureBaseFactory::Create();
    FixtureBase* b = FixtureBaseFactory::Create();
    FixtureBase* c = FixtureBaseFactory::Create();
    a->SetPartner(b);
    a->SetPeer(b);
    UNDO_mark_id_t m = Mark();
    a->SetPartner(c);
    a->SetPeer(c);
    EXPECT_EQ(std::vector<Object*>{a}, OM_ask_referencing_objects(c));
    EXPECT_TRUE(OM_ask_referencing_objects(b).empty());   // one-way peer is not a back-reference
    UNDO_KV_undo_to_mark(m);
    EXPECT_EQ(b, a->GetPartner());
    EXPECT_EQ(b, a->GetPeer());
    EXPECT_EQ(std::vector<Object*>{a}, OM_ask_referencing_objects(b));
    EXPECT_TRUE(OM_ask_referencing_objects(c).empty());
}

TEST_F(OM, UndoRestoresArrays) {
    FixtureBase* o = FixtureBaseFactory::Create();
    FixtureBase* x = FixtureBaseFactory::Create();
    o->SetNthValue(0, 10);
    UNDO_mark_id_t m = Mark();
    o->SetNthValue(0, 11);
    o->SetNthValue(1, 12);
    o->SetNthItem(0, x);
    o->SetNthName(0, "n");
    o->SetNthTag(0, x->Tag());
    UNDO_KV_undo_to_mark(m);
    ASSERT_EQ(1, o->GetNumValues());
    EXPECT_EQ(10, o->GetNthValue(0));
    EXPECT_EQ(0, o->GetNumItems());
    EXPECT_EQ(0, o->GetNumNames());
    EXPECT_EQ(0, o->GetNumTags());
    EXPECT_TRUE(OM_ask_referencing_objects(x).empty());
}

TEST_F(OM, ElementSetterAppendsAndRefusesPastTheEnd) {
    FixtureBase* o = FixtureBaseFactory::Create();
    o->SetNthValue(0, 1);   // creates the array
    o->SetNthValue(1, 2);   // index == count appends
    EXPECT_THROW(o->SetNthValue(3, 9), IndexOutOfRange);
    EXPECT_THROW(o->SetNthValue(-1, 9), IndexOutOfRange);   // negative counts as very large
    ASSERT_EQ(2, o->GetNumValues());
    std::vector<int> got(o->GetValuesRange().begin(), o->GetValuesRange().end());
    EXPECT_EQ((std::vector<int>{1, 2}), got);
    EXPECT_EQ(ZEV::UString(), o->GetNthName(0));   // never-set string array answers empty
}

TEST_F(OM, CreatedAfterMarkIsForgottenAndItsTagAnswersNull) {
    UNDO_mark_id_t m = Mark();
    FixtureBase* o = FixtureBaseFactory::Create();
    tag_t t = o->Tag();
    ASSERT_EQ(o, TAG_ask_pointer_of_tag(t));
    std::size_t live = kvhost::om::LiveObjectCount();
    UNDO_KV_undo_to_mark(m);
    EXPECT_EQ(nullptr, TAG_ask_pointer_of_tag(t));
    EXPECT_EQ(live - 1, kvhost::om::LiveObjectCount());
}

TEST_F(OM, DeletedObjectComesBackOnUndoWithItsReferences) {
    FixtureBase* a = FixtureBaseFactory::Create();
    FixtureBase* b = FixtureBaseFactory::Create();
    a->SetPartner(b);
    a->SetNthItem(0, b);
    b->SetName("b");
    tag_t tb = b->Tag();
    UNDO_mark_id_t m = Mark();
    OM_delete_object(b);
    EXPECT_EQ(nullptr, TAG_ask_pointer_of_tag(tb));
    EXPECT_FALSE(OM_valid_pointer(b));
    EXPECT_EQ(nullptr, a->GetPartner());   // two-way references let go of a deleted object
    EXPECT_EQ(0, a->GetNumItems());
    UNDO_KV_undo_to_mark(m);
    ASSERT_EQ(b, TAG_ask_pointer_of_tag(tb));
    EXPECT_EQ("b", b->GetName().str());
    EXPECT_EQ(b, a->GetPartner());
    EXPECT_EQ(1, a->GetNumItems());
    EXPECT_EQ(std::vector<Object*>{a}, OM_ask_referencing_objects(b));
}

TEST_F(OM, DeletingWithoutMarkFreesAndDiscardingMarkFinalises) {
    FixtureBase* a = FixtureBaseFactory::Create();
    a->SetName("x");
    std::size_t live = kvhost::om::LiveObjectCount();
    OM_delete_object(a);
    EXPECT_EQ(live - 1, kvhost::om::LiveObjectCount());
    FixtureBase* b = FixtureBaseFactory::Create();
    UNDO_mark_id_t m = Mark();
    b->SetName("y");
    OM_delete_object(b);
    EXPECT_EQ(0, UNDO_KV_delete_mark(m));   // first mark: its records are dropped for good
    EXPECT_EQ(0, kvhost::om::MarkCount());
}

Object* g_singleton = nullptr;
TEST_F(OM, SaveBytesBringsAStaticPointerBackToNull) {
    g_singleton = nullptr;
    UNDO_mark_id_t m = Mark();
    UNDO_save_bytes(&g_singleton, sizeof g_singleton);
    g_singleton = FixtureBaseFactory::Create();
    UNDO_KV_undo_to_mark(m);
    EXPECT_EQ(nullptr, g_singleton);
}

int g_delayed = 0;
TEST_F(OM, DelayedCallRunsWhenTheStepCanNoLongerBeUndone) {
    g_delayed = 0;
    auto bump = [](void*) { ++g_delayed; };
    UNDO_mark_id_t m = Mark();
    UNDO_set_delayed_call(bump, nullptr);
    UNDO_KV_undo_to_mark(m);
    EXPECT_EQ(0, g_delayed);   // undone: dropped
    UNDO_set_delayed_call(bump, nullptr);
    UNDO_KV_delete_mark(m);
    EXPECT_EQ(1, g_delayed);
}

TEST_F(OM, UndoHandlerRunsWhenCreationIsUndone) {
    static int calls = 0;
    calls = 0;
    UNDO_mark_id_t m = Mark();
    FixtureBase* o = FixtureBaseFactory::Create();
    UNDO_set_handler(o, [](Object*) { ++calls; });
    UNDO_KV_undo_to_mark(m);
    EXPECT_EQ(1, calls);
}

// An object made under a mark and changed under a later one that is then
// undone or folded into the first is backed up once: a second backup would be
// read after undoing the first mark frees the object.
TEST_F(OM, ALaterMarkUndoneOrFoldedLeavesOneBackupUnderTheFirst) {
    for (bool undo : {true, false}) {
        SCOPED_TRACE(undo ? "later mark undone" : "later mark folded");
        kvhost::om::DeleteAllObjects();
        FixtureBase* kept = FixtureBaseFactory::Create();
        UNDO_mark_id_t a = Mark("first");
        FixtureBase* made = FixtureBaseFactory::Create();
        tag_t madeTag = made->Tag();
        made->SetName("one");
        kept->SetCount(1);
        UNDO_mark_id_t b = Mark("later");
        made->SetName("two");
        made->SetNthValue(0, 5);
        kept->SetCount(2);
        kept->SetNthValue(0, 5);
        ASSERT_EQ(0, undo ? UNDO_KV_undo_to_last_mark() : UNDO_KV_delete_mark(b));
        ASSERT_EQ(1, kvhost::om::MarkCount());
        std::size_t records = kvhost::om::RecordCount();
        made->SetName("three");
        made->SetNthValue(0, 6);
        kept->SetCount(3);
        kept->SetNthValue(0, 6);
        EXPECT_EQ(records, kvhost::om::RecordCount());   // all of them already backed up under the first mark
        ASSERT_EQ(0, UNDO_KV_undo_to_mark(a));
        EXPECT_EQ(nullptr, TAG_ask_pointer_of_tag(madeTag));
        EXPECT_EQ(7, kept->GetCount());
        EXPECT_EQ(0, kept->GetNumValues());
        // Undone, the first mark backs them up afresh.
        kept->SetCount(4);
        EXPECT_EQ(1u, kvhost::om::RecordCount());
    }
}

// Resetting the mark list after a step undo cannot take back lets go of the whole
// history, whatever the name: the model stays as it is, delayed calls run oldest
// first, and what is changed under a new mark is backed up afresh, so undoing it
// goes back to the state at the reset and no further.
TEST_F(OM, ResettingTheMarkListLetsGoOfTheWholeHistory) {
    static std::vector<int> ran;
    auto note = [](void* n) { ran.push_back(static_cast<int>(reinterpret_cast<intptr_t>(n))); };
    for (const char* name : {"first", "later", "none"}) {
        SCOPED_TRACE(name);
        kvhost::om::DeleteAllObjects();
        ran.clear();
        FixtureBase* kept = FixtureBaseFactory::Create();
        FixtureBase* doomed = FixtureBaseFactory::Create();
        Mark("first");
        FixtureBase* made = FixtureBaseFactory::Create();
        kept->SetCount(1);
        UNDO_set_delayed_call(note, reinterpret_cast<void*>(1));
        Mark("later");
        made->SetName("two");
        kept->SetCount(2);
        OM_delete_object(doomed);
        UNDO_set_delayed_call(note, reinterpret_cast<void*>(2));
        Mark("last");
        UNDO_set_delayed_call(note, reinterpret_cast<void*>(3));
        kvhost::log::TakeNewLines();
        ASSERT_EQ(0, UNDO_KV_reset_mark_list(name));
        EXPECT_NE(std::string::npos, kvhost::log::TakeNewLines().find(std::string("Undo history cleared: ") + name));
        EXPECT_EQ(0, kvhost::om::MarkCount());
        EXPECT_EQ(0u, kvhost::om::RecordCount());
        EXPECT_EQ((std::vector<int>{1, 2, 3}), ran);
        EXPECT_EQ(2, kept->GetCount());
        EXPECT_EQ("two", made->GetName().str());
        EXPECT_EQ(2u, kvhost::om::LiveObjectCount());
        EXPECT_EQ(1, UNDO_KV_undo_to_last_mark());   // nothing left to undo
        UNDO_mark_id_t m = Mark("after");
        kept->SetCount(3);
        made->SetName("three");
        EXPECT_EQ(2u, kvhost::om::RecordCount());
        ASSERT_EQ(0, UNDO_KV_undo_to_mark(m));
        EXPECT_EQ(2, kept->GetCount());
        EXPECT_EQ("two", made->GetName().str());
    }
    // With no history there is nothing to let go of; while an undo runs the history is left alone.
    kvhost::om::DeleteAllObjects();
    EXPECT_EQ(0, UNDO_KV_reset_mark_list("none"));
    static int answered = -1;
    Mark("first");
    UNDO_mark_id_t m = Mark("second");
    UNDO_set_handler(FixtureBaseFactory::Create(), [](Object*) { answered = UNDO_KV_reset_mark_list("second"); });
    ASSERT_EQ(0, UNDO_KV_undo_to_mark(m));
    EXPECT_EQ(1, answered);
    EXPECT_EQ(2, kvhost::om::MarkCount());
}

// Undoing the deletion of an owner brings back what it owns and the ownership,
// so deleting the owner again deletes them again.
TEST_F(OM, UndoingAnOwnersDeletionBringsItsOwnershipBack) {
    struct Case {
        const char* kind;
        Object* (*make)(Object* owner);
    };
    const Case cases[] = {
        {"set", [](Object* o) -> Object* { return OM_create_set(o); }},
        {"tag set", [](Object* o) -> Object* { return TagSetFactory::object(o); }},
        {"string map", [](Object* o) -> Object* { return ZEV::OM_string_object_mapFactory::create(o); }},
        {"one-to-many map", [](Object* o) -> Object* { return ZEV::OM_create_one2many_tag_object_map(o); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        for (bool withMark : {false, true}) {
            FixtureBase* owner = FixtureBaseFactory::Create();
            tag_t owned = c.make(owner)->Tag();
            UNDO_mark_id_t m = Mark();
            OM_delete_object(owner);
            EXPECT_EQ(nullptr, TAG_ask_pointer_of_tag(owned));
            ASSERT_EQ(0, UNDO_KV_undo_to_last_mark());
            ASSERT_NE(nullptr, TAG_ask_pointer_of_tag(owned));
            if (withMark) m = Mark();
            OM_delete_object(owner);
            EXPECT_EQ(nullptr, TAG_ask_pointer_of_tag(owned));
            if (withMark) UNDO_KV_delete_mark(m);
        }
    }
}

// Undo leaves exempt objects as they are, so when it takes back the creation
// of an object they refer to, they let go of it as of a deleted one.
TEST_F(OM, ExemptHoldersLetGoOfAnObjectWhoseCreationIsUndone) {
    struct Case {
        const char* how;
        Object* (*holder)();
        void (*refer)(Object* holder, FixtureBase* target);
        bool (*holds)(Object* holder);
    };
    auto fixture = []() -> Object* { return FixtureBaseFactory::Create(); };
    const Case cases[] = {
        {"partner", fixture,
         [](Object* h, FixtureBase* t) { reinterpret_cast<FixtureBase*>(h)->SetPartner(t); },
         [](Object* h) { return reinterpret_cast<FixtureBase*>(h)->GetPartner() != nullptr; }},
        {"item", fixture,
         [](Object* h, FixtureBase* t) { reinterpret_cast<FixtureBase*>(h)->SetNthItem(0, t); },
         [](Object* h) { return reinterpret_cast<FixtureBase*>(h)->GetNumItems() != 0; }},
        {"tag", fixture,
         [](Object* h, FixtureBase* t) { reinterpret_cast<FixtureBase*>(h)->SetNthTag(0, t->Tag()); },
         [](Object* h) { return reinterpret_cast<FixtureBase*>(h)->GetNumTags() != 0; }},
        {"set member", []() -> Object* { return OM_create_set(nullptr); },
         [](Object* h, FixtureBase* t) { OM_insert_into_set(static_cast<Set*>(h), t); },
         [](Object* h) { return OM_sizeof_set(static_cast<Set*>(h)) != 0; }},
        {"map value", []() -> Object* { return ZEV::OM_string_object_mapFactory::create(nullptr); },
         [](Object* h, FixtureBase* t) { static_cast<ZEV::OM_string_object_map*>(h)->Insert("k", t); },
         [](Object* h) { return static_cast<ZEV::OM_string_object_map*>(h)->Size() != 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        Object* holder = c.holder();
        holder->SetStatus(holder->Status() | 4);
        UNDO_mark_id_t m = Mark();
        FixtureBase* target = FixtureBaseFactory::Create();
        tag_t t = target->Tag();
        c.refer(holder, target);
        ASSERT_TRUE(c.holds(holder));
        ASSERT_EQ(0, UNDO_KV_undo_to_mark(m));
        EXPECT_EQ(nullptr, TAG_ask_pointer_of_tag(t));
        EXPECT_FALSE(c.holds(holder));
        UNDO_KV_delete_mark(m);
    }
}

TEST_F(OM, CascadeRunsMostDerivedFirst) {
    FixtureDerived* d = FixtureDerivedFactory::Create(0);
    OM_delete_object(d);
    EXPECT_EQ((std::vector<std::string>{"FixtureDerived", "FixtureBase"}), kvtest::TeardownLog());
}

TEST_F(OM, RemovingFromASetWhileIteratingIsSafe) {
    Set* s = OM_create_set(nullptr);
    std::vector<FixtureBase*> m;
    for (int i = 0; i < 4; ++i) {
        m.push_back(FixtureBaseFactory::Create());
        EXPECT_TRUE(OM_insert_into_set(s, m.back()));
    }
    EXPECT_FALSE(OM_insert_into_set(s, m[0]));
    SetIterator it(s);
    std::vector<Object*> seen;
    while (Object* o = it.Next()) {
        seen.push_back(o);
        if (o == m[0]) {
            OM_delete_from_set(s, m[1]);   // not yet reached: skipped
            OM_delete_object(m[2]);        // deleted members leave the set
        }
        OM_delete_from_set(s, o);          // the current one
    }
    EXPECT_EQ((std::vector<Object*>{m[0], m[3]}), seen);
    EXPECT_EQ(nullptr, it.Next());
    EXPECT_EQ(0, OM_sizeof_set(s));
}

TEST_F(OM, SetChangesAreUndoneAndFlattenIsHostAllocated) {
    Set* s = OM_create_set(nullptr);
    FixtureBase* a = FixtureBaseFactory::Create();
    FixtureBase* b = FixtureBaseFactory::Create();
    OM_insert_into_set(s, a);
    UNDO_mark_id_t mk = Mark();
    OM_insert_into_set(s, b);
    OM_delete_from_set(s, a);
    UNDO_KV_undo_to_mark(mk);
    int n = 0;
    Object** members = nullptr;
    OM_flatten_set(s, &n, &members);
    ASSERT_EQ(1, n);
    EXPECT_EQ(a, members[0]);
    SM_free(members);
}

TEST_F(OM, OwnedSetGoesWithItsOwner) {
    FixtureBase* owner = FixtureBaseFactory::Create();
    Set* s = OM_create_set(owner);
    tag_t st = s->Tag();
    OM_delete_object(owner);
    EXPECT_EQ(nullptr, TAG_ask_pointer_of_tag(st));
}

TEST_F(OM, MapsHoldValuesAndForgetDeletedOnes) {
    auto* map = ZEV::OM_string_object_mapFactory::create(nullptr);
    FixtureBase* a = FixtureBaseFactory::Create();
    map->Insert("lib/a", a);
    EXPECT_EQ(a, map->Find("lib/a"));
    OM_delete_object(a);
    EXPECT_EQ(nullptr, map->Find("lib/a"));
    auto* multi = ZEV::OM_create_one2many_tag_object_map(nullptr);
    FixtureBase* b = FixtureBaseFactory::Create();
    FixtureBase* c = FixtureBaseFactory::Create();
    multi->Add(7, b);
    multi->Add(7, c);
    multi->Add(7, b);
    EXPECT_EQ((std::vector<Object*>{b, c}), multi->Find(7));
}

TEST_F(OM, FactoryRefusesAbstractAndUnregisteredClasses) {
    EXPECT_THROW(ObjectFactory::CreateObject(0, 1, nullptr), ZEV::Error::Internal);
    EXPECT_THROW(ObjectFactory::CreateObject(ClassIdOf("ZEV::OM::TaggedObject"), 1, nullptr), ZEV::Error::Internal);
}

TEST_F(OM, ClassTestsFollowTheParentChain) {
    FixtureDerived* d = FixtureDerivedFactory::Create(0);
    EXPECT_TRUE(d->IsOfClass(FixtureDerived::ThisClassId));
    EXPECT_FALSE(d->IsOfClass(FixtureBase::ThisClassId));
    EXPECT_TRUE(d->IsSubClass(FixtureBase::ThisClassId));
    EXPECT_TRUE(d->IsSubClass(ClassIdOf("ZEV::OM::TaggedObject")));
    EXPECT_STREQ("kvtest::FixtureDerived", OM_ask_class_name(d));
    EXPECT_EQ(d, TagToTypedPointer<FixtureBase>(d->Tag()));
    EXPECT_EQ(nullptr, TagToTypedPointer<FixtureDerived>(FixtureBaseFactory::Create()->Tag()));
}

// The registration of the two smallest real schemas, row by row.
struct RowExpect {
    const AttributeId* att;
    uint32_t number, type, flags, props;
};

TEST_F(OM, ProvenSchemasNumberAttributesAndClasses) {
    using ZEV::ToolingUI::ReuseTreeListState;
    using ZEV::ToolingUI::ReuseLibrary::EventManager;
    EXPECT_EQ(0x80000002u, kvhost::om::ClassNumber(EventManager::ThisClassId));
    EXPECT_EQ(0x80000007u, kvhost::om::ClassNumber(ReuseTreeListState::ThisClassId));
    const RowExpect rows[] = {
        {&EventManager::m_listenersAttId, 0x80000000u, TC_REF, 0x1, 0x10000},
        {&EventManager::m_closeCBAttId, 0x80000001u, TC_OPAQUE, 0x1, 0},
        {&ReuseTreeListState::m_selectedItemIdentifiersAttId, 0x80000000u, ArrayOf(TC_UTF8), 0x10000201, 0},
        {&ReuseTreeListState::m_appNameAttId, 0x80000001u, TC_UTF8, 0x10000201, 0},
        {&ReuseTreeListState::m_currentPageNumberAttId, 0x80000002u, TC_INT, 0x1, 0},
        {&ReuseTreeListState::m_shownItemsAttId, 0x80000003u, ArrayOf(TC_TAG), 0x404201, 0},
        {&ReuseTreeListState::m_deleteOnClearAttId, 0x80000004u, TC_BOOL, 0x1, 0x1},
        {&ReuseTreeListState::m_delayRestoreAttId, 0x80000005u, TC_BOOL, 0x1, 0x1},
        {&ReuseTreeListState::m_memberSelectObjectAdapterAttId, 0x80000006u, TC_OPAQUE, 0x1, 0},
    };
    for (const RowExpect& e : rows) {
        const ClassAttributeStruct* r = kvhost::om::AttributeRow(*e.att);
        ASSERT_NE(nullptr, r);
        SCOPED_TRACE(r->name);
        EXPECT_EQ(e.number, r->number);
        EXPECT_EQ(e.type, r->typeCode);
        EXPECT_EQ(e.flags, r->storageFlags);
        EXPECT_EQ(e.props, r->propertyBits);
        EXPECT_EQ(0xFFFFFFFFu, r->reserved4C);
        EXPECT_EQ(nullptr, r->blockDescriptor);
    }
    EXPECT_EQ(2u, kvhost::om::ClassRows(EventManager::ThisClassId).size());
    EXPECT_EQ(7u, kvhost::om::ClassRows(ReuseTreeListState::ThisClassId).size());
    EXPECT_STREQ("ZEV::OM::Set", kvhost::om::AttributeRow(EventManager::m_listenersAttId)->refClass[0]);
}

TEST_F(OM, NonUndoablePseudoAttributeNumberFollowsTheClassNumber) {
    const AttributeId& pseudo = FixtureDerived::om_non_undoable_attsAttId;
    const ClassAttributeStruct* p = kvhost::om::AttributeRow(pseudo);
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(0xC1000010u, p->number);   // class number 0x80000010
    EXPECT_EQ(TC_OPAQUE, p->typeCode);
    const ClassAttributeStruct* cache = kvhost::om::AttributeRow(FixtureDerived::m_cacheAttId);
    ASSERT_NE(nullptr, cache->blockDescriptor);
    EXPECT_EQ(1u, cache->blockDescriptor[0]);
    EXPECT_EQ(0u, cache->blockDescriptor[1]);
    // The descriptor lies just in front of the class's table.
    auto rows = kvhost::om::ClassRows(FixtureDerived::ThisClassId);
    EXPECT_EQ(reinterpret_cast<const char*>(rows[0]) - 16, reinterpret_cast<const char*>(cache->blockDescriptor));
}

TEST_F(OM, ProvenSchemaDefaultsAndUndo) {
    using ZEV::ToolingUI::ReuseTreeListState;
    using ZEV::ToolingUI::ReuseTreeListStateFactory;
    ReuseTreeListState* s = ReuseTreeListStateFactory::CreateObject();
    ASSERT_NE(nullptr, s);
    EXPECT_FALSE(s->GetDelayRestore());
    UNDO_mark_id_t m = Mark();
    s->SetAppName("KV_APP_MODELING");
    s->SetCurrentPageNumber(3);
    UNDO_KV_undo_to_mark(m);
    EXPECT_EQ("", s->GetAppName().str());
    EXPECT_EQ(0, s->GetCurrentPageNumber());
}

}  // namespace

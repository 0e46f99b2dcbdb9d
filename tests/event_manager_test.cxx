// The event manager: the singleton under undo and its host registrations, the
// broadcast of part-context, part-close and navigator events, and the node
// listeners with their observed and postponed items.
#include "fixture/Fixture_Listener.hxx"
#include "fixture/Fixture_OM.hxx"
#include "memberview/ToolingUI_MemberViewFolderItem.hxx"
#include "navigator/ToolingUI_ReuseLibrary_EventManager.hxx"
#include "navigator/ToolingUI_ReuseLibrary_LocalComponentNodeListener.hxx"
#include "navigator/ToolingUI_ReuseLibrary_PartSymbolNodeListener.hxx"
#include "navigator/ToolingUI_ReuseLibrary_ToolingNodeListener.hxx"

#include <kvhost/core/callback.hxx>
#include <kvhost/core/error.hxx>
#include <kvhost/core/om.hxx>
#include <kvhost/model/partcontext.hxx>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

using ZEV::Part::Context::ActiveContextEvent;
using ZEV::ToolingUI::MemberViewFolderItem;
using ZEV::ToolingUI::MemberViewFolderItemFactory;
using ZEV::ToolingUI::MemberViewItem;
using ZEV::ToolingUI::ReuseLibrary::EventManager;
using ZEV::ToolingUI::ReuseLibrary::EventManagerFactory;
using ZEV::ToolingUI::ReuseLibrary::NavNodeListener;
using kvtest::EventLog;
using kvtest::RecordingListener;
using kvtest::RecordingListenerFactory;
using kvtest::RefreshCall;
using kvtest::RefreshCalls;
using kvtest::RefreshScript;
using Log = std::vector<std::string>;

namespace {

// Each test runs between two calls of Clean, so the singleton, the host registrations, the shared
// EventLog and RefreshCalls and the RefreshScript hook do not carry over from one test to the
// next. The static helpers build the listeners, events and items that the tests feed to the
// manager.
class EventManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ZEV::OM::RegisterSchemas();
        Clean();
    }
    void TearDown() override { Clean(); }
    static void Clean() {
        kvhost::om::DeleteAllObjects();   // the manager's destructor drops its registrations first
        kvhost::partcontext::Reset();
        kvhost::callback::RemoveAll();
        // The log is emptied after the objects are deleted, so a severe error reported during
        // their teardown is dropped here as well and cannot spoil the log checks of the next test.
        kvhost::log::ClearSeveres();
        kvhost::log::TakeNewLines();
        EventLog().clear();
        RefreshCalls().clear();
        // Several scripts capture locals of their test by reference. Dropping the function keeps a
        // later refresh from calling it once those locals are gone.
        RefreshScript() = nullptr;
    }
    // Sets a visible undo mark and returns its id. It uses EXPECT because a gtest ASSERT can only
    // stand in a function that returns void.
    static UNDO_mark_id_t Mark() {
        UNDO_mark_id_t id = 0;
        EXPECT_EQ(0, UNDO_KV_set_mark(UNDO_visible, "test", &id));
        return id;
    }
    // Creates a listener under the name that prefixes its log entries and registers it. The order
    // of these calls is the order in which the tests expect the listeners to be served. The
    // pointer is borrowed: the object belongs to the object model and goes with Clean at the
    // latest.
    static RecordingListener* Listener(EventManager* em, const char* name) {
        RecordingListener* l = RecordingListenerFactory::Create(name);
        em->Register(l);
        return l;
    }
    // The tests expect 1 while a manager is hooked and 0 once it is gone; a 2 would mean that an
    // old registration stayed beside a new one.
    static int CloseCallbacks() { return kvhost::callback::Registered(PART_end_delete_parts_operation_reason()); }
    // The contexts hold root and work part in that order, all four different, so a log entry shows
    // which value a handler was given: PostRoot(1,3) has the old and the new root, PostWork(4) the
    // new work part, PreRoot(1) the old root.
    static ActiveContextEvent Event(bool pre, bool root, bool work) {
        ActiveContextEvent e;
        e.pre = pre;
        e.rootPartChanged = root;
        e.workPartChanged = work;
        e.oldContext = {1, 2};
        e.newContext = {3, 4};
        return e;
    }
    static std::vector<MemberViewItem*> Items(int n) {
        std::vector<MemberViewItem*> items;
        for (int i = 0; i < n; ++i) items.push_back(MemberViewFolderItemFactory::Create(NULL_TAG));
        return items;
    }
    // Reads a set in its own order and returns tags, so comparing the result checks the order and
    // the absence of duplicates as well as the contents.
    static std::vector<tag_t> Members(const ZEV::OM::Set* set) {
        std::vector<tag_t> out;
        ZEV::OM::SetIterator it(set);
        while (ZEV::OM::Object* o = it.Next()) out.push_back(o->Tag());
        return out;
    }
};

// ---- the singleton and its host registrations ---------------------------------

TEST_F(EventManagerTest, CreatedOnceAsRootOfItsTagFileAndHooked) {
    EventManager* em = EventManager::GetEventManager();
    ASSERT_NE(nullptr, em);
    EXPECT_EQ(em, EventManager::GetEventManager());
    // The same object must be reachable as the root object of the tag file with this name, not
    // only through GetEventManager.
    EXPECT_EQ(em, OM_ask_root_object(TAG_establish_file("ReuseLibrary Event Manager")));
    EXPECT_EQ(11u, kvhost::partcontext::MaskOf(em));
    EXPECT_STREQ("ReuseLibrary::PartContextEventListener", em->GetContextEventListenerName());
    EXPECT_EQ(1, CloseCallbacks());
    // A new manager already has its set, empty but not null; another test inserts into it
    // directly.
    ASSERT_NE(nullptr, em->GetListeners());
    EXPECT_EQ(0, ZEV::OM::OM_sizeof_set(em->GetListeners()));
}

TEST_F(EventManagerTest, UndoPastTheCreationForgetsTheManagerAndUnhooksIt) {
    // Taken before the manager exists, so undoing to this mark also undoes its creation.
    UNDO_mark_id_t before = Mark();
    EventManager* first = EventManager::GetEventManager();
    tag_t firstTag = first->Tag();
    // This mark comes after the creation. Undoing to it reverts later steps only, so the same
    // pointer must come back from the next ask.
    Mark();
    EXPECT_EQ(0, UNDO_KV_undo_to_last_mark());   // a later step: the manager stays
    EXPECT_EQ(first, EventManager::GetEventManager());

    // Undo takes the object away without an explicit delete, yet the context listener and the
    // close callback must go with it. If either stayed, the host would call into a manager that no
    // longer exists.
    ASSERT_EQ(0, UNDO_KV_undo_to_mark(before));
    EXPECT_EQ(nullptr, ZEV::OM::TAG_ask_pointer_of_tag(firstTag));
    EXPECT_EQ(0, kvhost::partcontext::ListenerCount());
    EXPECT_EQ(0, CloseCallbacks());
    EXPECT_EQ(0, kvhost::partcontext::FireEndDeleteParts(5));

    // The next ask must notice that the old manager is gone and build and hook another one. The
    // tag differs, and a callback count of 1 shows that nothing of the first registration was
    // left.
    EventManager* second = EventManager::GetEventManager();
    ASSERT_NE(nullptr, second);
    EXPECT_NE(firstTag, second->Tag());
    EXPECT_TRUE(kvhost::partcontext::IsListening(second));
    EXPECT_EQ(1, CloseCallbacks());
    EXPECT_TRUE(kvhost::log::Severes().empty());
}

TEST_F(EventManagerTest, TeardownUnhooksAndReportsAFailedCallbackRemoval) {
    struct Case {
        const char* name;
        bool unload;
        bool removalThrows;
    };
    // The two flags are crossed: both ways of ending the manager, each with a callback removal
    // that works and with one that throws.
    for (const Case& c : {Case{"destroy", false, false}, Case{"unload", true, false},
                          Case{"destroy, removal throws", false, true}, Case{"unload, removal throws", true, true}}) {
        SCOPED_TRACE(c.name);
        // The previous case has ended its manager, so each case starts from a clean host with a
        // new one.
        Clean();
        EventManager* em = EventManager::GetEventManager();
        // Armed only after Clean and the creation, so that it is this manager's own teardown that
        // meets the throw.
        if (c.removalThrows) kvhost::callback::ThrowOnNextRemove("registry busy");
        if (c.unload)
            em->unload();
        else
            ZEV::OM::OM_delete_object(em);
        EXPECT_EQ(0, kvhost::partcontext::ListenerCount());   // in every case
        // The exception must not leave the delete or the unload. It ends up as one severe entry
        // that carries the manager's file name and the original message, and the context listener
        // is removed all the same.
        auto severes = kvhost::log::Severes();
        if (c.removalThrows) {
            ASSERT_EQ(1u, severes.size());
            EXPECT_EQ("ToolingUI_ReuseLibrary_EventManager", severes[0].File());
            EXPECT_EQ("registry busy", severes[0].Message());
            kvhost::callback::RemoveAll();   // the registration the failed removal left
        } else {
            EXPECT_TRUE(severes.empty());
            EXPECT_EQ(0, CloseCallbacks());
        }
        // In the throwing cases this is 0 because RemoveAll has just taken the leftover
        // registration; in the others the teardown removed it.
        EXPECT_EQ(0, kvhost::partcontext::FireEndDeleteParts(3));
    }
    // A manager deleted for good is replaced on the next ask.
    Clean();
    EventManager* em = EventManager::GetEventManager();
    tag_t tag = em->Tag();
    ZEV::OM::OM_delete_object(em);
    EventManager* next = EventManager::GetEventManager();
    EXPECT_NE(tag, next->Tag());
    EXPECT_TRUE(kvhost::partcontext::IsListening(next));
}

// ---- broadcast ------------------------------------------------------------------

TEST_F(EventManagerTest, ContextEventsReachEachListenerInFullBeforeTheNext) {
    struct Case {
        const char* name;
        ActiveContextEvent event;
        Log expected;
    };
    // In the first row A hears of root and work before B hears of anything; a broadcast ordered by
    // event would alternate between them. A pre event is passed on for a root change only, so the
    // row with pre and work alone expects an empty log.
    const Case cases[] = {
        {"post, root and work", Event(false, true, true),
         {"A.PostRoot(1,3)", "A.PostWork(4)", "B.PostRoot(1,3)", "B.PostWork(4)"}},
        {"post, root", Event(false, true, false), {"A.PostRoot(1,3)", "B.PostRoot(1,3)"}},
        {"post, work", Event(false, false, true), {"A.PostWork(4)", "B.PostWork(4)"}},
        {"pre, root and work", Event(true, true, true), {"A.PreRoot(1)", "B.PreRoot(1)"}},
        {"pre, work", Event(true, false, true), {}},
    };
    EventManager* em = EventManager::GetEventManager();
    Listener(em, "A");
    Listener(em, "B");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same two listeners serve all the rows, so the entries of the previous row have to go
        // first.
        EventLog().clear();
        kvhost::partcontext::SendActiveContextEvent(c.event);
        EXPECT_EQ(c.expected, EventLog());
    }
}

TEST_F(EventManagerTest, HostPartChangeSendsPreThenPost) {
    EventManager* em = EventManager::GetEventManager();
    Listener(em, "A");
    Listener(em, "B");
    // Sets the starting parts without an event; the expected log below begins with the change
    // itself.
    kvhost::partcontext::SetActiveParts(1, 2);
    // Root goes from 1 to 3 and work from 2 to 4, so both count as changed. The pre event reaches
    // A and B before the first post event is sent, and the new parts are active afterwards.
    kvhost::partcontext::ChangeActiveParts(3, 4);
    EXPECT_EQ((Log{"A.PreRoot(1)", "B.PreRoot(1)", "A.PostRoot(1,3)", "A.PostWork(4)", "B.PostRoot(1,3)",
                   "B.PostWork(4)"}),
              EventLog());
    EXPECT_EQ(3u, ZEV::Part::Context::GetActiveRootPartTag());
    EXPECT_EQ(4u, ZEV::Part::Context::GetActiveWorkPartTag());
    EventLog().clear();
    kvhost::partcontext::ChangeActiveParts(3, 4);   // nothing changes: nothing sent
    EXPECT_TRUE(EventLog().empty());
}

// Each row triggers one kind of broadcast and names the only entry it may leave, which is A's.
TEST_F(EventManagerTest, EveryBroadcastStopsAtTheFirstInvalidListener) {
    struct Case {
        const char* name;
        std::function<void(EventManager*)> fire;
        std::string toA;
    };
    MemberViewItem* item = MemberViewFolderItemFactory::Create(NULL_TAG);
    // The expected text contains the item's tag, which is known only once the item exists, so the
    // item is created ahead of the table.
    const std::string deleted = "A.ObjectDelete(" + std::to_string(item->Tag()) + ")";
    const Case cases[] = {
        {"object deleted", [&](EventManager* em) { em->AddDeleteEvent(item); }, deleted},
        {"find", [](EventManager* em) { em->FindInNavigator(9); }, "A.Find(9)"},
        {"application changed", [](EventManager* em) { em->ApplicationChangeCB(); }, "A.Postpone"},
        {"part closed", [](EventManager*) { kvhost::partcontext::FireEndDeleteParts(7); }, "A.PartClose(7)"},
        {"work part changed", [](EventManager*) { kvhost::partcontext::SendActiveContextEvent(Event(false, false, true)); },
         "A.PostWork(4)"},
    };
    EventManager* em = EventManager::GetEventManager();
    Listener(em, "A");
    // B stays registered but reports itself invalid. C stands behind it to show that the walk ends
    // at B instead of skipping it: if B were passed over, C would add an entry of its own.
    Listener(em, "B")->SetValid(false);
    Listener(em, "C");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EventLog().clear();
        c.fire(em);
        EXPECT_EQ(Log{c.toA}, EventLog());
    }
}

TEST_F(EventManagerTest, BroadcastEndsAtAMemberThatIsNoListener) {
    EventManager* em = EventManager::GetEventManager();
    RecordingListener* a = Listener(em, "A");
    // The object goes into the set directly, since it is no listener that Register could take. It
    // lands between A and B, so A is served and B is not.
    ZEV::OM::OM_insert_into_set(em->GetListeners(), kvtest::FixtureBaseFactory::Create());
    Listener(em, "B");
    em->FindInNavigator(1);
    EXPECT_EQ(Log{"A.Find(1)"}, EventLog());

    // With A gone the foreign object comes first, so the next broadcast ends before it reaches B
    // and the log stays empty.
    em->UnRegister(a);
    EventLog().clear();
    em->FindInNavigator(2);
    EXPECT_TRUE(EventLog().empty());

    em->Register(nullptr);   // refused with a log line
    EXPECT_NE(std::string::npos, kvhost::log::TakeNewLines().find("not registered"));
}

TEST_F(EventManagerTest, NothingToDeliverDeliversNothing) {
    EventManager* em = EventManager::GetEventManager();
    EXPECT_NO_THROW(em->ApplicationChangeCB());   // no listeners
    Listener(em, "A");
    // A is registered, so an event that was delivered would show in the log. A null item must
    // leave no entry.
    em->AddDeleteEvent(nullptr);
    EXPECT_TRUE(EventLog().empty());
}

TEST_F(EventManagerTest, ListenersMayLeaveWhileTheyAreCalled) {
    EventManager* em = EventManager::GetEventManager();
    RecordingListener* a = Listener(em, "A");
    RecordingListener* b = Listener(em, "B");
    Listener(em, "C");
    // B is deleted from inside A's handler, in the middle of the broadcast. The walk has to go on
    // to C without touching B, whose memory is already released.
    a->SetOnEvent([b] { ZEV::OM::OM_delete_object(b); });   // freed at once: no undo mark
    // Turns a call to the deleted listener into a test failure, in addition to the check of the
    // log.
    b->SetOnEvent([] { ADD_FAILURE() << "a deleted listener was called"; });
    kvhost::partcontext::SendActiveContextEvent(Event(false, true, true));
    EXPECT_EQ((Log{"A.PostRoot(1,3)", "A.PostWork(4)", "C.PostRoot(1,3)", "C.PostWork(4)"}), EventLog());
}

// ---- part close ------------------------------------------------------------------

TEST_F(EventManagerTest, PartCloseChecksReasonCallDataAndManager) {
    EventManager* em = EventManager::GetEventManager();
    Listener(em, "A");
    const int reason = PART_end_delete_parts_operation_reason();
    // The call data names part 12, the number expected in the log entries below.
    PART_end_delete_parts_data_s data{12};

    EXPECT_EQ(1, CALLBACK_call(reason, nullptr));   // the callback runs and ignores it
    EXPECT_TRUE(EventLog().empty());
    EXPECT_NE(std::string::npos, kvhost::log::TakeNewLines().find("without call data"));

    // Call data and manager are both good here, so only the foreign reason can stop the event: the
    // callback compares the reason itself and does not rely on where it was registered.
    EventManager::PartCloseCB(CALLBACK_ask_reason_number("KVII: terminate"), &data, em);
    EXPECT_TRUE(EventLog().empty());

    // The manager given as client data, not the singleton.
    EventManager* other = EventManagerFactory::Create();
    // B is registered with the second manager only, so the entry in the log tells which manager
    // passed the event on.
    Listener(other, "B");
    EventManager::PartCloseCB(reason, &data, other);
    EXPECT_EQ(Log{"B.PartClose(12)"}, EventLog());

    // A registration that outlived its manager reaches nothing.
    ZEV::OM::OM_delete_object(other);
    EventLog().clear();
    // The client data now points to a deleted manager. The callback has to find that out before it
    // uses the pointer; good reason and call data do not help.
    EventManager::PartCloseCB(reason, &data, other);
    EXPECT_TRUE(EventLog().empty());

    // Sent through the host this time, so the singleton's own registration is used. A hears it and
    // B does not.
    kvhost::partcontext::FireEndDeleteParts(12);
    EXPECT_EQ(Log{"A.PartClose(12)"}, EventLog());
}

// ---- node listeners -----------------------------------------------------------------

struct NodeListenerKind {
    // Also the label that the scripted listener of this kind writes into its RefreshCall entries.
    const char* name;
    std::function<NavNodeListener*()> create;
    // Active parts (root, work) of a change this kind ignores.
    unsigned int ignoredRoot, ignoredWork;
    // The part each refresh gets at a change to (5, 6), and at a retry while (7, 8) are active.
    unsigned int changePart, retryPart;
};

// Starting from (1, 2), the change to (9, 2) touches the root alone, which the local and symbol
// kinds ignore, and (1, 9) touches the work part alone, which the tooling kind ignores. At (5, 6)
// the local kind refreshes with the work part 6, the tooling kind with the root 5 and the symbol
// kind with 0.
const NodeListenerKind kScriptedKinds[] = {
    {"local", [] { return kvtest::ScriptedLocalComponentListenerFactory::Create(); }, 9, 2, 6, 8},
    {"symbol", [] { return kvtest::ScriptedPartSymbolListenerFactory::Create(); }, 9, 2, 0, 0},
    {"tooling", [] { return kvtest::ScriptedToolingListenerFactory::Create(); }, 1, 9, 5, 7},
};

TEST_F(EventManagerTest, FailedRefreshesWaitForTheNextApplicationChange) {
    for (const NodeListenerKind& k : kScriptedKinds) {
        SCOPED_TRACE(k.name);
        // Each kind gets its own manager, items and empty call list; without this the listener of
        // the previous kind would add its calls.
        Clean();
        EventManager* em = EventManager::GetEventManager();
        NavNodeListener* listener = k.create();
        em->Register(listener);
        std::vector<MemberViewItem*> items = Items(3);
        for (MemberViewItem* i : items) listener->AddObservedItem(i);
        const tag_t t1 = items[0]->Tag(), t2 = items[1]->Tag(), t3 = items[2]->Tag();
        bool secondRefreshes = false;
        // The second item fails until secondRefreshes is set, the others succeed. The flag is
        // captured by reference, so the script need not be replaced later.
        RefreshScript() = [&](MemberViewItem* i) { return i != items[1] || secondRefreshes; };

        kvhost::partcontext::SetActiveParts(1, 2);
        kvhost::partcontext::ChangeActiveParts(k.ignoredRoot, k.ignoredWork);
        EXPECT_TRUE(RefreshCalls().empty());

        // Back to (1, 2) without an event, so that the change to (5, 6) counts as a change of both
        // root and work for each kind.
        kvhost::partcontext::SetActiveParts(1, 2);
        kvhost::partcontext::ChangeActiveParts(5, 6);
        const std::string n = k.name;
        // A failure does not end the walk: the third item is refreshed after the second has
        // failed. Only the failed item moves into the postponed set.
        EXPECT_EQ((std::vector<RefreshCall>{{n, t1, k.changePart}, {n, t2, k.changePart}, {n, t3, k.changePart}}),
                  RefreshCalls());
        EXPECT_EQ((std::vector<tag_t>{t2}), Members(listener->GetPostponeItemSet()));

        // The active parts move without an event. The retry must use the part that is active when
        // it runs, 8 for the local kind and 7 for the tooling kind, and not the 6 or 5 of the
        // change that failed.
        kvhost::partcontext::SetActiveParts(7, 8);
        RefreshCalls().clear();
        em->ApplicationChangeCB();   // still failing: stays
        EXPECT_EQ((std::vector<RefreshCall>{{n, t2, k.retryPart}}), RefreshCalls());
        EXPECT_EQ((std::vector<tag_t>{t2}), Members(listener->GetPostponeItemSet()));

        secondRefreshes = true;
        // A retry that succeeds takes the item out of the postponed set but leaves it observed, so
        // later part changes still refresh it.
        em->ApplicationChangeCB();
        EXPECT_TRUE(Members(listener->GetPostponeItemSet()).empty());
        EXPECT_EQ((std::vector<tag_t>{t1, t2, t3}), Members(listener->GetObservedItemSet()));

        RefreshCalls().clear();
        // With nothing postponed an application change refreshes nothing, although three items are
        // still observed.
        em->ApplicationChangeCB();
        EXPECT_TRUE(RefreshCalls().empty());
    }
}

TEST_F(EventManagerTest, ADeletedItemLeavesBothSets) {
    EventManager* em = EventManager::GetEventManager();
    NavNodeListener* listener = kvtest::ScriptedLocalComponentListenerFactory::Create();
    em->Register(listener);
    std::vector<MemberViewItem*> items = Items(2);
    for (MemberViewItem* i : items) {
        listener->AddObservedItem(i);
        listener->AddPostponeItem(i);
        listener->AddPostponeItem(i);   // already there: no second entry
    }
    EXPECT_EQ(2, ZEV::OM::OM_sizeof_set(listener->GetPostponeItemSet()));
    // The event alone must take the item out of both sets, through the broadcast to the registered
    // listener. The second item stays in each.
    em->AddDeleteEvent(items[0]);
    EXPECT_EQ((std::vector<tag_t>{items[1]->Tag()}), Members(listener->GetObservedItemSet()));
    EXPECT_EQ((std::vector<tag_t>{items[1]->Tag()}), Members(listener->GetPostponeItemSet()));
    // Taking an item off the postponed set does not end its observation.
    listener->RemovePostponeItem(items[1]);
    EXPECT_EQ(0, ZEV::OM::OM_sizeof_set(listener->GetPostponeItemSet()));
    EXPECT_EQ(1, ZEV::OM::OM_sizeof_set(listener->GetObservedItemSet()));
}

// A refresh deletes member items (as a symbol folder refresh deletes its children):
// the item's disconnect reports it to the event manager, then the object goes.
TEST_F(EventManagerTest, ARefreshMayDeleteItemsOfTheSetBeingWalked) {
    EventManager* em = EventManager::GetEventManager();
    NavNodeListener* listener = kvtest::ScriptedLocalComponentListenerFactory::Create();
    em->Register(listener);
    std::vector<MemberViewItem*> items = Items(3);
    for (MemberViewItem* i : items) listener->AddObservedItem(i);
    const tag_t t1 = items[0]->Tag(), t3 = items[2]->Tag();
    // The report has to come first: AddDeleteEvent works on the item, and after the delete it
    // would be handed a released pointer.
    auto remove = [em](MemberViewItem* victim) {
        em->AddDeleteEvent(victim);
        ZEV::OM::OM_delete_object(victim);   // freed at once: no undo mark
    };

    // Refreshing the first item removes the second, which the walk has not reached yet. The walk
    // must go on to the third without visiting the deleted one. Returning false postpones the two
    // that are left.
    RefreshScript() = [&](MemberViewItem* i) {
        if (i->Tag() == t1) remove(items[1]);
        return false;
    };
    kvhost::partcontext::ChangeActiveParts(0, 6);
    EXPECT_EQ((std::vector<RefreshCall>{{"local", t1, 6}, {"local", t3, 6}}), RefreshCalls());
    EXPECT_EQ((std::vector<tag_t>{t1, t3}), Members(listener->GetPostponeItemSet()));

    // The retry collects the first item, then a later refresh deletes it.
    RefreshScript() = [&](MemberViewItem* i) {
        if (i->Tag() == t3) remove(items[0]);
        return true;
    };
    // The first item succeeds and awaits its removal from the postponed set when the refresh of
    // the third deletes it. The removal after the walk must cope with an item that is already
    // gone.
    em->ApplicationChangeCB();
    EXPECT_TRUE(Members(listener->GetPostponeItemSet()).empty());
    EXPECT_EQ((std::vector<tag_t>{t3}), Members(listener->GetObservedItemSet()));
}

TEST_F(EventManagerTest, OnlyTheLocalComponentListenerConvertsAFailedWalk) {
    EventManager* em = EventManager::GetEventManager();
    auto* local = kvtest::ScriptedLocalComponentListenerFactory::Create();
    em->Register(local);
    std::vector<MemberViewItem*> items = Items(3);
    for (MemberViewItem* i : items) local->AddObservedItem(i);
    // The first item fails quietly, the second throws, and the third would succeed but is not
    // reached.
    RefreshScript() = [&](MemberViewItem* i) -> bool {
        if (i == items[1]) throw std::runtime_error("folder gone");
        return i != items[0];
    };
    // Written as try and catch because the test also looks at the file and message that the error
    // carries.
    try {
        kvhost::partcontext::ChangeActiveParts(0, 6);
        ADD_FAILURE() << "no severe error";
    } catch (const ZEV::Error::Severe& e) {
        EXPECT_EQ("ToolingUI_ReuseLibrary_LocalComponentNodeListener", e.File());
        EXPECT_EQ("folder gone", e.Message());
    }
    EXPECT_EQ(2u, RefreshCalls().size());   // the walk ended at the failure
    // What was postponed before the throw stays postponed, so the first item is not lost to the
    // next retry.
    EXPECT_EQ((std::vector<tag_t>{items[0]->Tag()}), Members(local->GetPostponeItemSet()));

    // A failure during the retry removes nothing, not even what was refreshed before it.
    local->AddPostponeItem(items[1]);
    // The script is unchanged: the first item returns false again and the second throws again.
    // Both stay postponed, in their order.
    EXPECT_THROW(em->ApplicationChangeCB(), ZEV::Error::Severe);
    EXPECT_EQ((std::vector<tag_t>{items[0]->Tag(), items[1]->Tag()}), Members(local->GetPostponeItemSet()));
    EXPECT_TRUE(kvhost::log::Severes().empty());   // kept and raised, not reported

    // The part-symbol listener lets it pass as it is.
    auto* symbol = kvtest::ScriptedPartSymbolListenerFactory::Create();
    // This listener is not registered; its handler is called directly, so the exception type seen
    // is the one that leaves the listener itself.
    symbol->AddObservedItem(items[1]);
    EXPECT_THROW(symbol->OnPostActiveWorkPartChanged(6), std::runtime_error);
}

// With no drafting or tooling library configured nothing is refreshed: the items wait.
TEST_F(EventManagerTest, LibraryListenersKeepItemsPostponedWhileTheirLibrariesAreAbsent) {
    // These are the library's own listeners, not the scripted kinds, so RefreshScript plays no
    // part in their refreshes.
    const std::function<NavNodeListener*()> kinds[] = {
        [] { return ZEV::ToolingUI::ReuseLibrary::LocalComponentNodeListenerFactory::Create(); },
        [] { return ZEV::ToolingUI::ReuseLibrary::PartSymbolNodeListenerFactory::Create(); },
        [] { return ZEV::ToolingUI::ReuseLibrary::ToolingNodeListenerFactory::Create(); },
    };
    EventManager* em = EventManager::GetEventManager();
    // One item is observed by all three listeners, each of which keeps it in sets of its own.
    MemberViewItem* item = MemberViewFolderItemFactory::Create(NULL_TAG);
    std::vector<NavNodeListener*> listeners;
    for (const auto& create : kinds) {
        listeners.push_back(create());
        em->Register(listeners.back());
        listeners.back()->AddObservedItem(item);
    }
    // Root and work both change, so each of the three kinds reacts whichever part it follows. The
    // application change that follows retries and must leave the item waiting.
    kvhost::partcontext::ChangeActiveParts(5, 6);
    em->ApplicationChangeCB();
    for (NavNodeListener* l : listeners)
        EXPECT_EQ((std::vector<tag_t>{item->Tag()}), Members(l->GetPostponeItemSet()));

    // A listener's teardown deletes both of its sets.
    tag_t observed = listeners[0]->GetObservedItemSet()->Tag();
    tag_t postponed = listeners[0]->GetPostponeItemSet()->Tag();
    ZEV::OM::OM_delete_object(listeners[0]);
    EXPECT_EQ(nullptr, ZEV::OM::TAG_ask_pointer_of_tag(observed));
    EXPECT_EQ(nullptr, ZEV::OM::TAG_ask_pointer_of_tag(postponed));
    // The sets only refer to their members: deleting a listener with its sets must leave the item
    // alive, as the other two listeners still hold it.
    EXPECT_TRUE(ZEV::OM::OM_valid_pointer(item));
}

}  // namespace

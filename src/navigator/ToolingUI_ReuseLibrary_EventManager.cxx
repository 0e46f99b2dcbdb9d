#include "navigator/ToolingUI_ReuseLibrary_EventManager.hxx"

#include <kvhost/core/callback.hxx>
#include <kvhost/core/error.hxx>

#include <exception>
#include <typeinfo>

namespace ZEV::ToolingUI::ReuseLibrary {

namespace {
constexpr const char* kSource = "ToolingUI_ReuseLibrary_EventManager";
constexpr const char* kIListenerName = "ZEV::ToolingUI::ReuseLibrary::IListener";
// Active-context, switch-completed and part-display events.
constexpr unsigned int kContextEventMask = 11;

EventManager* s_eventManager = nullptr;
// Tags are never reused, so the pair tells a live manager from a freed address.
tag_t s_eventManagerTag = NULL_TAG;

IListener* AsListener(ZEV::OM::Object* member) {
    if (!member) return nullptr;
    if (void* p = member->GetInterfaceByTypeInfo(typeid(IListener))) return static_cast<IListener*>(p);
    return static_cast<IListener*>(member->GetInterfaceByName(kIListenerName));
}

bool StillAlive(ZEV::OM::Object* member, tag_t tag) { return ZEV::OM::TAG_ask_pointer_of_tag(tag) == member; }
}  // namespace

EventManager* EventManager::GetEventManager() {
    if (s_eventManager && ZEV::OM::TAG_ask_pointer_of_tag(s_eventManagerTag) != s_eventManager) {
        // Deleted without undo reaching back (a session teardown): start again.
        UNDO_save_bytes(&s_eventManager, sizeof s_eventManager);
        UNDO_save_bytes(&s_eventManagerTag, sizeof s_eventManagerTag);
        s_eventManager = nullptr;
        s_eventManagerTag = NULL_TAG;
    }
    if (!s_eventManager) {
        // Saved first, so undoing the creation forgets the manager again.
        UNDO_save_bytes(&s_eventManager, sizeof s_eventManager);
        UNDO_save_bytes(&s_eventManagerTag, sizeof s_eventManagerTag);
        s_eventManager = EventManagerFactory::Create();
        s_eventManagerTag = ZEV::OM::OM_ask_object_tag(s_eventManager);
    }
    return s_eventManager;
}

void EventManager::InitCreate() {
    OM_create_root_object(this, TAG_establish_file("ReuseLibrary Event Manager"));
    SetListeners(ZEV::OM::OM_create_set(this));
    ZEV::Part::Context::AddContextEventListener(this, kContextEventMask);
    SetCloseCB(CALLBACK_add_function(PART_end_delete_parts_operation_reason(), PartCloseCB,
                                     static_cast<ZEV::OM::Object*>(this)));
}

void EventManager::Register(IListener* listener) {
    ZEV::OM::Object* object = listener ? listener->GetBaseOMObject() : nullptr;
    if (!ZEV::OM::OM_valid_pointer(object) || !dynamic_cast<ZEV::OM::MethodicObject*>(object)) {
        ERROR_lprintf("ReuseLibrary::EventManager: a listener without a live object is not registered\n");
        return;
    }
    ZEV::OM::OM_insert_into_set(GetListeners(), object);
}

void EventManager::UnRegister(IListener* listener) {
    if (ZEV::OM::Object* object = listener ? listener->GetBaseOMObject() : nullptr)
        ZEV::OM::OM_delete_from_set(GetListeners(), object);
}

// The walk ends at the first member that is not a listener or not valid; the set
// iterator skips members removed while listeners run.
template <class Deliver>
void EventManager::Broadcast(Deliver&& deliver) {
    ZEV::OM::SetIterator it(GetListeners());
    while (ZEV::OM::Object* member = it.Next()) {
        IListener* listener = AsListener(member);
        if (!listener || !listener->IsValid()) break;
        deliver(member, *listener);
    }
}

void EventManager::AddDeleteEvent(const ZEV::OM::Object* object) {
    if (!object) return;
    Broadcast([&](ZEV::OM::Object*, IListener& l) { l.ObjectDelete(object); });
}

void EventManager::FindInNavigator(unsigned int tag) {
    Broadcast([&](ZEV::OM::Object*, IListener& l) { l.FindInNavigator(tag); });
}

void EventManager::ApplicationChangeCB() {
    Broadcast([](ZEV::OM::Object*, IListener& l) { l.OnPostponeApplicationChanged(); });
}

void EventManager::OnActiveContextEvent(const ZEV::Part::Context::ActiveContextEvent* event) {
    if (!event) return;
    const unsigned int oldRoot = event->GetOldContext().GetRootPart();
    const unsigned int newRoot = event->GetNewContext().GetRootPart();
    const unsigned int newWork = event->GetNewContext().GetWorkPart();
    const bool pre = event->IsPreNotification();
    const bool post = event->IsPostNotification();
    const bool root = event->IsRootPartChanged();
    const bool work = event->IsWorkPartChanged();
    // Each listener gets all of its deliveries before the next one gets any; a
    // listener deleted by one delivery gets no more.
    Broadcast([&](ZEV::OM::Object* member, IListener& l) {
        const tag_t tag = member->Tag();
        if (pre && root) l.OnPreActiveRootPartChanged(oldRoot);
        if (post && root) {
            l.OnPostActiveRootPartChanged(oldRoot, newRoot);
            if (!StillAlive(member, tag)) return;
        }
        if (post && work) l.OnPostActiveWorkPartChanged(newWork);
    });
}

void EventManager::OnPartDisplayEvent(const ZEV::Part::Context::PartDisplayEvent*) {}

const char* EventManager::GetContextEventListenerName() const { return "ReuseLibrary::PartContextEventListener"; }

EventManager* EventManager::FromClientData(void* clientData) {
    auto* object = static_cast<ZEV::OM::Object*>(clientData);
    // A lookup that never dereferences: the registration may outlive its manager.
    if (!ZEV::OM::OM_valid_pointer(object) || !object->IsSubClass(EventManager::ThisClassId)) return nullptr;
    return static_cast<EventManager*>(object);
}

int EventManager::PartCloseCB(int reason, const void* callData, void* clientData) {
    if (reason != PART_end_delete_parts_operation_reason()) return 0;
    EventManager* manager = FromClientData(clientData);
    if (!manager) return 0;
    if (!callData) {
        ERROR_lprintf("ReuseLibrary::EventManager: end of part delete without call data ignored\n");
        return 0;
    }
    const unsigned int part = *static_cast<const unsigned int*>(callData);
    manager->Broadcast([&](ZEV::OM::Object*, IListener& l) { l.PartClose(part); });
    return 0;
}

int EventManager::ObjectDeleteCB(int, const void* object, void* clientData) {
    if (EventManager* manager = FromClientData(clientData))
        manager->AddDeleteEvent(static_cast<const ZEV::OM::Object*>(object));
    return 0;
}

void EventManager::ReleaseHostRegistrations() {
    if (m_closeCB) {
        auto* handle = static_cast<CALLBACK_registered_fn_p>(m_closeCB);
        // Cleared without undo logging: whatever undo restores, the host registration is gone.
        m_closeCB = nullptr;
        try {
            CALLBACK_remove_function(handle);
        } catch (const std::exception& e) {
            ZEV::Error::Severe(e, kSource, __LINE__).Report();
        }
    }
    ZEV::Part::Context::RemoveContextEventListener(this);
}

void EventManager::implement_destroy() { ReleaseHostRegistrations(); }

// Unloading releases the same host registrations as destroying.
void EventManager::implement_unload() { implement_destroy(); }

void EventManager::on_undo_allocate() {
    ZEV::OM::TaggedObject::on_undo_allocate();
    ReleaseHostRegistrations();
}

// Also covers objects the host frees without a teardown (the end of a session).
EventManager::~EventManager() { ReleaseHostRegistrations(); }

}  // namespace ZEV::ToolingUI::ReuseLibrary

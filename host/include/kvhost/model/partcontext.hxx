// The host's part context: which part is the active root (displayed) part and
// which the work part, and the events sent to listeners when they change.
#pragma once

namespace ZEV::Part::Context {

// The parts of one context (tags; 0 for none).
struct ActiveContext {
    unsigned int rootPart = 0;
    unsigned int workPart = 0;
    unsigned int GetRootPart() const { return rootPart; }
    unsigned int GetWorkPart() const { return workPart; }
};

// Sent before (pre) and after (post) the active context changes.
struct ActiveContextEvent {
    bool pre = false;               // false: a post-notification
    bool rootPartChanged = false;
    bool workPartChanged = false;
    ActiveContext oldContext;
    ActiveContext newContext;

    bool IsPreNotification() const { return pre; }
    bool IsPostNotification() const { return !pre; }
    bool IsRootPartChanged() const { return rootPartChanged; }
    bool IsWorkPartChanged() const { return workPartChanged; }
    const ActiveContext& GetOldContext() const { return oldContext; }
    const ActiveContext& GetNewContext() const { return newContext; }
};

struct ActiveContextSwitchCompletedEvent;
struct PartDisplayEvent;
struct InactiveContextEvent;
struct DispSelContextEvent;

// Listener of part-context events; each event the listener does not follow
// is ignored by default.
class IContextEventListener {
public:
    virtual void OnActiveContextEvent(const ActiveContextEvent*) {}
    virtual void OnActiveContextSwitchCompletedEvent(const ActiveContextSwitchCompletedEvent*) {}
    virtual void OnPartDisplayEvent(const PartDisplayEvent*) {}
    virtual void OnInactiveContextEvent(const InactiveContextEvent*) {}
    virtual void OnDispSelContextEvent(const DispSelContextEvent*) {}
    virtual const char* GetContextEventListenerName() const { return ""; }
    virtual ~IContextEventListener() = default;
};

// Event-mask bits of AddContextEventListener: which kinds a listener is sent.
enum : unsigned int {
    CONTEXT_EVENT_ACTIVE = 0x1,            // ActiveContextEvent
    CONTEXT_EVENT_SWITCH_COMPLETED = 0x2,  // ActiveContextSwitchCompletedEvent
    CONTEXT_EVENT_INACTIVE = 0x4,          // InactiveContextEvent
    CONTEXT_EVENT_PART_DISPLAY = 0x8,      // PartDisplayEvent
    CONTEXT_EVENT_DISP_SEL = 0x10,         // DispSelContextEvent
};

// Adds the listener (or replaces its mask when it is already added); null is ignored.
void AddContextEventListener(IContextEventListener* listener, unsigned int mask);
// Removes the listener; one not added is ignored. Safe while events are sent.
void RemoveContextEventListener(IContextEventListener* listener);
unsigned int GetActiveWorkPartTag();
unsigned int GetActiveRootPartTag();

}  // namespace ZEV::Part::Context

// The host callback reason fired at the end of a part-delete operation (a reason
// number of the callback registry, made on the first ask).
int PART_end_delete_parts_operation_reason();
// Its call data.
struct PART_end_delete_parts_data_s {
    unsigned int part;   // the deleted part
};

namespace kvhost::partcontext {
// Sets the active parts without sending anything.
void SetActiveParts(unsigned int rootPart, unsigned int workPart);
// Changes the active parts as the host does: when either differs, a pre-notification,
// then the change, then a post-notification, to the listeners of active-context
// events. Exceptions of a listener pass to the caller.
void ChangeActiveParts(unsigned int rootPart, unsigned int workPart);
// Sends one event as it is to the listeners of active-context events, in the order
// they were added.
void SendActiveContextEvent(const ZEV::Part::Context::ActiveContextEvent& event);
// Fires the end of a part-delete operation for the part; answers how many callbacks ran.
int FireEndDeleteParts(unsigned int part);
bool IsListening(const ZEV::Part::Context::IContextEventListener* listener);
unsigned int MaskOf(const ZEV::Part::Context::IContextEventListener* listener);  // 0 when not added
int ListenerCount();
// Forgets every listener and the active parts (test teardown).
void Reset();
}  // namespace kvhost::partcontext

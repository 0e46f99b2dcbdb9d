// The host's part context: which part is the active root (displayed) part and
// which the work part, and the events sent to listeners when they change.
#pragma once

namespace ZEV::Part::Context {

struct ActiveContextEvent;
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

}  // namespace ZEV::Part::Context

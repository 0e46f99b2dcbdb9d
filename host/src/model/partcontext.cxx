/*
 * Keeps the active root and work part and tells registered listeners when they change.
 * ChangeActiveParts sends one event before the switch and one after it, while SetActiveParts
 * switches silently. Listeners are held as plain pointers that are not owned, so each must be
 * removed before it is destroyed.
 */
#include <kvhost/core/callback.hxx>
#include <kvhost/model/partcontext.hxx>

#include <algorithm>
#include <utility>
#include <vector>

namespace {
using ZEV::Part::Context::ActiveContextEvent;
using ZEV::Part::Context::IContextEventListener;

// Everything runs on the UI thread, as in the host.
struct State {
    std::vector<std::pair<IContextEventListener*, unsigned int>> listeners;   // in the order added
    unsigned int rootPart = 0;
    unsigned int workPart = 0;
};
State& S() {
    static State* s = new State;
    return *s;
}

// The iterator is valid only until the list changes. The pointer is compared and not followed.
auto Find(const IContextEventListener* l) {
    auto& v = S().listeners;
    return std::find_if(v.begin(), v.end(), [&](const auto& e) { return e.first == l; });
}
}  // namespace

namespace ZEV::Part::Context {

// Adding a listener again replaces its mask and keeps its place, so it is never called twice for
// one event.
void AddContextEventListener(IContextEventListener* listener, unsigned int mask) {
    if (!listener) return;
    auto it = Find(listener);
    if (it != S().listeners.end())
        it->second = mask;
    else
        S().listeners.emplace_back(listener, mask);
}

void RemoveContextEventListener(IContextEventListener* listener) {
    auto it = Find(listener);
    if (it != S().listeners.end()) S().listeners.erase(it);
}

unsigned int GetActiveWorkPartTag() { return S().workPart; }
unsigned int GetActiveRootPartTag() { return S().rootPart; }

}  // namespace ZEV::Part::Context

int PART_end_delete_parts_operation_reason() {
    return CALLBACK_ask_reason_number("PART: end delete parts operation");
}

namespace kvhost::partcontext {

void SetActiveParts(unsigned int rootPart, unsigned int workPart) {
    S().rootPart = rootPart;
    S().workPart = workPart;
}

void SendActiveContextEvent(const ActiveContextEvent& event) {
    // A listener may add or remove listeners while it is called: those removed
    // meanwhile are not called, those added meanwhile not for this event.
    std::vector<IContextEventListener*> snapshot;
    for (const auto& [l, mask] : S().listeners)
        if (mask & ZEV::Part::Context::CONTEXT_EVENT_ACTIVE) snapshot.push_back(l);
    // Looking the listener up again before each call keeps a pointer removed by an earlier
    // listener from being used.
    for (IContextEventListener* l : snapshot)
        if (Find(l) != S().listeners.end()) l->OnActiveContextEvent(&event);
}

// Going from parts 5, 5 to 5, 7 sets only workPartChanged and sends two events; the same pair
// again sends none. During the first event the getters still give the old parts.
void ChangeActiveParts(unsigned int rootPart, unsigned int workPart) {
    ActiveContextEvent e;
    e.oldContext = {S().rootPart, S().workPart};
    e.newContext = {rootPart, workPart};
    e.rootPartChanged = rootPart != S().rootPart;
    e.workPartChanged = workPart != S().workPart;
    if (!e.rootPartChanged && !e.workPartChanged) return;
    e.pre = true;
    SendActiveContextEvent(e);
    SetActiveParts(rootPart, workPart);
    e.pre = false;
    SendActiveContextEvent(e);
}

int FireEndDeleteParts(unsigned int part) {
    PART_end_delete_parts_data_s data{part};
    return CALLBACK_call(PART_end_delete_parts_operation_reason(), &data);
}

bool IsListening(const IContextEventListener* listener) { return Find(listener) != S().listeners.end(); }

// Zero can also mean a listener added with an empty mask; IsListening tells the two apart.
unsigned int MaskOf(const IContextEventListener* listener) {
    auto it = Find(listener);
    return it == S().listeners.end() ? 0 : it->second;
}

int ListenerCount() { return static_cast<int>(S().listeners.size()); }

void Reset() {
    S().listeners.clear();
    SetActiveParts(0, 0);
}

}  // namespace kvhost::partcontext

// The host callback registry: functions registered for a reason are called, in
// registration order, when the reason is fired.
#pragma once
#include <string>

// A registered function: (reason number, the data the firer passes, the registration's user data).
// Its result is ignored by CALLBACK_call.
typedef int (*CALLBACK_fn_t)(int reason, const void* callData, void* userData);

struct CALLBACK_registered_fn_s;  // opaque registration record
typedef CALLBACK_registered_fn_s* CALLBACK_registered_fn_p;

// A stable number (1, 2, ...) per reason name, made on the first ask; -1 for a null or empty name.
int CALLBACK_ask_reason_number(const char* reasonName);
// The name of a reason number, or null when no such reason was made.
const char* CALLBACK_ask_reason_name(int reason);
// Registers fn for the reason; null for an unknown reason or a null fn.
CALLBACK_registered_fn_p CALLBACK_add_function(int reason, CALLBACK_fn_t fn, void* userData);
// Answers 0 when removed, 1 when the handle is not (or no longer) registered. Safe while firing:
// a removed function is not called afterwards.
int CALLBACK_remove_function(CALLBACK_registered_fn_p handle);
// Calls every function registered for the reason when the firing starts (those added meanwhile
// are not called, those removed meanwhile no more); answers how many were called.
int CALLBACK_call(int reason, const void* callData);

namespace kvhost::callback {
int Registered(int reason);  // functions registered for the reason
void RemoveAll();            // drops every registration and a pending throw; reason numbers stay
// Test hook: the next CALLBACK_remove_function throws std::runtime_error(message)
// and removes nothing.
void ThrowOnNextRemove(const char* message);
}

namespace ZEV::System {
// Interfaces other host libraries publish by (library name, interface type name).
// A library that is not loaded has published nothing: the lookup answers null.
//
// A library publishes a service for the rest of the process by keeping a
// registrant: constructed with the key (compared exactly) and the implementation,
// it withdraws the service again when it is destroyed (the library unloads).
class LibraryCallbackRegistrant {
public:
    LibraryCallbackRegistrant(const char* key, void* object);
    ~LibraryCallbackRegistrant();
    LibraryCallbackRegistrant(const LibraryCallbackRegistrant&) = delete;
    LibraryCallbackRegistrant& operator=(const LibraryCallbackRegistrant&) = delete;
    // The service published under the key; null when none is.
    static void* GetInterfaceInternal(const char* key);

    // Publishes (null: withdraws) the interface; not owned.
    static void RegisterInterface(const char* library, const char* typeName, void* object);
    static void* GetInterfaceInternal(const char* library, const char* typeName);
    template <class T>
    static T* GetInterface(const char* library, const char* typeName) {
        return static_cast<T*>(GetInterfaceInternal(library, typeName));
    }
    static void Reset();   // withdraws every interface published by (library, type name)

private:
    std::string m_key;
    void* m_object;
};
}  // namespace ZEV::System

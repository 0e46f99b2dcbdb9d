// The host's abort service: whether a long operation may be interrupted (the
// lock level, kernel interrupts), the user's request to stop it, and the stub
// through which the service asks the working dialog (kvhost/ui/working.hxx)
// whether Stop was pressed. Every call is recorded (kvhost::abort::Calls).
#pragma once
#include <string>
#include <vector>

// The working dialog's response query (1 when Stop was pressed).
typedef int (*MT_ask_working_dialog_response_fp_t)();
// Makes the abort service ask fn for the user's response; null stops asking.
void STUB_register_mtAskWorkingDialogResponse_fp(MT_ask_working_dialog_response_fp_t fn);

// Sets the lock level (0: aborts are taken) and answers the previous one.
int ABORT_set_lock_level(int level);
// Raises the lock level by one, and lowers it again (levels nest; lowering at 0 is
// logged and ignored).
void ABORT_increment_lock_level();
void ABORT_decrement_lock_level();
// Enables or disables kernel interrupts and answers the previous setting.
bool ABORT_set_kernel_interrupts(bool enable);
bool ABORT_ask_avoid_clear_flag();
void ABORT_avoid_clear_flag(bool avoid);
// Forgets an abort the user asked for.
void ABORT_clear_abort();
// Whether the user asked to stop: with the lock level at 0, the registered
// response query answers 1 (an asked abort is then kept until cleared).
bool ABORT_ask_abort_requested();

namespace kvhost::abort {
// "register", "unregister", "lock N", "lock up", "lock down", "interrupts on|off",
// "avoid-clear on|off", "clear" in the order called.
std::vector<std::string> Calls();
int LockLevel();              // 1 at start
bool KernelInterrupts();      // false at start
bool AvoidClearFlag();        // false at start
MT_ask_working_dialog_response_fp_t RegisteredResponse();
void Reset();
}  // namespace kvhost::abort

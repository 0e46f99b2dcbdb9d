#include <kvhost/ui/abort.hxx>

#include <kvhost/core/error.hxx>

namespace {
struct State {
    std::vector<std::string> calls;
    int lockLevel = 1;
    bool interrupts = false;
    bool avoidClear = false;
    bool requested = false;
    MT_ask_working_dialog_response_fp_t response = nullptr;
};
State& S() {
    static auto* s = new State;
    return *s;
}
const char* OnOff(bool on) { return on ? "on" : "off"; }
}  // namespace

void STUB_register_mtAskWorkingDialogResponse_fp(MT_ask_working_dialog_response_fp_t fn) {
    S().response = fn;
    S().calls.emplace_back(fn ? "register" : "unregister");
}

int ABORT_set_lock_level(int level) {
    const int previous = S().lockLevel;
    S().lockLevel = level;
    S().calls.push_back("lock " + std::to_string(level));
    return previous;
}

void ABORT_increment_lock_level() {
    ++S().lockLevel;
    S().calls.emplace_back("lock up");
}

void ABORT_decrement_lock_level() {
    if (S().lockLevel <= 0) {
        ERROR_lprintf("ABORT_decrement_lock_level: the abort lock is not taken\n");
        return;
    }
    --S().lockLevel;
    S().calls.emplace_back("lock down");
}

bool ABORT_set_kernel_interrupts(bool enable) {
    const bool previous = S().interrupts;
    S().interrupts = enable;
    S().calls.push_back(std::string("interrupts ") + OnOff(enable));
    return previous;
}

bool ABORT_ask_avoid_clear_flag() { return S().avoidClear; }

void ABORT_avoid_clear_flag(bool avoid) {
    S().avoidClear = avoid;
    S().calls.push_back(std::string("avoid-clear ") + OnOff(avoid));
}

void ABORT_clear_abort() {
    S().requested = false;
    S().calls.emplace_back("clear");
}

bool ABORT_ask_abort_requested() {
    if (!S().requested && S().lockLevel == 0 && S().response && S().response() == 1) S().requested = true;
    return S().requested;
}

namespace kvhost::abort {
std::vector<std::string> Calls() { return S().calls; }
int LockLevel() { return S().lockLevel; }
bool KernelInterrupts() { return S().interrupts; }
bool AvoidClearFlag() { return S().avoidClear; }
MT_ask_working_dialog_response_fp_t RegisteredResponse() { return S().response; }
void Reset() { S() = State{}; }
}  // namespace kvhost::abort

/*
 * Hands out numbered stopwatches that measure processor time and wall time in seconds. Creating
 * one takes a start reading, stopping it freezes an end reading, and reading it subtracts the
 * start from the frozen end or, while it still runs, from a fresh reading. Readings come from the
 * function given to SetSource when there is one, else from the system clocks. Timers, id counter
 * and source live in one state without a lock, so calls must come from one thread at a time.
 */
#include <kvhost/core/clock.hxx>

#include <chrono>
#include <ctime>
#include <map>

namespace {

struct Timer {
    bool running = false;
    kvhost::clock::Now start, stop;
};

struct State {
    std::map<CLOCK_timer_t, Timer> timers;
    CLOCK_timer_t next = 1;
    std::function<kvhost::clock::Now()> source;
};
State& S() {
    static auto* s = new State;
    return *s;
}

kvhost::clock::Now Read() {
    if (S().source) return S().source();
    static const auto origin = std::chrono::steady_clock::now();
    return {static_cast<double>(std::clock()) / CLOCKS_PER_SEC,
            std::chrono::duration<double>(std::chrono::steady_clock::now() - origin).count()};
}

Timer* Find(CLOCK_timer_t id) {
    auto it = S().timers.find(id);
    return it == S().timers.end() ? nullptr : &it->second;
}

}  // namespace

CLOCK_timer_t CLOCK_create_timer(bool running) {
    // Ids go round 1..32767, passing those still in use.
    for (int tries = 0; tries < 32767; ++tries) {
        const CLOCK_timer_t id = S().next;
        S().next = static_cast<CLOCK_timer_t>(id == 32767 ? 1 : id + 1);
        if (Find(id)) continue;
        Timer& t = S().timers[id];
        t.running = running;
        // A timer created with running false has equal start and stop readings, so it reads 0 for
        // good: nothing here starts it later.
        t.start = t.stop = Read();
        return id;
    }
    // Since ids begin at 1, 0 can tell the caller that all of them are in use.
    return 0;
}

bool CLOCK_is_timer_running(CLOCK_timer_t id) {
    const Timer* t = Find(id);
    return t && t->running;
}

void CLOCK_stop_timer(CLOCK_timer_t id) {
    Timer* t = Find(id);
    if (!t || !t->running) return;
    t->stop = Read();
    t->running = false;
}

bool CLOCK_read_timer(CLOCK_timer_t id, double* cpu, double* real) {
    if (cpu) *cpu = 0;
    if (real) *real = 0;
    const Timer* t = Find(id);
    if (!t) return false;
    const kvhost::clock::Now end = t->running ? Read() : t->stop;
    if (cpu) *cpu = end.cpu - t->start.cpu;
    if (real) *real = end.real - t->start.real;
    return true;
}

void CLOCK_delete_timer(CLOCK_timer_t id) { S().timers.erase(id); }

namespace kvhost::clock {
void SetSource(std::function<Now()> source) { S().source = std::move(source); }
int LiveTimers() { return static_cast<int>(S().timers.size()); }
void Reset() {
    S().timers.clear();
    S().next = 1;
    S().source = nullptr;
}
}  // namespace kvhost::clock

// The host's timers: the cpu and real seconds since a timer was started. Timer
// ids are 16-bit; a deleted timer's id may be handed out again. Tests replace the
// clocks the timers read (kvhost::clock::SetSource) so that reports are exact.
#pragma once
#include <functional>

typedef short CLOCK_timer_t;

// A new timer, running when asked to; its id, 0 when no id is free.
CLOCK_timer_t CLOCK_create_timer(bool running);
bool CLOCK_is_timer_running(CLOCK_timer_t timer);
// Stops a running timer; its readings stay those of the stop.
void CLOCK_stop_timer(CLOCK_timer_t timer);
// The seconds the timer ran (until its stop, or until now while it runs); false,
// leaving both at 0, for an unknown timer.
bool CLOCK_read_timer(CLOCK_timer_t timer, double* cpu, double* real);
void CLOCK_delete_timer(CLOCK_timer_t timer);

namespace kvhost::clock {
struct Now {
    double cpu = 0;    // seconds of processor time
    double real = 0;   // seconds of wall time
};
// The clocks timers read; null goes back to the process's own.
void SetSource(std::function<Now()> source);
int LiveTimers();
// Forgets every timer and the replaced clocks.
void Reset();
}  // namespace kvhost::clock

// The clocks of the POSIX backends, and their sleep. A file of its own: the
// browser keeps its own clock and links the other POSIX calls.
#include "posix_clock.h"

#include <cerrno>
#include <ctime>

#include "platform/pframe.h"
#include "platform/psystem.h"

namespace plat {

int64_t MonotonicNanos() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t{now.tv_sec} * NANOS_PER_SECOND + now.tv_nsec;
}

uint32_t MilliClock() {
    return static_cast<uint32_t>(MonotonicNanos() / 1000000);
}

void SleepUntil(int64_t deadline) {
    timespec when{};
    when.tv_sec = static_cast<time_t>(deadline / NANOS_PER_SECOND);
    when.tv_nsec = static_cast<long>(deadline % NANOS_PER_SECOND);
    // A signal may cut the sleep short; the deadline stays where it was.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &when, nullptr) ==
           EINTR) {
    }
}

}  // namespace plat

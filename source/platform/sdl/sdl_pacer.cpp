/*
 * Reads the monotonic clock, sleeps to absolute times on that same clock, and measures the rate of
 * presents over windows that StartVsync opens.
 */
#include "sdl_pacer.h"

#include <cerrno>
#include <ctime>

#include "platform/psystem.h"

namespace plat {

int64_t MonotonicNanos() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t{now.tv_sec} * NANOS_PER_SECOND + now.tv_nsec;
}

uint32_t MilliClock() {
    // The cast keeps the low 32 bits, so the count wraps to 0 after about 49.7 days.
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

void FramePacer::StartVsync(int64_t now) {
    mMode = PACE_VSYNC;
    RestartVsyncCheck(now);
}

void FramePacer::RestartVsyncCheck(int64_t now) {
    mWindowStart = now;
    mWindowPresents = 0;
}

bool FramePacer::VsyncStillSixty(int64_t now) {
    // Short of a full window there is no verdict yet, so the answer stays true.
    if (++mWindowPresents < VSYNC_CHECK_PRESENTS) return true;
    const double seconds =
        static_cast<double>(now - mWindowStart) / NANOS_PER_SECOND;
    // 120 presents in 2 s make 60 Hz, in 1 s 120 Hz; the first test keeps a zero span from
    // dividing.
    const bool sixty = seconds > 0 && FrameSteps::IsSixtyHertz(mWindowPresents / seconds);
    RestartVsyncCheck(now);
    return sixty;
}

}  // namespace plat

#include "sdl_pacer.h"

#include <cerrno>
#include <cstdio>
#include <ctime>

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

void FramePacer::StartVsync(int64_t now) {
    mMode = PACE_VSYNC;
    mWindowStart = now;
    mWindowPresents = 0;
}

void FramePacer::StartDeadline(int64_t now) {
    mMode = PACE_DEADLINE;
    mOrigin = now;
    mDeadlineNo = 0;
}

bool FramePacer::VsyncStillSixty(int64_t now) {
    if (++mWindowPresents < VSYNC_CHECK_PRESENTS) return true;
    const double seconds =
        static_cast<double>(now - mWindowStart) / NANOS_PER_SECOND;
    const bool sixty = seconds > 0 && IsSixtyHertz(mWindowPresents / seconds);
    mWindowStart = now;
    mWindowPresents = 0;
    return sixty;
}

int64_t FramePacer::NextDeadline(int64_t now) {
    ++mDeadlineNo;
    int64_t deadline =
        mOrigin + mDeadlineNo * NANOS_PER_SECOND / UPDATES_PER_SECOND;
    if (now - deadline > STALL_NANOS) {
        StartDeadline(now);
        deadline = now;
    }
    return deadline;
}

void FramePacer::CountUpdate(int64_t now) {
    if (mTraceSeconds <= 0) return;
    if (mTraceStart < 0) {
        mTraceStart = now;
        mTraceUpdates = 0;
        return;
    }
    ++mTraceUpdates;
    const int64_t span = now - mTraceStart;
    if (span < mTraceSeconds * NANOS_PER_SECOND) return;
    std::fprintf(stderr, "updates/s over %.1f s: %.3f (pacing: %s)\n",
                 static_cast<double>(span) / NANOS_PER_SECOND,
                 static_cast<double>(mTraceUpdates) * NANOS_PER_SECOND / span,
                 mMode == PACE_VSYNC ? "vsync" : "deadline");
    mTraceStart = now;
    mTraceUpdates = 0;
}

}  // namespace plat

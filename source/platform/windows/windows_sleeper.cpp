#include "windows_sleeper.h"  // before mmsystem.h, which needs its types

#include <mmsystem.h>

#include "platform/psystem.h"

namespace {

// Older headers lack the flag; older systems refuse it and get a plain timer.
constexpr DWORD HIGH_RESOLUTION_TIMER = 0x00000002;
// Waitable timers count in units of 100 ns.
constexpr int64_t NANOS_PER_TIMER_UNIT = 100;

}  // namespace

namespace winplat {

Sleeper::Sleeper() {
    mTimer = CreateWaitableTimerExW(nullptr, nullptr, HIGH_RESOLUTION_TIMER,
                                    TIMER_ALL_ACCESS);
    if (mTimer == nullptr) {
        mTimer = CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
        mbCoarseTimer = true;
        timeBeginPeriod(1);
    }
}

Sleeper::~Sleeper() {
    if (mbCoarseTimer) timeEndPeriod(1);
    if (mTimer != nullptr) CloseHandle(mTimer);
}

void Sleeper::SleepUntil(int64_t deadline) {
    // A timer may wake a little early; the wait goes on until the deadline
    // has truly passed, so the update is due when the frame begins.
    for (int64_t now = plat::MonotonicNanos(); now < deadline;
         now = plat::MonotonicNanos()) {
        const int64_t nanos = deadline - now;
        if (mTimer == nullptr) {
            Sleep(static_cast<DWORD>(nanos / 1000000));
            continue;
        }
        LARGE_INTEGER due;
        due.QuadPart = -(nanos + NANOS_PER_TIMER_UNIT - 1) /
                       NANOS_PER_TIMER_UNIT;  // relative
        if (!SetWaitableTimer(mTimer, &due, 0, nullptr, nullptr, FALSE)) return;
        WaitForSingleObject(mTimer, INFINITE);
    }
}

}  // namespace winplat

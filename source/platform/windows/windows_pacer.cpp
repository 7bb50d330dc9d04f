#include "windows_pacer.h"  // before mmsystem.h, which needs its types

#include <mmsystem.h>

namespace {

constexpr LONGLONG UPDATES_PER_SECOND = 60;
// Older headers lack the flag; older systems refuse it and get a plain timer.
constexpr DWORD HIGH_RESOLUTION_TIMER = 0x00000002;
// A loop that fell this many frames behind (a dragged window, a debugger)
// starts counting afresh instead of racing to catch up.
constexpr LONGLONG FRAMES_BEHIND_TO_RESTART = 3;

LONGLONG Now() {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

}  // namespace

namespace winplat {

FramePacer::FramePacer() {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    mTicksPerSecond = frequency.QuadPart;
    mTimer = CreateWaitableTimerExW(nullptr, nullptr, HIGH_RESOLUTION_TIMER,
                                    TIMER_ALL_ACCESS);
    if (mTimer == nullptr) {
        mTimer = CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
        mbCoarseTimer = true;
        timeBeginPeriod(1);
    }
}

FramePacer::~FramePacer() {
    if (mbCoarseTimer) timeEndPeriod(1);
    if (mTimer != nullptr) CloseHandle(mTimer);
}

void FramePacer::WaitForNextFrame() {
    const LONGLONG now = Now();
    const LONGLONG frame = mTicksPerSecond / UPDATES_PER_SECOND;
    const bool farBehind =
        now - Deadline(mFrames) > FRAMES_BEHIND_TO_RESTART * frame;
    if (mFrames == 0 || farBehind) {
        mStart = now;
        mFrames = 1;
        return;
    }
    // Deadlines are absolute, so a late wake-up shortens the next wait
    // instead of slowing the game down.
    const LONGLONG deadline = Deadline(mFrames++);
    if (deadline > now) SleepFor(deadline - now);
}

LONGLONG FramePacer::Deadline(LONGLONG frame) const {
    return mStart + frame * mTicksPerSecond / UPDATES_PER_SECOND;
}

void FramePacer::SleepFor(LONGLONG ticks) {
    if (mTimer == nullptr) {
        Sleep(static_cast<DWORD>(ticks * 1000 / mTicksPerSecond));
        return;
    }
    LARGE_INTEGER due;
    due.QuadPart = -(ticks * 10000000 / mTicksPerSecond);  // relative, 100 ns
    if (SetWaitableTimer(mTimer, &due, 0, nullptr, nullptr, FALSE)) {
        WaitForSingleObject(mTimer, INFINITE);
    }
}

}  // namespace winplat

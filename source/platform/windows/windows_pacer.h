// Holds the loop at 60 updates per second whatever the display does: Present
// waits for the retrace only on some systems (not under Wine at all), and a
// 144 Hz display would run the game 2.4 times too fast.
#pragma once

#include "windows_backend.h"

namespace winplat {

class FramePacer {
public:
    FramePacer();
    ~FramePacer();
    FramePacer(const FramePacer&) = delete;
    FramePacer& operator=(const FramePacer&) = delete;

    // Sleeps until the next 1/60 s deadline, counted from the first call.
    void WaitForNextFrame();

private:
    LONGLONG Deadline(LONGLONG frame) const;
    void SleepFor(LONGLONG ticks);

    HANDLE mTimer = nullptr;
    bool mbCoarseTimer = false;  // a plain timer, sharpened by timeBeginPeriod
    LONGLONG mTicksPerSecond = 0;
    LONGLONG mStart = 0;   // when frame 0 was shown
    LONGLONG mFrames = 0;  // frames counted since; 0 until the first
};

}  // namespace winplat

// How the SDL game waits between frames: for vsync on a display that really
// refreshes at 60 Hz, to absolute deadlines anywhere else.
#pragma once

#include <cstdint>

#include "platform/pframe.h"

namespace plat {

// Sleeps until the absolute CLOCK_MONOTONIC time `deadline`.
void SleepUntil(int64_t deadline);

class FramePacer {
public:
    enum Mode { PACE_VSYNC, PACE_DEADLINE };

    // While on vsync the rate is checked again over this many presents.
    static constexpr int32_t VSYNC_CHECK_PRESENTS = 120;

    void StartVsync(int64_t now);
    void StartDeadline() { mMode = PACE_DEADLINE; }
    Mode CurrentMode() const { return mMode; }

    // Vsync mode, after every present: false once the last window of
    // presents ran at anything but 60 Hz.
    bool VsyncStillSixty(int64_t now);
    // Vsync mode, after a frame that presented nothing (the window hidden):
    // the time without presents says nothing of the display.
    void RestartVsyncCheck(int64_t now);

private:
    Mode mMode = PACE_DEADLINE;
    int64_t mWindowStart = 0;
    int32_t mWindowPresents = 0;
};

}  // namespace plat

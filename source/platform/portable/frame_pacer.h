// How a game that presents on a display said to refresh at 60 Hz waits
// between frames: for vsync while the presents really come at 60 Hz, to
// absolute deadlines (FrameSteps::NextDue) otherwise.
#pragma once

#include <cstdint>

#include "platform/pframe.h"

namespace plat {

class FramePacer {
public:
    enum Mode { PACE_VSYNC, PACE_DEADLINE };

    // The rate of the presents is judged over windows of this many.
    static constexpr int32_t VSYNC_CHECK_PRESENTS = 120;
    // A present this long after the one before missed a refresh (a slow
    // frame, a hidden window, a stall): the window holding it says nothing
    // of the display's rate and is left out.
    static constexpr int64_t VSYNC_MISSED_NANOS =
        NANOS_PER_SECOND * 3 / (2 * UPDATES_PER_SECOND);
    // Vsync given up on a window's word is tried again this long after, so
    // that a display that comes back to 60 Hz gets it back; twice as long
    // after each retry that fails, up to the longest wait, so that a display
    // that stays at another rate is seldom shown at its own.
    static constexpr int64_t VSYNC_RETRY_NANOS = 10 * NANOS_PER_SECOND;
    static constexpr int64_t VSYNC_RETRY_LONGEST_NANOS = 16 * VSYNC_RETRY_NANOS;

    // Vsync on a display that says it refreshes at 60 Hz. What comes before
    // the first present (loading the content) is not counted.
    void StartVsync();
    // Deadlines for good: the display says it refreshes at another rate.
    void StartDeadline();
    Mode CurrentMode() const { return mMode; }

    // Called after every present, with its time: the mode from the next
    // frame on. A window of presents at anything but 60 Hz turns vsync off;
    // a good window after a retry keeps it on again.
    Mode Presented(int64_t now);
    // Called when the renderer could not switch vsync on (at `now`): its
    // presents do not wait, so the frames go by deadlines until the retry,
    // which waits as after a window at another rate.
    void VsyncRefused(int64_t now);

private:
    void StartWindow(int64_t now);
    void GiveUpVsync(int64_t now);

    Mode mMode = PACE_DEADLINE;
    // Vsync was turned off by a window, and no good window came after.
    bool mbRetry = false;
    int64_t mRetryAt = 0;
    int64_t mRetryWait = VSYNC_RETRY_NANOS;
    bool mbCounting = false;  // the window has its first present
    int64_t mLastPresent = 0;
    int64_t mWindowStart = 0;
    int32_t mWindowIntervals = 0;
};

}  // namespace plat

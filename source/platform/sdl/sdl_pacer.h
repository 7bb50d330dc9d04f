// Keeps the game at 60 updates a second whatever the display refreshes at.
#pragma once

#include <cstdint>

namespace plat {

// Nanoseconds on CLOCK_MONOTONIC, the one clock the pacing reads.
int64_t MonotonicNanos();
// Sleeps until the absolute CLOCK_MONOTONIC time `deadline`.
void SleepUntil(int64_t deadline);

constexpr int64_t NANOS_PER_SECOND = 1000000000;
constexpr int32_t UPDATES_PER_SECOND = 60;

// Vsync paces the game only on a display that really refreshes at 60 Hz;
// anywhere else the loop sleeps to absolute 1/60 s deadlines.
class FramePacer {
public:
    enum Mode { PACE_VSYNC, PACE_DEADLINE };

    // While on vsync the rate is checked again over this many presents.
    static constexpr int32_t VSYNC_CHECK_PRESENTS = 120;
    // Later than this behind the deadline counts as a stall: the lost time
    // is dropped instead of being caught up with a burst of updates.
    static constexpr int64_t STALL_NANOS = 4 * NANOS_PER_SECOND / 60;

    static bool IsSixtyHertz(double presentsPerSecond) {
        return presentsPerSecond >= 59.5 && presentsPerSecond <= 60.5;
    }

    void StartVsync(int64_t now);
    void StartDeadline(int64_t now);
    Mode CurrentMode() const { return mMode; }

    // Vsync mode, after every present: false once the last window of
    // presents ran at anything but 60 Hz.
    bool VsyncStillSixty(int64_t now);
    // Deadline mode, before every present: when the coming update is due.
    int64_t NextDeadline(int64_t now);

    // Reports the update rate on standard error every `seconds` (0: never).
    void TraceEvery(int32_t seconds) { mTraceSeconds = seconds; }
    void CountUpdate(int64_t now);

private:
    Mode mMode = PACE_DEADLINE;
    // Vsync check window.
    int64_t mWindowStart = 0;
    int32_t mWindowPresents = 0;
    // Deadline n lies at mOrigin + n / 60 s, so no rounding adds up.
    int64_t mOrigin = 0;
    int64_t mDeadlineNo = 0;
    // Trace.
    int32_t mTraceSeconds = 0;
    int64_t mTraceStart = -1;
    int64_t mTraceUpdates = 0;
};

}  // namespace plat

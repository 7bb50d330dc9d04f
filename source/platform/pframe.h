// The fixed step every backend's frames are cut into: however often a
// display refreshes or a loop wakes, the game advances UPDATES_PER_SECOND
// times a second.
#pragma once

#include <cstdint>

namespace plat {

// Every amount that changes over time is an amount per update, and the play
// timer counts this many updates as one second.
constexpr int32_t UPDATES_PER_SECOND = 60;
constexpr int64_t NANOS_PER_SECOND = 1000000000;

// KELDORAIN_TRACE_FPS=<seconds>: how often the update rate is written on
// standard error, 0 for never.
int32_t TraceSeconds();

// Turns the times at which frames begin into the number of updates each
// frame runs. Times are nanoseconds on any clock that never goes back.
class FrameSteps {
public:
    // A frame runs at most this many updates; more than that fell due only
    // in a stall (a dragged window, a debugger), and the rest is dropped so
    // that the game goes on from where it stood instead of racing.
    static constexpr int32_t MAX_UPDATES_PER_FRAME = 4;
    // On a display that refreshes at 60 Hz (IsSixtyHertz, by the running
    // average of the frame intervals) an interval this close to one step
    // counts as exactly one step: every refresh shows one update, never 0
    // or 2, and the game follows the display's own rate. Anywhere else the
    // clock alone counts.
    static constexpr int64_t SNAP_NANOS = 1000000;

    static bool IsSixtyHertz(double framesPerSecond) {
        return framesPerSecond >= UPDATES_PER_SECOND - 0.5 &&
               framesPerSecond <= UPDATES_PER_SECOND + 0.5;
    }

    FrameSteps() : mTraceSeconds(TraceSeconds()) {}

    // Called by the frame driver as each frame begins: how many updates this
    // frame runs. The first frame runs one and leaves the count half a step
    // in, so that jitter in the frame times never moves an update across a
    // frame.
    int32_t Advance(int64_t now);
    // Called by a backend that sleeps between frames: when the next update
    // falls due. Deadlines move by whole steps from a fixed origin, so a
    // late wake-up shortens the next wait instead of slowing the game.
    int64_t NextDue() const;
    // Updates left out after stalls, since the first frame.
    int64_t Dropped() const { return mDropped; }

private:
    void Trace(int64_t now, int32_t updates);

    bool mbStarted = false;
    int64_t mLast = 0;  // when the previous frame began
    // Frame intervals averaged over about a second; a display is taken for
    // 60 Hz until it shows otherwise.
    int64_t mAverageInterval = NANOS_PER_SECOND / UPDATES_PER_SECOND;
    // Time not yet turned into updates, in nanoseconds times
    // UPDATES_PER_SECOND, so that one step is exactly NANOS_PER_SECOND.
    int64_t mCarry = 0;
    // The clock's time minus the snapped time, in the carry's unit.
    int64_t mSnapDebt = 0;
    // The next update falls due mDueSteps steps after mDueOrigin +
    // mDueLead (the carry's unit): the origin moves only when the deadlines
    // have come adrift of the frames.
    int64_t mDueOrigin = 0;
    int64_t mDueLead = 0;
    int64_t mDueSteps = 0;
    int64_t mDropped = 0;
    // Trace of the rate.
    int32_t mTraceSeconds = 0;
    int64_t mTraceStart = 0;
    int64_t mTraceUpdates = 0;
    int64_t mTraceDropped = 0;
};

}  // namespace plat

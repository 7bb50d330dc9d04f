#include <cstdio>
#include <cstdlib>

#include "platform/pframe.h"

namespace plat {
namespace {

// One step in the carry's unit (nanoseconds times UPDATES_PER_SECOND).
constexpr int64_t STEP = NANOS_PER_SECOND;
constexpr int64_t SNAP = FrameSteps::SNAP_NANOS * UPDATES_PER_SECOND;
// One step in nanoseconds, near enough for a bound.
constexpr int64_t STEP_NANOS = NANOS_PER_SECOND / UPDATES_PER_SECOND;
// The running average takes this share of each new interval.
constexpr int64_t AVERAGE_WEIGHT = 64;

}  // namespace

int32_t TraceSeconds() {
    const char* value = std::getenv("KELDORAIN_TRACE_FPS");
    return value != nullptr ? std::atoi(value) : 0;
}

int32_t FrameSteps::Advance(int64_t now) {
    if (!mbStarted) {
        mbStarted = true;
        mLast = now;
        mCarry = STEP / 2;
        mDueOrigin = now;
        mDueLead = STEP - mCarry;
        mTraceStart = now;
        return 1;
    }
    // The clock never goes back; a frame begun at the same instant adds
    // nothing.
    const int64_t interval = now > mLast ? now - mLast : 0;
    mLast = now;
    int64_t elapsed = interval * UPDATES_PER_SECOND;
    // Stalls and repeated frames say nothing of the display's rate.
    if (elapsed > 0 && elapsed < MAX_UPDATES_PER_FRAME * STEP) {
        mAverageInterval += (interval - mAverageInterval) / AVERAGE_WEIGHT;
    }
    const bool sixtyHertz = IsSixtyHertz(static_cast<double>(NANOS_PER_SECOND) /
                                         static_cast<double>(mAverageInterval));
    if (sixtyHertz && elapsed > STEP - SNAP && elapsed < STEP + SNAP) {
        // What the snap leaves out is kept, so that the count is back on
        // the clock's time at the next interval that is not snapped: a loop
        // woken at its deadline then always finds the update due. Kept
        // within half a step, so that a display's own rate is followed.
        mSnapDebt += elapsed - STEP;
        if (mSnapDebt > STEP / 2) mSnapDebt = STEP / 2;
        if (mSnapDebt < -STEP / 2) mSnapDebt = -STEP / 2;
        elapsed = STEP;
    } else {
        elapsed += mSnapDebt;
        mSnapDebt = 0;
        if (elapsed < 0) elapsed = 0;
    }
    mCarry += elapsed;
    const int64_t due = mCarry / STEP;
    mCarry -= due * STEP;

    int32_t updates = static_cast<int32_t>(due);
    if (due > MAX_UPDATES_PER_FRAME) {
        updates = MAX_UPDATES_PER_FRAME;
        mDropped += due - MAX_UPDATES_PER_FRAME;
    }
    mDueSteps += updates;
    // After a stall, or after a display whose own rate the snap followed,
    // the next deadline would lie behind now or more than a step ahead: the
    // deadlines start again from here, keeping the carry's phase.
    const int64_t next = NextDue();
    if (updates < due || next <= now || next > now + STEP_NANOS + SNAP_NANOS) {
        mDueOrigin = now;
        mDueLead = STEP - mCarry;
        mDueSteps = 0;
    }
    Trace(now, updates);
    return updates;
}

int64_t FrameSteps::NextDue() const {
    // Rounded up: a backend woken at the deadline finds the update due.
    const int64_t ahead = mDueSteps * STEP + mDueLead;
    return mDueOrigin + (ahead + UPDATES_PER_SECOND - 1) / UPDATES_PER_SECOND;
}

void FrameSteps::Trace(int64_t now, int32_t updates) {
    if (mTraceSeconds <= 0) return;
    mTraceUpdates += updates;
    const int64_t span = now - mTraceStart;
    if (span < mTraceSeconds * NANOS_PER_SECOND) return;
    std::fprintf(stderr, "updates/s over %.1f s: %.3f (%lld dropped)\n",
                 static_cast<double>(span) / NANOS_PER_SECOND,
                 static_cast<double>(mTraceUpdates) * NANOS_PER_SECOND / span,
                 static_cast<long long>(mDropped - mTraceDropped));
    mTraceStart = now;
    mTraceUpdates = 0;
    mTraceDropped = mDropped;
}

}  // namespace plat

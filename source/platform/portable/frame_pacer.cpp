#include "frame_pacer.h"

#include <algorithm>

namespace plat {

void FramePacer::StartVsync() {
    mMode = PACE_VSYNC;
    mbRetry = false;
    mRetryWait = VSYNC_RETRY_NANOS;
    mbCounting = false;
}

void FramePacer::StartDeadline() {
    mMode = PACE_DEADLINE;
    mbRetry = false;
}

void FramePacer::StartWindow(int64_t now) {
    mbCounting = true;
    mWindowStart = now;
    mWindowIntervals = 0;
}

FramePacer::Mode FramePacer::Presented(int64_t now) {
    if (mMode == PACE_DEADLINE) {
        // The present that switches vsync back on was not paced by it: the
        // window starts at the next one.
        if (mbRetry && now >= mRetryAt) {
            mMode = PACE_VSYNC;
            mbCounting = false;
        }
        return mMode;
    }
    const int64_t interval = now - mLastPresent;
    mLastPresent = now;
    if (!mbCounting || interval >= VSYNC_MISSED_NANOS) {
        StartWindow(now);
        return mMode;
    }
    if (++mWindowIntervals < VSYNC_CHECK_PRESENTS) return mMode;
    const double seconds =
        static_cast<double>(now - mWindowStart) / NANOS_PER_SECOND;
    const bool sixty = seconds > 0 && FrameSteps::IsSixtyHertz(
                                          mWindowIntervals / seconds);
    StartWindow(now);
    if (sixty) {
        mbRetry = false;
        mRetryWait = VSYNC_RETRY_NANOS;
    } else {
        GiveUpVsync(now);
    }
    return mMode;
}

void FramePacer::VsyncRefused(int64_t now) { GiveUpVsync(now); }

void FramePacer::GiveUpVsync(int64_t now) {
    // A retry that fails waits twice as long for the next.
    if (mbRetry) {
        mRetryWait = std::min(2 * mRetryWait, VSYNC_RETRY_LONGEST_NANOS);
    }
    mMode = PACE_DEADLINE;
    mbRetry = true;
    mRetryAt = now + mRetryWait;
}

}  // namespace plat

// The vsync check on a clock the test drives: a game loop that presents on a
// simulated display, waits for vsync or sleeps to the frame steps' deadlines,
// and counts the updates.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/pframe.h"
#include "platform/portable/frame_pacer.h"

namespace {

using plat::FramePacer;
using plat::FrameSteps;
using plat::NANOS_PER_SECOND;

constexpr int64_t MS = 1000000;
constexpr int64_t SECOND = NANOS_PER_SECOND;
constexpr int64_t FRAME = NANOS_PER_SECOND / plat::UPDATES_PER_SECOND;

// A display that refreshes at `hz` from `from` on, each rate until the next.
struct Rate {
    int64_t from;
    double hz;
};

// The first refresh after `now`: what a present on vsync waits for.
int64_t NextRefresh(const std::vector<Rate>& rates, int64_t now) {
    size_t k = 0;
    while (k + 1 < rates.size() && rates[k + 1].from <= now) ++k;
    const double period = NANOS_PER_SECOND / rates[k].hz;
    const double since = static_cast<double>(now - rates[k].from);
    const int64_t n = static_cast<int64_t>(since / period) + 1;
    const int64_t refresh = rates[k].from + std::llround(n * period);
    if (k + 1 == rates.size()) return refresh;
    return std::min(refresh, rates[k + 1].from);
}

struct Played {
    bool everDeadline = false;  // vsync was turned off at some point
    double vsyncShare = 0;      // of the time in the last quarter
    double updatesPerSecond = 0;
    int64_t dropped = 0;
};

// The game's loop: the device is made (vsync on, the display says 60 Hz),
// the content loads, then each frame runs its updates, works a millisecond,
// presents (waiting for a refresh while on vsync) and, off vsync, sleeps to
// the next deadline.
Played Play(const std::vector<Rate>& display, int64_t loadGap,
            int32_t hitchFrame, int64_t length) {
    constexpr int64_t WORK = 1 * MS;
    FramePacer pacer;
    FrameSteps steps;
    Played played;
    pacer.StartVsync();
    int64_t now = loadGap;
    const int64_t first = now;
    const int64_t lastQuarter = first + length * 3 / 4;
    int64_t updates = 0, frameStart = now, onVsync = 0;
    for (int32_t frame = 0; now - first < length; ++frame) {
        frameStart = now;
        updates += steps.Advance(now);
        now += WORK;
        // Two refreshes go by while this frame is drawn.
        if (frame == hitchFrame) now += 2 * FRAME;
        const FramePacer::Mode paced = pacer.CurrentMode();
        if (paced == FramePacer::PACE_VSYNC) now = NextRefresh(display, now);
        if (pacer.Presented(now) == FramePacer::PACE_DEADLINE) {
            played.everDeadline = true;
        }
        if (paced == FramePacer::PACE_DEADLINE) {
            now = std::max(now, steps.NextDue());
        } else if (frameStart >= lastQuarter) {
            onVsync += now - frameStart;
        }
    }
    played.vsyncShare = static_cast<double>(onVsync) /
                        static_cast<double>(now - lastQuarter);
    // The first frame runs one update half a step in.
    played.updatesPerSecond = static_cast<double>(updates - 1) *
                              NANOS_PER_SECOND /
                              static_cast<double>(frameStart - first);
    played.dropped = steps.Dropped();
    return played;
}

TEST(FramePacer, VsyncStaysOnASixtyHertzDisplayAndGoesOnlyWhereTheRateIsWrong) {
    constexpr int32_t NO_HITCH = -1;
    const std::vector<Rate> sixty = {{0, 60.0}};
    struct Case {
        const char* what;
        std::vector<Rate> display;
        int64_t loadGap;  // from the device to the first frame
        int32_t hitchFrame;
        bool everDeadline;
        double vsyncShareLow, vsyncShareHigh;  // at the end
    } cases[] = {
        {"34 ms of loading", sixty, 34 * MS, NO_HITCH, false, 0.999, 1},
        {"45 ms of loading", sixty, 45 * MS, NO_HITCH, false, 0.999, 1},
        {"60 ms of loading", sixty, 60 * MS, NO_HITCH, false, 0.999, 1},
        {"one hitch of two missed refreshes", sixty, 50 * MS, 60, false,
         0.999, 1},
        // Tried again now and then, for one window.
        {"a 50 Hz display", {{0, 50.0}}, 50 * MS, NO_HITCH, true, 0, 0.02},
        {"a display back at 60 Hz after 5 s at 50",
         {{0, 50.0}, {5 * SECOND, 60.0}}, 50 * MS, NO_HITCH, true, 0.999, 1},
    };
    for (const Case& c : cases) {
        const Played played = Play(c.display, c.loadGap, c.hitchFrame,
                                   40 * 60 * SECOND);
        EXPECT_EQ(played.everDeadline, c.everDeadline) << c.what;
        EXPECT_GE(played.vsyncShare, c.vsyncShareLow) << c.what;
        EXPECT_LE(played.vsyncShare, c.vsyncShareHigh) << c.what;
        // Updates at 60.000 a second on either pacing, none dropped.
        EXPECT_NEAR(played.updatesPerSecond, 60.0, 0.0005) << c.what;
        EXPECT_EQ(played.dropped, 0) << c.what;
    }
}

TEST(FramePacer, VsyncIsDroppedOnceTheRateDrifts) {
    FramePacer pacer;
    int64_t now = 0;
    pacer.StartVsync();
    for (int32_t i = 0; i <= FramePacer::VSYNC_CHECK_PRESENTS; ++i) {
        now += FRAME;
        ASSERT_EQ(pacer.Presented(now), FramePacer::PACE_VSYNC)
            << "present " << i;
    }
    // Presents at 62.5 Hz, as under Xvfb: within two windows vsync goes.
    for (int32_t i = 0; i < 2 * FramePacer::VSYNC_CHECK_PRESENTS &&
                        pacer.CurrentMode() == FramePacer::PACE_VSYNC;
         ++i) {
        now += static_cast<int64_t>(NANOS_PER_SECOND / 62.5);
        pacer.Presented(now);
    }
    EXPECT_EQ(pacer.CurrentMode(), FramePacer::PACE_DEADLINE);
}

}  // namespace

namespace {

// Runs presents a frame apart from `now` until the pacer asks for vsync
// again; the time it did, or -1 within `limit`.
int64_t VsyncAskedAgainAt(FramePacer& pacer, int64_t now, int64_t limit) {
    for (const int64_t end = now + limit; now < end;) {
        now += FRAME;
        if (pacer.Presented(now) == FramePacer::PACE_VSYNC) return now;
    }
    return -1;
}

}  // namespace

// The renderer refuses to switch vsync on: the frames go by deadlines, and
// each refused retry waits twice as long as the one before.
TEST(FramePacer, AVsyncTheRendererRefusesIsTriedAgainLaterAndLater) {
    FramePacer pacer;
    pacer.StartVsync();
    int64_t now = 5 * SECOND;
    pacer.VsyncRefused(now);
    EXPECT_EQ(pacer.CurrentMode(), FramePacer::PACE_DEADLINE);
    int64_t wait = FramePacer::VSYNC_RETRY_NANOS;
    for (int retry = 0; retry < 3; ++retry) {
        const int64_t asked = VsyncAskedAgainAt(pacer, now, 20 * 60 * SECOND);
        ASSERT_GE(asked, 0) << "retry " << retry;
        EXPECT_GE(asked - now, wait) << "retry " << retry;
        EXPECT_LT(asked - now, wait + 2 * FRAME) << "retry " << retry;
        now = asked;
        pacer.VsyncRefused(now);
        EXPECT_EQ(pacer.CurrentMode(), FramePacer::PACE_DEADLINE);
        wait *= 2;
    }
}

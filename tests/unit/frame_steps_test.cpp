// The frame steps on a clock the test drives: displays at several rates with
// jitter, a loop that sleeps to the deadlines, stalls short and long.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/pframe.h"

namespace {

using plat::FrameSteps;
using plat::NANOS_PER_SECOND;

constexpr int64_t MS = 1000000;
constexpr int64_t STEP_NANOS = NANOS_PER_SECOND / plat::UPDATES_PER_SECOND;
constexpr int64_t MINUTE = 60 * NANOS_PER_SECOND;

// The same pseudo-random jitter on every run.
class Jitter {
public:
    explicit Jitter(int64_t amplitude) : mAmplitude(amplitude) {}
    // Uniform in [-amplitude, amplitude].
    int64_t Next() {
        mState = mState * 6364136223846793005ull + 1442695040888963407ull;
        const int64_t unit = static_cast<int64_t>(mState >> 33) % 2001 - 1000;
        return unit * mAmplitude / 1000;
    }

private:
    int64_t mAmplitude;
    uint64_t mState = 12345;
};

struct Frames {
    std::vector<int32_t> perFrame;  // updates each frame ran
    int64_t updates = 0;
    int64_t span = 0;  // first frame to last
    double Rate() const {
        return static_cast<double>(updates - perFrame[0]) * NANOS_PER_SECOND /
               static_cast<double>(span);
    }
    bool OnlyFrom(std::initializer_list<int32_t> allowed) const {
        for (size_t i = 1; i < perFrame.size(); ++i) {
            bool ok = false;
            for (int32_t a : allowed) ok = ok || perFrame[i] == a;
            if (!ok) return false;
        }
        return true;
    }
};

// A display that calls a frame every 1/hz s, each call late by the jitter.
Frames Display(double hz, int64_t jitterNanos, int64_t length) {
    FrameSteps steps;
    Jitter jitter(jitterNanos);
    Frames run;
    const int64_t start = 5 * NANOS_PER_SECOND;
    int64_t last = start;
    for (int64_t frame = 0;; ++frame) {
        const int64_t ideal =
            start + static_cast<int64_t>(frame * (NANOS_PER_SECOND / hz));
        if (ideal - start > length) break;
        const int64_t now = ideal + (frame == 0 ? 0 : jitter.Next());
        run.perFrame.push_back(steps.Advance(now));
        run.updates += run.perFrame.back();
        last = now;
    }
    run.span = last - start;
    return run;
}

TEST(FrameSteps, SixtyHertzIsWithinHalfAHertz) {
    for (double hz : {59.5, 59.94, 60.0, 60.5}) {
        EXPECT_TRUE(FrameSteps::IsSixtyHertz(hz)) << hz;
    }
    for (double hz : {0.0, 30.0, 59.4, 62.5, 75.0, 144.0}) {
        EXPECT_FALSE(FrameSteps::IsSixtyHertz(hz)) << hz;
    }
}

TEST(FrameSteps, DisplaysAtAnyRateGiveSixtyUpdatesASecond) {
    struct Case {
        double hz;
        int64_t jitter;
        double low, high;  // updates a second over a minute
        std::initializer_list<int32_t> perFrame;
    };
    const Case cases[] = {
        // Near 60 Hz every refresh shows exactly one update, whatever the
        // jitter; 59.94 Hz then runs the game 0.1 % slow rather than skip.
        {60.0, 0, 59.999, 60.001, {1}},
        {60.0, 400000, 59.999, 60.001, {1}},
        {59.94, 400000, 59.939, 59.941, {1}},
        // Xvfb's vsync: not a 60 Hz display, so the clock counts.
        {62.5, 400000, 59.94, 60.06, {0, 1, 2}},
        // Faster displays show some updates twice.
        {120.0, 400000, 59.94, 60.06, {0, 1}},
        {144.0, 400000, 59.94, 60.06, {0, 1}},
        {75.0, 400000, 59.94, 60.06, {0, 1}},
        // Slower ones run two where a refresh is missing.
        {30.0, 400000, 59.94, 60.06, {2}},
        {50.0, 1000000, 59.94, 60.06, {1, 2}},
    };
    for (const Case& c : cases) {
        const Frames run = Display(c.hz, c.jitter, MINUTE);
        EXPECT_EQ(run.perFrame[0], 1) << c.hz << " Hz: the first frame";
        EXPECT_GE(run.Rate(), c.low) << c.hz << " Hz";
        EXPECT_LE(run.Rate(), c.high) << c.hz << " Hz";
        EXPECT_TRUE(run.OnlyFrom(c.perFrame)) << c.hz << " Hz";
    }
}

TEST(FrameSteps, ALoopSleepingToTheDeadlinesRunsOneUpdateEachAtExactlySixty) {
    FrameSteps steps;
    const int64_t start = 1000;
    int64_t now = start;
    int64_t updates = steps.Advance(now);
    ASSERT_EQ(updates, 1);
    // Half a step after the first frame, then whole steps: on an exact grid
    // from the start, rounded up.
    EXPECT_EQ(steps.NextDue(), start + (STEP_NANOS + 1) / 2 + 1);
    // Woken 0 to 0.3 ms late, and every 97th frame 2 ms late.
    Jitter jitter(150000);
    for (int frame = 1; now - start < MINUTE; ++frame) {
        const int64_t late = frame % 97 == 0 ? 2 * MS : 150000 + jitter.Next();
        now = steps.NextDue() + late;
        const int32_t ran = steps.Advance(now);
        ASSERT_EQ(ran, 1) << "frame " << frame;
        updates += ran;
    }
    // The deadlines do not drift with the lateness of the wake-ups.
    const int64_t due = steps.NextDue();
    const int64_t exact = start + (2 * updates - 1) * NANOS_PER_SECOND / 120;
    EXPECT_LE(std::llabs(due - exact), 1);
    EXPECT_EQ(steps.Dropped(), 0);
}

TEST(FrameSteps, AShortStallIsCaughtUpAndALongOneDropped) {
    struct Case {
        int64_t stall;       // frame interval after a second at 60 Hz
        int32_t thatFrame;   // updates of the late frame
        int64_t dropped;
    };
    const Case cases[] = {
        {STEP_NANOS + 50 * MS, 4, 0},  // three updates behind: caught up
        {STEP_NANOS + 60 * MS, 4, 1},  // five due
        {2 * NANOS_PER_SECOND, 4, 116},  // 120 due: four run, the rest lost
        {3600 * NANOS_PER_SECOND, 4, 216000 - 4},
    };
    for (const Case& c : cases) {
        FrameSteps steps;
        int64_t now = 0;
        for (int i = 0; i <= 60; ++i, now += STEP_NANOS) steps.Advance(now);
        now += c.stall - STEP_NANOS;
        EXPECT_EQ(steps.Advance(now), c.thatFrame) << c.stall;
        EXPECT_EQ(steps.Dropped(), c.dropped) << c.stall;
        // Straight back to one update a refresh, and a sleeping loop finds
        // its next deadline ahead of it, not in the past.
        EXPECT_GT(steps.NextDue(), now) << c.stall;
        EXPECT_LE(steps.NextDue(), now + STEP_NANOS) << c.stall;
        for (int i = 0; i < 10; ++i) {
            now += STEP_NANOS;
            EXPECT_EQ(steps.Advance(now), 1) << c.stall << " frame " << i;
        }
    }
}

TEST(FrameSteps, DeadlinesAfterAFollowedDisplayLieAheadOfTheLastFrame) {
    // Ten minutes on a display whose own rate the snap follows put 0.6 s
    // between its frames and an exact 60 Hz grid. A window hidden then
    // sleeps to the deadlines: they must lie just ahead, neither a burst of
    // frames behind nor a long wait away.
    for (double hz : {59.94, 60.05}) {
        const Frames run = Display(hz, 0, 10 * MINUTE);
        ASSERT_TRUE(run.OnlyFrom({1})) << hz;
        FrameSteps steps;
        const int64_t interval = static_cast<int64_t>(NANOS_PER_SECOND / hz);
        int64_t now = 0;
        for (size_t i = 0; i < run.perFrame.size(); ++i, now += interval) {
            steps.Advance(now);
        }
        const int64_t last = now - interval;
        EXPECT_GT(steps.NextDue(), last) << hz;
        EXPECT_LE(steps.NextDue(), last + STEP_NANOS) << hz;
    }
}

TEST(FrameSteps, FramesWithoutTimePassingRunNothing) {
    FrameSteps steps;
    EXPECT_EQ(steps.Advance(100), 1);
    EXPECT_EQ(steps.Advance(100), 0);
    EXPECT_EQ(steps.Advance(50), 0);  // a clock that stood still or stepped
    EXPECT_EQ(steps.Advance(100 + STEP_NANOS), 1);
}

}  // namespace

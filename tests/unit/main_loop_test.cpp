// The program's life on the fake: start, frames given their time, end; and
// the blocking loop that waits between them.
#include <gtest/gtest.h>

#include "cgameframe.h"
#include "fake_platform.h"
#include "gamemain.h"
#include "platform/pframe.h"

namespace {

constexpr int64_t STEP = plat::NANOS_PER_SECOND / plat::UPDATES_PER_SECOND;
constexpr int64_t START = 7 * plat::NANOS_PER_SECOND;

// RETURN held on the title starts a fade-out that darkens by 3 an update,
// so the overlay's alpha counts the updates run.
class MainLoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        fake::Reset();
        ASSERT_TRUE(GameStart());
        fake::LookAtHeldKeys();  // RETURN is held after the start
        fake::SetKey(plat::KEY_RETURN, true);
    }
    void TearDown() override { GameEnd(); }

    int32_t UpdatesRun() const { return RunningGame()->mFadeAlpha / 3; }
};

TEST_F(MainLoopTest, AFrameRunsTheUpdatesThatAreDueThenDrawsOnce) {
    const struct {
        int64_t at;
        int32_t updates;  // in all, so far
    } frames[] = {
        {START, 1},                 // the first frame runs one at once
        {START + STEP / 4, 1},      // nothing due yet: the picture again
        {START + 3 * STEP, 4},      // 0.75 steps carried, and 2.75 more
        {START + 3 * STEP, 4},
        {START + 4 * STEP, 5},
    };
    int presents = 0;
    for (const auto& f : frames) {
        ASSERT_TRUE(GameFrame(f.at));
        EXPECT_EQ(UpdatesRun(), f.updates) << "at " << f.at - START;
        EXPECT_EQ(fake::Recorded().framesPresented, ++presents);
    }
    EXPECT_EQ(fake::Recorded().clears, presents);
}

TEST_F(MainLoopTest, AnUnseenWindowKeepsUpdatingButDrawsNothing) {
    ASSERT_TRUE(GameFrame(START));
    fake::SetWindowVisible(false);
    for (int i = 1; i <= 10; ++i) ASSERT_TRUE(GameFrame(START + i * STEP));
    EXPECT_EQ(UpdatesRun(), 11);
    EXPECT_EQ(fake::Recorded().framesPresented, 1);
    EXPECT_EQ(fake::Recorded().clears, 1);
    EXPECT_EQ(fake::Recorded().spriteBegins, 1);

    fake::SetWindowVisible(true);
    ASSERT_TRUE(GameFrame(START + 11 * STEP));
    EXPECT_EQ(UpdatesRun(), 12);
    EXPECT_EQ(fake::Recorded().framesPresented, 2);
}

TEST_F(MainLoopTest, TheQuitRequestEndsTheGameBeforeAnotherUpdate) {
    ASSERT_TRUE(GameFrame(START));
    fake::PushMessage({plat::MESSAGE_OTHER, 0, 0});
    fake::PushMessage({plat::MESSAGE_KEY_DOWN, plat::KEY_ESCAPE, 0});
    EXPECT_FALSE(GameFrame(START + 10 * STEP));
    EXPECT_EQ(UpdatesRun(), 1);
    EXPECT_EQ(fake::Recorded().framesPresented, 1);
    EXPECT_EQ(GameEnd(), 0);
    EXPECT_EQ(RunningGame(), nullptr);
    EXPECT_TRUE(fake::Recorded().deviceReleased);
}

TEST(MainLoop, TheBlockingLoopWaitsForEachUpdateInTurn) {
    fake::Reset();
    fake::SetClockNanos(START);
    fake::SetKey(plat::KEY_RETURN, true);
    constexpr int WAITS = 60;
    fake::PressEscapeAfterWaits(WAITS);
    EXPECT_EQ(GameMain(), 0);
    const fake::Record& r = fake::Recorded();
    // One update and one picture a frame, a wait after each: the last wait
    // ended 59.5 steps after the first frame.
    EXPECT_EQ(r.framesPresented, WAITS);
    EXPECT_EQ(r.waits, WAITS);
    const int64_t lastDeadline =
        START + ((2 * WAITS - 1) * plat::NANOS_PER_SECOND + 119) / 120;
    EXPECT_EQ(fake::ClockNanos(), lastDeadline);
}

}  // namespace

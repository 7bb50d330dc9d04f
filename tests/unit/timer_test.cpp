// The play timer: 60 play updates to the second, the carries, the goal
// freeze, the end of the display, and the cells it draws.
#include <string>

#include "screens_harness.h"

namespace {

// "HH:MM:SS" into the timer's six digits, the current second just begun.
void SetTime(CTimer& timer, const std::string& hms) {
    auto digit = [&](size_t i) { return static_cast<int32_t>(hms[i] - '0'); };
    timer.mHourTen = digit(0);
    timer.mHourOne = digit(1);
    timer.mMinuteTen = digit(3);
    timer.mMinuteOne = digit(4);
    timer.mSecondTen = digit(6);
    timer.mSecondOne = digit(7);
    timer.mFrameCount = 0;
}

}  // namespace

class TimerTest : public ScreenTest {};

TEST_F(TimerTest, SixtyPlayUpdatesAreOneSecondFromTheStageStart) {
    EnterPlay();
    Step(59);
    EXPECT_EQ(DrawnDigits(), "00:00:00");
    Step();
    EXPECT_EQ(DrawnDigits(), "00:00:01");
}

TEST_F(TimerTest, CarriesRippleInOneUpdate) {
    struct Case {
        const char* start;
        int updates;
        const char* shown;
    };
    const Case cases[] = {
        {"00:00:59", 60, "00:01:00"},  {"00:09:59", 60, "00:10:00"},
        {"00:59:59", 60, "01:00:00"},  {"01:00:00", 60, "01:00:01"},
        {"09:59:59", 60, "10:00:00"},  {"00:00:09", 59, "00:00:09"},
        // The strip has no digit beyond 9: the display ends at 99:59:59.
        {"99:59:58", 60, "99:59:59"},  {"99:59:58", 6000, "99:59:59"},
    };
    EnterPlay();
    for (const Case& c : cases) {
        SetTime(game->mTimer, c.start);
        Step(c.updates);
        EXPECT_EQ(DrawnDigits(), c.shown) << c.start << " + " << c.updates;
    }
    EXPECT_EQ(game->mTimer.mHourTen, 9);
}

TEST_F(TimerTest, StoppedAtTheGoalTheResultShowsTheSameTime) {
    EnterPlay();
    SetTime(game->mTimer, "00:01:23");
    Step(17);
    game->mTimer.mbStop = true;  // the collision step of the goal update
    game->mStage.mbGoalReached = true;
    for (int update = 0; game->mScene == SCENE_PLAY; ++update) {
        ASSERT_LT(update, FADE_OUT_UPDATES);
        EXPECT_EQ(DrawnDigits(), "00:01:23");
        Step();
    }
    EXPECT_EQ(game->mTimer.mFrameCount, 17);
    Step();
    ASSERT_EQ(game->mScene, SCENE_RESULT);
    EXPECT_EQ(DrawnDigits().substr(0, 8), "00:01:23");
}

TEST_F(TimerTest, ANewStageStartsFromZeroAndCounts) {
    EnterPlay();
    SetTime(game->mTimer, "00:05:00");
    game->mTimer.mbStop = true;
    Hold({plat::KEY_SPACE});
    Hold({plat::KEY_RETURN});  // stage 1 from the select
    EXPECT_FALSE(game->mTimer.mbStop);
    Step(FADE_OUT_UPDATES - 1 + 60);
    EXPECT_EQ(game->mScene, SCENE_PLAY);
    EXPECT_EQ(DrawnDigits(), "00:00:01");
}

TEST_F(TimerTest, CellsSitSideBySideWithTheSeparatorsHigher) {
    const float x[] = {64, 128, 192, 256, 320, 384, 448, 512};
    const float y[] = {10, 10, 6, 10, 10, 6, 10, 10};
    const plat::Rect two = {128, 0, 192, 64};
    const plat::Rect separator = {640, 0, 704, 64};
    EnterPlay();
    SetTime(game->mTimer, "22:22:22");
    Step();
    const auto draws = fake::DrawsOf("time.png");
    ASSERT_EQ(draws.size(), 8u);
    for (size_t i = 0; i < draws.size(); ++i) {
        EXPECT_EQ(Corner(draws[i]).x, x[i]) << i;
        EXPECT_EQ(Corner(draws[i]).y, y[i]) << i;
        const plat::Rect& want = (i == 2 || i == 5) ? separator : two;
        EXPECT_EQ(draws[i].source.left, want.left) << i;
        EXPECT_EQ(draws[i].source.right, want.right) << i;
        EXPECT_EQ(draws[i].centre.x, 0.0f);
        EXPECT_EQ(draws[i].centre.y, 0.0f);
    }
    // The time lies over the field: only the overlay comes after it.
    const auto& all = fake::Recorded().frameDraws;
    EXPECT_EQ(all.back().texture, game->mpFadeTexture);
    EXPECT_EQ(all[all.size() - 2].texture, game->mTimer.mpTexture);
}

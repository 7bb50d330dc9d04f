// The result screen: the stage's time and steps, the pulsing banner, and
// what it draws where.
#include <string>

#include "screens_harness.h"

namespace {

// A step count into the player's digits, units first; the ten-thousands
// digit takes what is left, as the player's counter has no limit there.
void SetSteps(CPlayer& player, int32_t steps) {
    for (int i = 0; i < 4; ++i, steps /= 10) player.mStepDigit[i] = steps % 10;
    player.mStepDigit[4] = steps;
}

uint32_t BannerColour() {
    const auto draws = fake::DrawsOf("banner.png");
    EXPECT_EQ(draws.size(), 1u);
    return draws.empty() ? 0 : draws[0].colour;
}

}  // namespace

class ResultTest : public ScreenTest {};

TEST_F(ResultTest, ShowsTheTimeAndTheSteps) {
    struct Case {
        int32_t steps;
        const char* shown;  // the time row, then the step row
    };
    const Case cases[] = {
        {7, "01:02:030007"},
        {9999, "01:02:039999"},
        // From 10000 on a fifth cell shows the ten-thousands.
        {10000, "01:02:0310000"},
        {12345, "01:02:0312345"},
        // Beyond five digits the count shows as the most five cells hold.
        {100000, "01:02:0399999"},
    };
    EnterResult();
    game->mTimer.mHourOne = 1;
    game->mTimer.mMinuteOne = 2;
    game->mTimer.mSecondOne = 3;
    for (const Case& c : cases) {
        SetSteps(game->mPlayer, c.steps);
        Step();
        EXPECT_EQ(DrawnDigits(), c.shown) << c.steps;
    }
    // Only the screen's copy reads 99999; the player's count is left alone.
    EXPECT_EQ(game->mPlayer.mStepDigit[4], 10);
}

TEST_F(ResultTest, DrawsPictureBannerTimeAndStepsInPlace) {
    struct Cell {
        float x, y;
    };
    const Cell time[] = {{680, 330}, {744, 330},  {808, 326},  {872, 330},
                         {936, 330}, {1000, 326}, {1064, 330}, {1128, 330}};
    const Cell steps[] = {{616, 460}, {680, 460}, {744, 460}, {808, 460},
                          {872, 460}};
    EnterResult();
    SetSteps(game->mPlayer, 12345);
    Step();
    const auto& all = fake::Recorded().frameDraws;
    // After the rows: the kept record's line (label, eight cells, four step
    // cells, label) and the new record's mark, tested on their own.
    ASSERT_EQ(all.size(), 2u + 8u + 5u + 14u + 1u + 1u);
    EXPECT_EQ(all[0].texture, game->mResult.mpBackTexture);
    EXPECT_EQ(all[0].source.right, 1280);
    EXPECT_EQ(all[0].source.bottom, 720);
    EXPECT_EQ(all[0].colour, COLOUR_OPAQUE_WHITE);
    EXPECT_EQ(Corner(all[0]).x, 0.0f);
    EXPECT_EQ(all[1].texture, game->mTitle.mpBannerTexture);
    EXPECT_EQ(all[1].source.right, 490);
    EXPECT_EQ(all[1].source.bottom, 64);
    EXPECT_EQ(Corner(all[1]).x, 395.0f);
    EXPECT_EQ(Corner(all[1]).y, 600.0f);
    const auto cells = fake::DrawsOf("time.png");
    ASSERT_EQ(cells.size(), 13u + 12u);
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(Corner(cells[i]).x, time[i].x) << "time " << i;
        EXPECT_EQ(Corner(cells[i]).y, time[i].y) << "time " << i;
    }
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(Corner(cells[8 + i]).x, steps[i].x) << "step " << i;
        EXPECT_EQ(Corner(cells[8 + i]).y, steps[i].y) << "step " << i;
    }
    EXPECT_EQ(all.back().texture, game->mpFadeTexture);
}

TEST_F(ResultTest, BannerPulsesAndCarriesOnBetweenVisits) {
    EnterResult();
    Step();
    EXPECT_EQ(BannerColour(), AlphaColour(254));
    game->mResult.mBannerAlpha = 101;
    Step();
    EXPECT_EQ(BannerColour(), AlphaColour(100));
    Step();
    EXPECT_EQ(BannerColour(), AlphaColour(255));

    // Out to the select, into stage 1, and back to the result.
    StepWhileFadingIn();
    Hold({plat::KEY_RETURN});
    StepUntilScene(SCENE_SELECT);
    const int32_t left = game->mResult.mBannerAlpha;
    StepWhileFadingIn();
    Hold({plat::KEY_RETURN});
    StepUntilScene(SCENE_PLAY);
    game->mStage.mbGoalReached = true;
    StepUntilScene(SCENE_RESULT);
    EXPECT_EQ(game->mResult.mBannerAlpha, left);
    Step();
    EXPECT_EQ(BannerColour(), AlphaColour(left - 1));
}

// The stage select: the cursor's moves and sounds, the latches, the blink of
// the selected number, and where the numbers are drawn.
#include <string>

#include "screens_harness.h"

using plat::KEY_DOWN;
using plat::KEY_LEFT;
using plat::KEY_RETURN;
using plat::KEY_RIGHT;
using plat::KEY_UP;

class StageSelectTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        EnterSelect();
    }
    // The doanobu plays of the keys held for n updates.
    int PlaysOf(std::initializer_list<int32_t> keys, int n = 1) {
        ForgetSounds();
        Hold(keys, n);
        return static_cast<int>(CallsOf(game->mSound.mpDoanobu).size());
    }
    // The drawn alpha of number 1 to 6.
    static int32_t DrawnAlpha(int number) {
        const auto draws = fake::DrawsOf("No.png");
        EXPECT_EQ(draws.size(), 6u);
        return draws.size() == 6u ? static_cast<int32_t>(draws[number - 1].colour >> 24)
                                  : -1;
    }
};

TEST_F(StageSelectTest, FirstVisitFadesNumberOneAndLeavesTheOthersOpaque) {
    EXPECT_EQ(game->mStageSelect.mSelect, 1);
    EXPECT_EQ(DrawnAlpha(1), 252);
    for (int number = 2; number <= 6; ++number)
        EXPECT_EQ(DrawnAlpha(number), 255) << number;
}

TEST_F(StageSelectTest, EachKeyAloneFromEachNumber) {
    struct Case {
        int32_t from;
        int32_t key;
        int32_t to;
        int plays;
    };
    const Case cases[] = {
        {1, KEY_UP, 1, 0},    {1, KEY_DOWN, 4, 1}, {1, KEY_RIGHT, 2, 1},
        {1, KEY_LEFT, 1, 1},  {2, KEY_UP, 2, 0},   {2, KEY_DOWN, 5, 1},
        {2, KEY_RIGHT, 3, 1}, {2, KEY_LEFT, 1, 1}, {3, KEY_UP, 3, 0},
        {3, KEY_DOWN, 6, 1},  {3, KEY_RIGHT, 4, 1}, {3, KEY_LEFT, 2, 1},
        {4, KEY_UP, 1, 1},    {4, KEY_DOWN, 4, 0}, {4, KEY_RIGHT, 5, 1},
        {4, KEY_LEFT, 3, 1},  {5, KEY_UP, 2, 1},   {5, KEY_DOWN, 5, 0},
        {5, KEY_RIGHT, 6, 1}, {5, KEY_LEFT, 4, 1}, {6, KEY_UP, 3, 1},
        {6, KEY_DOWN, 6, 0},  {6, KEY_RIGHT, 6, 1}, {6, KEY_LEFT, 5, 1},
    };
    for (const Case& c : cases) {
        game->mStageSelect.mSelect = c.from;
        EXPECT_EQ(PlaysOf({c.key}), c.plays) << c.from << " key " << c.key;
        EXPECT_EQ(game->mStageSelect.mSelect, c.to) << c.from << " key " << c.key;
        Step();  // let go, so the next press is a new one
    }
}

TEST_F(StageSelectTest, SelectedNumberFadesAndEveryOtherStandsOpaque) {
    for (int32_t selected = 1; selected <= 6; ++selected) {
        game->mStageSelect.mSelect = selected;
        for (int32_t& alpha : game->mStageSelect.mNumberAlpha) alpha = 100;
        Step();
        for (int number = 1; number <= 6; ++number) {
            const int32_t want = number == selected ? 97 : 255;
            EXPECT_EQ(DrawnAlpha(number), want) << selected << " " << number;
        }
    }
}

TEST_F(StageSelectTest, BlinkRunsACycleOf256WithoutEverLeavingAByte) {
    // 252 after the first update; 0 after 85, then 253, ... back to 255.
    const struct {
        int update;
        int32_t alpha;
    } seen[] = {{2, 249}, {85, 0}, {86, 253}, {170, 1}, {171, 254}, {256, 255}};
    int update = 1;
    for (const auto& s : seen) {
        for (; update < s.update; ++update) {
            Step();
            const int32_t counter = game->mStageSelect.mNumberAlpha[0];
            ASSERT_GE(counter, 0) << update;
            ASSERT_LE(counter, 255) << update;
        }
        EXPECT_EQ(DrawnAlpha(1), s.alpha) << "update " << s.update;
    }
}

TEST_F(StageSelectTest, RightAndLeftActOncePerPressUpAndDownWhileHeld) {
    EXPECT_EQ(PlaysOf({KEY_RIGHT}, 10), 1);
    EXPECT_EQ(game->mStageSelect.mSelect, 2);
    // The latch lets go only on an update that sees the key up.
    EXPECT_EQ(PlaysOf({KEY_RIGHT}), 0);
    Step();
    EXPECT_EQ(PlaysOf({KEY_RIGHT}), 1);
    EXPECT_EQ(game->mStageSelect.mSelect, 3);
    EXPECT_EQ(PlaysOf({KEY_LEFT}, 10), 1);
    EXPECT_EQ(game->mStageSelect.mSelect, 2);

    // UP held moves once: once in the upper row it has nowhere to go.
    game->mStageSelect.mSelect = 4;
    EXPECT_EQ(PlaysOf({KEY_UP}, 10), 1);
    EXPECT_EQ(game->mStageSelect.mSelect, 1);
    // Held together, UP and DOWN undo each other with a sound every update.
    EXPECT_EQ(PlaysOf({KEY_UP, KEY_DOWN}, 3), 1 + 2 + 2);
    EXPECT_EQ(game->mStageSelect.mSelect, 4);
}

TEST_F(StageSelectTest, KeysOfOneUpdateActInTurnUpDownRightLeft) {
    struct Case {
        int32_t from;
        std::initializer_list<int32_t> keys;
        int32_t to;
        int plays;
    };
    const Case cases[] = {
        {1, {KEY_DOWN, KEY_RIGHT}, 5, 2}, {3, {KEY_DOWN, KEY_RIGHT}, 6, 2},
        {4, {KEY_UP, KEY_DOWN}, 4, 2},    {3, {KEY_UP, KEY_RIGHT}, 4, 1},
        {1, {KEY_RIGHT, KEY_LEFT}, 1, 2}, {4, {KEY_DOWN, KEY_LEFT}, 3, 1},
    };
    for (const Case& c : cases) {
        game->mStageSelect.mSelect = c.from;
        EXPECT_EQ(PlaysOf(c.keys), c.plays) << "from " << c.from;
        EXPECT_EQ(game->mStageSelect.mSelect, c.to) << "from " << c.from;
        Step();
    }
}

TEST_F(StageSelectTest, ANumberLeftByTwoMovesAtOnceStandsWhole) {
    // A pad's diagonal: 1 to 4 to 5 in one update.
    game->mStageSelect.mNumberAlpha[0] = 120;
    Hold({KEY_DOWN, KEY_RIGHT});
    EXPECT_EQ(DrawnAlpha(1), 255);
    EXPECT_EQ(DrawnAlpha(4), 255);
    EXPECT_EQ(DrawnAlpha(5), 252);
}

TEST_F(StageSelectTest, EveryTapMovesOnceAlsoInABurst) {
    // Taps of a burst (a macro, a remote desktop), one to each update: no
    // update sees the key up between them.
    for (int32_t key : {KEY_RIGHT, KEY_LEFT}) {
        game->mStageSelect.mSelect = key == KEY_RIGHT ? 1 : 6;
        ForgetSounds();
        for (int tap = 0; tap < 5; ++tap) {
            fake::TapKey(key);
            Step();
        }
        EXPECT_EQ(game->mStageSelect.mSelect, key == KEY_RIGHT ? 6 : 1) << key;
        EXPECT_EQ(CallsOf(game->mSound.mpDoanobu).size(), 5u) << key;
        // Taps quicker than the updates: two before one update move twice,
        // that update and the next.
        game->mStageSelect.mSelect = 3;
        fake::TapKey(key);
        fake::TapKey(key);
        Step();
        EXPECT_EQ(game->mStageSelect.mSelect, 3 + (key == KEY_RIGHT ? 1 : -1));
        Step();
        EXPECT_EQ(game->mStageSelect.mSelect, 3 + (key == KEY_RIGHT ? 2 : -2));
        EXPECT_EQ(CallsOf(game->mSound.mpDoanobu).size(), 7u) << key;
        // The last tap's key held on is no new press.
        fake::SetKey(key, true);
        Step(3);
        fake::SetKey(key, false);
        Step();
        EXPECT_EQ(CallsOf(game->mSound.mpDoanobu).size(), 7u) << key;
    }
}

TEST_F(StageSelectTest, SelectionStartsItsStageAndIsKeptForTheNextVisit) {
    StepWhileFadingIn();
    // A move and RETURN in the same update start the new choice.
    Hold({KEY_RIGHT, KEY_RETURN});
    EXPECT_EQ(game->mStage.mStageNo, 2);
    StepUntilScene(SCENE_PLAY);
    const int32_t alpha = game->mStageSelect.mNumberAlpha[1];
    Hold({plat::KEY_SPACE});
    EXPECT_EQ(game->mStageSelect.mSelect, 2);
    EXPECT_EQ(DrawnAlpha(2), alpha - 3);
}

TEST_F(StageSelectTest, DrawsThePictureThenTheSixNumbersInPlace) {
    struct Number {
        plat::Rect source;
        float x, y;
    };
    const Number numbers[] = {
        {{0, 0, 50, 100}, 300, 50},    {{50, 0, 114, 100}, 615, 50},
        {{115, 0, 205, 100}, 920, 50}, {{205, 0, 295, 100}, 280, 410},
        {{295, 0, 385, 100}, 600, 410}, {{385, 0, 475, 100}, 920, 410},
    };
    const auto& all = fake::Recorded().frameDraws;
    // After the numbers, each stage's best time in eight cells, then its
    // steps in four and STEPS, tested on their own.
    ASSERT_EQ(all.size(), 1u + 6u + 6u * 8u + 6u * 5u + 1u);
    EXPECT_EQ(all[0].texture, game->mStageSelect.mpBackTexture);
    EXPECT_EQ(all[0].source.right, 1280);
    EXPECT_EQ(all[0].source.bottom, 720);
    EXPECT_EQ(all[0].colour, COLOUR_OPAQUE_WHITE);
    EXPECT_EQ(Corner(all[0]).x, 0.0f);
    for (size_t i = 0; i < 6; ++i) {
        const fake::DrawRecord& d = all[1 + i];
        EXPECT_EQ(d.texture, game->mStageSelect.mpNumberTexture);
        EXPECT_EQ(d.source.left, numbers[i].source.left) << i;
        EXPECT_EQ(d.source.top, numbers[i].source.top) << i;
        EXPECT_EQ(d.source.right, numbers[i].source.right) << i;
        EXPECT_EQ(d.source.bottom, numbers[i].source.bottom) << i;
        EXPECT_EQ(Corner(d).x, numbers[i].x) << i;
        EXPECT_EQ(Corner(d).y, numbers[i].y) << i;
        EXPECT_EQ(d.colour & 0x00FFFFFFu, 0x00FFFFFFu) << i;
    }
    EXPECT_EQ(all.back().texture, game->mpFadeTexture);
}

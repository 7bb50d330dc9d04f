// Quick presses: a key that goes down and up again between two updates
// counts as held for exactly one update, in every scene and however many
// updates a frame runs.
#include <string>
#include <vector>

#include "game_harness.h"
#include "platform/pframe.h"
#include "platform/portable/key_taps.h"

namespace {

using plat::KEY_DOWN;
using plat::KEY_K;
using plat::KEY_LEFT;
using plat::KEY_RETURN;
using plat::KEY_RIGHT;
using plat::KEY_SPACE;
using plat::KEY_UP;

enum Press { PRESS_NONE, PRESS_HELD_ONE_UPDATE, PRESS_TAPPED };

class KeyTapTest : public GameTest {
protected:
    // Where the game stands, as far as a key can move it.
    std::string State() const {
        const CGameFrame& g = *game;
        return "scene " + std::to_string(g.mScene) + " fade " +
               std::to_string(g.mFadeAlpha) + (g.mbFadeOut ? " out" : "") +
               (g.mbFadeIn ? " in" : "") + " stage " +
               std::to_string(g.mStage.mStageNo) + " cursor " +
               std::to_string(g.mStageSelect.mSelect) + " field " +
               std::to_string(g.mStage.mFieldPos.x) + "," +
               std::to_string(g.mStage.mFieldPos.y) + " sounds " +
               std::to_string(fake::Recorded().soundCalls.size()) +
               (g.mTitle.mbSoundStop ? " music stopped" : "");
    }

    void StepUntil(bool (*done)(const CGameFrame&)) {
        for (int update = 0; !done(*game); ++update) {
            ASSERT_LT(update, 300);
            Step();
        }
    }
    // The scene reached as a player does, its fade-in run out.
    void Enter(int32_t scene) {
        auto fadedIn = [](const CGameFrame& g) { return !g.mbFadeIn; };
        if (scene != SCENE_TITLE) {
            Hold({KEY_RETURN});
            StepUntil([](const CGameFrame& g) { return g.mScene == SCENE_PLAY; });
            StepUntil(fadedIn);
        }
        if (scene == SCENE_SELECT) Hold({KEY_SPACE});
        if (scene == SCENE_RESULT) {
            game->mStage.mbGoalReached = true;  // as the collision step does
            game->mTimer.mbStop = true;
            StepUntil(
                [](const CGameFrame& g) { return g.mScene == SCENE_RESULT; });
        }
        StepUntil(fadedIn);
        ASSERT_EQ(game->mScene, scene);
    }
    // A fresh game in the scene, the key given to its next update, then a
    // few updates more: the state after each.
    std::vector<std::string> Run(int32_t scene, int32_t key, Press press) {
        Restart();
        Enter(scene);
        if (press == PRESS_TAPPED) fake::TapKey(key);
        if (press == PRESS_HELD_ONE_UPDATE) fake::SetKey(key, true);
        Step();
        fake::SetKey(key, false);
        std::vector<std::string> states = {State()};
        for (int i = 0; i < 5; ++i) {
            Step();
            states.push_back(State());
        }
        return states;
    }
};

TEST_F(KeyTapTest, ATapActsAsTheKeyHeldForOneUpdate) {
    const struct {
        int32_t scene;
        int32_t key;
    } cases[] = {
        {SCENE_TITLE, KEY_RETURN},  {SCENE_SELECT, KEY_RIGHT},
        {SCENE_SELECT, KEY_LEFT},   {SCENE_SELECT, KEY_DOWN},
        {SCENE_SELECT, KEY_RETURN}, {SCENE_PLAY, KEY_RIGHT},
        {SCENE_PLAY, KEY_UP},       {SCENE_PLAY, KEY_SPACE},
        {SCENE_PLAY, KEY_K},        {SCENE_RESULT, KEY_RETURN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "scene " << c.scene << ", key 0x" << std::hex << c.key);
        const auto held = Run(c.scene, c.key, PRESS_HELD_ONE_UPDATE);
        ASSERT_NE(held, Run(c.scene, c.key, PRESS_NONE)) << "the key does nothing here";
        EXPECT_EQ(Run(c.scene, c.key, PRESS_TAPPED), held);
    }
}

// The RETURN that answered the start-up question, still down when the
// title's first update looks, or found later to have been (a browser hears
// only its repeats): the title stays, with its music, until RETURN has been
// let go and pressed anew. Any news of a press while it is held (a window
// system's, as the window gets the focus) changes nothing.
TEST_F(KeyTapTest, AKeyHeldFromBeforeTheFirstSceneCountsOnceLetGo) {
    for (bool toldLater : {false, true}) {
        SCOPED_TRACE(toldLater ? "told by the backend" : "held at the first look");
        game.reset();
        fake::Reset();
        if (toldLater) {
            Start();
            Step();
            plat::GameKeyTaps().HeldFromBefore(KEY_RETURN);
            fake::SetKey(KEY_RETURN, true);
        } else {
            fake::SetKey(KEY_RETURN, true);
            Start();
        }
        fake::TapKey(KEY_RETURN);
        for (int update = 0; update < 120; ++update) {
            Step();
            ASSERT_FALSE(game->mbFadeOut) << "update " << update;
        }
        EXPECT_EQ(game->mScene, SCENE_TITLE);
        EXPECT_FALSE(game->mTitle.mbSoundStop);
        fake::SetKey(KEY_RETURN, false);
        Step();
        Hold({KEY_RETURN});
        EXPECT_TRUE(game->mbFadeOut);
    }
}

// A key held from the start that the first scene never asks about counts
// no sooner: RIGHT held through title and tutorial into the stage select.
TEST_F(KeyTapTest, AKeyHeldFromTheStartIsLeftOutWhereverItIsFirstAsked) {
    game.reset();
    fake::Reset();
    fake::SetKey(KEY_RIGHT, true);
    Start();
    Enter(SCENE_SELECT);
    Step(10);
    EXPECT_EQ(game->mStageSelect.mSelect, 1);
    fake::SetKey(KEY_RIGHT, false);
    Step();
    Hold({KEY_RIGHT});
    EXPECT_EQ(game->mStageSelect.mSelect, 2);
}

constexpr int64_t STEP = plat::NANOS_PER_SECOND / plat::UPDATES_PER_SECOND;
constexpr int64_t START = 7 * plat::NANOS_PER_SECOND;

// The frame driver: RIGHT tapped before frames that run four updates and
// none walks one update's 5 px each time.
TEST(KeyTapFrames, ATapCountsForOneUpdateOfTheFrameOrOfTheNextThatRunsOne) {
    fake::Reset();
    ASSERT_TRUE(GameStart());
    CGameFrame& game = *RunningGame();
    game.StartStage(1);
    game.mScene = SCENE_PLAY;
    ASSERT_TRUE(GameFrame(START));
    const float x = game.mStage.mFieldPos.x;

    fake::TapKey(KEY_RIGHT);
    ASSERT_TRUE(GameFrame(START + 4 * STEP));  // four updates
    EXPECT_EQ(game.mStage.mFieldPos.x, x - 5.0f);

    fake::TapKey(KEY_RIGHT);
    ASSERT_TRUE(GameFrame(START + 4 * STEP));  // none: nothing yet
    EXPECT_EQ(game.mStage.mFieldPos.x, x - 5.0f);
    ASSERT_TRUE(GameFrame(START + 8 * STEP));
    EXPECT_EQ(game.mStage.mFieldPos.x, x - 10.0f);
    ASSERT_TRUE(GameFrame(START + 12 * STEP));
    EXPECT_EQ(game.mStage.mFieldPos.x, x - 10.0f);
    GameEnd();
}

}  // namespace

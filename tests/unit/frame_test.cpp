// Start-up, the main loop, the scenes and the fades between them, teardown.
#include <cstring>
#include <functional>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "colour.h"
#include "game_harness.h"

using plat::KEY_K;
using plat::KEY_RETURN;
using plat::KEY_SPACE;

namespace {

// How long a fade takes, counted in updates from the one that begins it.
constexpr int FADE_OUT_UPDATES = 86;  // 85 to reach 255, the 86th switches
constexpr int FADE_IN_UPDATES = 86;   // 252 in the first, clear after the 85th

}  // namespace

// The game relies on every field without a value of its own starting at
// zero: a field that forgets its initialiser reads whatever the memory held,
// so the frame is built here over memory full of something else.
TEST(FrameConstruction, FieldsWithoutAValueStartAtZeroOverAnyMemory) {
    fake::Reset();
    alignas(CGameFrame) static unsigned char storage[sizeof(CGameFrame)];
    std::memset(storage, 0xA5, sizeof storage);
    CGameFrame* frame = new (storage) CGameFrame;
    // What the first update and a teardown without a start-up read.
    EXPECT_EQ(frame->mFadeAlpha, 0);
    EXPECT_FALSE(frame->mbFadeIn);
    EXPECT_FALSE(frame->mbFadeOut);
    EXPECT_FALSE(frame->mbGoal);
    EXPECT_EQ(frame->mpSprite, nullptr);
    EXPECT_EQ(frame->mpDevice, nullptr);
    EXPECT_EQ(frame->mpD3D, nullptr);
    for (const auto& row : frame->mFadeMatrix.m)
        for (float v : row) EXPECT_EQ(v, 0.0f);
    // Before any map is read the field is all wall, and no footprint lives.
    for (int32_t tile : frame->mStage.mTile) ASSERT_EQ(tile, TILE_WALL);
    for (const CFootprint& footprint : frame->mPlayer.mFootprint)
        ASSERT_FALSE(footprint.mbActive);
    frame->~CGameFrame();
}

class StartUpTest : public ::testing::Test {
protected:
    void SetUp() override { fake::Reset(); }
};

TEST_F(StartUpTest, WindowedAnswerPlacesTheWindowAndTheLoopRunsUntilEsc) {
    fake::SetFullScreenAnswer(false);
    plat::WindowMessage esc{plat::MESSAGE_KEY_DOWN, plat::KEY_ESCAPE, 0};
    // Messages that wait are all handled before a frame runs: ESC ends the
    // loop before any frame.
    fake::PushMessage({plat::MESSAGE_OTHER, 0, 0});
    fake::PushMessage(esc);
    EXPECT_EQ(GameMain(), 0);
    const fake::Record& r = fake::Recorded();
    EXPECT_TRUE(r.fullScreenAsked);
    EXPECT_TRUE(r.windowPlaced);
    EXPECT_EQ(r.windowX, 50);
    EXPECT_EQ(r.windowY, 50);
    EXPECT_EQ(r.windowWidth, 1280);
    EXPECT_EQ(r.windowHeight, 720);
    // Made there from the start: the answer moves nothing.
    EXPECT_EQ(r.createdX, r.windowX);
    EXPECT_EQ(r.createdY, r.windowY);
    EXPECT_EQ(r.createdWidth, r.windowWidth);
    EXPECT_EQ(r.createdHeight, r.windowHeight);
    EXPECT_FALSE(r.cursorHidden);
    EXPECT_EQ(r.framesPresented, 0);
    EXPECT_EQ(r.quitPosted, 1);
    EXPECT_TRUE(r.deviceStatesSet);
}

TEST_F(StartUpTest, FullScreenAnswerHidesTheCursorAndLeavesTheWindow) {
    fake::SetFullScreenAnswer(true);
    fake::PushMessage({plat::MESSAGE_DESTROY, 0, 0});
    EXPECT_EQ(GameMain(), 0);
    EXPECT_TRUE(fake::Recorded().cursorHidden);
    EXPECT_FALSE(fake::Recorded().windowPlaced);
}

TEST_F(StartUpTest, OtherKeysDoNotEndTheGame) {
    auto frame = std::make_unique<CGameFrame>();
    frame->Construct();
    frame->LoadTextures();
    WndProc({plat::MESSAGE_KEY_DOWN, plat::KEY_RETURN, 0});
    WndProc({plat::MESSAGE_KEY_DOWN, plat::KEY_K, 0});
    WndProc({plat::MESSAGE_OTHER, 0, 0});
    EXPECT_EQ(fake::Recorded().quitPosted, 0);
}

TEST_F(StartUpTest, DeviceAttemptsFallBackInOrder) {
    struct Case {
        int failing;
        size_t attempts;
        bool device;
    };
    const Case cases[] = {{0, 1, true}, {1, 2, true}, {2, 3, true},
                          {3, 3, false}};
    for (const Case& c : cases) {
        fake::Reset();
        fake::FailDeviceAttempts(c.failing);
        CGameFrame frame;
        frame.Construct();
        const fake::Record& r = fake::Recorded();
        ASSERT_EQ(r.deviceAttempts.size(), c.attempts) << c.failing;
        EXPECT_EQ(r.deviceAttempts[0], plat::DEVICE_HARDWARE);
        if (c.attempts > 1) {
            EXPECT_EQ(r.deviceAttempts[1], plat::DEVICE_HARDWARE_SOFT_VERTEX);
        }
        if (c.attempts > 2) {
            EXPECT_EQ(r.deviceAttempts[2], plat::DEVICE_REFERENCE);
        }
        EXPECT_EQ(frame.mpDevice != nullptr, c.device);
        EXPECT_EQ(r.errorBoxes.empty(), c.device);
    }
}

// A display that refuses every full-screen device gets the window that No
// gives; only when no window device can be made either is there an error.
TEST_F(StartUpTest, RefusedFullScreenFallsBackToTheWindow) {
    struct Case {
        int failing;       // device attempts failing from the first
        size_t attempts;   // full screen ones first, then windowed
        bool device;
    };
    const Case cases[] = {{0, 4, true}, {4, 5, true}, {6, 6, false}};
    for (const Case& c : cases) {
        fake::Reset();
        fake::SetFullScreenAnswer(true);
        fake::FailFullScreenDevices();
        fake::FailDeviceAttempts(c.failing);
        CGameFrame frame;
        frame.Construct();
        const fake::Record& r = fake::Recorded();
        ASSERT_EQ(r.deviceAttempts.size(), c.attempts) << c.failing;
        for (size_t i = 0; i < c.attempts; ++i) {
            EXPECT_EQ(r.deviceAttemptsFullScreen[i], i < 3) << i;
            EXPECT_EQ(r.deviceAttempts[i], plat::DeviceKind(i % 3)) << i;
        }
        EXPECT_FALSE(frame.mbFullScreen);
        EXPECT_FALSE(r.cursorHidden);
        EXPECT_TRUE(r.windowPlaced);
        EXPECT_EQ(r.windowX, 50);
        EXPECT_EQ(r.windowY, 50);
        EXPECT_EQ(r.windowWidth, 1280);
        EXPECT_EQ(r.windowHeight, 720);
        EXPECT_EQ(frame.mpDevice != nullptr, c.device);
        EXPECT_EQ(r.errorBoxes.size(), c.device ? 0u : 1u);
    }
}

TEST_F(StartUpTest, NoDeviceShowsTheErrorAndRunsNoFrames) {
    fake::FailDeviceAttempts(3);
    EXPECT_NE(GameMain(), 0);
    const fake::Record& r = fake::Recorded();
    ASSERT_EQ(r.errorBoxes.size(), 1u);
    EXPECT_EQ(r.errorBoxes[0],
              "ERROR|DirectX9が初期化できません。\n未対応のパソコンと思われます。");
    EXPECT_TRUE(r.graphicsReleased);
    EXPECT_EQ(r.framesPresented, 0);
    EXPECT_TRUE(r.textureLoads.empty());
}

TEST_F(StartUpTest, NoGraphicsShowsItsOwnError) {
    fake::FailGraphics();
    EXPECT_NE(GameMain(), 0);
    ASSERT_EQ(fake::Recorded().errorBoxes.size(), 1u);
    EXPECT_EQ(fake::Recorded().errorBoxes[0],
              "ERROR|Direct3D の作成に失敗しました。");
    EXPECT_TRUE(fake::Recorded().deviceAttempts.empty());
}

TEST_F(StartUpTest, NoWindowIsAnAssertion) {
    EXPECT_DEATH(
        {
            fake::FailWindow();
            CGameFrame frame;
            frame.Construct();
        },
        "mpHwnd != nullptr");
}

TEST_F(StartUpTest, TexturesLoadInOrderAndEachIsReleasedOnceByItsOwner) {
    {
        auto frame = std::make_unique<CGameFrame>();
        frame->Construct();
        frame->LoadTextures();
        const std::vector<std::string> expected = {
            "Title.png",   "pTex.png",     "mapchip.png",  "stamp.png",
            "field2.png",  "banner.png",   "Fade.png",     "stageSelect.png",
            "No.png",      "RightKey.png", "LeftKey.png",  "UpKey.png",
            "DownKey.png", "time.png",     "result.png",   "record.png"};
        const auto& loads = fake::Recorded().textureLoads;
        ASSERT_EQ(loads.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_EQ(loads[i], "GameResource v1.2/texture/" + expected[i]);
        // Shared textures are the same handle for owner and borrower.
        EXPECT_EQ(frame->mResult.mpBannerTexture, frame->mTitle.mpBannerTexture);
        EXPECT_EQ(frame->mResult.mpDigitTexture, frame->mTimer.mpTexture);
        EXPECT_EQ(frame->mStage.mpGameFrame, frame.get());
        EXPECT_EQ(frame->mPlayer.mpGameFrame, frame.get());
        EXPECT_EQ(frame->mTitle.mpGameFrame, frame.get());
        EXPECT_EQ(frame->mStageSelect.mpGameFrame, frame.get());
        EXPECT_EQ(frame->mResult.mpGameFrame, frame.get());
    }
    const fake::Record& r = fake::Recorded();
    EXPECT_EQ(fake::LiveTextures(), 0);
    EXPECT_EQ(r.textureReleases.size(), 16u);
    for (const auto& [path, count] : r.textureReleases)
        EXPECT_EQ(count, 1) << path;
    EXPECT_TRUE(r.spriteReleased);
    EXPECT_TRUE(r.deviceReleased);
}

// Every caller is held to the teardown order that backends rely on: the
// fake ends the run at a release that would free memory still in use.
TEST(TeardownOrder, TheFakeStopsAnyReleaseOutOfOrder) {
    struct Made {
        plat::Graphics* graphics;
        plat::Device* device;
        plat::Sprite* sprite;
        plat::Texture* texture;
    };
    struct Case {
        const char* message;
        void (*releases)(const Made&);
    };
    const Case cases[] = {
        {"device released before its textures",
         [](const Made& m) {
             plat::ReleaseSprite(m.sprite);
             plat::ReleaseDevice(m.device);
         }},
        {"device released before its sprite",
         [](const Made& m) {
             plat::ReleaseTexture(m.texture);
             plat::ReleaseDevice(m.device);
         }},
        {"graphics object released before its device",
         [](const Made& m) {
             plat::ReleaseSprite(m.sprite);
             plat::ReleaseTexture(m.texture);
             plat::ReleaseGraphics(m.graphics);
         }},
        {"texture released twice",
         [](const Made& m) {
             plat::ReleaseTexture(m.texture);
             plat::ReleaseTexture(m.texture);
         }},
    };
    for (const Case& c : cases) {
        EXPECT_DEATH(
            {
                fake::Reset();
                Made m;
                m.graphics = plat::CreateGraphics();
                m.device = plat::CreateDevice(m.graphics, nullptr,
                                              plat::DEVICE_HARDWARE,
                                              {1280, 720, false});
                m.sprite = plat::CreateSprite(m.device);
                m.texture = plat::LoadTexture(m.device, "a.png", 64, 64, 0);
                c.releases(m);
            },
            c.message);
    }
}

TEST_F(StartUpTest, AMissingSharedTextureLeavesBothHoldersEmpty) {
    fake::FailTexture("banner.png");
    {
        CGameFrame frame;
        frame.Construct();
        frame.LoadTextures();
        EXPECT_EQ(frame.mTitle.mpBannerTexture, nullptr);
        EXPECT_EQ(frame.mResult.mpBannerTexture, nullptr);
        RunFrame(frame);  // the game runs on without it
        EXPECT_EQ(frame.mScene, SCENE_TITLE);
    }
    EXPECT_EQ(fake::Recorded().textureReleases.count(
                  "GameResource v1.2/texture/banner.png"),
              0u);
    EXPECT_EQ(fake::LiveTextures(), 0);
}

// ---- scene flow ----

class SceneFlowTest : public GameTest {
protected:
    // Holds RETURN on the title until the tutorial has faded in.
    void EnterTutorial() {
        Hold({KEY_RETURN});
        Step(FADE_OUT_UPDATES - 1 + FADE_IN_UPDATES);
        ASSERT_EQ(game->mScene, SCENE_PLAY);
        ASSERT_FALSE(game->mbFadeIn);
    }
    uint32_t OverlayColour() {
        const auto draws = fake::DrawsOf("Fade.png");
        EXPECT_EQ(draws.size(), 1u);
        return draws.empty() ? 0 : draws.back().colour;
    }
};

TEST_F(SceneFlowTest, FirstPictureIsTheTitleWithAClearOverlay) {
    Step();
    EXPECT_EQ(game->mScene, SCENE_TITLE);
    EXPECT_EQ(OverlayColour(), AlphaColour(0));
    EXPECT_EQ(fake::Recorded().lastClearColour, COLOUR_OPAQUE_BLACK);
}

TEST_F(SceneFlowTest, FadeOutTimingFromTheTitle) {
    struct Expect {
        int update;  // counted from the RETURN update, which is 1
        int32_t scene;
        int32_t alpha;
        bool fadeOut, fadeIn;
    };
    const Expect table[] = {
        {1, SCENE_TITLE, 3, true, false},
        {2, SCENE_TITLE, 6, true, false},
        {85, SCENE_TITLE, 255, true, false},
        {86, SCENE_PLAY, 252, false, true},
        {86 + 24, SCENE_PLAY, 180, false, true},
        {86 + 84, SCENE_PLAY, 0, false, true},
        {86 + 85, SCENE_PLAY, 0, false, false},
    };
    Hold({KEY_RETURN});
    int update = 1;
    for (const Expect& e : table) {
        Step(e.update - update);
        update = e.update;
        EXPECT_EQ(game->mScene, e.scene) << "update " << e.update;
        EXPECT_EQ(game->mFadeAlpha, e.alpha) << "update " << e.update;
        EXPECT_EQ(game->mbFadeOut, e.fadeOut) << "update " << e.update;
        EXPECT_EQ(game->mbFadeIn, e.fadeIn) << "update " << e.update;
        EXPECT_EQ(OverlayColour(), AlphaColour(e.alpha));
    }
}

TEST_F(SceneFlowTest, ReturnHeldThroughAFadeInCountsOnTheFirstUpdateAfter) {
    // Title -> play -> (goal) -> result; RETURN held from the result's start.
    EnterTutorial();
    game->mStage.mbGoalReached = true;  // as the collision step would
    Step();  // copied into mbGoal: the fade-out's first update
    Step(FADE_OUT_UPDATES - 1);  // its last is the fade-in's first
    ASSERT_EQ(game->mScene, SCENE_RESULT);
    fake::SetKey(KEY_RETURN, true);
    Step(FADE_IN_UPDATES - 2);  // alpha 0, fade-in still running
    EXPECT_EQ(game->mFadeAlpha, 0);
    EXPECT_TRUE(game->mbFadeIn);
    EXPECT_FALSE(game->mbFadeOut);
    Step();  // the fade-in ends in this update; RETURN was tested before
    EXPECT_FALSE(game->mbFadeOut);
    EXPECT_FALSE(game->mbFadeIn);
    Step();
    EXPECT_TRUE(game->mbFadeOut);
    EXPECT_EQ(game->mFadeAlpha, 3);
    fake::SetKey(KEY_RETURN, false);
    Step(FADE_OUT_UPDATES - 1);
    EXPECT_EQ(game->mScene, SCENE_SELECT);
}

TEST_F(SceneFlowTest, GoalLeadsToTheResultOneUpdateAfterTheHit) {
    EnterTutorial();
    game->mStage.mbGoalReached = true;
    EXPECT_FALSE(game->mbFadeOut);
    Step();
    EXPECT_TRUE(game->mbGoal);
    EXPECT_TRUE(game->mbFadeOut);
    EXPECT_EQ(game->mFadeAlpha, 3);
    Step(FADE_OUT_UPDATES - 1);
    EXPECT_EQ(game->mScene, SCENE_RESULT);
    EXPECT_EQ(game->mFadeAlpha, 252);
}

TEST_F(SceneFlowTest, AGoalDuringTheFadeInStillReachesTheResult) {
    Hold({KEY_RETURN});
    Step(FADE_OUT_UPDATES - 1 + 10);  // ten updates into the tutorial's fade-in
    ASSERT_TRUE(game->mbFadeIn);
    game->mStage.mbGoalReached = true;
    Step(FADE_OUT_UPDATES);
    EXPECT_EQ(game->mScene, SCENE_RESULT);
}

TEST_F(SceneFlowTest, SpaceInPlayGoesToTheSelectAtOnce) {
    Hold({KEY_RETURN});
    Step(FADE_OUT_UPDATES - 1 + 5);  // in the middle of the fade-in
    ASSERT_TRUE(game->mbFadeIn);
    Hold({KEY_SPACE});
    EXPECT_EQ(game->mScene, SCENE_SELECT);
    EXPECT_EQ(game->mFadeAlpha, 0);
    EXPECT_FALSE(game->mbFadeIn);  // 0 - 3 ended it
    EXPECT_EQ(OverlayColour(), AlphaColour(0));
    // SPACE means nothing outside play.
    Hold({KEY_SPACE});
    EXPECT_EQ(game->mScene, SCENE_SELECT);
}

TEST_F(SceneFlowTest, SelectStartsTheChosenStage) {
    EnterTutorial();
    Hold({KEY_SPACE});
    game->mStageSelect.mSelect = 4;
    Hold({KEY_RETURN});
    EXPECT_TRUE(game->mbFadeOut);
    EXPECT_EQ(game->mStage.mStageNo, 4);
    Step(FADE_OUT_UPDATES - 1);
    EXPECT_EQ(game->mScene, SCENE_PLAY);
}

TEST_F(SceneFlowTest, KOrSpaceDuringAFadeOutEndsItWhereTheKeyLeads) {
    const std::function<void()> fromTitle = [this] { Hold({KEY_RETURN}); };
    const std::function<void()> fromSelect = [this] {
        EnterTutorial();
        Hold({KEY_SPACE});
        Hold({KEY_RETURN});
    };
    const std::function<void()> fromGoal = [this] {
        EnterTutorial();
        game->mStage.mbGoalReached = true;  // as the collision step would
        Step();
    };
    struct Case {
        const char* name;
        const std::function<void()>& fadeOut;
        int32_t key;
        int32_t scene;
    };
    const Case cases[] = {
        {"K in the title's", fromTitle, KEY_K, SCENE_TITLE},
        {"K in the select's", fromSelect, KEY_K, SCENE_TITLE},
        {"K in the goal's", fromGoal, KEY_K, SCENE_TITLE},
        {"SPACE in the goal's", fromGoal, KEY_SPACE, SCENE_SELECT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        c.fadeOut();
        Step(40);
        ASSERT_TRUE(game->mbFadeOut);
        Hold({c.key});
        EXPECT_EQ(game->mScene, c.scene);
        EXPECT_FALSE(game->mbFadeOut);
        EXPECT_FALSE(game->mbFadeIn);
        EXPECT_EQ(OverlayColour(), AlphaColour(0));
        // Nothing left running carries the game on.
        Step(FADE_OUT_UPDATES + FADE_IN_UPDATES);
        EXPECT_EQ(game->mScene, c.scene);
        EXPECT_EQ(game->mFadeAlpha, 0);
    }
}

TEST_F(SceneFlowTest, KHeldKeepsTheTitleThoughReturnStartsAFadeOutEachUpdate) {
    fake::SetKey(KEY_K, true);
    fake::SetKey(KEY_RETURN, true);
    for (int update = 0; update < FADE_OUT_UPDATES + FADE_IN_UPDATES; ++update) {
        Step();
        ASSERT_EQ(game->mScene, SCENE_TITLE) << update;
        ASSERT_LE(game->mFadeAlpha, 3) << update;
    }
}

// ---- the stage start ----

class StageStartTest : public SceneFlowTest {
protected:
    // The map files read while `play` runs, by the loader's trace.
    int MapLoads(const std::function<void()>& play) {
        testing::internal::CaptureStdout();
        play();
        std::istringstream trace(testing::internal::GetCapturedStdout());
        int loads = 0;
        for (std::string line; std::getline(trace, line);) loads += line == "OK";
        return loads;
    }
};

TEST_F(StageStartTest, ReturnHeldRepeatsTheStartButReadsTheMapOnce) {
    const int loads = MapLoads([this] {
        fake::SetKey(KEY_RETURN, true);
        Step(FADE_OUT_UPDATES - 1);
    });
    EXPECT_EQ(loads, 1);
    // Yet each of the 85 updates made the tutorial's start again: each start
    // counts the hints' first step down once.
    EXPECT_TRUE(game->mbFadeOut);
    EXPECT_EQ(game->mStage.mHintCount, 230 - 85);
}

TEST_F(StageStartTest, EachStartThatChangesTheStageReadsItsMap) {
    EXPECT_EQ(MapLoads([this] { EnterTutorial(); }), 1);
    // The tutorial has been played: started again, it is read again.
    EXPECT_EQ(MapLoads([this] {
                  Hold({KEY_K});
                  EnterTutorial();
              }),
              1);
    Hold({KEY_SPACE});
    // The cursor moved while RETURN is held through the select's fade-out:
    // the held start is now another stage's.
    game->mStageSelect.mSelect = 4;
    const int loads = MapLoads([this] {
        fake::SetKey(KEY_RETURN, true);
        Step(10);
        game->mStageSelect.mSelect = 5;
        Step(10);
    });
    EXPECT_EQ(loads, 2);
    EXPECT_EQ(game->mStage.mStageNo, 5);
}

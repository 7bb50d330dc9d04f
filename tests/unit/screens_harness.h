// The screens reached the way a player reaches them, and the recorded
// pictures and sounds read back as what the player sees and hears.
#pragma once

#include <string>

#include "colour.h"
#include "game_harness.h"
#include "platform/psound.h"

class ScreenTest : public GameTest {
protected:
    // A fade-out runs this many updates from the one that starts it; the
    // scene switches at the end of the last.
    static constexpr int FADE_OUT_UPDATES = 86;

    void SetUp() override {
        GameTest::SetUp();
        // The screens' sounds as buffers of their own, whatever the loader
        // found, so that their play and stop calls are recorded.
        game->mSound.mpTitle = FakeBuffer();
        game->mSound.mpDoanobu = FakeBuffer();
    }
    void TearDown() override {
        GameTest::TearDown();
        plat::SoundReleaseDevice(mpFakeDevice);  // frees its buffers
    }

    // RETURN on the title: the next Step is the tutorial's first play update.
    void EnterPlay() {
        Hold({plat::KEY_RETURN});
        Step(FADE_OUT_UPDATES - 1);
        ASSERT_EQ(game->mScene, SCENE_PLAY);
    }
    // The goal touched in play once the fade-in is over: the next Step is
    // the first result update.
    void EnterResult() {
        EnterPlay();
        StepWhileFadingIn();
        game->mStage.mbGoalReached = true;  // as the collision step does
        game->mTimer.mbStop = true;
        StepUntilScene(SCENE_RESULT);
    }

    // Steps until the scene's fade-in has run out.
    void StepWhileFadingIn() {
        for (int update = 0; game->mbFadeIn; ++update) {
            ASSERT_LT(update, FADE_OUT_UPDATES);
            Step();
        }
    }
    // Steps until the update that switches to the scene.
    void StepUntilScene(int32_t scene) {
        for (int update = 0; game->mScene != scene; ++update) {
            ASSERT_LT(update, FADE_OUT_UPDATES);
            Step();
        }
    }
    // SPACE in play: the stage select's first update has run.
    void EnterSelect() {
        EnterPlay();
        Hold({plat::KEY_SPACE});
        ASSERT_EQ(game->mScene, SCENE_SELECT);
    }

    // The cells drawn from the digit strip in the last picture at full
    // size, as text with ':' for the separator. Every cell must be a whole
    // 64 x 64 strip cell.
    static std::string DrawnDigits() {
        std::string text;
        for (const fake::DrawRecord& d : fake::DrawsOf("time.png")) {
            if (d.transform.m[0][0] != 1.0f) continue;  // the records' rows
            EXPECT_EQ(d.source.top, 0);
            EXPECT_EQ(d.source.bottom, 64);
            EXPECT_EQ(d.source.right - d.source.left, 64);
            EXPECT_EQ(d.source.left % 64, 0);
            EXPECT_EQ(d.colour, COLOUR_OPAQUE_WHITE);
            const int cell = d.source.left / 64;
            text += cell == 10 ? ':' : static_cast<char>('0' + cell);
        }
        return text;
    }

    // Where a sprite's top-left corner lands.
    static plat::Vector2 Corner(const fake::DrawRecord& d) {
        return {d.transform.m[3][0], d.transform.m[3][1]};
    }

    // Play and stop of one sound since the record was last cleared: '+' for
    // a play, '-' for a stop.
    static std::string CallsOf(const plat::SoundBuffer* buffer) {
        std::string calls;
        for (const fake::SoundCall& c : fake::Recorded().soundCalls)
            if (c.buffer == buffer) calls += c.op == fake::SOUND_OP_PLAY ? '+' : '-';
        return calls;
    }
    static void ForgetSounds() { fake::Recorded().soundCalls.clear(); }

private:
    plat::SoundBuffer* FakeBuffer() {
        const plat::WaveFormat pcm = {plat::WAVE_TAG_PCM, 1, 22050, 44100, 2,
                                      16, 0};
        if (mpFakeDevice == nullptr) mpFakeDevice = plat::SoundCreateDevice();
        return plat::SoundCreateBuffer(mpFakeDevice, &pcm, 4, "test sound");
    }

    plat::SoundDevice* mpFakeDevice = nullptr;
};

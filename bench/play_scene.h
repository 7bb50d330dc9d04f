// The play scene every benchmark measures: the largest shipped stage, with
// the player walking a fixed round of arrow keys.
#pragma once

#include <cstdint>

#include "cgameframe.h"
#include "platform/pinput.h"

namespace bench {

// Stage 6: the most open field, so the most scrolling and the most cells
// that come and go at the window's edges.
constexpr int32_t BENCH_STAGE = 6;
// Each arrow key is held this many updates before the next one.
constexpr int32_t UPDATES_PER_KEY = 40;

// Straight into play on the benchmark stage, as the stage select's start
// leaves it once the fade has run out.
inline void EnterPlay(CGameFrame& frame) {
    frame.StartStage(BENCH_STAGE);
    frame.mScene = SCENE_PLAY;
    frame.mbFadeIn = false;
    frame.mbFadeOut = false;
    frame.mFadeAlpha = 0;
}

// The arrow key held on update n: right, down, left, up, and again, so the
// player walks and the field scrolls without drifting off to the goal.
inline int32_t WalkKey(int64_t update) {
    static const int32_t kRound[] = {plat::KEY_RIGHT, plat::KEY_DOWN,
                                     plat::KEY_LEFT, plat::KEY_UP};
    return kRound[(update / UPDATES_PER_KEY) % 4];
}

// A walk that reached the goal fades out of play: start the stage again.
inline void StayInPlay(CGameFrame& frame) {
    if (frame.mScene != SCENE_PLAY || frame.mbGoal || frame.mbFadeOut) {
        EnterPlay(frame);
    }
}

}  // namespace bench

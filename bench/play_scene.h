// The play scene every benchmark measures: the largest shipped stage, with
// the player walking a fixed round of arrow keys; and the scenes whose
// frames are compared with the cheapest program that shows the same picture.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "cgameframe.h"
#include "cghostpath.h"
#include "colour.h"
#include "platform/pinput.h"
#include "platform/pvideo.h"

namespace bench {

// Stage 6: the most open field, so the most scrolling and the most cells
// that come and go at the window's edges.
constexpr int32_t BENCH_STAGE = 6;
// Each arrow key is held this many updates before the next one.
constexpr int32_t UPDATES_PER_KEY = 40;

// The arrow key held on update n: right, down, left, up, and again, so the
// player walks and the field scrolls without drifting off to the goal.
inline int32_t WalkKey(int64_t update) {
    static const int32_t kRound[] = {plat::KEY_RIGHT, plat::KEY_DOWN,
                                     plat::KEY_LEFT, plat::KEY_UP};
    return kRound[(update / UPDATES_PER_KEY) % 4];
}

// A fixed state of the game whose frames are measured: a scene entered
// without its fade, and in play a stage with the player walking the round of
// WalkKey or standing still, with or without a ghost.
struct Scene {
    const char* name;
    int32_t scene;
    int32_t stage;  // in play
    bool walking;
    bool ghost;
};

// The play scene of the logic and whole-frame benchmarks.
constexpr Scene BENCH_PLAY = {"stage_6_walking", SCENE_PLAY, BENCH_STAGE, true,
                              false};

constexpr Scene SCENES[] = {
    {"tutorial_standing", SCENE_PLAY, 0, false, false},
    {"tutorial_walking", SCENE_PLAY, 0, true, false},
    BENCH_PLAY,
    {"stage_6_ghost", SCENE_PLAY, BENCH_STAGE, true, true},
    {"title", SCENE_TITLE, 0, false, false},
    {"result", SCENE_RESULT, 0, false, false},
    {"stage_select", SCENE_SELECT, 0, false, false},
};

// The ghost of a scene that has one: the round of WalkKey begun this many
// updates earlier, so that it walks ahead of the player, its walking frames
// and all, for ten minutes on open floor.
constexpr int32_t GHOST_LEAD_UPDATES = 20;
constexpr int32_t GHOST_BENCH_UPDATES = 10 * 60 * 60;

inline void GiveGhost(CGameFrame& frame, int32_t stage) {
    // Made once: a scene entered again allocates nothing.
    static std::string path;
    static const RecordRun run = {GHOST_BENCH_UPDATES, 0};
    if (path.empty()) {
        CGhostPath recording;
        recording.Begin();
        float x = 640.0f, y = 360.0f;
        for (int32_t n = 0; n <= GHOST_BENCH_UPDATES; ++n) {
            const int32_t key = WalkKey(n + GHOST_LEAD_UPDATES);
            const int32_t facing = key == plat::KEY_UP      ? 0
                                   : key == plat::KEY_RIGHT ? 1
                                   : key == plat::KEY_DOWN  ? 2
                                                            : 3;
            if (n > 0) {
                x += facing == 1 ? 5.0f : facing == 3 ? -5.0f : 0.0f;
                y += facing == 2 ? 5.0f : facing == 0 ? -5.0f : 0.0f;
            }
            recording.Add(x, y, float(facing) * GHOST_DEGREES_PER_FACING,
                          1 + n / 25 % 2);
        }
        recording.Encode(stage, run, &path);
    }
    frame.mGhost.Walk(path, stage, run);
}

inline const Scene* FindScene(const char* name) {
    for (const Scene& scene : SCENES) {
        if (std::strcmp(scene.name, name) == 0) return &scene;
    }
    return nullptr;
}

// Into the scene, after LoadTextures. The footprints' variants follow a
// fixed seed instead of the clock, so every run shows the same frames.
inline void Enter(CGameFrame& frame, const Scene& scene) {
    frame.StartStage(scene.stage);
    if (scene.ghost) GiveGhost(frame, scene.stage);
    frame.mPlayer.mVariantSeed = 1;
    frame.mScene = scene.scene;
    frame.mbFadeIn = false;
    frame.mbFadeOut = false;
    frame.mFadeAlpha = 0;
}

// The arrow key held on update n of the scene, 0 for none.
inline int32_t SceneKey(const Scene& scene, int64_t update) {
    return scene.walking ? WalkKey(update) : 0;
}

// A walk that reached the goal fades out of play: the scene starts again.
inline void StayInScene(CGameFrame& frame, const Scene& scene) {
    if (scene.scene == SCENE_PLAY &&
        (frame.mScene != SCENE_PLAY || frame.mbGoal || frame.mbFadeOut)) {
        Enter(frame, scene);
    }
}

// One frame of the scene as RunFrame makes it; where a picture is taken,
// `ready` sees the back buffer just before the frame's clear and `drawn`
// between the draw and the present.
template <typename Ready, typename Drawn>
void SceneFrame(CGameFrame& frame, Ready ready, Drawn drawn) {
    frame.Update();
    ready();
    plat::DeviceClear(frame.mpDevice, COLOUR_OPAQUE_BLACK);
    plat::DeviceBeginScene(frame.mpDevice);
    frame.Draw();
    plat::DeviceEndScene(frame.mpDevice);
    drawn();
    plat::DevicePresent(frame.mpDevice);
}

// Straight into play on the benchmark stage, as the stage select's start
// leaves it once the fade has run out; and kept there.
inline void EnterPlay(CGameFrame& frame) { Enter(frame, BENCH_PLAY); }
inline void StayInPlay(CGameFrame& frame) { StayInScene(frame, BENCH_PLAY); }

}  // namespace bench

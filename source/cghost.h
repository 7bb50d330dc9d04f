// The ghost: the stage's best run walked again beside the player, drawn
// with the player's own picture, translucent, where the character stood on
// the field update by update. It leaves no footprints, makes no sound and
// meets nothing. Also the recording of the run being played, which replaces
// the ghost for the next try when it sets the record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "cghostpath.h"
#include "crecords.h"
#include "crecordstore.h"
#include "platform/pmatrix.h"
#include "platform/pvideo.h"

class CPlayer;
class CStage;

// The ghost's opacity, and the updates it takes to fade out at its goal
// (half a second).
constexpr int32_t GHOST_ALPHA = 0x60;
constexpr int32_t GHOST_FADE_UPDATES = 30;

class CGhost {
public:
    // Start-up: the room for the path walked and the one recorded.
    void Reserve();
    // Every update, first: G shows or hides the ghost for the session.
    void ReadToggleKey();
    // Stage start: a fresh recording; the ghost is the stage's kept path
    // when that is still its record's.
    void Start(int32_t stage, const CRecordStore& store);
    // Stage start, after Start: the ghost walks `path` from now on when it is
    // a whole path of that stage's run `run` (Start's way with the kept path;
    // the benchmarks give one of their own).
    void Walk(const std::string& path, int32_t stage, const RecordRun& run);
    // Play step, after the timer, up to the goal's update: the character's
    // pose on the field as this update draws it.
    void Record(const CPlayer& player, const CStage& stage);
    // Play step, after Record: the ghost one update on, placed where this
    // update draws the field.
    void Step(const CStage& stage);
    // The goal: the path just recorded as the stage's run `run`, in the
    // kept form the record store keeps with a new record; none when it
    // cannot be kept (longer than 30 minutes). Good until the next start.
    const std::string* PathOf(int32_t stage, const RecordRun& run);
    // Play draw, over the field and under the player.
    void Draw(plat::Sprite* sprite, const CPlayer& player) const;

    // Shown unless G hid it; for the whole session.
    bool mbShown = true;
    // Walking or fading at its goal this update.
    bool mbActive = false;
    GhostPose mPose = {};
    int32_t mAlpha = 0;
    plat::Matrix mWorld = {};
    plat::Matrix mRotation = {};
    plat::Matrix mTranslation = {};

private:
    // The path walked now: its own copy, since a record set meanwhile
    // replaces the kept one.
    std::string mWalked;
    size_t mAt = 0;
    GhostRun mRun = {};
    int64_t mUpdatesLeft = 0;
    int32_t mFadeUpdates = 0;
    CGhostPath mRecording;
    std::string mBytes;  // the recording in kept form
    bool mbToggleHeld = false;
};

// The path of one run, update by update: where the character stood on the
// field, its facing and its walking frame, kept as runs of equal movement in
// the small binary form a stage's best run is kept in beside the records.
// No platform calls: where the bytes live is the record store's business.
//
// Positions rather than keys: replaying keys would need a second field and
// its collision run every update, and a path kept under one version's rules
// would walk through walls under another's; the positions are what was
// drawn, whatever the rules were.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "crecords.h"

// Where the character stood at one update, in whole field pixels (the field
// moves in whole pixels), facing 0..3 (up, right, down, left: a quarter
// turn clockwise each) and its walking frame 0..2.
struct GhostPose {
    int32_t x, y;
    int32_t facing;
    int32_t frame;
};

// Equal movement, facing and frame for `count` updates in a row.
struct GhostRun {
    int32_t dx, dy;
    int32_t facing;
    int32_t frame;
    int32_t count;
};

// What a kept path says of itself before its runs.
struct GhostHead {
    int32_t stage;
    RecordRun run;
    int32_t x, y;  // the first update's place
};

constexpr int32_t GHOST_FACINGS = 4;
constexpr int32_t GHOST_FRAMES = 3;
constexpr float GHOST_DEGREES_PER_FACING = 90.0f;
// A run longer than 30 minutes of play keeps its record but no path.
constexpr int32_t GHOST_MOST_UPDATES = 30 * 60 * 60;
// Longer than this, a path is not kept and a path file is not ours. A
// 10-minute run takes a few kilobytes; this is a hand that changes its
// movement several times a second for half an hour.
constexpr size_t GHOST_MOST_BYTES = 64 * 1024;

// The stage's path file beside the records, by every system's one name (a
// browser's item is this name under "keldorain/").
inline std::string GhostPathName(int32_t stage) {
    return "ghost-" + std::to_string(stage);
}

// The path's updates that a run of `run.updates` on the timer has: the
// goal's own update is drawn but not counted.
inline int64_t GhostUpdatesOf(const RecordRun& run) {
    return int64_t(run.updates) + 1;
}

// Reading a kept path from its start: the head, then one run at a time from
// `*at` on. False at anything that is not the form.
bool ReadGhostHead(const std::string& bytes, size_t* at, GhostHead* head);
bool ReadGhostRun(const std::string& bytes, size_t* at, GhostRun* run);
// Whether `bytes` is a whole kept path of exactly this stage and record:
// its runs add up to the record's updates and stay on the field, and
// nothing follows them.
bool IsGhostPathOf(const std::string& bytes, int32_t stage,
                   const RecordRun& run);

// The path being walked, recorded straight into the kept form.
class CGhostPath {
public:
    // Start-up: the room for the longest path kept, once.
    void Reserve();
    // Stage start: empty.
    void Begin();
    // Play step: the pose of this update. A pose off the whole pixels or
    // the four facings, or a path past the longest kept, spoils it; it then
    // costs nothing more.
    void Add(float x, float y, float angleDegrees, int32_t frame);

    // The kept form of this path as the stage's run `run`, into `bytes`
    // (its memory reused); false when the path is spoilt, is longer than 30
    // minutes, does not fit the file, or is not of that run.
    bool Encode(int32_t stage, const RecordRun& run, std::string* bytes) const;

private:
    // The run in hand goes into mRuns; false when it does not fit.
    bool PutRun();

    std::string mRuns;  // every run before the one in hand, in kept form
    GhostRun mRun = {};
    GhostPose mStart = {};
    GhostPose mLast = {};
    int64_t mUpdates = 0;
    bool mbSpoilt = false;
};

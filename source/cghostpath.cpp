#include "cghostpath.h"

#include <cmath>
#include <cstring>

namespace {

// The kept form, numbers as LEB128 varints (signed ones zigzagged):
//   "KDGH" 1            the mark and the form's version
//   stage               one byte
//   updates steps       the run's record, as the records file has it
//   x y                 the first update's place
//   runs                to the end: a head byte, then dx dy when the head
//                       says so, then the count (1 or more)
// The head byte: bits 0-1 the facing, 2-3 the frame, 4-7 the movement (one
// of the common ones below, or GHOST_MOVE_OTHER with dx dy following). The
// first run is the first update's, whose movement is none.
constexpr char GHOST_MARK[] = {'K', 'D', 'G', 'H', 1};
constexpr size_t GHOST_MARK_BYTES = sizeof GHOST_MARK;
// A run in kept form is never longer: head, dx, dy, count.
constexpr size_t GHOST_MOST_RUN_BYTES = 1 + 5 + 5 + 5;

// The walk's one speed, so that most runs need no dx dy.
constexpr int32_t GHOST_COMMON_STEP = 5;
struct Move {
    int32_t dx, dy;
};
constexpr Move kCommonMoves[] = {
    {0, 0},
    {0, -GHOST_COMMON_STEP},
    {0, GHOST_COMMON_STEP},
    {-GHOST_COMMON_STEP, 0},
    {GHOST_COMMON_STEP, 0},
};
constexpr uint32_t GHOST_COMMON_MOVES = sizeof kCommonMoves / sizeof kCommonMoves[0];
constexpr uint32_t GHOST_MOVE_OTHER = 15;

// Field places stay far inside what a float holds exactly.
constexpr int64_t GHOST_MOST_COORD = 1 << 20;

bool OnField(int64_t v) { return v >= -GHOST_MOST_COORD && v <= GHOST_MOST_COORD; }
bool WholeOnField(float v) {
    return v == std::floor(v) && std::fabs(v) <= float(GHOST_MOST_COORD);
}

void PutVarint(std::string* bytes, uint32_t v) {
    while (v >= 0x80) {
        bytes->push_back(static_cast<char>((v & 0x7F) | 0x80));
        v >>= 7;
    }
    bytes->push_back(static_cast<char>(v));
}

void PutSigned(std::string* bytes, int32_t v) {
    PutVarint(bytes, (static_cast<uint32_t>(v) << 1) ^
                         static_cast<uint32_t>(v >> 31));
}

bool GetByte(const std::string& bytes, size_t* at, uint32_t* out) {
    if (*at >= bytes.size()) return false;
    *out = static_cast<uint8_t>(bytes[(*at)++]);
    return true;
}

// At most five bytes, nothing past 32 bits.
bool GetVarint(const std::string& bytes, size_t* at, uint32_t* out) {
    uint32_t v = 0;
    for (int shift = 0; shift < 35; shift += 7) {
        uint32_t b;
        if (!GetByte(bytes, at, &b)) return false;
        if (shift == 28 && (b & 0x70) != 0) return false;
        v |= (b & 0x7F) << shift;
        if ((b & 0x80) == 0) {
            *out = v;
            return true;
        }
    }
    return false;
}

// 0 to INT32_MAX.
bool GetCount(const std::string& bytes, size_t* at, int32_t* out) {
    uint32_t v;
    if (!GetVarint(bytes, at, &v) || v > uint32_t(INT32_MAX)) return false;
    *out = static_cast<int32_t>(v);
    return true;
}

bool GetSigned(const std::string& bytes, size_t* at, int32_t* out) {
    uint32_t v;
    if (!GetVarint(bytes, at, &v)) return false;
    *out = static_cast<int32_t>((v >> 1) ^ (0u - (v & 1)));
    return true;
}

void PutRunInto(std::string* bytes, const GhostRun& run) {
    uint32_t move = GHOST_MOVE_OTHER;
    for (uint32_t m = 0; m < GHOST_COMMON_MOVES; ++m)
        if (kCommonMoves[m].dx == run.dx && kCommonMoves[m].dy == run.dy)
            move = m;
    bytes->push_back(static_cast<char>(uint32_t(run.facing) |
                                       uint32_t(run.frame) << 2 | move << 4));
    if (move == GHOST_MOVE_OTHER) {
        PutSigned(bytes, run.dx);
        PutSigned(bytes, run.dy);
    }
    PutVarint(bytes, static_cast<uint32_t>(run.count));
}

}  // namespace

bool ReadGhostHead(const std::string& bytes, size_t* at, GhostHead* head) {
    if (bytes.size() > GHOST_MOST_BYTES || bytes.size() < GHOST_MARK_BYTES ||
        std::memcmp(bytes.data(), GHOST_MARK, GHOST_MARK_BYTES) != 0)
        return false;
    *at = GHOST_MARK_BYTES;
    uint32_t stage;
    if (!GetByte(bytes, at, &stage) || stage >= uint32_t(RECORD_STAGES) ||
        !GetCount(bytes, at, &head->run.updates) ||
        !GetCount(bytes, at, &head->run.steps) ||
        !GetSigned(bytes, at, &head->x) || !GetSigned(bytes, at, &head->y))
        return false;
    head->stage = int32_t(stage);
    return OnField(head->x) && OnField(head->y);
}

bool ReadGhostRun(const std::string& bytes, size_t* at, GhostRun* run) {
    uint32_t head;
    if (!GetByte(bytes, at, &head)) return false;
    const uint32_t move = head >> 4;
    run->facing = int32_t(head & 3);
    run->frame = int32_t(head >> 2 & 3);
    if (run->frame >= GHOST_FRAMES) return false;
    if (move == GHOST_MOVE_OTHER) {
        if (!GetSigned(bytes, at, &run->dx) || !GetSigned(bytes, at, &run->dy) ||
            !OnField(run->dx) || !OnField(run->dy))
            return false;
    } else if (move < GHOST_COMMON_MOVES) {
        run->dx = kCommonMoves[move].dx;
        run->dy = kCommonMoves[move].dy;
    } else {
        return false;
    }
    return GetCount(bytes, at, &run->count) && run->count > 0;
}

bool IsGhostPathOf(const std::string& bytes, int32_t stage,
                   const RecordRun& run) {
    size_t at = 0;
    GhostHead head;
    if (!ReadGhostHead(bytes, &at, &head) || head.stage != stage ||
        head.run.updates != run.updates || head.run.steps != run.steps ||
        run.updates > GHOST_MOST_UPDATES)
        return false;
    const int64_t wanted = GhostUpdatesOf(run);
    int64_t updates = 0;
    int64_t x = head.x, y = head.y;
    bool first = true;
    while (at < bytes.size()) {
        GhostRun r;
        if (!ReadGhostRun(bytes, &at, &r) || (first && (r.dx != 0 || r.dy != 0)))
            return false;
        first = false;
        updates += r.count;
        if (updates > wanted) return false;
        // On the field at both ends of the run, so all along it.
        x += int64_t(r.dx) * r.count;
        y += int64_t(r.dy) * r.count;
        if (!OnField(x) || !OnField(y)) return false;
    }
    return updates == wanted;
}

void CGhostPath::Reserve() { mRuns.reserve(GHOST_MOST_BYTES); }

void CGhostPath::Begin() {
    mRuns.clear();
    mRun = {};
    mStart = mLast = {};
    mUpdates = 0;
    mbSpoilt = false;
}

void CGhostPath::Add(float x, float y, float angleDegrees, int32_t frame) {
    if (mbSpoilt) return;
    const float turns = angleDegrees / GHOST_DEGREES_PER_FACING;
    if (!WholeOnField(x) || !WholeOnField(y) || turns != std::floor(turns) ||
        turns < 0.0f || turns >= float(GHOST_FACINGS) || frame < 0 ||
        frame >= GHOST_FRAMES || mUpdates > GHOST_MOST_UPDATES) {
        mbSpoilt = true;
        return;
    }
    const GhostPose pose = {int32_t(x), int32_t(y), int32_t(turns), frame};
    if (mUpdates == 0) mStart = mLast = pose;
    const int32_t dx = pose.x - mLast.x;
    const int32_t dy = pose.y - mLast.y;
    mLast = pose;
    ++mUpdates;
    if (mRun.count > 0 && mRun.dx == dx && mRun.dy == dy &&
        mRun.facing == pose.facing && mRun.frame == pose.frame) {
        ++mRun.count;
        return;
    }
    if (mRun.count > 0 && !PutRun()) return;
    mRun = {dx, dy, pose.facing, pose.frame, 1};
}

bool CGhostPath::PutRun() {
    // Within the room Reserve made, so that no update allocates.
    if (mRuns.size() + GHOST_MOST_RUN_BYTES > GHOST_MOST_BYTES) {
        mbSpoilt = true;
        return false;
    }
    PutRunInto(&mRuns, mRun);
    return true;
}

bool CGhostPath::Encode(int32_t stage, const RecordRun& run,
                        std::string* bytes) const {
    if (mbSpoilt || mUpdates == 0 || run.updates > GHOST_MOST_UPDATES ||
        mUpdates != GhostUpdatesOf(run) || stage < 0 ||
        stage >= RECORD_STAGES || run.steps < 0)
        return false;
    bytes->assign(GHOST_MARK, GHOST_MARK_BYTES);
    bytes->push_back(static_cast<char>(stage));
    PutVarint(bytes, static_cast<uint32_t>(run.updates));
    PutVarint(bytes, static_cast<uint32_t>(run.steps));
    PutSigned(bytes, mStart.x);
    PutSigned(bytes, mStart.y);
    if (bytes->size() + mRuns.size() + GHOST_MOST_RUN_BYTES > GHOST_MOST_BYTES)
        return false;
    bytes->append(mRuns);
    PutRunInto(bytes, mRun);
    return true;
}

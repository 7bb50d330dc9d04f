// The path reader on any bytes: it accepts exactly what the path file's
// rules give, and what it accepts, walked update by update and recorded
// again, is a path that reads the same.
#include <string>
#include <vector>

#include "cghostpath.h"
#include "fuzz_support.h"

namespace {

// The rules of the path file, written out plainly: "KDGH" and version 1;
// the stage, 0 to 6, in a byte; the record's updates (at most 30 minutes)
// and steps, then the first update's place, as LEB128 numbers of at most
// five bytes and 32 bits (the place zigzagged, within 2^20 of the corner);
// then runs to the end of the file: a byte (facing in bits 0-1, frame 0-2
// in bits 2-3, movement in bits 4-7: none, up, down, left, right by 5, or
// 15 with its own dx dy following), then a count of 1 or more. The first
// run moves nowhere; every run ends within 2^20 of the corner; the counts
// add up to the updates and one more.
struct Plain {
    const std::string& bytes;
    size_t at = 0;

    bool Number(uint64_t* value) {
        *value = 0;
        for (int i = 0; i < 5; ++i) {
            if (at >= bytes.size()) return false;
            const uint64_t b = uint8_t(bytes[at++]);
            *value |= (b & 0x7F) << (7 * i);
            if ((b & 0x80) == 0) return *value <= 0xFFFFFFFFull;
        }
        return false;
    }
    bool Place(int64_t* value) {
        uint64_t raw;
        if (!Number(&raw)) return false;
        *value = (raw & 1) ? -int64_t(raw >> 1) - 1 : int64_t(raw >> 1);
        return *value >= -(1 << 20) && *value <= (1 << 20);
    }
};

bool Expected(const std::string& bytes, int32_t stage, const RecordRun& run,
              std::vector<GhostPose>* poses) {
    if (bytes.size() > GHOST_MOST_BYTES || bytes.compare(0, 5, "KDGH\x01") != 0)
        return false;
    Plain in{bytes, 5};
    uint64_t updates, steps;
    int64_t x, y;
    if (in.at >= bytes.size() || uint8_t(bytes[in.at++]) != stage ||
        stage >= RECORD_STAGES || !in.Number(&updates) ||
        !in.Number(&steps) || updates > 2147483647u || steps > 2147483647u ||
        !in.Place(&x) || !in.Place(&y) || int64_t(updates) != run.updates ||
        int64_t(steps) != run.steps || updates > 30 * 60 * 60)
        return false;
    const int64_t moves[5][2] = {{0, 0}, {0, -5}, {0, 5}, {-5, 0}, {5, 0}};
    uint64_t total = 0;
    while (in.at < bytes.size()) {
        const uint32_t head = uint8_t(bytes[in.at++]);
        const int32_t facing = head & 3, frame = (head >> 2) & 3;
        const uint32_t move = head >> 4;
        int64_t dx, dy;
        if (frame > 2) return false;
        if (move == 15) {
            if (!in.Place(&dx) || !in.Place(&dy)) return false;
        } else if (move < 5) {
            dx = moves[move][0];
            dy = moves[move][1];
        } else {
            return false;
        }
        uint64_t count;
        if (!in.Number(&count) || count == 0 || count > 2147483647u) return false;
        if (total == 0 && (dx != 0 || dy != 0)) return false;
        total += count;
        if (total > updates + 1) return false;
        for (uint64_t i = 0; i < count; ++i) {
            x += dx;
            y += dy;
            poses->push_back({int32_t(x), int32_t(y), facing, frame});
        }
        if (x < -(1 << 20) || x > (1 << 20) || y < -(1 << 20) || y > (1 << 20))
            return false;
    }
    return total == updates + 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > fuzz::MAX_INPUT_BYTES + 16) return 0;
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    // Asked for the record its own head names, so that whole paths are
    // tried, and for the next stage's, which no path is.
    GhostHead head = {0, {0, 0}, 0, 0};
    size_t at = 0;
    ReadGhostHead(bytes, &at, &head);
    std::vector<GhostPose> poses;
    const bool accepted = IsGhostPathOf(bytes, head.stage, head.run);
    FUZZ_CHECK(accepted == Expected(bytes, head.stage, head.run, &poses));
    FUZZ_CHECK(!IsGhostPathOf(bytes, head.stage + 1, head.run));
    if (!accepted) return 0;

    // Recorded again pose by pose: the same poses, in a path that reads the
    // same (never longer, as the recording merges runs and writes numbers
    // in their fewest bytes).
    CGhostPath recording;
    recording.Begin();
    for (const GhostPose& pose : poses)
        recording.Add(float(pose.x), float(pose.y),
                      float(pose.facing) * GHOST_DEGREES_PER_FACING, pose.frame);
    std::string again;
    if (!recording.Encode(head.stage, head.run, &again)) {
        // Only a path at the very end of the room can fail to fit again.
        FUZZ_CHECK(bytes.size() + 16 > GHOST_MOST_BYTES);
        return 0;
    }
    FUZZ_CHECK(again.size() <= bytes.size());
    std::vector<GhostPose> read;
    FUZZ_CHECK(Expected(again, head.stage, head.run, &read));
    FUZZ_CHECK(read.size() == poses.size());
    for (size_t i = 0; i < read.size(); ++i)
        FUZZ_CHECK(read[i].x == poses[i].x && read[i].y == poses[i].y &&
                   read[i].facing == poses[i].facing &&
                   read[i].frame == poses[i].frame);
    return 0;
}

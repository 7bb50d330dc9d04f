// Where the path of every stage's best run is kept between games: one small
// file per stage beside the records file (one item per stage in a browser's
// page storage), always either the old path or the new one, whole. A path
// is only ever a picture of its record: whatever goes wrong here costs the
// ghost and nothing else.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace plat {

// The stage's path file beside the records file, by every backend's one
// name (a browser's item is this name under "keldorain/").
inline std::string GhostPathName(int32_t stage) {
    return "ghost-" + std::to_string(stage);
}

// Called by the ghost at start-up for each stage that has a record: the
// stage's whole path file, at most `maxBytes` of it; false when there is
// none, it is longer or it cannot be read. Never waits on a pipe or a device
// in the file's place.
bool ReadGhostPath(int32_t stage, std::string* bytes, size_t maxBytes);

// Called by the ghost after the records were saved with a new record of the
// stage: the path written to a new file beside the old, flushed to the disk
// and put in its place in one step, as the records are. False when any of it
// failed; the old path is then untouched (and no longer its record's).
bool WriteGhostPath(int32_t stage, const std::string& bytes);

}  // namespace plat

// Where the best runs are kept between games: one small text file (a
// browser's page storage) that is always either the old records or the new
// ones, whole.
#pragma once

#include <cstddef>
#include <string>

namespace plat {

// Called by --help and by the record store's messages: the records file as
// a player can find it; empty when there is no place for it (no home).
std::string RecordsPlace();

enum RecordsReadResult {
    RECORDS_READ,        // `text` holds the whole file
    RECORDS_ABSENT,      // there is none yet (or no place for one)
    RECORDS_UNREADABLE,  // something is there that cannot be read as a file
};

// Called by the record store at start and before each save: the whole file,
// at most `maxBytes` of it (a longer one is unreadable). Never waits on a
// pipe or a device in the file's place.
RecordsReadResult ReadRecords(std::string* text, size_t maxBytes);

// Called by the record store for a file it could not read or understand:
// renames it to a name of its own beside it so it is neither lost nor
// written over; that name as a player can find it, empty when it could not.
std::string SetRecordsAside();

// Called by the record store once per save: the folder made when missing,
// the text written to a new file beside the old, flushed to the disk and
// put in its place in one step. False when any of it failed; the old
// records are then untouched.
bool WriteRecords(const std::string& text);

// Called by the record store around its read, merge and write, so two
// copies of the game saving at once keep both their records: waits until no
// other holds the records. False when no hold could be had (no place, a
// folder that cannot be made); the save then goes on without it.
bool HoldRecords();
void ReleaseRecords();

}  // namespace plat

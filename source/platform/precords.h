// Where the best runs are kept between games: one small text file (a
// browser's page storage) that is always either the old records or the new
// ones, whole. Each system has one `RecordsFile`; what to do with what it
// finds is the record store's business, the same on every system.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace plat {

// Called by --help and by the record store's messages: the records file as
// a player can find it; empty when there is no place for it (no home).
std::string RecordsPlace();

enum RecordsHold {
    RECORDS_HELD,     // no other copy of the game saves until Release
    RECORDS_BUSY,     // another holds them: try again later
    RECORDS_NO_HOLD,  // none can be had (no place, a folder that cannot be
                      // made): a save goes on without it
};

enum RecordsReadResult {
    RECORDS_READ,         // `text` holds the whole file
    RECORDS_ABSENT,       // there is none yet (or no place for one)
    RECORDS_NOT_A_FILE,   // a folder, a pipe or a file too long: not ours
    RECORDS_READ_FAILED,  // something is there that could not be read now
                          // (no permission, a disk error): left as it is
    RECORDS_READ_BUSY,    // another program has the file open: try again
};

enum RecordsAsideResult {
    RECORDS_MOVED,      // `aside` names where it went
    RECORDS_NOT_MOVED,  // it stays where it is
    RECORDS_DROPPED,    // no room for a copy where a page keeps its storage:
                        // gone, so that saving goes on
};

enum RecordsWriteResult {
    RECORDS_WRITTEN,      // in place and on the disk
    RECORDS_UNCONFIRMED,  // in place, but the disk did not confirm the
                          // folder's new entry: a power cut may undo it
    RECORDS_WRITE_BUSY,   // another program has the file open: try again
    RECORDS_NOT_WRITTEN,  // the old file is untouched
};

// The records file and files beside it in the same folder (named by the
// caller, as "ghost-3"), all under one hold and saved by one rule: a new
// file of its own that cannot be a link, flushed, put in the old one's
// place in one step (through a link, over the file it points at), then the
// folder flushed. Leftovers of saves killed half way are removed under the
// hold. None of it ever waits longer than asked.
class RecordsFile {
public:
    RecordsFile() = default;
    ~RecordsFile() { Release(); }
    RecordsFile(const RecordsFile&) = delete;
    RecordsFile& operator=(const RecordsFile&) = delete;

    // Called by the record store around its read, merge and write, so two
    // copies of the game saving at once keep both their records; waits at
    // most `waitMillis` (0: not at all) for another to let go. A hold never
    // nests.
    RecordsHold Hold(int32_t waitMillis);
    void Release();

    // The whole file, at most `maxBytes` of it. Never waits on a pipe or a
    // device in the file's place.
    RecordsReadResult Read(std::string* text, size_t maxBytes);
    // Only under the hold: the file (or whatever is in its place) renamed
    // to the first free "records.unreadable-<n>" beside it, never over
    // another file.
    RecordsAsideResult SetAside(std::string* aside);
    // The text as the file's whole new content; the folder made when
    // missing.
    RecordsWriteResult Write(const std::string& text);

    // The same for a file named `name` beside the records (a name of
    // letters, digits and '-' alone), of any bytes: the path of a stage's
    // best run, written by the record store after the records.
    RecordsReadResult ReadBeside(const char* name, std::string* text,
                                 size_t maxBytes);
    RecordsWriteResult WriteBeside(const char* name, const std::string& text);

private:
    // The system's handle of the held lock (a descriptor, a HANDLE); -1 when
    // none is held.
    intptr_t mHeld = -1;
};

}  // namespace plat

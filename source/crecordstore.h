// The records as the game keeps them: read once at start, and saved at the
// moment a stage is cleared, merged with what other copies of the game saved
// meanwhile. A place that cannot be read or written never stops the game.
#pragma once

#include <cstdint>
#include <string>

#include "crecords.h"

class CRecordStore {
public:
    // Start-up: the records earlier games kept.
    void Load();
    // A stage cleared: the run offered and the records saved at once. True
    // when the run is the stage's new record (its first clear included).
    bool Save(int32_t stage, const RecordRun& run);

    const CRecords& Records() const { return mRecords; }

private:
    // The kept records into `kept`; false when something is there that
    // could neither be read nor moved aside, which no save may overwrite.
    bool ReadKept(CRecords* kept);

    CRecords mRecords;
    // The file's text as read and as written, its memory kept from one save
    // to the next.
    std::string mText;
    // A save that failed is told once; the next clear tries again.
    bool mbToldSaveFailure = false;
};

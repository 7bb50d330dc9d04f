// The records as the game keeps them: read once at start, and saved at the
// moment a stage is cleared, merged with what other copies of the game saved
// meanwhile. A place that cannot be read or written never stops the game,
// and a save never holds a frame up: while another copy of the game holds
// the records the run waits in memory and is tried again between updates.
// Beside each record, the path of its run (the ghost's, in the kept form of
// cghostpath.h): read at start, and written with the records, after them.
#pragma once

#include <cstdint>
#include <string>

#include "crecords.h"
#include "platform/precords.h"

// Where the last clear's records stand, as the result screen shows them.
enum RecordsKeeping {
    KEEPING_SAVED,    // in the file
    KEEPING_WAITING,  // waiting a moment for another to let go
    KEEPING_LOST,     // not in the file (yet): the game tries again
};

class CRecordStore {
public:
    CRecordStore() = default;
    // The last try to keep what is not saved yet.
    ~CRecordStore() { Finish(); }
    CRecordStore(const CRecordStore&) = delete;
    CRecordStore& operator=(const CRecordStore&) = delete;

    // Start-up: the records earlier games kept, and their paths.
    void Load();
    // A stage cleared: the run offered and the records saved at once when
    // nothing is in the way. True when the run is the stage's new record
    // (its first clear included); its `path` (none when the run keeps
    // none) is then the stage's at once, and goes to its file with the
    // records, waiting with them when they wait.
    bool Save(int32_t stage, const RecordRun& run,
              const std::string* path = nullptr);
    // Every update: a save that waits tries again now and then.
    void Update();
    // The game ends: what is not saved yet is tried once more, waiting at
    // most about a second for another copy of the game; said when lost.
    void Finish();

    const CRecords& Records() const { return mRecords; }
    // The stage's kept path; empty for none. Whether it is still its
    // record's is the ghost's to see.
    const std::string& Path(int32_t stage) const { return mPaths[stage]; }
    RecordsKeeping Keeping() const;

    // Updates between two tries of a waiting save.
    static constexpr int32_t RETRY_UPDATES = 15;
    // A save waiting this long is shown as not kept.
    static constexpr int32_t WAIT_SHOWN_UPDATES = 60;
    // How long the last try at the end waits for the hold.
    static constexpr int32_t FINISH_WAIT_MILLIS = 1000;

private:
    enum Outcome { OUTCOME_SAVED, OUTCOME_WAITING, OUTCOME_FAILED };
    enum Kept { KEPT_MERGED, KEPT_WAITING, KEPT_IN_THE_WAY };

    void LoadRecords();
    void LoadPaths();
    // Under a hold (or with none to be had), the file's records merged in,
    // the run offered when there is one, and the whole written back.
    Outcome Try(int32_t waitMillis, int32_t stage, const RecordRun* run,
                const std::string* path, bool* newRecord);
    // The file's records into this game's; what is not ours set aside.
    Kept MergeKept();
    Kept SetAside();
    // A new record's path, kept until its file is written.
    void KeepPath(int32_t stage, const std::string* path);
    Outcome WriteMerged();
    // After the records were written: every path waiting for them.
    void WritePaths();
    void Settle(Outcome outcome);

    plat::RecordsFile mFile;
    CRecords mRecords;
    // The file's text as read and as written, its memory kept from one save
    // to the next.
    std::string mText;
    // By stage, the kept path of its record, in room reserved at start; one
    // not written yet waits for the next write of the records.
    std::string mPaths[RECORD_STAGES];
    bool mbPathUnsaved[RECORD_STAGES] = {};
    // This game holds runs the file does not; the last try waits for
    // another, since `mWaitedUpdates`, or failed.
    bool mbUnsaved = false;
    bool mbWaiting = false;
    int32_t mWaitedUpdates = 0;
    // Each kind of trouble is told once; the next clear tries again.
    bool mbToldSaveFailure = false;
    bool mbToldInTheWay = false;
    bool mbToldUnread = false;
    bool mbToldUnconfirmed = false;
    bool mbToldWaiting = false;
    bool mbToldPathFailure = false;
};

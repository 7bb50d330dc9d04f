#include "crecordstore.h"

#include <cstdio>

#include "cghostpath.h"

namespace {

std::string RecordsShown() {
    const std::string place = plat::RecordsPlace();
    return place.empty() ? "(no place: no home folder)" : place;
}

// One line on standard error the first time `*told` is false.
void TellOnce(bool* told, const char* format) {
    if (*told) return;
    *told = true;
    std::fprintf(stderr, format, RecordsShown().c_str());
}

}  // namespace

// Room for every stage's line, so that no save grows the text.
constexpr size_t RECORDS_TEXT_ROOM = 512;

void CRecordStore::Load() {
    LoadRecords();
    LoadPaths();
}

void CRecordStore::LoadRecords() {
    mText.reserve(RECORDS_TEXT_ROOM);
    CRecords kept;
    const plat::RecordsReadResult read =
        mFile.Read(&mText, CRecords::MAX_TEXT_BYTES);
    if (read == plat::RECORDS_ABSENT) return;
    if (read == plat::RECORDS_READ && kept.Parse(mText.data(), mText.size())) {
        mRecords.Merge(kept);
        return;
    }
    // Read again under the hold, so that what is set aside is never what
    // another copy of the game just wrote; while another holds it, the
    // first save does it.
    if (mFile.Hold(0) == plat::RECORDS_BUSY) return;
    MergeKept();
    mFile.Release();
}

void CRecordStore::LoadPaths() {
    for (int32_t stage = 0; stage < RECORD_STAGES; ++stage) {
        // Every path fits its room, so that no goal allocates for one.
        std::string& path = mPaths[stage];
        path.reserve(GHOST_MOST_BYTES);
        mbPathUnsaved[stage] = false;
        // One that cannot be read is no ghost and nothing more: the next
        // record writes it anew.
        if (!mRecords.Has(stage) ||
            mFile.ReadBeside(GhostPathName(stage).c_str(), &path,
                             GHOST_MOST_BYTES) != plat::RECORDS_READ)
            path.clear();
    }
}

CRecordStore::Kept CRecordStore::MergeKept() {
    CRecords kept;
    switch (mFile.Read(&mText, CRecords::MAX_TEXT_BYTES)) {
        case plat::RECORDS_ABSENT:
            return KEPT_MERGED;
        case plat::RECORDS_READ:
            if (!kept.Parse(mText.data(), mText.size())) return SetAside();
            mRecords.Merge(kept);
            return KEPT_MERGED;
        case plat::RECORDS_NOT_A_FILE:
            return SetAside();
        case plat::RECORDS_READ_BUSY:
            return KEPT_WAITING;
        case plat::RECORDS_READ_FAILED:
            break;
    }
    // It may well be good records: left where it is, and never written
    // over while it cannot be read.
    TellOnce(&mbToldUnread,
             "keldorain: the records %s cannot be read now; they are left "
             "as they are and not saved over while so\n");
    return KEPT_IN_THE_WAY;
}

CRecordStore::Kept CRecordStore::SetAside() {
    // Not ours to overwrite: moved aside (only under the hold, so never
    // what another copy of the game just wrote), and the game goes on
    // without it.
    std::string aside;
    switch (mFile.SetAside(&aside)) {
        case plat::RECORDS_MOVED:
            std::fprintf(stderr,
                         "keldorain: the records %s could not be read; kept "
                         "as %s, starting from no records\n",
                         RecordsShown().c_str(), aside.c_str());
            return KEPT_MERGED;
        case plat::RECORDS_DROPPED:
            std::fprintf(stderr,
                         "keldorain: the records %s could not be read and "
                         "there is no room to keep them aside; starting from "
                         "no records\n",
                         RecordsShown().c_str());
            return KEPT_MERGED;
        case plat::RECORDS_NOT_MOVED:
            break;
    }
    TellOnce(&mbToldInTheWay,
             "keldorain: the records %s cannot be read nor moved aside; no "
             "records are saved while it is there\n");
    return KEPT_IN_THE_WAY;
}

bool CRecordStore::Save(int32_t stage, const RecordRun& run,
                        const std::string* path) {
    bool newRecord = false;
    Settle(Try(0, stage, &run, path, &newRecord));
    return newRecord;
}

CRecordStore::Outcome CRecordStore::Try(int32_t waitMillis, int32_t stage,
                                        const RecordRun* run,
                                        const std::string* path,
                                        bool* newRecord) {
    // What another copy of the game saved since counts before this run.
    const plat::RecordsHold hold = mFile.Hold(waitMillis);
    const Kept kept = hold == plat::RECORDS_BUSY
                          ? KEPT_WAITING
                          : MergeKept();
    if (run != nullptr) {
        *newRecord = mRecords.Offer(stage, *run);
        mbUnsaved = true;
        if (*newRecord) KeepPath(stage, path);
    }
    Outcome outcome = OUTCOME_FAILED;
    if (kept == KEPT_MERGED)
        outcome = WriteMerged();
    else if (kept == KEPT_WAITING)
        outcome = OUTCOME_WAITING;
    mFile.Release();
    return outcome;
}

void CRecordStore::KeepPath(int32_t stage, const std::string* path) {
    // The next try's ghost at once, into its room. A record without a path
    // leaves its stage none: the old file is another record's, ignored
    // from now on, so nothing needs writing.
    if (path != nullptr)
        mPaths[stage] = *path;
    else
        mPaths[stage].clear();
    mbPathUnsaved[stage] = path != nullptr;
}

CRecordStore::Outcome CRecordStore::WriteMerged() {
    mRecords.Format(&mText);
    switch (mFile.Write(mText)) {
        case plat::RECORDS_WRITTEN:
            WritePaths();
            return OUTCOME_SAVED;
        case plat::RECORDS_UNCONFIRMED:
            // In place: the old records are gone, so this is no failure.
            TellOnce(&mbToldUnconfirmed,
                     "keldorain: the records were saved to %s, but the disk "
                     "did not confirm it; a power cut soon could undo it\n");
            WritePaths();
            return OUTCOME_SAVED;
        case plat::RECORDS_WRITE_BUSY:
            return OUTCOME_WAITING;
        case plat::RECORDS_NOT_WRITTEN:
            break;
    }
    TellOnce(&mbToldSaveFailure,
             "keldorain: the records could not be saved to %s; the game "
             "plays on and tries again at the next clear\n");
    return OUTCOME_FAILED;
}

void CRecordStore::WritePaths() {
    // Only once its record is in the file, so a save that failed never
    // costs the old record its path; under the same hold, so another copy
    // of the game cannot put its own record between the two.
    for (int32_t stage = 0; stage < RECORD_STAGES; ++stage) {
        if (!mbPathUnsaved[stage]) continue;
        // Another copy of the game set a better record meanwhile: its path
        // is the one to keep.
        if (!IsGhostPathOf(mPaths[stage], stage, mRecords.Best(stage))) {
            mbPathUnsaved[stage] = false;
            continue;
        }
        switch (mFile.WriteBeside(GhostPathName(stage).c_str(),
                                  mPaths[stage])) {
            case plat::RECORDS_WRITTEN:
            case plat::RECORDS_UNCONFIRMED:
                mbPathUnsaved[stage] = false;
                break;
            case plat::RECORDS_WRITE_BUSY:
                break;
            case plat::RECORDS_NOT_WRITTEN:
                TellOnce(&mbToldPathFailure,
                         "keldorain: the path of a best run could not be "
                         "saved beside %s; its ghost is saved with the "
                         "records the next time\n");
                break;
        }
    }
}

void CRecordStore::Settle(Outcome outcome) {
    if (outcome == OUTCOME_SAVED) mbUnsaved = false;
    const bool waiting = outcome == OUTCOME_WAITING;
    if (waiting && !mbWaiting) mWaitedUpdates = 0;
    mbWaiting = waiting;
}

void CRecordStore::Update() {
    if (!mbUnsaved || !mbWaiting) return;
    ++mWaitedUpdates;
    if (mWaitedUpdates == WAIT_SHOWN_UPDATES)
        TellOnce(&mbToldWaiting,
                 "keldorain: the records %s are held by another program; "
                 "the game plays on and saves once it lets go\n");
    if (mWaitedUpdates % RETRY_UPDATES == 0)
        Settle(Try(0, 0, nullptr, nullptr, nullptr));
}

void CRecordStore::Finish() {
    if (!mbUnsaved) return;
    Settle(Try(FINISH_WAIT_MILLIS, 0, nullptr, nullptr, nullptr));
    if (mbUnsaved)
        std::fprintf(stderr,
                     "keldorain: this game's new records could not be kept "
                     "in %s\n",
                     RecordsShown().c_str());
    mbUnsaved = false;
}

RecordsKeeping CRecordStore::Keeping() const {
    if (!mbUnsaved) return KEEPING_SAVED;
    return mbWaiting && mWaitedUpdates < WAIT_SHOWN_UPDATES ? KEEPING_WAITING
                                                            : KEEPING_LOST;
}

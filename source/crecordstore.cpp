/*
 * Load and Save both fetch the stored text through ReadKept, which parses it or has an unreadable
 * file moved out of the way. Load replaces the set in memory with the result, while Save merges it
 * in, offers the new run and writes the whole set back. Both directions share mText, so Save must
 * finish parsing before it formats.
 */
#include "crecordstore.h"

#include <cstdio>

#include "platform/precords.h"

namespace {

std::string RecordsShown() {
    const std::string place = plat::RecordsPlace();
    return place.empty() ? "(no place: no home folder)" : place;
}

}  // namespace

// Room for every stage's line, so that no save grows the text.
constexpr size_t RECORDS_TEXT_ROOM = 512;

void CRecordStore::Load() {
    mText.reserve(RECORDS_TEXT_ROOM);
    CRecords kept;
    // The result can be ignored here, since Save calls ReadKept again and decides then whether it
    // may write.
    ReadKept(&kept);
    mRecords = kept;
}

bool CRecordStore::ReadKept(CRecords* kept) {
    const plat::RecordsReadResult read =
        plat::ReadRecords(&mText, CRecords::MAX_TEXT_BYTES);
    // Nothing stored yet is no failure: `kept` stays empty and a save may create the file.
    if (read == plat::RECORDS_ABSENT) return true;
    if (read == plat::RECORDS_READ && kept->Parse(mText.data(), mText.size()))
        return true;
    // Not ours to overwrite: moved aside, and the game starts without it.
    const std::string aside = plat::SetRecordsAside();
    if (aside.empty()) {
        std::fprintf(stderr,
                     "keldorain: the records %s cannot be read nor moved "
                     "aside; no records are saved while it is there\n",
                     RecordsShown().c_str());
        return false;
    }
    std::fprintf(stderr,
                 "keldorain: the records %s could not be read; kept as %s, "
                 "starting from no records\n",
                 RecordsShown().c_str(), aside.c_str());
    // `kept` is empty here, because both callers pass a fresh set and a failed Parse clears it.
    return true;
}

bool CRecordStore::Save(int32_t stage, const RecordRun& run) {
    // What another copy of the game saved since counts before this run.
    const bool held = plat::HoldRecords();
    CRecords kept;
    const bool writable = ReadKept(&kept);
    mRecords.Merge(kept);
    // Judged after the merge: if another copy kept 900 updates for this stage, a run of 950 gives
    // false even when this copy had no record.
    const bool newRecord = mRecords.Offer(stage, run);
    mRecords.Format(&mText);
    // When this fails, the run still stays in mRecords, so the next Save writes it too.
    const bool saved = writable && plat::WriteRecords(mText);
    if (held) plat::ReleaseRecords();
    // An unwritable place is left out because ReadKept has already reported it.
    if (!saved && writable && !mbToldSaveFailure) {
        std::fprintf(stderr,
                     "keldorain: the records could not be saved to %s; the "
                     "game plays on and tries again at the next clear\n",
                     RecordsShown().c_str());
        mbToldSaveFailure = true;
    }
    return newRecord;
}

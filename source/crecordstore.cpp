#include "crecordstore.h"

#include <cstdio>
#include <string>

#include "platform/precords.h"

namespace {

std::string ShownPlace() {
    const std::string place = plat::RecordsPlace();
    return place.empty() ? "(no place: no home folder)" : place;
}

}  // namespace

void CRecordStore::Load() {
    CRecords kept;
    ReadKept(&kept);
    mRecords = kept;
}

bool CRecordStore::ReadKept(CRecords* kept) {
    std::string text;
    const plat::RecordsReadResult read =
        plat::ReadRecords(&text, CRecords::MAX_TEXT_BYTES);
    if (read == plat::RECORDS_ABSENT) return true;
    if (read == plat::RECORDS_READ && kept->Parse(text.data(), text.size()))
        return true;
    // Not ours to overwrite: moved aside, and the game starts without it.
    const std::string aside = plat::SetRecordsAside();
    if (aside.empty()) {
        std::fprintf(stderr,
                     "keldorain: the records %s cannot be read nor moved "
                     "aside; no records are saved while it is there\n",
                     ShownPlace().c_str());
        return false;
    }
    std::fprintf(stderr,
                 "keldorain: the records %s could not be read; kept as %s, "
                 "starting from no records\n",
                 ShownPlace().c_str(), aside.c_str());
    return true;
}

bool CRecordStore::Save(int32_t stage, const RecordRun& run) {
    // What another copy of the game saved since counts before this run.
    const bool held = plat::HoldRecords();
    CRecords kept;
    const bool writable = ReadKept(&kept);
    mRecords.Merge(kept);
    const bool newRecord = mRecords.Offer(stage, run);
    const bool saved = writable && plat::WriteRecords(mRecords.Format());
    if (held) plat::ReleaseRecords();
    if (!saved && writable && !mbToldSaveFailure) {
        std::fprintf(stderr,
                     "keldorain: the records could not be saved to %s; the "
                     "game plays on and tries again at the next clear\n",
                     ShownPlace().c_str());
        mbToldSaveFailure = true;
    }
    return newRecord;
}

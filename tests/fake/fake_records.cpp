/*
 * Keeps the records file, and the named files beside it, as strings in one static state. The fake
 * functions choose the failures and read back the outcome, while the methods of plat::RecordsFile
 * check those choices in a fixed order and then change the state. A hold is marked twice, in the
 * object and in the shared state, so a second object cannot take it while the first has it.
 */
#include "fake_records.h"

#include <map>

#include "platform/precords.h"

namespace {

struct BesideFile {
    std::string text;
    bool notAFile = false;
};

struct RecordsState {
    bool exists = false;
    bool notAFile = false;
    bool readFails = false;
    std::string text;
    bool failWrites = false;
    bool unconfirmed = false;
    bool fileOpen = false;
    bool heldElsewhere = false;
    // The longest wait asked for, not time spent: Hold answers at once, even when busy.
    int32_t longestWait = 0;
    bool failSetAside = false;
    int writeAttempts = 0;
    int writes = 0;
    int setAside = 0;
    bool held = false;
    std::map<std::string, BesideFile> beside;
    bool failBesideWrites = false;
    std::vector<fake::BesideWrite> besideWrites;
};

RecordsState& R() {
    static RecordsState state;
    return state;
}

constexpr const char* FAKE_PLACE = "/fake/keldorain/records";

}  // namespace

namespace fake {

void ResetRecords() { R() = RecordsState{}; }
void SetRecordsFile(const std::string& text) {
    R().exists = true;
    R().notAFile = false;
    R().text = text;
}
bool RecordsFileExists() { return R().exists; }
const std::string& RecordsFile() { return R().text; }
// Leaves the text as it was; only reading it through the platform is refused, until a write or
// SetRecordsFile puts a proper file there.
void MakeRecordsUnreadable() {
    R().exists = true;
    R().notAFile = true;
}
void FailRecordsReads(bool fail) { R().readFails = fail; }
void FailRecordsWrites(bool fail) { R().failWrites = fail; }
void LeaveRecordsWritesUnconfirmed(bool unconfirmed) {
    R().unconfirmed = unconfirmed;
}
void KeepRecordsFileOpen(bool open) { R().fileOpen = open; }
void HoldRecordsElsewhere(bool held) { R().heldElsewhere = held; }
int32_t LongestRecordsWait() { return R().longestWait; }
void FailRecordsSetAside(bool fail) { R().failSetAside = fail; }
int RecordsWriteAttempts() { return R().writeAttempts; }
int RecordsWrites() { return R().writes; }
int RecordsSetAside() { return R().setAside; }
void SetRecordsBeside(const std::string& name, const std::string& text) {
    R().beside[name] = BesideFile{text, false};
}
bool RecordsBesideExists(const std::string& name) {
    return R().beside.count(name) != 0;
}
std::string RecordsBeside(const std::string& name) {
    const auto found = R().beside.find(name);
    return found == R().beside.end() ? "" : found->second.text;
}
void MakeRecordsBesideUnreadable(const std::string& name) {
    // Makes an entry where the name had none, so the file then counts as existing.
    R().beside[name].notAFile = true;
}
void FailRecordsBesideWrites(bool fail) { R().failBesideWrites = fail; }
const std::vector<BesideWrite>& RecordsBesideWrites() {
    return R().besideWrites;
}

}  // namespace fake

namespace plat {

std::string RecordsPlace() { return FAKE_PLACE; }

RecordsHold RecordsFile::Hold(int32_t waitMillis) {
    if (waitMillis > R().longestWait) R().longestWait = waitMillis;
    // A hold never nests: the store releases it before the next save.
    if (mHeld != -1 || R().held) return RECORDS_NO_HOLD;
    if (R().heldElsewhere) return RECORDS_BUSY;
    R().held = true;
    mHeld = 1;
    return RECORDS_HELD;
}

void RecordsFile::Release() {
    // An object without the hold changes nothing, so it cannot end the hold of another.
    if (mHeld == -1) return;
    R().held = false;
    mHeld = -1;
}

RecordsReadResult RecordsFile::Read(std::string* text, size_t maxBytes) {
    // The order decides the answer: a missing file is absent even while reads are made to fail.
    // The caller's text is untouched unless the read succeeds.
    if (!R().exists) return RECORDS_ABSENT;
    if (R().readFails) return RECORDS_READ_FAILED;
    if (R().fileOpen) return RECORDS_READ_BUSY;
    if (R().notAFile || R().text.size() > maxBytes) return RECORDS_NOT_A_FILE;
    *text = R().text;
    return RECORDS_READ;
}

RecordsAsideResult RecordsFile::SetAside(std::string* aside) {
    // Only under the hold, as on every system.
    if (mHeld == -1 || R().failSetAside || !R().exists)
        return RECORDS_NOT_MOVED;
    R().exists = false;
    R().notAFile = false;
    R().text.clear();
    // Counted before the name is built, so the first file set aside ends in 1.
    ++R().setAside;
    *aside = std::string(FAKE_PLACE) + ".unreadable-" +
             std::to_string(R().setAside);
    return RECORDS_MOVED;
}

RecordsWriteResult RecordsFile::Write(const std::string& text) {
    // Attempts include the refused writes; the other count below takes only those that stored the
    // text.
    ++R().writeAttempts;
    if (R().failWrites) return RECORDS_NOT_WRITTEN;
    if (R().fileOpen) return RECORDS_WRITE_BUSY;
    R().exists = true;
    R().notAFile = false;
    R().text = text;
    ++R().writes;
    // An unconfirmed write has still replaced the text, so reading it back gives the new one.
    return R().unconfirmed ? RECORDS_UNCONFIRMED : RECORDS_WRITTEN;
}

RecordsReadResult RecordsFile::ReadBeside(const char* name, std::string* text,
                                          size_t maxBytes) {
    const auto found = R().beside.find(name);
    if (found == R().beside.end()) return RECORDS_ABSENT;
    if (found->second.notAFile || found->second.text.size() > maxBytes)
        return RECORDS_NOT_A_FILE;
    *text = found->second.text;
    return RECORDS_READ;
}

RecordsWriteResult RecordsFile::WriteBeside(const char* name,
                                            const std::string& text) {
    // Notes the main file's text and whether the hold was taken at this moment, before any
    // failure, so a test can check that the copy was tried under the hold and before the main file
    // changed.
    R().besideWrites.push_back({name, R().text, R().held});
    if (R().failWrites || R().failBesideWrites) return RECORDS_NOT_WRITTEN;
    R().beside[name] = BesideFile{text, false};
    return R().unconfirmed ? RECORDS_UNCONFIRMED : RECORDS_WRITTEN;
}

}  // namespace plat

/*
 * Keeps the records file as one string with flags for its presence, readability and forced
 * failures. Tests set these through namespace fake, and the game's store meets them through the
 * plat functions. Saving or setting aside clears the unreadable flag, so a test can follow a
 * recovery from a bad file to a good one.
 */
#include "fake_records.h"

#include "platform/precords.h"

namespace {

struct RecordsState {
    bool exists = false;
    bool unreadable = false;
    std::string text;
    bool failWrites = false;
    bool failSetAside = false;
    int writeAttempts = 0;
    int writes = 0;
    int setAside = 0;
    bool held = false;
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
    R().unreadable = false;
    R().text = text;
}
bool RecordsFileExists() { return R().exists; }
const std::string& RecordsFile() { return R().text; }
void MakeRecordsUnreadable() {
    R().exists = true;
    R().unreadable = true;
}
void FailRecordsWrites(bool fail) { R().failWrites = fail; }
void FailRecordsSetAside(bool fail) { R().failSetAside = fail; }
int RecordsWriteAttempts() { return R().writeAttempts; }
int RecordsWrites() { return R().writes; }
int RecordsSetAside() { return R().setAside; }

}  // namespace fake

namespace plat {

std::string RecordsPlace() { return FAKE_PLACE; }

RecordsReadResult ReadRecords(std::string* text, size_t maxBytes) {
    if (!R().exists) return RECORDS_ABSENT;
    // Text of exactly maxBytes still reads; one byte more does not. The caller's string is written
    // only on success.
    if (R().unreadable || R().text.size() > maxBytes) return RECORDS_UNREADABLE;
    *text = R().text;
    return RECORDS_READ;
}

std::string SetRecordsAside() {
    // An empty result means nothing was moved. After a success the next read reports the file
    // absent.
    if (R().failSetAside || !R().exists) return "";
    R().exists = false;
    R().unreadable = false;
    R().text.clear();
    ++R().setAside;
    return std::string(FAKE_PLACE) + ".unreadable-1";
}

bool WriteRecords(const std::string& text) {
    ++R().writeAttempts;
    // The attempt is already counted, and the old text stays as it was.
    if (R().failWrites) return false;
    R().exists = true;
    R().unreadable = false;
    R().text = text;
    ++R().writes;
    return true;
}

bool HoldRecords() {
    // A hold never nests: the store releases it before the next save.
    if (R().held) return false;
    R().held = true;
    return true;
}
void ReleaseRecords() { R().held = false; }

}  // namespace plat

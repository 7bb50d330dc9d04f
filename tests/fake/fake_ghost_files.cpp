/*
 * Keeps one string per stage in a single static state, which the fake functions fill and inspect
 * and the plat functions read and write in place of a disk. Each write also copies the records
 * text of that moment, so a test can tell which of the two was saved first.
 */
#include "fake_ghost_files.h"

#include <map>

#include "fake_records.h"
#include "platform/pghost.h"

namespace {

struct KeptFile {
    std::string bytes;
    bool unreadable = false;
};

struct GhostFilesState {
    std::map<int32_t, KeptFile> files;
    bool failWrites = false;
    int writeAttempts = 0;
    std::string recordsAtWrite;
};

GhostFilesState& G() {
    static GhostFilesState state;
    return state;
}

const std::string kNone;

}  // namespace

namespace fake {

void ResetGhostFiles() { G() = GhostFilesState{}; }
void SetGhostFile(int32_t stage, const std::string& bytes) {
    G().files[stage] = KeptFile{bytes, false};
}
bool GhostFileExists(int32_t stage) { return G().files.count(stage) != 0; }
const std::string& GhostFile(int32_t stage) {
    const auto found = G().files.find(stage);
    return found == G().files.end() ? kNone : found->second.bytes;
}
// Makes an empty entry where the stage had none, so GhostFileExists turns true; a later successful
// write replaces the entry and clears the mark.
void MakeGhostFileUnreadable(int32_t stage) { G().files[stage].unreadable = true; }
void FailGhostWrites(bool fail) { G().failWrites = fail; }
int GhostWriteAttempts() { return G().writeAttempts; }
const std::string& RecordsAtLastGhostWrite() { return G().recordsAtWrite; }

}  // namespace fake

namespace plat {

bool ReadGhostPath(int32_t stage, std::string* bytes, size_t maxBytes) {
    const auto found = G().files.find(stage);
    if (found == G().files.end() || found->second.unreadable ||
        found->second.bytes.size() > maxBytes)
        return false;
    *bytes = found->second.bytes;
    return true;
}

bool WriteGhostPath(int32_t stage, const std::string& bytes) {
    // Counted and copied ahead of the failure check, so a refused write shows in both.
    ++G().writeAttempts;
    G().recordsAtWrite = fake::RecordsFile();
    if (G().failWrites) return false;
    G().files[stage] = KeptFile{bytes, false};
    return true;
}

}  // namespace plat

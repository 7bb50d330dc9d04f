// The fake's path files, one per stage: strings in memory, which a test can
// fill, read back, make unreadable or make every write fail on.
#pragma once

#include <cstdint>
#include <string>

namespace fake {

// Back to a fresh machine: no path files, everything succeeding. Called by
// fake::Reset.
void ResetGhostFiles();

void SetGhostFile(int32_t stage, const std::string& bytes);
bool GhostFileExists(int32_t stage);
const std::string& GhostFile(int32_t stage);
// Something is there that cannot be read as a file.
void MakeGhostFileUnreadable(int32_t stage);
// Writes fail until told otherwise.
void FailGhostWrites(bool fail);
// Writes attempted, and the records file as it was at the last of them.
int GhostWriteAttempts();
const std::string& RecordsAtLastGhostWrite();

}  // namespace fake

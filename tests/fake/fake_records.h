// The fake's records file: a string in memory, which a test can fill, read
// back, make unreadable or make every save fail on.
#pragma once

#include <string>

namespace fake {

// Back to a fresh machine: no records file, everything succeeding. Called
// by fake::Reset.
void ResetRecords();

// The file's text; absent until something is saved or set.
void SetRecordsFile(const std::string& text);
bool RecordsFileExists();
const std::string& RecordsFile();
// Something is there that cannot be read as a file (a folder, a pipe).
void MakeRecordsUnreadable();
// Saves fail (a full disk, a read-only folder) until told otherwise.
void FailRecordsWrites(bool fail);
// Moving an unreadable file aside fails too.
void FailRecordsSetAside(bool fail);
// Saves attempted and those that landed; the texts moved aside.
int RecordsWriteAttempts();
int RecordsWrites();
int RecordsSetAside();

}  // namespace fake

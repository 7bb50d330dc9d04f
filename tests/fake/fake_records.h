// The fake's records file: a string in memory, which a test can fill, read
// back, make unreadable, hold from "another game" or make every save fail
// on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fake {

// Back to a fresh machine: no records file, everything succeeding. Called
// by fake::Reset.
void ResetRecords();

// The file's text; absent until something is saved or set.
void SetRecordsFile(const std::string& text);
bool RecordsFileExists();
const std::string& RecordsFile();
// Something is there that is not a file (a folder, a pipe).
void MakeRecordsUnreadable();
// Something is there, but reading it fails (no permission, a disk error).
void FailRecordsReads(bool fail);
// Saves fail (a full disk, a read-only folder) until told otherwise.
void FailRecordsWrites(bool fail);
// Saves land but the folder's flush fails.
void LeaveRecordsWritesUnconfirmed(bool unconfirmed);
// Another program has the file open: reads and saves are refused for now.
void KeepRecordsFileOpen(bool open);
// Another copy of the game holds the records until told otherwise.
void HoldRecordsElsewhere(bool held);
// The longest wait any hold asked for, in milliseconds.
int32_t LongestRecordsWait();
// Moving an unreadable file aside fails too.
void FailRecordsSetAside(bool fail);
// Saves attempted and those that landed; the texts moved aside.
int RecordsWriteAttempts();
int RecordsWrites();
int RecordsSetAside();
// A file beside the records (a ghost's path), as `RecordsFile::WriteBeside`
// left it or a test set it; empty when none.
void SetRecordsBeside(const std::string& name, const std::string& text);
bool RecordsBesideExists(const std::string& name);
std::string RecordsBeside(const std::string& name);
// Something is there that is not a file.
void MakeRecordsBesideUnreadable(const std::string& name);
// Writes beside the records fail, the records' own too when FailRecordsWrites
// says so.
void FailRecordsBesideWrites(bool fail);
// Every write beside the records tried, failed ones too: the file's name,
// the records file as it was then, and whether a hold was had.
struct BesideWrite {
    std::string name;
    std::string records;
    bool held;
};
const std::vector<BesideWrite>& RecordsBesideWrites();

}  // namespace fake

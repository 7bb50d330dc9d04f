// Clocks, files, folders and standard streams.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace plat {

// Called by the player at every stage start to seed its footprint variants:
// milliseconds since some fixed moment, wrapping at 2^32.
uint32_t MilliClock();

// Called by the main loop as each frame begins: nanoseconds on a clock that
// never goes back, the one the frames are timed by.
int64_t MonotonicNanos();

// Called by the map loader and the sound reader: opens a file for reading in
// binary mode, the path given in UTF-8; null when it cannot be opened or is
// no regular file (a folder, a device, a pipe that might never be written).
std::FILE* OpenFileForReading(const char* utf8Path);

// Called by the content search: whether the UTF-8 path names a folder.
bool IsFolder(const char* utf8Path);
// Called by the content search: the folder holding the running program, in
// UTF-8 and without a trailing separator; empty when it cannot be told.
std::string ExecutableFolder();
// Called by the content search: the data folder the build was configured to
// install under (holding the content folder); empty where there is none.
std::string InstalledDataFolder();

// Called first by the POSIX entry points: standard input, output and error
// that were closed are opened on /dev/null (else the first file or display
// connection opened would take their place and receive the map trace), and
// a reader of standard output that goes away makes writes fail instead of
// ending the game.
void PrepareStandardStreams();

}  // namespace plat

// Clocks and files.
#pragma once

#include <cstdint>
#include <cstdio>

namespace plat {

// Called by the player at every stage start to seed its footprint variants:
// milliseconds since some fixed moment, wrapping at 2^32.
uint32_t MilliClock();

// Called by the main loop as each frame begins: nanoseconds on a clock that
// never goes back, the one the frames are timed by.
int64_t MonotonicNanos();

// Called by the map loader: opens a file for reading in binary mode, the
// path given in UTF-8; null when it cannot be opened.
std::FILE* OpenFileForReading(const char* utf8Path);

}  // namespace plat

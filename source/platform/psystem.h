// Clock, files and console.
#pragma once

#include <cstdint>
#include <cstdio>

namespace plat {

// Called by the player at every stage start to seed its footprint variants:
// milliseconds since some fixed moment, wrapping at 2^32.
uint32_t MilliClock();

// Called by the map loader: opens a file for reading in binary mode, the
// path given in UTF-8; null when it cannot be opened.
std::FILE* OpenFileForReading(const char* utf8Path);

// Called by the stage at teardown: detaches from any console; does nothing
// where there is none.
void DetachConsole();

}  // namespace plat

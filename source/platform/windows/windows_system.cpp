// Clock, files and console on Windows.
#include "windows_backend.h"  // before mmsystem.h, which needs its types

#include <mmsystem.h>

#include <cstdio>

#include "platform/psystem.h"

namespace plat {

uint32_t MilliClock() { return timeGetTime(); }

std::FILE* OpenFileForReading(const char* utf8Path) {
    // The wide call opens the Japanese map names on every Windows, whatever
    // its code page.
    return _wfopen(winplat::Utf16(utf8Path).c_str(), L"rb");
}

void DetachConsole() { FreeConsole(); }

}  // namespace plat

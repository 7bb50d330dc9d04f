// Clocks and files on Windows.
#include "windows_backend.h"  // before mmsystem.h, which needs its types

#include <mmsystem.h>

#include <cstdio>

#include "platform/pframe.h"
#include "platform/psystem.h"

namespace plat {

uint32_t MilliClock() { return timeGetTime(); }

int64_t MonotonicNanos() {
    static const LONGLONG ticksPerSecond = [] {
        LARGE_INTEGER frequency;
        QueryPerformanceFrequency(&frequency);
        return frequency.QuadPart;
    }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    // In two parts, so that a machine up for weeks does not overflow.
    const LONGLONG seconds = now.QuadPart / ticksPerSecond;
    const LONGLONG rest = now.QuadPart % ticksPerSecond;
    return seconds * plat::NANOS_PER_SECOND +
           rest * plat::NANOS_PER_SECOND / ticksPerSecond;
}

std::FILE* OpenFileForReading(const char* utf8Path) {
    // The wide call opens the Japanese map names on every Windows, whatever
    // its code page.
    return _wfopen(winplat::Utf16(utf8Path).c_str(), L"rb");
}

}  // namespace plat

// Clocks, files and folders on Windows.
#include "windows_backend.h"  // before mmsystem.h, which needs its types

#include <mmsystem.h>

#include <cstdio>
#include <string>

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

bool IsFolder(const char* utf8Path) {
    const DWORD attributes =
        GetFileAttributesW(winplat::Utf16(utf8Path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES &&
           (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::string ExecutableFolder() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, &path[0], DWORD(path.size()));
        if (length == 0) return "";
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);  // a long path: room for all of it
    }
    const size_t separator = path.find_last_of(L"\\/");
    if (separator == std::wstring::npos) return "";
    path.resize(separator);
    return winplat::Utf8(path);
}

// The Windows game travels as a folder of its own: nothing is installed.
std::string InstalledDataFolder() { return ""; }

}  // namespace plat

namespace winplat {

std::string Utf8(const std::wstring& utf16) {
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, utf16.c_str(),
                                          int(utf16.size()), nullptr, 0,
                                          nullptr, nullptr);
    std::string utf8(size_t(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, utf16.c_str(), int(utf16.size()), &utf8[0],
                        bytes, nullptr, nullptr);
    return utf8;
}

}  // namespace winplat

// The path files of the Windows game: ghost-<stage> in the records folder.
// Written as the records are: a new file of its own beside the old, flushed
// and moved over the old with write-through.
#include "windows_backend.h"

#include <string>

#include "platform/pghost.h"
#include "platform/precords.h"

namespace plat {

namespace {

// The records folder, from where the records file is; empty without one.
std::wstring PathOf(int32_t stage) {
    const std::wstring records = winplat::Utf16(RecordsPlace().c_str());
    const size_t slash = records.rfind(L'\\');
    if (records.empty() || slash == std::wstring::npos) return L"";
    return records.substr(0, slash) + L"\\" +
           winplat::Utf16(GhostPathName(stage).c_str());
}

}  // namespace

bool ReadGhostPath(int32_t stage, std::string* bytes, size_t maxBytes) {
    const std::wstring path = PathOf(stage);
    if (path.empty()) return false;
    const HANDLE file = CreateFileW(
        path.c_str(), GENERIC_READ,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    bool readWhole = false;
    LARGE_INTEGER size;
    if (GetFileType(file) == FILE_TYPE_DISK && GetFileSizeEx(file, &size) &&
        uint64_t(size.QuadPart) <= maxBytes) {
        bytes->clear();
        char buffer[4096];
        for (;;) {
            DWORD read = 0;
            if (!ReadFile(file, buffer, sizeof buffer, &read, nullptr) ||
                bytes->size() + read > maxBytes)
                break;
            if (read == 0) {
                readWhole = true;
                break;
            }
            bytes->append(buffer, read);
        }
    }
    CloseHandle(file);
    return readWhole;
}

bool WriteGhostPath(int32_t stage, const std::string& bytes) {
    const std::wstring path = PathOf(stage);
    if (path.empty()) return false;
    // A name no other save uses: this process's, and a new one each time.
    static unsigned saves = 0;
    const std::wstring fresh = path + L".new-" +
                               std::to_wstring(GetCurrentProcessId()) + L"-" +
                               std::to_wstring(++saves);
    const HANDLE file = CreateFileW(fresh.c_str(), GENERIC_WRITE, 0, nullptr,
                                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD wrote = 0;
    const bool written =
        WriteFile(file, bytes.data(), DWORD(bytes.size()), &wrote, nullptr) &&
        wrote == bytes.size() && FlushFileBuffers(file);
    const bool closed = CloseHandle(file) != 0;
    if (!written || !closed ||
        !MoveFileExW(fresh.c_str(), path.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DeleteFileW(fresh.c_str());
        return false;
    }
    return true;
}

}  // namespace plat

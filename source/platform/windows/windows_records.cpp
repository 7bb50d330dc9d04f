// The records file of the Windows game: %APPDATA%\KELDORAIN\records. Saved
// by writing a new file beside it, flushing it and moving it over the old
// with write-through, so after a crash or a power cut the name holds the old
// records or the new, whole.
#include "windows_backend.h"

#include <string>

#include "platform/precords.h"

namespace plat {

namespace {

constexpr const wchar_t* RECORDS_FOLDER = L"\\KELDORAIN";
constexpr const wchar_t* RECORDS_FILE = L"\\records";
constexpr const wchar_t* LOCK_FILE = L"\\records.lock";
constexpr int MOST_ASIDE_NAMES = 1000;

HANDLE gLock = INVALID_HANDLE_VALUE;

// Where the records live, told once from the environment, so that a save
// allocates nothing; all empty without an application data folder.
struct Places {
    std::wstring folder, records, lock, fresh, own;

    Places() {
        wchar_t data[MAX_PATH];
        const DWORD length = GetEnvironmentVariableW(L"APPDATA", data, MAX_PATH);
        if (length == 0 || length >= MAX_PATH) return;
        folder = std::wstring(data, length) + RECORDS_FOLDER;
        records = folder + RECORDS_FILE;
        lock = folder + LOCK_FILE;
        // Under the hold one name does, and a save killed half way leaves
        // no more than one such file; without it a name of this process's
        // own, so that two copies of the game never write one file.
        fresh = records + L".new";
        own = fresh + L"-" + std::to_wstring(GetCurrentProcessId());
    }
};

const Places& Here() {
    static const Places places;
    return places;
}

bool IsFolder(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES &&
           (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool MakeFolder(const std::wstring& folder) {
    if (folder.empty()) return false;
    if (IsFolder(folder)) return true;
    if (!CreateDirectoryW(folder.c_str(), nullptr) &&
        GetLastError() != ERROR_ALREADY_EXISTS)
        return false;
    return IsFolder(folder);
}

bool WriteAll(HANDLE file, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        DWORD wrote = 0;
        if (!WriteFile(file, text.data() + done, DWORD(text.size() - done),
                       &wrote, nullptr) ||
            wrote == 0)
            return false;
        done += wrote;
    }
    return true;
}

}  // namespace

std::string RecordsPlace() { return winplat::Utf8(Here().records); }

RecordsReadResult ReadRecords(std::string* text, size_t maxBytes) {
    const std::wstring& path = Here().records;
    if (path.empty()) return RECORDS_ABSENT;
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND
                   ? RECORDS_ABSENT
                   : RECORDS_UNREADABLE;
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return RECORDS_UNREADABLE;
    const HANDLE file = CreateFileW(
        path.c_str(), GENERIC_READ,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return RECORDS_UNREADABLE;
    RecordsReadResult result = RECORDS_UNREADABLE;
    LARGE_INTEGER size;
    if (GetFileType(file) == FILE_TYPE_DISK && GetFileSizeEx(file, &size) &&
        uint64_t(size.QuadPart) <= maxBytes) {
        text->clear();
        char buffer[4096];
        for (;;) {
            DWORD read = 0;
            if (!ReadFile(file, buffer, sizeof buffer, &read, nullptr) ||
                text->size() + read > maxBytes)
                break;
            if (read == 0) {
                result = RECORDS_READ;
                break;
            }
            text->append(buffer, read);
        }
    }
    CloseHandle(file);
    return result;
}

std::string SetRecordsAside() {
    const std::wstring& path = Here().records;
    if (path.empty()) return "";
    for (int n = 1; n <= MOST_ASIDE_NAMES; ++n) {
        const std::wstring aside =
            path + L".unreadable-" + std::to_wstring(n);
        // Without the replace flag a name already taken is refused.
        if (MoveFileExW(path.c_str(), aside.c_str(), MOVEFILE_WRITE_THROUGH))
            return winplat::Utf8(aside);
        const DWORD error = GetLastError();
        if (error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS)
            return "";
    }
    return "";
}

bool WriteRecords(const std::string& text) {
    const Places& places = Here();
    if (!MakeFolder(places.folder)) return false;
    const wchar_t* temporary = gLock != INVALID_HANDLE_VALUE
                                   ? places.fresh.c_str()
                                   : places.own.c_str();
    const HANDLE file =
        CreateFileW(temporary, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    const bool written = WriteAll(file, text) && FlushFileBuffers(file);
    const bool closed = CloseHandle(file) != 0;
    if (!written || !closed ||
        !MoveFileExW(temporary, places.records.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DeleteFileW(temporary);
        return false;
    }
    return true;
}

bool HoldRecords() {
    const Places& places = Here();
    if (gLock != INVALID_HANDLE_VALUE || !MakeFolder(places.folder))
        return false;
    const HANDLE file = CreateFileW(
        places.lock.c_str(), GENERIC_READ | GENERIC_WRITE,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    OVERLAPPED whole = {};
    // Waits until no other copy of the game holds it.
    if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &whole)) {
        CloseHandle(file);
        return false;
    }
    gLock = file;
    return true;
}

void ReleaseRecords() {
    if (gLock == INVALID_HANDLE_VALUE) return;
    // Closing the file lets the lock go.
    CloseHandle(gLock);
    gLock = INVALID_HANDLE_VALUE;
}

}  // namespace plat

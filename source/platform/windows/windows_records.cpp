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

// The folder the records live in; empty without an application data folder.
std::wstring Folder() {
    wchar_t data[MAX_PATH];
    const DWORD length = GetEnvironmentVariableW(L"APPDATA", data, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return L"";
    return std::wstring(data, length) + RECORDS_FOLDER;
}

std::wstring RecordsFile() {
    const std::wstring folder = Folder();
    return folder.empty() ? L"" : folder + RECORDS_FILE;
}

bool MakeFolder(const std::wstring& folder) {
    if (folder.empty()) return false;
    if (!CreateDirectoryW(folder.c_str(), nullptr) &&
        GetLastError() != ERROR_ALREADY_EXISTS)
        return false;
    const DWORD attributes = GetFileAttributesW(folder.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES &&
           (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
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

std::string RecordsPlace() { return winplat::Utf8(RecordsFile()); }

RecordsReadResult ReadRecords(std::string* text, size_t maxBytes) {
    const std::wstring path = RecordsFile();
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
    const std::wstring path = RecordsFile();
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
    const std::wstring folder = Folder();
    if (!MakeFolder(folder)) return false;
    const std::wstring path = folder + RECORDS_FILE;
    // A name of its own, so two copies of the game never write one file.
    const std::wstring temporary =
        path + L".new-" + std::to_wstring(GetCurrentProcessId());
    const HANDLE file =
        CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    const bool written = WriteAll(file, text) && FlushFileBuffers(file);
    const bool closed = CloseHandle(file) != 0;
    if (!written || !closed ||
        !MoveFileExW(temporary.c_str(), path.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DeleteFileW(temporary.c_str());
        return false;
    }
    return true;
}

bool HoldRecords() {
    const std::wstring folder = Folder();
    if (gLock != INVALID_HANDLE_VALUE || !MakeFolder(folder)) return false;
    const std::wstring lock = folder + LOCK_FILE;
    const HANDLE file = CreateFileW(
        lock.c_str(), GENERIC_READ | GENERIC_WRITE,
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

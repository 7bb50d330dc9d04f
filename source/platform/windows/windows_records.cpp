// The records file of the Windows game: %APPDATA%\KELDORAIN\records. Saved
// by writing a new file beside it, flushing it and moving it over the old
// with write-through, so after a crash or a power cut the name holds the old
// records or the new, whole.
#include "windows_backend.h"

#include <cstring>
#include <string>

#include "platform/precords.h"

namespace plat {

namespace {

constexpr const wchar_t* RECORDS_FOLDER = L"\\KELDORAIN";
constexpr const wchar_t* RECORDS_FILE = L"records";
constexpr const wchar_t* LOCK_FILE = L"\\records.lock";
// A new file is "<name>.new-<process>-<count>"; earlier versions wrote
// "<name>.new" and "<name>.new-<process>".
constexpr const wchar_t* NEW_SUFFIX = L".new";
constexpr int MOST_ASIDE_NAMES = 1000;
// How often a wait for the hold looks again.
constexpr DWORD HOLD_LOOK_MILLIS = 10;

// Where the records live, told once from the environment; all empty
// without an application data folder.
struct Places {
    std::wstring folder, lock;

    Places() {
        wchar_t data[MAX_PATH];
        const DWORD length = GetEnvironmentVariableW(L"APPDATA", data, MAX_PATH);
        if (length == 0 || length >= MAX_PATH) return;
        folder = std::wstring(data, length) + RECORDS_FOLDER;
        lock = folder + LOCK_FILE;
    }
};

const Places& Here() {
    static const Places places;
    return places;
}

std::wstring PathOf(const wchar_t* name) {
    return Here().folder.empty() ? L"" : Here().folder + L"\\" + name;
}

std::wstring PathOf(const char* name) {
    // Names beside the records are plain ASCII.
    return PathOf(std::wstring(name, name + strlen(name)).c_str());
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

// Another program (an antivirus, a backup) has the file open for a moment.
bool IsBriefly(DWORD error) {
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
}

// What saves killed half way left: every "<name>.new*" file.
void CleanLeftovers(const std::wstring& path) {
    WIN32_FIND_DATAW found;
    const HANDLE search =
        FindFirstFileW((path + NEW_SUFFIX + L"*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    const std::wstring folder = path.substr(0, path.rfind(L'\\') + 1);
    do {
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
            DeleteFileW((folder + found.cFileName).c_str());
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

RecordsReadResult ReadPath(const std::wstring& path, std::string* text,
                           size_t maxBytes) {
    if (path.empty()) return RECORDS_ABSENT;
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            return RECORDS_ABSENT;
        return IsBriefly(error) ? RECORDS_READ_BUSY : RECORDS_READ_FAILED;
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return RECORDS_NOT_A_FILE;
    const HANDLE file = CreateFileW(
        path.c_str(), GENERIC_READ,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return IsBriefly(GetLastError()) ? RECORDS_READ_BUSY
                                         : RECORDS_READ_FAILED;
    RecordsReadResult result = RECORDS_READ_FAILED;
    LARGE_INTEGER size;
    if (GetFileType(file) != FILE_TYPE_DISK) {
        result = RECORDS_NOT_A_FILE;
    } else if (!GetFileSizeEx(file, &size)) {
        result = RECORDS_READ_FAILED;
    } else if (uint64_t(size.QuadPart) > maxBytes) {
        result = RECORDS_NOT_A_FILE;
    } else {
        text->clear();
        char buffer[4096];
        for (;;) {
            DWORD read = 0;
            if (!ReadFile(file, buffer, sizeof buffer, &read, nullptr)) break;
            if (text->size() + read > maxBytes) {
                result = RECORDS_NOT_A_FILE;  // grew while read
                break;
            }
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

// The file a save replaces: the name itself, or the file a link there
// leads to (a records file kept with the player's settings elsewhere), so
// the link stays a link.
std::wstring Destination(const std::wstring& path) {
    const HANDLE file = CreateFileW(
        path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return path;
    wchar_t final[MAX_PATH + 8];
    const DWORD length = GetFinalPathNameByHandleW(
        file, final, MAX_PATH + 8, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    CloseHandle(file);
    if (length == 0 || length >= MAX_PATH + 8) return path;
    std::wstring found(final, length);
    // "\\?\C:\..." for a drive's path.
    const std::wstring prefix = L"\\\\?\\";
    if (found.compare(0, prefix.size(), prefix) == 0 && found.size() > 6 &&
        found[prefix.size() + 1] == L':')
        found.erase(0, prefix.size());
    return lstrcmpiW(found.c_str(), path.c_str()) == 0 ? path : found;
}

RecordsWriteResult WritePath(const std::wstring& name, const std::string& text,
                             bool held) {
    if (!MakeFolder(Here().folder)) return RECORDS_NOT_WRITTEN;
    // Under the hold no other save is half way: what is there was left.
    const std::wstring path = Destination(name);
    if (held) {
        CleanLeftovers(name);
        if (path != name) CleanLeftovers(path);
    }
    // A name no file has: made by this open, never one planted before.
    static unsigned count = 0;
    const std::wstring temporary =
        path + NEW_SUFFIX + L"-" + std::to_wstring(GetCurrentProcessId()) +
        L"-" + std::to_wstring(++count);
    const HANDLE file =
        CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return RECORDS_NOT_WRITTEN;
    const bool written = WriteAll(file, text) && FlushFileBuffers(file);
    const bool closed = CloseHandle(file) != 0;
    if (!written || !closed) {
        DeleteFileW(temporary.c_str());
        return RECORDS_NOT_WRITTEN;
    }
    // Windows refuses to move a file over a read-only one; the records are
    // ours to replace.
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & FILE_ATTRIBUTE_READONLY) != 0)
        SetFileAttributesW(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
    if (MoveFileExW(temporary.c_str(), path.c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return RECORDS_WRITTEN;
    const DWORD error = GetLastError();
    DeleteFileW(temporary.c_str());
    return IsBriefly(error) ? RECORDS_WRITE_BUSY : RECORDS_NOT_WRITTEN;
}

}  // namespace

std::string RecordsPlace() { return winplat::Utf8(PathOf(RECORDS_FILE)); }

RecordsHold RecordsFile::Hold(int32_t waitMillis) {
    const Places& places = Here();
    if (mHeld != -1 || !MakeFolder(places.folder)) return RECORDS_NO_HOLD;
    const HANDLE file = CreateFileW(
        places.lock.c_str(), GENERIC_READ | GENERIC_WRITE,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return RECORDS_NO_HOLD;
    const ULONGLONG start = GetTickCount64();
    for (;;) {
        OVERLAPPED whole = {};
        if (LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY,
                       0, 1, 0, &whole)) {
            mHeld = reinterpret_cast<intptr_t>(file);
            return RECORDS_HELD;
        }
        const bool busy = GetLastError() == ERROR_LOCK_VIOLATION;
        if (!busy || GetTickCount64() - start >= ULONGLONG(waitMillis)) {
            CloseHandle(file);
            return busy ? RECORDS_BUSY : RECORDS_NO_HOLD;
        }
        Sleep(HOLD_LOOK_MILLIS);
    }
}

void RecordsFile::Release() {
    if (mHeld == -1) return;
    // Closing the file lets the lock go.
    CloseHandle(reinterpret_cast<HANDLE>(mHeld));
    mHeld = -1;
}

RecordsReadResult RecordsFile::Read(std::string* text, size_t maxBytes) {
    return ReadPath(PathOf(RECORDS_FILE), text, maxBytes);
}

RecordsAsideResult RecordsFile::SetAside(std::string* aside) {
    const std::wstring path = PathOf(RECORDS_FILE);
    if (path.empty() || mHeld == -1) return RECORDS_NOT_MOVED;
    for (int n = 1; n <= MOST_ASIDE_NAMES; ++n) {
        const std::wstring name = path + L".unreadable-" + std::to_wstring(n);
        // Without the replace flag a name already taken is refused.
        if (MoveFileExW(path.c_str(), name.c_str(), MOVEFILE_WRITE_THROUGH)) {
            *aside = winplat::Utf8(name);
            return RECORDS_MOVED;
        }
        const DWORD error = GetLastError();
        if (error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS) break;
    }
    aside->clear();
    return RECORDS_NOT_MOVED;
}

RecordsWriteResult RecordsFile::Write(const std::string& text) {
    const std::wstring path = PathOf(RECORDS_FILE);
    if (path.empty()) return RECORDS_NOT_WRITTEN;
    return WritePath(path, text, mHeld != -1);
}

RecordsReadResult RecordsFile::ReadBeside(const char* name, std::string* text,
                                          size_t maxBytes) {
    return ReadPath(PathOf(name), text, maxBytes);
}

RecordsWriteResult RecordsFile::WriteBeside(const char* name,
                                            const std::string& text) {
    const std::wstring path = PathOf(name);
    if (path.empty()) return RECORDS_NOT_WRITTEN;
    return WritePath(path, text, mHeld != -1);
}

}  // namespace plat

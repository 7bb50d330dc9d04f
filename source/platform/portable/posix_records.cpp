// The records file of the POSIX game: $XDG_DATA_HOME/keldorain/records, by
// default under ~/.local/share. Saved by writing a new file beside it,
// flushing it and renaming it over the old, then flushing the folder, so
// that after a crash or a power cut the name holds the old records or the
// new, whole.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/portable/posix_home.h"
#include "platform/precords.h"

namespace plat {

namespace {

constexpr const char* RECORDS_FOLDER = "keldorain";
constexpr const char* RECORDS_FILE = "records";
constexpr const char* LOCK_FILE = "records.lock";
constexpr const char* NEW_FILE = "records.new";
// Folders made for the records are the player's own.
constexpr mode_t FOLDER_MODE = 0700;
constexpr mode_t FILE_MODE = 0644;
// Names tried for a file set aside before giving up.
constexpr int MOST_ASIDE_NAMES = 1000;

int gLock = -1;

// Where the records live, told once from the environment, so that a save
// allocates nothing; all empty with neither a data home nor a home.
struct Places {
    std::string folder, records, lock, fresh;

    Places() {
        // Only an absolute data home counts; a relative one is to be ignored.
        const char* data = std::getenv("XDG_DATA_HOME");
        const std::string home = HomeFolder();
        if (data != nullptr && data[0] == '/')
            folder = std::string(data) + "/" + RECORDS_FOLDER;
        else if (!home.empty())
            folder = home + "/.local/share/" + RECORDS_FOLDER;
        if (folder.empty()) return;
        records = folder + "/" + RECORDS_FILE;
        lock = folder + "/" + LOCK_FILE;
        fresh = folder + "/" + NEW_FILE;
    }
};

const Places& Here() {
    static const Places places;
    return places;
}

bool Exists(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0;
}

bool IsFolder(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The folder and every missing folder above it.
bool MakeFolder(const std::string& folder) {
    if (folder.empty()) return false;
    if (IsFolder(folder)) return true;
    for (size_t slash = 1; slash != std::string::npos;) {
        slash = folder.find('/', slash + 1);
        const std::string part = folder.substr(0, slash);
        if (mkdir(part.c_str(), FOLDER_MODE) != 0 && errno != EEXIST)
            return false;
    }
    return IsFolder(folder);
}

bool WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

// The folder's own entry for the new name on the disk too.
bool FlushFolder(const std::string& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool flushed = fsync(fd) == 0;
    close(fd);
    return flushed;
}

}  // namespace

std::string RecordsPlace() { return Here().records; }

RecordsReadResult ReadRecords(std::string* text, size_t maxBytes) {
    const std::string& path = Here().records;
    if (path.empty()) return RECORDS_ABSENT;
    // Opened without waiting, so a pipe in the file's place cannot hold the
    // game up.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT || errno == ENOTDIR ? RECORDS_ABSENT
                                                   : RECORDS_UNREADABLE;
    struct stat info {};
    RecordsReadResult result = RECORDS_UNREADABLE;
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
        size_t(info.st_size) <= maxBytes) {
        text->clear();
        char buffer[4096];
        for (;;) {
            const ssize_t n = read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 || text->size() + size_t(n) > maxBytes) break;
            if (n == 0) {
                result = RECORDS_READ;
                break;
            }
            text->append(buffer, size_t(n));
        }
    }
    close(fd);
    return result;
}

std::string SetRecordsAside() {
    const std::string& path = Here().records;
    if (path.empty()) return "";
    for (int n = 1; n <= MOST_ASIDE_NAMES; ++n) {
        const std::string aside = path + ".unreadable-" + std::to_string(n);
        if (Exists(aside)) continue;
        return rename(path.c_str(), aside.c_str()) == 0 ? aside : "";
    }
    return "";
}

bool WriteRecords(const std::string& text) {
    const Places& places = Here();
    if (!MakeFolder(places.folder)) return false;
    // In the same folder, so the rename stays on one disk. Under the hold
    // one name does, and a save killed half way leaves no more than one
    // such file; without it a name of its own, so that two copies of the
    // game never write the same new file.
    std::string own;
    if (gLock < 0) own = places.fresh + "-XXXXXX";
    const char* temporary = gLock >= 0 ? places.fresh.c_str() : &own[0];
    const int fd =
        gLock >= 0
            ? open(temporary, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC,
                   FILE_MODE)
            : mkostemp(&own[0], O_CLOEXEC);
    if (fd < 0) return false;
    const bool written = fchmod(fd, FILE_MODE) == 0 && WriteAll(fd, text) &&
                         fsync(fd) == 0;
    const bool closed = close(fd) == 0;
    if (!written || !closed || rename(temporary, places.records.c_str()) != 0) {
        unlink(temporary);
        return false;
    }
    return FlushFolder(places.folder);
}

bool HoldRecords() {
    const Places& places = Here();
    if (gLock >= 0 || !MakeFolder(places.folder)) return false;
    const char* lock = places.lock.c_str();
    int fd = open(lock, O_RDWR | O_CREAT | O_CLOEXEC, FILE_MODE);
    // A folder that went read-only still holds a lock made before.
    if (fd < 0) fd = open(lock, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    int held;
    while ((held = flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
    }
    if (held != 0) {
        close(fd);
        return false;
    }
    gLock = fd;
    return true;
}

void ReleaseRecords() {
    if (gLock < 0) return;
    // Closing the file lets the lock go.
    close(gLock);
    gLock = -1;
}

}  // namespace plat

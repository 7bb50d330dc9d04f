// The records file of the POSIX game: $XDG_DATA_HOME/keldorain/records, by
// default under ~/.local/share. Saved by writing a new file beside it,
// flushing it and renaming it over the old, then flushing the folder, so
// that after a crash or a power cut the name holds the old records or the
// new, whole.
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/portable/posix_home.h"
#include "platform/precords.h"

namespace plat {

namespace {

constexpr const char* RECORDS_FOLDER = "keldorain";
constexpr const char* RECORDS_FILE = "records";
constexpr const char* LOCK_FILE = "records.lock";
// A new file is "<name>.new-XXXXXX"; earlier versions wrote "<name>.new".
constexpr const char* NEW_SUFFIX = ".new";
constexpr size_t NEW_RANDOM = 6;
// Folders made for the records are the player's own.
constexpr mode_t FOLDER_MODE = 0700;
constexpr mode_t FILE_MODE = 0644;
// Names tried for a file set aside before giving up.
constexpr int MOST_ASIDE_NAMES = 1000;
// Links followed from the records' name to the file they lead to.
constexpr int MOST_LINKS = 16;
// How often a wait for the hold looks again.
constexpr long HOLD_LOOK_NANOS = 10 * 1000 * 1000;

// Where the records live, told once from the environment; all empty with
// neither a data home nor a home.
struct Places {
    std::string folder, lock;

    Places() {
        // Only an absolute data home counts; a relative one is to be ignored.
        const char* data = std::getenv("XDG_DATA_HOME");
        const std::string home = HomeFolder();
        if (data != nullptr && data[0] == '/')
            folder = std::string(data) + "/" + RECORDS_FOLDER;
        else if (!home.empty())
            folder = home + "/.local/share/" + RECORDS_FOLDER;
        if (!folder.empty()) lock = folder + "/" + LOCK_FILE;
    }
};

const Places& Here() {
    static const Places places;
    return places;
}

std::string PathOf(const char* name) {
    return Here().folder.empty() ? "" : Here().folder + "/" + name;
}

bool IsFolder(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The folder's entries on the disk too.
bool FlushFolder(const std::string& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool flushed = fsync(fd) == 0;
    close(fd);
    return flushed;
}

// The folder and every missing folder above it, each one made with its
// entry flushed in the folder above, so that a power cut cannot take back
// a folder a save went on to write in.
bool MakeFolder(const std::string& folder) {
    if (folder.empty()) return false;
    if (IsFolder(folder)) return true;
    for (size_t slash = 1; slash != std::string::npos;) {
        slash = folder.find('/', slash + 1);
        const std::string part = folder.substr(0, slash);
        if (mkdir(part.c_str(), FOLDER_MODE) == 0)
            FlushFolder(FolderOf(part));
        else if (errno != EEXIST)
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

// The file a save replaces: the name itself, or the file its links lead to
// (a records file kept with the player's settings elsewhere), so the link
// stays a link. Empty for links that lead nowhere a file could be.
std::string Destination(const std::string& path) {
    std::string at = path;
    for (int hop = 0; hop < MOST_LINKS; ++hop) {
        struct stat info {};
        if (lstat(at.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return at;
        char target[PATH_MAX];
        const ssize_t length = readlink(at.c_str(), target, sizeof target - 1);
        if (length <= 0) return "";
        target[length] = '\0';
        at = target[0] == '/' ? std::string(target)
                              : FolderOf(at) + "/" + target;
    }
    return "";
}

// What saves killed half way left in `folder`: "<base>.new" and
// "<base>.new-XXXXXX" files. Folders of such names are left alone (no save
// writes into them).
void CleanLeftovers(const std::string& folder, const std::string& base) {
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) return;
    const std::string fresh = base + NEW_SUFFIX;
    while (const dirent* entry = readdir(dir)) {
        const size_t length = std::strlen(entry->d_name);
        if (std::strncmp(entry->d_name, fresh.c_str(), fresh.size()) != 0)
            continue;
        const bool old = length == fresh.size();
        const bool own = length == fresh.size() + 1 + NEW_RANDOM &&
                         entry->d_name[fresh.size()] == '-';
        if (old || own) unlinkat(dirfd(dir), entry->d_name, 0);
    }
    closedir(dir);
}

RecordsReadResult ReadPath(const std::string& path, std::string* text,
                           size_t maxBytes) {
    if (path.empty()) return RECORDS_ABSENT;
    // Opened without waiting, so a pipe in the file's place cannot hold the
    // game up.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT || errno == ENOTDIR ? RECORDS_ABSENT
                                                   : RECORDS_READ_FAILED;
    struct stat info {};
    RecordsReadResult result = RECORDS_READ_FAILED;
    if (fstat(fd, &info) != 0) {
        result = RECORDS_READ_FAILED;
    } else if (!S_ISREG(info.st_mode) || size_t(info.st_size) > maxBytes) {
        result = RECORDS_NOT_A_FILE;
    } else {
        text->clear();
        char buffer[4096];
        for (;;) {
            const ssize_t n = read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) break;
            if (text->size() + size_t(n) > maxBytes) {
                result = RECORDS_NOT_A_FILE;  // grew while read
                break;
            }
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

RecordsWriteResult WritePath(const std::string& path, const std::string& text,
                             bool held) {
    if (!MakeFolder(Here().folder)) return RECORDS_NOT_WRITTEN;
    const std::string destination = Destination(path);
    if (destination.empty()) return RECORDS_NOT_WRITTEN;
    const std::string folder = FolderOf(destination);
    const std::string base = destination.substr(folder.size() + 1);
    // Under the hold no other save is half way: what is there was left.
    if (held) {
        CleanLeftovers(Here().folder, path.substr(Here().folder.size() + 1));
        if (folder != Here().folder) CleanLeftovers(folder, base);
    }
    // In the destination's folder, so the rename stays on one disk; a new
    // name every time, made by the open itself, so nothing planted there
    // (a link, a folder, another owner's file) is written through or in
    // the way.
    std::string temporary =
        folder + "/" + base + NEW_SUFFIX + "-" + std::string(NEW_RANDOM, 'X');
    const int fd = mkostemp(&temporary[0], O_CLOEXEC);
    if (fd < 0) return RECORDS_NOT_WRITTEN;
    const bool written = fchmod(fd, FILE_MODE) == 0 && WriteAll(fd, text) &&
                         fsync(fd) == 0;
    const bool closed = close(fd) == 0;
    if (!written || !closed ||
        rename(temporary.c_str(), destination.c_str()) != 0) {
        unlink(temporary.c_str());
        return RECORDS_NOT_WRITTEN;
    }
    return FlushFolder(folder) ? RECORDS_WRITTEN : RECORDS_UNCONFIRMED;
}

// `from` renamed to `to` only when no file has that name.
bool RenameNoReplace(const std::string& from, const std::string& to,
                     bool* taken) {
    *taken = false;
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(),
                  RENAME_NOREPLACE) == 0)
        return true;
    if (errno == EEXIST) {
        *taken = true;
        return false;
    }
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without it: a second name, then the first one gone
    // (not for a folder, which cannot have two).
    if (link(from.c_str(), to.c_str()) != 0) {
        *taken = errno == EEXIST;
        return false;
    }
    return unlink(from.c_str()) == 0;
}

long NanosSince(const timespec& start) {
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (now.tv_sec - start.tv_sec) * 1000000000L +
           (now.tv_nsec - start.tv_nsec);
}

}  // namespace

std::string RecordsPlace() { return PathOf(RECORDS_FILE); }

RecordsHold RecordsFile::Hold(int32_t waitMillis) {
    const Places& places = Here();
    if (mHeld >= 0 || !MakeFolder(places.folder)) return RECORDS_NO_HOLD;
    const char* lock = places.lock.c_str();
    int fd = open(lock, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, FILE_MODE);
    // A folder that went read-only still holds a lock made before.
    if (fd < 0) fd = open(lock, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return RECORDS_NO_HOLD;
    timespec start {};
    clock_gettime(CLOCK_MONOTONIC, &start);
    for (;;) {
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
            mHeld = fd;
            return RECORDS_HELD;
        }
        if (errno == EINTR) continue;
        const bool busy = errno == EWOULDBLOCK;
        if (!busy || NanosSince(start) >= waitMillis * 1000000L) {
            close(fd);
            return busy ? RECORDS_BUSY : RECORDS_NO_HOLD;
        }
        const timespec look = {0, HOLD_LOOK_NANOS};
        nanosleep(&look, nullptr);
    }
}

void RecordsFile::Release() {
    if (mHeld < 0) return;
    // Closing the file lets the lock go.
    close(int(mHeld));
    mHeld = -1;
}

RecordsReadResult RecordsFile::Read(std::string* text, size_t maxBytes) {
    return ReadPath(PathOf(RECORDS_FILE), text, maxBytes);
}

RecordsAsideResult RecordsFile::SetAside(std::string* aside) {
    const std::string path = PathOf(RECORDS_FILE);
    if (path.empty() || mHeld < 0) return RECORDS_NOT_MOVED;
    for (int n = 1; n <= MOST_ASIDE_NAMES; ++n) {
        *aside = path + ".unreadable-" + std::to_string(n);
        bool taken = false;
        if (RenameNoReplace(path, *aside, &taken)) return RECORDS_MOVED;
        if (!taken) break;
    }
    aside->clear();
    return RECORDS_NOT_MOVED;
}

RecordsWriteResult RecordsFile::Write(const std::string& text) {
    return WriteBeside(RECORDS_FILE, text);
}

RecordsReadResult RecordsFile::ReadBeside(const char* name, std::string* text,
                                          size_t maxBytes) {
    return ReadPath(PathOf(name), text, maxBytes);
}

RecordsWriteResult RecordsFile::WriteBeside(const char* name,
                                            const std::string& text) {
    const std::string path = PathOf(name);
    if (path.empty()) return RECORDS_NOT_WRITTEN;
    return WritePath(path, text, mHeld >= 0);
}

}  // namespace plat

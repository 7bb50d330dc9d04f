// The path files of the POSIX game: ghost-<stage> in the records folder.
// Written as the records are: a new file of its own beside the old (never a
// link, never one left by another save), flushed, renamed over the old, then
// the folder flushed.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/pghost.h"
#include "platform/precords.h"

namespace plat {

namespace {

constexpr mode_t FILE_MODE = 0644;

// The records folder, from where the records file is; empty without one.
std::string Folder() {
    const std::string records = RecordsPlace();
    const size_t slash = records.rfind('/');
    return slash == std::string::npos ? "" : records.substr(0, slash);
}

std::string PathOf(int32_t stage) {
    const std::string folder = Folder();
    return folder.empty() ? "" : folder + "/" + GhostPathName(stage);
}

bool WriteAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

}  // namespace

bool ReadGhostPath(int32_t stage, std::string* bytes, size_t maxBytes) {
    const std::string path = PathOf(stage);
    if (path.empty()) return false;
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info {};
    bool readWhole = false;
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
        size_t(info.st_size) <= maxBytes) {
        bytes->clear();
        char buffer[4096];
        for (;;) {
            const ssize_t n = read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 || bytes->size() + size_t(n) > maxBytes) break;
            if (n == 0) {
                readWhole = true;
                break;
            }
            bytes->append(buffer, size_t(n));
        }
    }
    close(fd);
    return readWhole;
}

bool WriteGhostPath(int32_t stage, const std::string& bytes) {
    const std::string path = PathOf(stage);
    if (path.empty()) return false;
    // A name no other save uses: this process's, and a new one each time.
    static unsigned saves = 0;
    const std::string fresh = path + ".new-" + std::to_string(getpid()) + "-" +
                              std::to_string(++saves);
    const int fd = open(fresh.c_str(),
                        O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                        FILE_MODE);
    if (fd < 0) return false;
    const bool written = WriteAll(fd, bytes) && fsync(fd) == 0;
    const bool closed = close(fd) == 0;
    if (!written || !closed || rename(fresh.c_str(), path.c_str()) != 0) {
        unlink(fresh.c_str());
        return false;
    }
    // The rename is done whatever the folder's flush says.
    const int folder = open(Folder().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        fsync(folder);
        close(folder);
    }
    return true;
}

}  // namespace plat

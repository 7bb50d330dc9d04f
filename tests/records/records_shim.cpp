// Preloaded into records_tool by the records tests: tells, in the order
// they happen, the calls by which a save reaches the disk (writes to files
// under RECORDS_SHIM_FOLDER, fsyncs, renames, made folders), one line each
// in RECORDS_SHIM_LOG; and makes one kind of call fail when
// RECORDS_SHIM_FAIL says so:
//   fsync-folder   fsync of a folder fails with EIO
//   open-records   opening a file named "records" fails with EIO
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// RTLD_NEXT looks past this library to the next definition of the name, so a wrapper reaches the C
// library's function and not itself.
template <typename F>
F Real(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

// Adds one line to the log, opening and closing it each time. A null path, which PathOfFd gives
// when it finds none, is dropped here, so callers need not check. With no folder set, every path
// is told.
void Tell(const char* what, const char* path) {
    const char* log = getenv("RECORDS_SHIM_LOG");
    const char* folder = getenv("RECORDS_SHIM_FOLDER");
    if (log == nullptr || path == nullptr) return;
    if (folder != nullptr && strncmp(path, folder, strlen(folder)) != 0) return;
    static const auto real_open = Real<int (*)(const char*, int, ...)>("open");
    const int fd = real_open(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return;
    char line[8192];
    const int length = snprintf(line, sizeof line, "%s %s\n", what, path);
    if (length > 0) {
        // The wrapper below calls Tell for each write, so logging through it could call itself
        // without end.
        static const auto real_write =
            Real<ssize_t (*)(int, const void*, size_t)>("write");
        real_write(fd, line, (size_t)length);
    }
    close(fd);
}

// Asks /proc for the name behind a descriptor. readlink adds no terminator, so one byte of the
// buffer is kept back for it.
const char* PathOfFd(int fd, char* path, size_t size) {
    char link[64];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, path, size - 1);
    if (n <= 0) return nullptr;
    path[n] = '\0';
    return path;
}

int Failing(const char* what) {
    const char* fail = getenv("RECORDS_SHIM_FAIL");
    return fail != nullptr && strcmp(fail, what) == 0;
}

// Compares the last path component only: "a/records" matches, "a/records.tmp" and "records/a" do
// not.
int IsRecords(const char* path) {
    const char* slash = strrchr(path, '/');
    return strcmp(slash ? slash + 1 : path, "records") == 0;
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
    static const auto real = Real<int (*)(const char*, int, ...)>("open");
    va_list args;
    va_start(args, flags);
    const mode_t mode = (flags & (O_CREAT | O_TMPFILE)) ? mode_t(va_arg(args, int)) : 0;
    va_end(args);
    if (Failing("open-records") && IsRecords(path)) {
        errno = EIO;
        return -1;
    }
    return real(path, flags, mode);
}

// Goes through the wrapper above, so that open-records fails a file opened under either name.
int open64(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = (flags & (O_CREAT | O_TMPFILE)) ? mode_t(va_arg(args, int)) : 0;
    va_end(args);
    return open(path, flags, mode);
}

ssize_t write(int fd, const void* data, size_t size) {
    static const auto real = Real<ssize_t (*)(int, const void*, size_t)>("write");
    char path[4096];
    // Standard input, output and error are left out. The line is logged before the real call, so
    // it shows a write attempted, even one that then fails.
    if (fd > 2) Tell("write", PathOfFd(fd, path, sizeof path));
    return real(fd, data, size);
}

int fsync(int fd) {
    static const auto real = Real<int (*)(int)>("fsync");
    char path[4096];
    struct stat info;
    const int folder = fstat(fd, &info) == 0 && S_ISDIR(info.st_mode);
    Tell(folder ? "fsync-folder" : "fsync", PathOfFd(fd, path, sizeof path));
    // The attempt is already in the log by now, but the real fsync is not reached.
    if (folder && Failing("fsync-folder")) {
        errno = EIO;
        return -1;
    }
    return real(fd);
}

int fdatasync(int fd) {
    char path[4096];
    Tell("fdatasync", PathOfFd(fd, path, sizeof path));
    static const auto real = Real<int (*)(int)>("fdatasync");
    return real(fd);
}

int rename(const char* from, const char* to) {
    static const auto real = Real<int (*)(const char*, const char*)>("rename");
    const int done = real(from, to);
    // Only a rename that succeeded is told, under its new name, which is also the one held against
    // the folder.
    if (done == 0) Tell("rename", to);
    return done;
}

int mkdir(const char* path, mode_t mode) {
    static const auto real = Real<int (*)(const char*, mode_t)>("mkdir");
    const int done = real(path, mode);
    // A folder that already exists makes mkdir fail, so it leaves no line.
    if (done == 0) Tell("mkdir", path);
    return done;
}

}  // extern "C"

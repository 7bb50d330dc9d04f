// File, folder and stream operations of the POSIX backends.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <string>

#include "platform/psystem.h"

namespace plat {

std::FILE* OpenFileForReading(const char* utf8Path) {
    // Paths are UTF-8 bytes already; binary mode, so every backend reads the
    // same bytes. Opened without waiting, so a pipe in a file's place cannot
    // hold the game up, and kept only when it is a regular file.
    const int fd = open(utf8Path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return nullptr;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::FILE* file = fdopen(fd, "rb");
    if (file == nullptr) close(fd);
    return file;
}

bool IsFolder(const char* utf8Path) {
    struct stat info {};
    return stat(utf8Path, &info) == 0 && S_ISDIR(info.st_mode);
}

std::string ExecutableFolder() {
    // The link resolves symbolic links to the program, so a link in a
    // folder on PATH still finds the content beside the real program.
    std::string path(4096, '\0');
    const ssize_t length = readlink("/proc/self/exe", &path[0], path.size());
    if (length <= 0 || size_t(length) >= path.size()) return "";
    path.resize(size_t(length));
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return "";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string InstalledDataFolder() {
#ifdef KELDORAIN_DATA_DIR
    return KELDORAIN_DATA_DIR;
#else
    return "";
#endif
}

void PrepareStandardStreams() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        const int mode = fd == STDIN_FILENO ? O_RDONLY : O_WRONLY;
        const int null = open("/dev/null", mode);
        if (null >= 0 && null != fd) {
            dup2(null, fd);
            close(null);
        }
    }
    std::signal(SIGPIPE, SIG_IGN);
}

}  // namespace plat

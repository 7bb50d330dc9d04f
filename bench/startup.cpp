// Start-up time: runs a program and reads, from its standard error, the
// CLOCK_MONOTONIC time of its first presented frame; prints the milliseconds
// from just before exec to then, and stops the program.
//
//   keldorain_bench_startup <program>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>

extern char** environ;

namespace {

constexpr const char* kFirstFrame = "first frame presented at ";

long long MonotonicNanos() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <program>\n", argv[0]);
        return 2;
    }
    int fds[2];
    if (pipe(fds) != 0) return 1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null",
                                     O_WRONLY, 0);
    char* const childArgs[] = {argv[1], nullptr};
    pid_t pid = 0;
    const long long start = MonotonicNanos();
    if (posix_spawn(&pid, argv[1], &actions, nullptr, childArgs, environ) !=
        0) {
        std::perror("spawn");
        return 1;
    }
    close(fds[1]);
    std::FILE* childErr = fdopen(fds[0], "r");
    char line[512];
    long long presented = -1;
    while (presented < 0 && std::fgets(line, sizeof line, childErr)) {
        const char* at = std::strstr(line, kFirstFrame);
        if (at != nullptr) {
            std::sscanf(at + std::strlen(kFirstFrame), "%lld", &presented);
        }
    }
    // Nothing more is read: a program that keeps writing ends on the closed
    // pipe if the request to stop has not ended it first.
    std::fclose(childErr);
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    if (presented < 0) {
        std::fprintf(stderr, "%s ended without a first frame\n", argv[1]);
        return 1;
    }
    std::printf("%.1f\n", double(presented - start) / 1e6);
    return 0;
}

/*
 * Moves the process into a new temporary folder on the first call, then replaces input files there
 * by relative path, so a target must enter the folder before it writes.
 */
#include "fuzz_support.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>

namespace fuzz {

void EnterScratchFolder() {
    static bool entered = false;
    if (entered) return;
    entered = true;
    char dir[] = "/tmp/keldorain-fuzz-XXXXXX";
    if (mkdtemp(dir) == nullptr || chdir(dir) != 0) Broken("scratch", __FILE__, __LINE__);
    for (const char* sub : {"GameResource v1.2/Map", "GameResource v1.2/sound",
                            "GameResource v1.2/texture"})
        std::filesystem::create_directories(sub);
    // The map trace would flood the fuzzer's own output.
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
        // Standard output becomes a duplicate that stays open after null is closed.
        dup2(null, STDOUT_FILENO);
        close(null);
    }
}

void WriteInput(const std::string& path, const uint8_t* data, size_t size) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) Broken("input file", __FILE__, __LINE__);
    // An empty input may come with null data; opening with "wb" has already left a file of zero
    // bytes.
    if (size != 0) std::fwrite(data, 1, size, f);
    std::fclose(f);
}

}  // namespace fuzz

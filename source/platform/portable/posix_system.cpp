// File operations of the POSIX backends.
#include <cstdio>

#include "platform/psystem.h"

namespace plat {

std::FILE* OpenFileForReading(const char* utf8Path) {
    // Paths are UTF-8 bytes already; binary mode, so every backend reads the
    // same bytes.
    return std::fopen(utf8Path, "rb");
}

}  // namespace plat

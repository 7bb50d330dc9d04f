// Counts the allocations made through operator new on the calling thread,
// so a benchmark can show that a play update allocates nothing.
#pragma once

#include <cstdint>

namespace bench {

uint64_t AllocationsOnThisThread();

}  // namespace bench

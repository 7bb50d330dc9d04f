// The wait of the POSIX backends that sleep between frames.
#pragma once

#include <cstdint>

namespace plat {

// Sleeps until MonotonicNanos' clock reaches `deadline`.
void SleepUntil(int64_t deadline);

}  // namespace plat

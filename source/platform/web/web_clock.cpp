// The page's clock: performance.now(), the clock animation frames are
// stamped on.
#include <emscripten.h>

#include "platform/psystem.h"

namespace plat {

int64_t MonotonicNanos() { return int64_t(emscripten_get_now() * 1e6); }

uint32_t MilliClock() { return uint32_t(int64_t(emscripten_get_now())); }

}  // namespace plat

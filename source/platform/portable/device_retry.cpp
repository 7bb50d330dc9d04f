/*
 * Plans the tries on the caller's clock but opens nothing itself, so each outcome must be reported
 * back through Failed or Opened.
 */
#include "device_retry.h"

#include <algorithm>
#include <cstdio>

namespace plat {

void SayPlayingSilent(const char* reason) {
    std::fprintf(stderr,
                 "keldorain: no sound device could be opened (%s); the game "
                 "plays silent until one can\n",
                 reason);
}

void DeviceRetry::Lost(int64_t now) {
    mbWaiting = true;
    mTryAt = now + FIRST_WAIT_MS;
}

bool DeviceRetry::Failed(int64_t now) {
    const bool first = !mbFailing;
    mbFailing = true;
    mbWaiting = true;
    // Uses the wait before it doubles: failures in a row wait 1000, 2000, 4000, then 4000 ms.
    mTryAt = now + mWait;
    mWait = std::min(2 * mWait, LONGEST_WAIT_MS);
    return first;
}

void DeviceRetry::Opened() {
    mbWaiting = false;
    mbFailing = false;
    mWait = FIRST_WAIT_MS;
}

// Asking does not use up the try.
bool DeviceRetry::Due(int64_t now) const { return mbWaiting && now >= mTryAt; }

}  // namespace plat

// Sleeps to absolute deadlines on the frame clock: Present waits for the
// retrace only on some systems (not under Wine at all), so the main loop
// waits here between frames.
#pragma once

#include <cstdint>

#include "windows_backend.h"

namespace winplat {

class Sleeper {
public:
    Sleeper();
    ~Sleeper();
    Sleeper(const Sleeper&) = delete;
    Sleeper& operator=(const Sleeper&) = delete;

    // Returns once plat::MonotonicNanos() has reached `deadline`.
    void SleepUntil(int64_t deadline);

private:
    HANDLE mTimer = nullptr;
    bool mbCoarseTimer = false;  // a plain timer, sharpened by timeBeginPeriod
};

}  // namespace winplat

// When a device that will not open is tried again: a second after it failed
// or went away, then twice as long after each try that fails, up to the
// longest wait. A try can hold the frame that makes it (a sound server that
// is starting answers late), so a machine that stays without the device
// pays for it seldom, and one whose server comes late hears it soon.
#pragma once

#include <cstdint>

namespace plat {

// Tells the player, once for each silent stretch, why nothing is heard.
void SayPlayingSilent(const char* reason);

class DeviceRetry {
public:
    static constexpr int64_t FIRST_WAIT_MS = 1000;
    static constexpr int64_t LONGEST_WAIT_MS = 4000;

    // The device went away at `now`: one try a first wait later.
    void Lost(int64_t now);
    // A try (or the first open) failed at `now`. True for the first failure
    // since the device last opened: the one the player is told of.
    bool Failed(int64_t now);
    // The device opened: the waits start afresh at the next loss.
    void Opened();
    // Called between frames: a try is due.
    bool Due(int64_t now) const;

private:
    bool mbWaiting = false;  // a try is planned at mTryAt
    bool mbFailing = false;  // a try failed since the device last opened
    int64_t mTryAt = 0;
    int64_t mWait = FIRST_WAIT_MS;
};

}  // namespace plat

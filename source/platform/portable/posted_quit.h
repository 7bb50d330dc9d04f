// The quit request for backends whose own event queue has no place for it:
// it leaves the message loop ahead of anything else waiting, once.
#pragma once

#include <cstdint>

#include "platform/pinput.h"

namespace plat {

class PostedQuit {
public:
    // Called by the backend's PostQuit.
    void Post(int32_t exitCode);
    // Called first by the backend's HandleWaitingMessage: true, with the
    // MESSAGE_QUIT in *out, once for each Post.
    bool Take(WindowMessage* out);

private:
    bool mbPosted = false;
    int32_t mExitCode = 0;
};

}  // namespace plat

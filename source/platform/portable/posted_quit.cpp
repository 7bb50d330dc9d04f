/*
 * Holds one request at most: a second Post before Take replaces the first one's exit code.
 */
#include "posted_quit.h"

namespace plat {

void PostedQuit::Post(int32_t exitCode) {
    mbPosted = true;
    mExitCode = exitCode;
}

bool PostedQuit::Take(WindowMessage* out) {
    if (!mbPosted) return false;
    mbPosted = false;
    *out = WindowMessage{MESSAGE_QUIT, 0, mExitCode};
    return true;
}

}  // namespace plat

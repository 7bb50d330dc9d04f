#include "voice_clock.h"

namespace plat {

int64_t VoiceClock::Played(int64_t now) const {
    return now > mSince ? (now - mSince) * mRate / 1000 : 0;
}

// Counted from where the voice started, not from the last look, so that
// looks every frame lose no fractions of a frame.
void VoiceClock::Settle(int64_t now) {
    if (!mbPlaying) return;
    if (Played(now) < int64_t(mFrames) - int64_t(mFrame)) return;
    mbPlaying = false;
    mFrame = 0;
}

void VoiceClock::Play(int64_t now) {
    Settle(now);
    if (mbPlaying) return;
    mbPlaying = true;
    mSince = now;
    // A sound of no frames ends as it starts.
    Settle(now);
}

void VoiceClock::Stop(int64_t now) {
    mFrame = Frame(now);
    mbPlaying = false;
}

bool VoiceClock::IsPlaying(int64_t now) {
    Settle(now);
    return mbPlaying;
}

uint32_t VoiceClock::Frame(int64_t now) {
    Settle(now);
    if (!mbPlaying) return mFrame;
    return mFrame + uint32_t(Played(now));
}

}  // namespace plat

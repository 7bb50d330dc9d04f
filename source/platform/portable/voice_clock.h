// Where one voice stands by the clock alone: playing or not, and the frame
// it has reached. A backend whose mixer may go away (the device is pulled,
// the sound server restarts) keeps one per sound, so that a voice rebuilt on
// a new device goes on where it would stand had it been heard all along,
// and a sound that ended unheard is not owed.
#pragma once

#include <cstdint>

namespace plat {

class VoiceClock {
public:
    // A sound of `frames` frames played at `framesPerSecond`.
    VoiceClock(uint32_t frames, uint32_t framesPerSecond)
        : mFrames(frames), mRate(framesPerSecond) {}

    // The play rules, at `now` (milliseconds on a clock that never goes
    // back): play on a stopped voice starts it from where it stands, play
    // on a playing one changes nothing, stop keeps the place.
    void Play(int64_t now);
    void Stop(int64_t now);
    // Where the voice stands at `now`: one that played to its end is
    // stopped and rewound.
    bool IsPlaying(int64_t now);
    uint32_t Frame(int64_t now);

private:
    void Settle(int64_t now);
    // Frames played since the voice last started.
    int64_t Played(int64_t now) const;

    uint32_t mFrames;
    uint32_t mRate;
    bool mbPlaying = false;
    uint32_t mFrame = 0;  // where it stood when it last started or stopped
    int64_t mSince = 0;
};

}  // namespace plat

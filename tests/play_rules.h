// The play rules the game relies on from a sound device, as one table that
// every device's tests run: the recording fake on its own clock, the SDL
// device and DirectSound in real time, so they cannot drift apart. A rule is
// a few plays, stops and waits on sounds whose every frame is its own, and a
// check on the stereo output that would be heard. The checks name what they
// found wrong rather than assert, so that a test program without GoogleTest
// (the Windows one) runs the same table.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/psound.h"

namespace rules {

struct Frame {
    int16_t left, right;
    bool operator==(const Frame& o) const {
        return left == o.left && right == o.right;
    }
};
using Frames = std::vector<Frame>;

// The device's own format, so that what plays is what was loaded.
constexpr int DEVICE_FRAMES_PER_SECOND = 44100;
const plat::WaveFormat kDeviceFormat = {plat::WAVE_TAG_PCM, 2, 44100, 176400,
                                        4, 16, 0};

// A stereo sound whose every frame is its own: left counts up from 1, right
// down from -1 unless it is given.
inline Frames Ramp(int frames, int16_t right = 0) {
    Frames out;
    for (int i = 0; i < frames; ++i)
        out.push_back({int16_t(i + 1), right ? right : int16_t(-(i + 1))});
    return out;
}

// Silence shorter than this inside a sound is a real-time device falling
// behind for a moment (the sound server fills in silence and the sound goes
// on where it was), not the sound ending; the rules' own silences last
// 150 ms or more.
constexpr size_t GAP_FRAMES = DEVICE_FRAMES_PER_SECOND / 20;  // 50 ms

// The stretches of sound heard, in order, each without the brief silences
// inside it.
inline std::vector<Frames> SoundingRuns(const Frames& output) {
    std::vector<Frames> runs;
    size_t silent = GAP_FRAMES;  // what comes first starts a stretch
    for (const Frame& f : output) {
        if (f.left == 0 && f.right == 0) {
            ++silent;
            continue;
        }
        if (silent >= GAP_FRAMES) runs.emplace_back();
        silent = 0;
        runs.back().push_back(f);
    }
    return runs;
}

// A buffer made, filled and unlocked the way the game's loader does it; null
// when the device makes none. One that will not lock stays silent, which
// the rule's check then hears.
inline plat::SoundBuffer* Load(plat::SoundDevice* device, const Frames& frames) {
    const uint32_t bytes = uint32_t(frames.size() * sizeof(Frame));
    plat::SoundBuffer* buffer =
        plat::SoundCreateBuffer(device, &kDeviceFormat, bytes, "ramp");
    if (buffer == nullptr) return nullptr;
    void *region1, *region2;
    uint32_t size1, size2;
    if (plat::SoundLock(buffer, 0, bytes, &region1, &size1, &region2,
                        &size2) != plat::SOUND_OK) {
        return buffer;
    }
    if (size1 > 0) std::memcpy(region1, frames.data(), size1);
    plat::SoundUnlock(buffer, region1, size1, region2, size2);
    return buffer;
}

// What a check found wrong; empty when the rule held.
using Fault = std::string;

// The stretches heard, in frames: "13230 + 4410".
inline std::string Lengths(const std::vector<Frames>& runs) {
    std::string lengths;
    for (const Frames& run : runs)
        lengths += (lengths.empty() ? "" : " + ") + std::to_string(run.size());
    return lengths;
}

// What was heard where `expected` stretches were due.
inline Fault Heard(const std::vector<Frames>& runs, size_t expected) {
    return std::to_string(runs.size()) + " stretches heard (" + Lengths(runs) +
           " frames), not " + std::to_string(expected);
}

enum Op { PLAY, STOP, WAIT };
struct Step {
    Op op;
    int arg;  // the sound for PLAY and STOP, milliseconds for WAIT
};

struct PlayRule {
    const char* name;
    bool device;  // false: the machine has no sound device
    std::vector<Frames> sounds;
    std::vector<Step> steps;
    std::function<Fault(const PlayRule&, const Frames& output)> check;
};

inline void PrintTo(const PlayRule& rule, std::ostream* out) {
    *out << rule.name;
}
// A parameterised test's name for its rule.
struct RuleName {
    template <typename ParamInfo>
    std::string operator()(const ParamInfo& info) const {
        return info.param.name;
    }
};

// Waits are whole tens of milliseconds, the fake's step. Timing on the real
// devices is loose (a callback mixes about 23 ms at once), so the checks look
// at what is heard and in what order, never at exactly when.
inline const std::vector<PlayRule>& PlayRules() {
    static const std::vector<PlayRule> rules = {
        {"ASecondPlayChangesNothing",
         true,
         {Ramp(22050)},
         {{PLAY, 0}, {WAIT, 10}, {PLAY, 0}, {WAIT, 10}, {PLAY, 0}, {WAIT, 10},
          {PLAY, 0}, {WAIT, 700}},
         [](const PlayRule& r, const Frames& output) {
             const std::vector<Frames> runs = SoundingRuns(output);
             if (runs.size() != 1) return Heard(runs, 1);
             if (!(runs[0] == r.sounds[0])) return Fault("not the sound whole");
             return Fault();
         }},
        {"PlayAfterTheEndStartsAfresh",
         true,
         {Ramp(13230)},
         {{PLAY, 0}, {WAIT, 500}, {PLAY, 0}, {WAIT, 500}},
         [](const PlayRule& r, const Frames& output) {
             const std::vector<Frames> runs = SoundingRuns(output);
             if (runs.size() != 2) return Heard(runs, 2);
             if (!(runs[0] == r.sounds[0])) return Fault("the first not whole");
             if (!(runs[1] == r.sounds[0])) return Fault("the second not whole");
             return Fault();
         }},
        {"StopKeepsThePlaceAndPlayGoesOnFromIt",
         true,
         {Ramp(22050)},
         {{PLAY, 0}, {WAIT, 150}, {STOP, 0}, {STOP, 0}, {WAIT, 150}, {PLAY, 0},
          {WAIT, 700}},
         [](const PlayRule& r, const Frames& output) {
             const std::vector<Frames> runs = SoundingRuns(output);
             if (runs.size() != 2) return Heard(runs, 2);
             Frames joined = runs[0];
             joined.insert(joined.end(), runs[1].begin(), runs[1].end());
             if (!(joined == r.sounds[0])) {
                 return Fault("the two stretches are not the sound, " +
                              Lengths(runs) + " frames");
             }
             return Fault();
         }},
        {"VoicesSoundTogetherAndTheSumIsClipped",
         true,
         {Ramp(13230, 20000), Frames(13230, Frame{0, 20000})},
         {{PLAY, 0}, {PLAY, 1}, {WAIT, 600}},
         [](const PlayRule& r, const Frames& output) {
             const Frames& first = r.sounds[0];
             Frames lefts;
             int clipped = 0;
             for (const Frame& f : output) {
                 if (f.left != 0) lefts.push_back(f);
                 clipped += f.right == 32767;
                 if (f.right != 0 && f.right != 20000 && f.right != 32767)
                     return Fault("a right sample of " + std::to_string(f.right));
             }
             // The second voice leaves the first untouched on the left...
             if (lefts.size() != first.size())
                 return Fault(std::to_string(lefts.size()) + " left samples");
             for (size_t i = 0; i < lefts.size(); ++i) {
                 if (lefts[i].left != first[i].left)
                     return Fault("left sample " + std::to_string(i) + " changed");
             }
             // ...and adds to it on the right, at the same time.
             if (clipped <= int(first.size()) - 3 * 1024)
                 return Fault("only " + std::to_string(clipped) + " clipped");
             return Fault();
         }},
        {"ASoundOfNoFramesIsSkipped",
         true,
         {Frames{}, Ramp(4410)},
         {{PLAY, 0}, {PLAY, 1}, {WAIT, 200}, {PLAY, 0}, {STOP, 0}, {PLAY, 0},
          {WAIT, 100}},
         [](const PlayRule& r, const Frames& output) {
             const std::vector<Frames> runs = SoundingRuns(output);
             if (runs.size() != 1) return Heard(runs, 1);
             if (!(runs[0] == r.sounds[1])) return Fault("not the sound whole");
             return Fault();
         }},
        {"NoDeviceMakesEveryCallHarmless",
         false,
         {Ramp(4410)},
         {{PLAY, 0}, {WAIT, 50}, {STOP, 0}, {PLAY, 0}, {WAIT, 50}},
         [](const PlayRule&, const Frames& output) {
             const std::vector<Frames> runs = SoundingRuns(output);
             return runs.empty() ? Fault() : Heard(runs, 0);
         }},
    };
    return rules;
}

// Plays one rule on a device under test; what its check found wrong. The
// Rig opens the device (or finds none) when it is built, and offers
// Device(), Wait(milliseconds) and Output(), which ends the playing and
// gives what was heard.
template <typename Rig>
Fault Play(const PlayRule& rule) {
    Rig rig(rule.device);
    std::vector<plat::SoundBuffer*> buffers;
    // Without a device a backend makes no buffers, or buffers that wait for
    // one; either way nothing is heard.
    for (const Frames& sound : rule.sounds)
        buffers.push_back(Load(rig.Device(), sound));
    rig.Loaded(buffers, rule.sounds);
    for (const Step& step : rule.steps) {
        switch (step.op) {
            case PLAY:
                plat::SoundPlay(buffers[size_t(step.arg)]);
                break;
            case STOP:
                plat::SoundStop(buffers[size_t(step.arg)]);
                break;
            case WAIT:
                rig.Wait(step.arg);
                break;
        }
    }
    return rule.check(rule, rig.Output());
}

}  // namespace rules

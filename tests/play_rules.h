// The play rules the game relies on from a sound device, as one table that
// every device's tests run: the recording fake on its own clock and the SDL
// device in real time, so the two cannot drift apart. A rule is a few plays,
// stops and waits on sounds whose every frame is its own, and a check on the
// stereo output that would be heard.
#pragma once

#include <gtest/gtest.h>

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

// The runs of non-silent frames, in order.
inline std::vector<Frames> SoundingRuns(const Frames& output) {
    std::vector<Frames> runs;
    bool inRun = false;
    for (const Frame& f : output) {
        const bool sounding = f.left != 0 || f.right != 0;
        if (sounding && !inRun) runs.emplace_back();
        if (sounding) runs.back().push_back(f);
        inRun = sounding;
    }
    return runs;
}

// A buffer made, filled and unlocked the way the game's loader does it; null
// when the device makes none.
inline plat::SoundBuffer* Load(plat::SoundDevice* device, const Frames& frames) {
    const uint32_t bytes = uint32_t(frames.size() * sizeof(Frame));
    plat::SoundBuffer* buffer =
        plat::SoundCreateBuffer(device, &kDeviceFormat, bytes, "ramp");
    if (buffer == nullptr) return nullptr;
    void *region1, *region2;
    uint32_t size1, size2;
    EXPECT_EQ(plat::SoundLock(buffer, 0, bytes, &region1, &size1, &region2,
                              &size2),
              plat::SOUND_OK);
    if (size1 > 0) std::memcpy(region1, frames.data(), size1);
    plat::SoundUnlock(buffer, region1, size1, region2, size2);
    return buffer;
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
    std::function<void(const PlayRule&, const Frames& output)> check;
};

inline void PrintTo(const PlayRule& rule, std::ostream* out) {
    *out << rule.name;
}
inline std::string RuleName(const ::testing::TestParamInfo<PlayRule>& info) {
    return info.param.name;
}

// Waits are whole tens of milliseconds, the fake's step. Timing on the real
// device is loose (a callback mixes about 23 ms at once), so the checks look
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
             ASSERT_EQ(runs.size(), 1u);
             EXPECT_TRUE(runs[0] == r.sounds[0]);
         }},
        {"PlayAfterTheEndStartsAfresh",
         true,
         {Ramp(13230)},
         {{PLAY, 0}, {WAIT, 500}, {PLAY, 0}, {WAIT, 500}},
         [](const PlayRule& r, const Frames& output) {
             const std::vector<Frames> runs = SoundingRuns(output);
             ASSERT_EQ(runs.size(), 2u);
             EXPECT_TRUE(runs[0] == r.sounds[0]);
             EXPECT_TRUE(runs[1] == r.sounds[0]);
         }},
        {"StopKeepsThePlaceAndPlayGoesOnFromIt",
         true,
         {Ramp(22050)},
         {{PLAY, 0}, {WAIT, 150}, {STOP, 0}, {STOP, 0}, {WAIT, 150}, {PLAY, 0},
          {WAIT, 700}},
         [](const PlayRule& r, const Frames& output) {
             const std::vector<Frames> runs = SoundingRuns(output);
             ASSERT_EQ(runs.size(), 2u);
             EXPECT_GT(runs[0].size(), 0u);
             Frames joined = runs[0];
             joined.insert(joined.end(), runs[1].begin(), runs[1].end());
             EXPECT_TRUE(joined == r.sounds[0]);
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
                 EXPECT_TRUE(f.right == 0 || f.right == 20000 || f.right == 32767)
                     << f.right;
             }
             // The second voice leaves the first untouched on the left...
             ASSERT_EQ(lefts.size(), first.size());
             for (size_t i = 0; i < lefts.size(); ++i)
                 ASSERT_EQ(lefts[i].left, first[i].left) << i;
             // ...and adds to it on the right, at the same time.
             EXPECT_GT(clipped, int(first.size()) - 3 * 1024);
         }},
        {"ASoundOfNoFramesIsSkipped",
         true,
         {Frames{}, Ramp(4410)},
         {{PLAY, 0}, {PLAY, 1}, {WAIT, 200}, {PLAY, 0}, {STOP, 0}, {PLAY, 0},
          {WAIT, 100}},
         [](const PlayRule& r, const Frames& output) {
             const std::vector<Frames> runs = SoundingRuns(output);
             ASSERT_EQ(runs.size(), 1u);
             EXPECT_TRUE(runs[0] == r.sounds[1]);
         }},
        {"NoDeviceMakesEveryCallHarmless",
         false,
         {Ramp(4410)},
         {{PLAY, 0}, {WAIT, 50}, {STOP, 0}, {PLAY, 0}, {WAIT, 50}},
         [](const PlayRule&, const Frames& output) {
             EXPECT_TRUE(SoundingRuns(output).empty());
         }},
    };
    return rules;
}

// Plays one rule on a device under test. The Rig opens the device (or finds
// none) when it is built, and offers Device(), Wait(milliseconds) and
// Output(), which ends the playing and gives what was heard.
template <typename Rig>
void Play(const PlayRule& rule) {
    Rig rig(rule.device);
    std::vector<plat::SoundBuffer*> buffers;
    // Without a device a backend makes no buffers, or (SDL) buffers that
    // wait for a stream; either way nothing is heard.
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
    rule.check(rule, rig.Output());
}

}  // namespace rules

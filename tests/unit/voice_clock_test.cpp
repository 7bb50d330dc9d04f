// Where a voice stands by the clock alone, as the Windows backend keeps each
// sound while no device plays it: each case is a story of plays, stops and
// looks, on a sound of `frames` frames at `rate` frames a second.
#include <gtest/gtest.h>

#include <vector>

#include "platform/portable/voice_clock.h"

namespace {

using plat::VoiceClock;

enum Op { PLAY, STOP, AT };
struct Step {
    Op op;
    int64_t now;
    bool playing = false;  // AT: what the voice is doing
    uint32_t frame = 0;    // and where it stands
};
struct Case {
    const char* name;
    uint32_t frames, rate;
    std::vector<Step> steps;
};

const Case kCases[] = {
    {"PlaysToItsEndThenStandsStoppedAndRewound", 1000, 1000,
     {{PLAY, 0}, {AT, 400, true, 400}, {AT, 999, true, 999},
      {AT, 1000, false, 0}, {AT, 5000, false, 0}, {PLAY, 5000},
      {AT, 5200, true, 200}}},
    {"StopKeepsThePlaceAndPlayGoesOnFromIt", 1000, 1000,
     {{PLAY, 0}, {STOP, 300}, {AT, 5000, false, 300}, {PLAY, 5000},
      {AT, 5100, true, 400}, {AT, 5700, false, 0}}},
    {"PlayOnAPlayingVoiceChangesNothing", 1000, 1000,
     {{PLAY, 0}, {PLAY, 500}, {AT, 600, true, 600}}},
    // The title held silent: played and stopped again in every update.
    {"PlayedAndStoppedAtOnceStaysWhereItIs", 1000, 1000,
     {{PLAY, 100}, {STOP, 100}, {PLAY, 117}, {STOP, 117},
      {AT, 200, false, 0}}},
    {"ASoundOfNoFramesEndsAsItStarts", 0, 44100,
     {{PLAY, 0}, {AT, 0, false, 0}}},
    // Counted from the start, not from the last look: looks every frame
    // would otherwise drop a fraction of a frame each.
    {"LooksEveryFrameLoseNothing", 441000, 44100,
     {{PLAY, 0}, {AT, 16, true, 705}, {AT, 33, true, 1455},
      {AT, 50, true, 2205}, {AT, 1000, true, 44100}}},
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class Voice : public ::testing::TestWithParam<Case> {};

TEST_P(Voice, FollowsItsStory) {
    VoiceClock voice(GetParam().frames, GetParam().rate);
    for (const Step& step : GetParam().steps) {
        SCOPED_TRACE(step.now);
        switch (step.op) {
            case PLAY:
                voice.Play(step.now);
                break;
            case STOP:
                voice.Stop(step.now);
                break;
            case AT:
                EXPECT_EQ(voice.IsPlaying(step.now), step.playing);
                EXPECT_EQ(voice.Frame(step.now), step.frame);
                break;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(VoiceClock, Voice, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace

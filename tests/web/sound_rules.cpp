// The browser backend's sound on the game's play rules, heard through the
// page's output: four seconds of a rising ramp, so that what is heard at any
// moment says where in the sound the voice stands. The steps run on the
// page's clock and are logged ("step <name> <ms>"), so that web_test.js can
// tell a run that a stalled machine put out of order.
#include <emscripten.h>

#include <cstdint>
#include <cstring>

#include "platform/psound.h"

namespace {

constexpr uint32_t RATE = 44100;
constexpr uint32_t RAMP_SECONDS = 4;
constexpr int16_t TOP = 30000;

const plat::WaveFormat kMono16 = {plat::WAVE_TAG_PCM, 1, RATE, RATE * 2, 2, 16, 0};

plat::SoundBuffer* gRamp = nullptr;
plat::SoundBuffer* gEmpty = nullptr;

struct Step {
    int atMs;
    const char* name;
    void (*run)();
};

// What each rule needs to be heard: the ramp rises from 0 to TOP over four
// seconds, then ends.
const Step kSteps[] = {
    {0, "play", [] { plat::SoundPlay(gRamp); }},
    // Rule 2: a playing sound goes on; it does not start again.
    {600, "play-again", [] { plat::SoundPlay(gRamp); }},
    // Rule 4: stop halts it and keeps its place...
    {1200, "stop", [] { plat::SoundStop(gRamp); }},
    // ... and rule 1: play goes on from there.
    {1800, "resume", [] { plat::SoundPlay(gRamp); }},
    // Rule 3: played to its end (at about 4.6 s), it stopped and rewound.
    {5300, "replay", [] {
         plat::SoundPlay(gRamp);
         plat::SoundPlay(gEmpty);  // a sound of no bytes ends as it starts
     }},
    {5800, "end", [] { plat::SoundStop(gRamp); }},
};

int gNext = 0;

void RunStep(void*) {
    const Step& step = kSteps[gNext];
    step.run();
    EM_ASM({ console.log('step ' + UTF8ToString($0) + ' ' + performance.now()); },
           step.name);
    if (++gNext < int(sizeof kSteps / sizeof kSteps[0])) {
        emscripten_async_call(RunStep, nullptr, kSteps[gNext].atMs - step.atMs);
    }
}

plat::SoundBuffer* Filled(plat::SoundDevice* device, uint32_t frames) {
    plat::SoundBuffer* buffer =
        plat::SoundCreateBuffer(device, &kMono16, frames * 2, "test sound");
    void* region = nullptr;
    void* second = nullptr;
    uint32_t size = 0, secondSize = 0;
    if (plat::SoundLock(buffer, 0, frames * 2, &region, &size, &second,
                        &secondSize) == plat::SOUND_OK) {
        auto* samples = static_cast<int16_t*>(region);
        for (uint32_t i = 0; i < frames; ++i) {
            samples[i] = int16_t(int64_t(TOP) * i / frames);
        }
    }
    plat::SoundUnlock(buffer, region, size, second, secondSize);
    return buffer;
}

}  // namespace

int main() {
    plat::SoundDevice* device = plat::SoundCreateDevice();
    gRamp = Filled(device, RAMP_SECONDS * RATE);
    gEmpty = Filled(device, 0);
    if (gRamp == nullptr || gEmpty == nullptr) {
        EM_ASM(console.error('no sound buffer'));
        return 1;
    }
    // The steps start once the output runs.
    EM_ASM({ console.log('ready'); });
    emscripten_async_call(RunStep, nullptr, 500);
    return 0;
}

// Sound on the browser's OpenAL: one source per buffer, one buffer of
// samples per sound. The play rules are kept by looking at the source's
// state first, since OpenAL's own play restarts a playing source and its
// stop rewinds.
#include <AL/al.h>
#include <AL/alc.h>
#include <emscripten.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/portable/sound_memory.h"
#include "platform/psound.h"

namespace plat {

struct Sound3D {
    bool disabled = false;
};

struct SoundBuffer {
    SoundDevice* device = nullptr;
    ALuint source = 0;  // none on the primary
    ALuint samples = 0;
    ALenum format = 0;
    ALsizei rate = 0;
    uint32_t blockAlign = 0;     // bytes of one frame
    std::vector<uint8_t> bytes;  // as the file holds them; what Lock hands out
    bool filled = false;         // the samples hold at least one frame
    Sound3D control;
};

struct SoundDevice {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    std::vector<std::unique_ptr<SoundBuffer>> buffers;  // the primary too
};

namespace {

// Mono sources otherwise go through a panner and come out 3 dB quieter.
// The headers lack the name of the switch.
constexpr ALenum SOURCE_SPATIALIZE = 0x1214;

// What OpenAL plays as it is: 8- or 16-bit PCM, mono or stereo.
ALenum FormatOf(const WaveFormat& format) {
    if (format.formatTag != WAVE_TAG_PCM || format.samplesPerSec < 1 ||
        format.samplesPerSec > 192000 ||
        format.blockAlign != format.channels * format.bitsPerSample / 8) {
        return 0;
    }
    struct Kind {
        uint16_t channels, bits;
        ALenum format;
    };
    static const Kind kKinds[] = {
        {1, 8, AL_FORMAT_MONO8},
        {1, 16, AL_FORMAT_MONO16},
        {2, 8, AL_FORMAT_STEREO8},
        {2, 16, AL_FORMAT_STEREO16},
    };
    for (const Kind& kind : kKinds) {
        if (kind.channels == format.channels &&
            kind.bits == format.bitsPerSample) {
            return kind.format;
        }
    }
    return 0;
}

SoundBuffer* AddBuffer(SoundDevice* device) {
    auto buffer = std::make_unique<SoundBuffer>();
    buffer->device = device;
    device->buffers.push_back(std::move(buffer));
    return device->buffers.back().get();
}

// The page silences a hidden tab and wakes the output on a touch; it needs
// the audio context OpenAL made for the current one.
EM_JS(void, GiveOutputToPage, (), {
    if (typeof Page !== 'undefined' && Page.useAudio && AL.currentCtx) {
        Page.useAudio(AL.currentCtx.audioCtx);
    }
});

ALint StateOf(const SoundBuffer& buffer) {
    ALint state = AL_INITIAL;
    alGetSourcei(buffer.source, AL_SOURCE_STATE, &state);
    return state;
}

void Delete(SoundBuffer& buffer) {
    if (buffer.source == 0) return;
    alSourceStop(buffer.source);
    alSourcei(buffer.source, AL_BUFFER, 0);
    alDeleteSources(1, &buffer.source);
    alDeleteBuffers(1, &buffer.samples);
}

}  // namespace

SoundDevice* SoundCreateDevice() {
    ALCdevice* output = alcOpenDevice(nullptr);
    if (output == nullptr) return nullptr;
    ALCcontext* context = alcCreateContext(output, nullptr);
    if (context == nullptr || alcMakeContextCurrent(context) != ALC_TRUE) {
        if (context != nullptr) alcDestroyContext(context);
        alcCloseDevice(output);
        return nullptr;  // no sound in this page: the game runs silent
    }
    auto* device = new SoundDevice;
    device->device = output;
    device->context = context;
    GiveOutputToPage();
    return device;
}

void SoundSetCooperation(SoundDevice*, Window*) {
    // A page's sound does not follow the keyboard focus.
}

SoundBuffer* SoundCreatePrimary(SoundDevice* device) {
    return device ? AddBuffer(device) : nullptr;
}

void SoundSetOutputFormat(SoundBuffer*, const WaveFormat&) {
    // The browser mixes at its own rate and resamples every sound to it.
}

void SoundInitComponents() {}

SoundBuffer* SoundCreateBuffer(SoundDevice* device, const WaveFormat* format,
                               uint32_t bytes, const char*) {
    if (device == nullptr || format == nullptr) return nullptr;
    const ALenum alFormat = FormatOf(*format);
    if (alFormat == 0) return nullptr;
    SoundBuffer* buffer = AddBuffer(device);
    buffer->format = alFormat;
    buffer->rate = ALsizei(format->samplesPerSec);
    buffer->blockAlign = format->blockAlign;
    buffer->bytes = SilentBytes(*format, bytes);
    alGenSources(1, &buffer->source);
    alGenBuffers(1, &buffer->samples);
    alSourcei(buffer->source, SOURCE_SPATIALIZE, AL_FALSE);
    return buffer;
}

SoundResult SoundLock(SoundBuffer* buffer, uint32_t offset, uint32_t bytes,
                      void** region1, uint32_t* size1, void** region2,
                      uint32_t* size2) {
    if (buffer == nullptr) return SOUND_FAILED;
    return LockOwnBytes(buffer->bytes, offset, bytes, region1, size1, region2,
                        size2);
}

void SoundRestore(SoundBuffer*) {
    // Memory of our own is never lost.
}

// The samples are handed to OpenAL whole; a source holds on to the buffer
// it plays, so it lets go of it first.
void SoundUnlock(SoundBuffer* buffer, void*, uint32_t, void*, uint32_t) {
    if (buffer == nullptr || buffer->source == 0) return;  // the primary
    const size_t whole =
        buffer->bytes.size() / buffer->blockAlign * buffer->blockAlign;
    alSourceStop(buffer->source);
    alSourcei(buffer->source, AL_BUFFER, 0);
    buffer->filled = whole > 0;
    if (!buffer->filled) return;  // a sound that ends as it starts
    alBufferData(buffer->samples, buffer->format, buffer->bytes.data(),
                 ALsizei(whole), buffer->rate);
    alSourcei(buffer->source, AL_BUFFER, ALint(buffer->samples));
}

Sound3D* SoundGet3D(SoundBuffer* buffer) {
    return buffer ? &buffer->control : nullptr;
}

void Sound3DDisable(Sound3D* control) {
    if (control) control->disabled = true;
}

void SoundPlay(SoundBuffer* buffer) {
    if (buffer == nullptr || !buffer->filled) return;
    // A stopped source starts from the beginning, a paused one from where
    // it was; a playing one goes on.
    if (StateOf(*buffer) != AL_PLAYING) alSourcePlay(buffer->source);
}

void SoundStop(SoundBuffer* buffer) {
    if (buffer == nullptr || !buffer->filled) return;
    // Pause keeps the position, as stop must.
    if (StateOf(*buffer) == AL_PLAYING) alSourcePause(buffer->source);
}

void SoundReleaseBuffer(SoundBuffer* buffer) {
    if (buffer == nullptr) return;
    auto& list = buffer->device->buffers;
    Delete(*buffer);
    const auto found =
        std::find_if(list.begin(), list.end(),
                     [buffer](const auto& b) { return b.get() == buffer; });
    if (found != list.end()) list.erase(found);
}

void SoundReleaseDevice(SoundDevice* device) {
    if (device == nullptr) return;
    for (auto& buffer : device->buffers) Delete(*buffer);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(device->context);
    alcCloseDevice(device->device);
    delete device;
}

}  // namespace plat

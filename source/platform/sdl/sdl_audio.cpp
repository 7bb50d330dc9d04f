// Sound on SDL2: one output stream at 44.1 kHz, 16-bit stereo, mixed by our
// own callback. Every buffer is one voice that the callback walks through;
// play and stop only flip its playing flag, so stop keeps the position, a
// second play changes nothing, and a voice that runs out stops and rewinds.
// Buffers convert their WAV bytes to the device format when unlocked.
// A stream that goes away (the sound server restarts, a headset is pulled),
// or that cannot be opened at start (the server is not up yet), is tried
// again on the default device now and then; the voices, kept here, go on
// playing into nothing meanwhile, so what is heard once a stream opens is
// what would be heard by then, and nothing played while silent is owed.
#include "platform/sdl/sdl_audio.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/portable/device_retry.h"
#include "platform/portable/sound_memory.h"
#include "platform/psound.h"
#include "platform/sdl/sdl_audio_convert.h"

namespace plat {

struct Sound3D {
    bool disabled = false;
};

struct SoundBuffer {
    SoundDevice* device = nullptr;
    std::vector<uint8_t> format;   // the block, extra bytes included
    std::vector<uint8_t> bytes;    // as the file holds them; what Lock hands out
    std::vector<int16_t> samples;  // the device's format: what plays
    size_t frame = 0;              // the next frame to play
    bool playing = false;
    Sound3D control;

    size_t Frames() const { return samples.size() / DEVICE_CHANNELS; }
    const WaveFormat& Format() const {
        return *reinterpret_cast<const WaveFormat*>(format.data());
    }
};

struct SoundDevice {
    SDL_AudioDeviceID id = 0;  // 0 while no stream is open
    bool holdsAudio = false;   // holds one of SDL's audio subsystem starts
    std::vector<std::unique_ptr<SoundBuffer>> buffers;  // the primary too
    std::vector<int32_t> mix;  // the callback's sums before clipping
    // Held by the callback while it mixes, and by the game's thread while it
    // changes voices: a stream being closed may still be mixing.
    std::mutex voices;
    Uint64 lookedAt = 0;  // SDL's ticks at the last look at an open stream
    plat::DeviceRetry retry;  // when no stream is open
    // Without a stream the voices are played into nothing on SDL's clock:
    // the frames played since `silentSince`.
    Uint64 silentSince = 0;
    uint64_t silentFrames = 0;
    std::thread closing;  // ends a lost stream
};

namespace {

constexpr int DEVICE_FRAMES_PER_CALLBACK = 1024;  // about 23 ms
// How often an open stream is asked whether it was lost: often enough that
// the retries start soon after the server went away.
constexpr Uint64 DEVICE_LOOK_MS = 1000;
// The largest working buffer a conversion may take; a sound resampled from a
// tiny rate could otherwise ask for gigabytes.
constexpr size_t MAX_CONVERSION_BYTES = size_t(256) << 20;

constexpr uint16_t TAG_FLOAT = 3;
constexpr uint16_t TAG_EXTENSIBLE = 0xFFFE;
constexpr uint16_t EXTENSIBLE_EXTRA_BYTES = 22;
constexpr size_t EXTENSIBLE_SUBFORMAT_OFFSET = 6;
// The sub-format GUID after its first four bytes (the tag): the same for
// every WAVE format.
constexpr uint8_t kSubFormatTail[12] = {0x00, 0x00, 0x10, 0x00, 0x80, 0x00,
                                        0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

enum Widen { WIDEN_NONE, WIDEN_INT24, WIDEN_DOUBLE };

// What SDL is given: formats it lacks (24-bit, 64-bit float) are widened or
// narrowed first to ones it has.
struct SourceLayout {
    SDL_AudioFormat sdlFormat;
    Widen widen;
    uint32_t sampleBytes;  // in the file
    int channels;
    int rate;
};

uint32_t LittleEndian32(const uint8_t* b) {
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 |
           uint32_t(b[3]) << 24;
}

// The tag that says how samples are stored, looking through EXTENSIBLE.
bool SampleTag(const WaveFormat& format, uint16_t* tag) {
    *tag = format.formatTag;
    if (*tag != TAG_EXTENSIBLE) return true;
    if (format.extraSize < EXTENSIBLE_EXTRA_BYTES) return false;
    const uint8_t* guid = reinterpret_cast<const uint8_t*>(&format + 1) +
                          EXTENSIBLE_SUBFORMAT_OFFSET;
    const uint32_t data1 = LittleEndian32(guid);
    if (data1 > 0xFFFF ||
        std::memcmp(guid + 4, kSubFormatTail, sizeof kSubFormatTail) != 0)
        return false;
    *tag = uint16_t(data1);
    return true;
}

bool Describe(const WaveFormat& format, SourceLayout* layout) {
    uint16_t tag;
    if (!SampleTag(format, &tag)) return false;
    struct Kind {
        uint16_t tag, bits;
        SDL_AudioFormat sdlFormat;
        Widen widen;
    };
    static const Kind kKinds[] = {
        {WAVE_TAG_PCM, 8, AUDIO_U8, WIDEN_NONE},
        {WAVE_TAG_PCM, 16, AUDIO_S16LSB, WIDEN_NONE},
        {WAVE_TAG_PCM, 24, AUDIO_S32LSB, WIDEN_INT24},
        {WAVE_TAG_PCM, 32, AUDIO_S32LSB, WIDEN_NONE},
        {TAG_FLOAT, 32, AUDIO_F32LSB, WIDEN_NONE},
        {TAG_FLOAT, 64, AUDIO_F32LSB, WIDEN_DOUBLE},
    };
    const Kind* kind = std::find_if(
        std::begin(kKinds), std::end(kKinds), [&](const Kind& k) {
            return k.tag == tag && k.bits == format.bitsPerSample;
        });
    if (kind == std::end(kKinds)) return false;
    const uint32_t sampleBytes = format.bitsPerSample / 8u;
    if (format.channels < 1 || format.channels > 8 ||
        format.blockAlign != format.channels * sampleBytes ||
        format.samplesPerSec < 1 || format.samplesPerSec > INT32_MAX)
        return false;
    *layout = {kind->sdlFormat, kind->widen, sampleBytes, format.channels,
               int(format.samplesPerSec)};
    return true;
}

bool BuildConversion(const SourceLayout& layout, SDL_AudioCVT* cvt) {
    return SDL_BuildAudioCVT(cvt, layout.sdlFormat, uint8_t(layout.channels),
                             layout.rate, AUDIO_S16SYS, DEVICE_CHANNELS,
                             DEVICE_RATE) >= 0;
}

// Why a sound in this format cannot be played; null when it can.
const char* Refusal(const WaveFormat& format) {
    SourceLayout layout;
    if (!Describe(format, &layout))
        return "its format is not one this game plays";
    SDL_AudioCVT cvt;
    if (!BuildConversion(layout, &cvt)) return SDL_GetError();
    return nullptr;
}

// A silent game says why, once for each sound it goes without.
void ReportRefused(const char* name, const char* why) {
    std::fprintf(stderr, "keldorain: sound \"%s\" is not played: %s\n",
                 name ? name : "", why);
}

// The samples in a format SDL has, as its converter expects them.
std::vector<uint8_t> Widened(const SourceLayout& layout, const uint8_t* bytes,
                             size_t count) {
    const size_t samples = count / layout.sampleBytes;
    std::vector<uint8_t> out;
    switch (layout.widen) {
        case WIDEN_NONE:
            out.assign(bytes, bytes + count);
            break;
        case WIDEN_INT24:
            out.resize(samples * 4);
            for (size_t i = 0; i < samples; ++i) {
                out[i * 4] = 0;
                std::memcpy(&out[i * 4 + 1], bytes + i * 3, 3);
            }
            break;
        case WIDEN_DOUBLE:
            out.resize(samples * 4);
            for (size_t i = 0; i < samples; ++i) {
                double d;
                std::memcpy(&d, bytes + i * 8, 8);
                const float f = float(d);
                std::memcpy(&out[i * 4], &f, 4);
            }
            break;
    }
    return out;
}

// Moves every playing voice on by `frames`, adding what it plays into `mix`
// (frames * channels sums) unless there is no stream to hear it. The caller
// holds the voices' lock.
void PlayVoices(SoundDevice* device, size_t frames, int32_t* mix) {
    for (auto& voice : device->buffers) {
        if (!voice->playing) continue;
        // A sound of no frames has nothing to hand out; it ends as it starts.
        const size_t n = std::min(frames, voice->Frames() - voice->frame);
        if (n > 0 && mix != nullptr) {
            const int16_t* from = voice->samples.data() +
                                  voice->frame * DEVICE_CHANNELS;
            for (size_t i = 0; i < n * DEVICE_CHANNELS; ++i) mix[i] += from[i];
        }
        voice->frame += n;
        if (voice->frame >= voice->Frames()) {
            voice->playing = false;
            voice->frame = 0;
        }
    }
}

void Mix(void* userdata, Uint8* stream, int length) {
    auto* device = static_cast<SoundDevice*>(userdata);
    std::lock_guard<std::mutex> lock(device->voices);
    const size_t frames = size_t(length) / (DEVICE_CHANNELS * sizeof(int16_t));
    std::vector<int32_t>& mix = device->mix;
    mix.assign(frames * DEVICE_CHANNELS, 0);
    PlayVoices(device, frames, mix.data());
    auto* out = reinterpret_cast<int16_t*>(stream);
    for (size_t i = 0; i < mix.size(); ++i)
        out[i] = int16_t(std::clamp(mix[i], -32768, 32767));
}

// Holds the callback off while the main thread changes voices.
class DeviceLock {
public:
    explicit DeviceLock(SoundDevice* device) : mLock(device->voices) {}

private:
    std::lock_guard<std::mutex> mLock;
};

// Every device made and not yet released, looked after between frames.
std::vector<SoundDevice*>& LiveDevices() {
    static std::vector<SoundDevice*> live;
    return live;
}

// The default output device, mixing from `device`'s voices; 0 when none
// opens.
SDL_AudioDeviceID OpenStream(SoundDevice* device) {
    SDL_AudioSpec wanted = {};
    wanted.freq = DEVICE_RATE;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = DEVICE_CHANNELS;
    wanted.samples = DEVICE_FRAMES_PER_CALLBACK;
    wanted.callback = Mix;
    wanted.userdata = device;
    // No changes allowed: SDL converts to whatever the hardware takes.
    const SDL_AudioDeviceID id =
        SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (id != 0) SDL_PauseAudioDevice(id, 0);
    return id;
}

// From `now` on the voices play into nothing.
void StartSilence(SoundDevice* device, Uint64 now) {
    device->silentSince = now;
    device->silentFrames = 0;
}

// The voices moved on as far as a stream would have taken them by `now`: a
// sound played while nothing could be heard ends unheard, as it would have
// ended heard.
void PlaySilently(SoundDevice* device, Uint64 now) {
    const uint64_t due = (now - device->silentSince) * DEVICE_RATE / 1000;
    DeviceLock lock(device);
    PlayVoices(device, size_t(due - device->silentFrames), nullptr);
    device->silentFrames = due;
}

// One try at a stream on the default output. SDL picks its audio driver
// once, when its audio starts: a game started before its sound server has
// another driver by then (or none), and only starting SDL's audio anew
// finds the server that came up since, so that is done first. (A server
// that went away and comes back is found again by the driver it had.) The
// voices keep their places. The player is told once for each silent
// stretch, not per try.
void TryOpen(SoundDevice* device, Uint64 now) {
    if (device->closing.joinable()) device->closing.join();
    if (device->holdsAudio) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    device->holdsAudio = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (device->holdsAudio) device->id = OpenStream(device);
    if (device->id != 0) {
        device->retry.Opened();
        device->lookedAt = now;
        return;
    }
    if (device->retry.Failed(int64_t(now))) SayPlayingSilent(SDL_GetError());
}

// SDL takes tens of milliseconds to end a lost stream, so a thread of its
// own ends it and the game's frames go on; the next try comes a wait later.
void CloseLost(SoundDevice* device, Uint64 now) {
    device->closing = std::thread(SDL_CloseAudioDevice, device->id);
    device->id = 0;
    device->retry.Lost(int64_t(now));
    StartSilence(device, now);
}

SoundBuffer* AddBuffer(SoundDevice* device) {
    auto buffer = std::make_unique<SoundBuffer>();
    buffer->device = device;
    DeviceLock lock(device);
    device->buffers.push_back(std::move(buffer));
    return device->buffers.back().get();
}

}  // namespace

bool CanConvertToDevice(const WaveFormat& format) {
    return Refusal(format) == nullptr;
}

bool ConvertToDevice(const WaveFormat& format, const uint8_t* bytes,
                     uint32_t count, std::vector<int16_t>* samples) {
    samples->clear();
    SourceLayout layout;
    SDL_AudioCVT cvt;
    if (!Describe(format, &layout) || !BuildConversion(layout, &cvt))
        return false;
    const size_t wholeFrames = count / format.blockAlign * format.blockAlign;
    std::vector<uint8_t> work = Widened(layout, bytes, wholeFrames);
    if (work.empty()) return true;
    if (work.size() * size_t(cvt.len_mult) > MAX_CONVERSION_BYTES) return false;
    cvt.len = int(work.size());
    work.resize(work.size() * size_t(cvt.len_mult));
    cvt.buf = work.data();
    if (SDL_ConvertAudio(&cvt) < 0) return false;
    const size_t frames =
        size_t(cvt.len_cvt) / (DEVICE_CHANNELS * sizeof(int16_t));
    samples->resize(frames * DEVICE_CHANNELS);
    std::memcpy(samples->data(), work.data(), samples->size() * sizeof(int16_t));
    return true;
}

// Never null: without a stream (no sound server yet, no sound card) the
// device waits for one, and the sounds made on it play once it opens.
SoundDevice* SoundCreateDevice() {
    auto* device = new SoundDevice;
    const Uint64 now = SDL_GetTicks64();
    StartSilence(device, now);
    TryOpen(device, now);
    LiveDevices().push_back(device);
    return device;
}

void KeepSoundDevicesOpen() {
    const Uint64 now = SDL_GetTicks64();
    for (SoundDevice* device : LiveDevices()) {
        if (device->id == 0) {
            PlaySilently(device, now);
            if (device->retry.Due(int64_t(now))) TryOpen(device, now);
            continue;
        }
        if (now - device->lookedAt < DEVICE_LOOK_MS) continue;
        device->lookedAt = now;
        // SDL marks a stream it lost as stopped (as it posts its removed
        // event) and goes on calling the mixer in its place. A server that
        // hangs rather than ends is left alone: closing a stream it holds
        // would hang the game with it.
        if (SDL_GetAudioDeviceStatus(device->id) != SDL_AUDIO_PLAYING)
            CloseLost(device, now);
    }
}

void SoundSetCooperation(SoundDevice*, Window*) {
    // SDL audio does not follow the window's focus: nothing to ask for.
}

SoundBuffer* SoundCreatePrimary(SoundDevice* device) {
    return device ? AddBuffer(device) : nullptr;
}

void SoundSetOutputFormat(SoundBuffer*, const WaveFormat&) {
    // The stream was opened at 44.1 kHz, 16-bit stereo, the format the game
    // asks for.
}

void SoundInitComponents() {}

SoundBuffer* SoundCreateBuffer(SoundDevice* device, const WaveFormat* format,
                               uint32_t bytes, const char* name) {
    if (device == nullptr) return nullptr;  // no device: nothing is heard
    // A sound without a format its loader has named already.
    if (format == nullptr) return nullptr;
    const char* why = Refusal(*format);
    if (why != nullptr) {
        ReportRefused(name, why);
        return nullptr;
    }
    SoundBuffer* buffer = AddBuffer(device);
    const auto* raw = reinterpret_cast<const uint8_t*>(format);
    buffer->format.assign(raw, raw + sizeof(WaveFormat) + format->extraSize);
    buffer->bytes = SilentBytes(*format, bytes);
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

void SoundUnlock(SoundBuffer* buffer, void*, uint32_t, void*, uint32_t) {
    if (buffer == nullptr || buffer->format.empty()) return;  // the primary
    std::vector<int16_t> samples;
    ConvertToDevice(buffer->Format(), buffer->bytes.data(),
                    uint32_t(buffer->bytes.size()), &samples);
    DeviceLock lock(buffer->device);
    buffer->samples.swap(samples);
    if (buffer->frame >= buffer->Frames()) buffer->frame = 0;
}

Sound3D* SoundGet3D(SoundBuffer* buffer) {
    return buffer ? &buffer->control : nullptr;
}

void Sound3DDisable(Sound3D* control) {
    if (control) control->disabled = true;
}

void SoundPlay(SoundBuffer* buffer) {
    if (buffer == nullptr) return;
    DeviceLock lock(buffer->device);
    buffer->playing = true;
}

void SoundStop(SoundBuffer* buffer) {
    if (buffer == nullptr) return;
    DeviceLock lock(buffer->device);
    buffer->playing = false;
}

void SoundReleaseBuffer(SoundBuffer* buffer) {
    if (buffer == nullptr) return;
    auto& list = buffer->device->buffers;
    DeviceLock lock(buffer->device);
    const auto found = std::find_if(
        list.begin(), list.end(),
        [buffer](const auto& b) { return b.get() == buffer; });
    if (found != list.end()) list.erase(found);
}

void SoundReleaseDevice(SoundDevice* device) {
    if (device == nullptr) return;
    auto& live = LiveDevices();
    live.erase(std::remove(live.begin(), live.end(), device), live.end());
    if (device->closing.joinable()) device->closing.join();
    if (device->id != 0) SDL_CloseAudioDevice(device->id);
    // The callback has run for the last time: every buffer goes with it.
    const bool holdsAudio = device->holdsAudio;
    delete device;
    if (holdsAudio) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace plat

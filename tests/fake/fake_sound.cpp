// The fake sound device. Time is the test's: a sound advances only when the
// test moves the clock, so play rules can be checked update by update.
#include "fake_sound.h"

#include <algorithm>
#include <memory>
#include <set>

#include "fake_platform.h"

namespace plat {

struct Sound3D {
    bool disabled = false;
};

struct SoundBuffer {
    SoundDevice* device = nullptr;
    // Kept as raw bytes so a test can compare the whole block. It stays empty for a primary
    // buffer, which is how SoundsPositioned tells those apart.
    std::vector<uint8_t> format;  // the block as given, extra bytes included
    std::vector<uint8_t> data;
    Sound3D control;
    bool playing = false;
    uint64_t position = 0;    // in frames; while playing, at startClock
    uint64_t startClock = 0;  // microseconds

    uint32_t FrameBytes() const {
        // At least 1, so LengthFrames never divides by zero when there is no format or its
        // blockAlign is 0.
        return std::max<uint32_t>(1, Format().blockAlign);
    }
    uint32_t Rate() const { return Format().samplesPerSec; }
    uint64_t LengthFrames() const { return data.size() / FrameBytes(); }
    const WaveFormat& Format() const {
        // Static, because a reference to it is returned. A block too short for a header reads as
        // all zeros, giving a rate of 0.
        static const WaveFormat none = {};
        return format.size() >= sizeof(WaveFormat)
                   ? *reinterpret_cast<const WaveFormat*>(format.data())
                   : none;
    }
};

struct SoundDevice {
    std::vector<std::unique_ptr<SoundBuffer>> buffers;
};

}  // namespace plat

namespace fake {

namespace {

struct SoundState {
    bool failDevice = false;
    int lostLocks = 0;
    uint64_t clock = 0;
    plat::WaveFormat outputFormat = {};
    // Not owning: SoundReleaseDevice deletes them. The set lets the clock and the counts reach the
    // buffers of each live device.
    std::set<plat::SoundDevice*> devices;
};

SoundState& Sound() {
    static SoundState state;
    return state;
}

// Adds the frames played since startClock to the stored position. Multiplying before dividing
// keeps part seconds: 500,000 microseconds at 22,050 Hz is 11,025 frames. The result is not capped
// at the sound's length; AdvanceSoundClock and SoundStop see to that.
uint64_t FramesNow(const plat::SoundBuffer& b) {
    if (!b.playing) return b.position;
    return b.position + (Sound().clock - b.startClock) * b.Rate() / 1000000;
}

const std::vector<uint8_t> kNothing;

}  // namespace

void ResetSound() {
    // Devices belong to the games that made them; only the machine resets.
    std::set<plat::SoundDevice*> devices = std::move(Sound().devices);
    // The devices are moved out first and put back after, since this assignment would otherwise
    // drop them from the set and their sounds would stop advancing.
    Sound() = SoundState{};
    Sound().devices = std::move(devices);
}
void FailSoundDevice() { Sound().failDevice = true; }
void LoseSoundLocks(int count) { Sound().lostLocks = count; }

void AdvanceSoundClock(uint32_t microseconds) {
    Sound().clock += microseconds;
    for (plat::SoundDevice* device : Sound().devices)
        for (auto& b : device->buffers)
            if (b->playing && FramesNow(*b) >= b->LengthFrames()) {
                // A sound that reaches its end stops and rewinds, so there is no looping and the
                // next play starts from the beginning.
                b->playing = false;
                b->position = 0;
            }
}

bool SoundPlaying(const plat::SoundBuffer* buffer) {
    return buffer && buffer->playing;
}
uint32_t SoundPosition(const plat::SoundBuffer* buffer) {
    // In bytes, not frames: frame 100 with 4-byte frames is 400.
    return buffer ? uint32_t(FramesNow(*buffer) * buffer->FrameBytes()) : 0;
}
const std::vector<uint8_t>& SoundBytes(const plat::SoundBuffer* buffer) {
    return buffer ? buffer->data : kNothing;
}
const std::vector<uint8_t>& SoundFormatBlock(const plat::SoundBuffer* buffer) {
    return buffer ? buffer->format : kNothing;
}
int SoundsPositioned() {
    int positioned = 0;
    for (plat::SoundDevice* device : Sound().devices)
        for (const auto& buffer : device->buffers)
            if (!buffer->format.empty() && !buffer->control.disabled)
                ++positioned;
    return positioned;
}
plat::WaveFormat SoundOutputFormat() { return Sound().outputFormat; }
// Counts primary buffers too, since AddBuffer makes both kinds.
int LiveSoundBuffers() {
    size_t live = 0;
    for (plat::SoundDevice* device : Sound().devices)
        live += device->buffers.size();
    return int(live);
}

}  // namespace fake

namespace plat {

using fake::Sound;

namespace {
SoundBuffer* AddBuffer(SoundDevice* device) {
    // Each buffer has its own allocation, so pointers handed out stay valid when the vector grows.
    device->buffers.push_back(std::make_unique<SoundBuffer>());
    SoundBuffer* buffer = device->buffers.back().get();
    buffer->device = device;
    return buffer;
}
}  // namespace

SoundDevice* SoundCreateDevice() {
    if (Sound().failDevice) return nullptr;
    auto* device = new SoundDevice;
    Sound().devices.insert(device);
    return device;
}
void SoundSetCooperation(SoundDevice*, Window*) {}
SoundBuffer* SoundCreatePrimary(SoundDevice* device) {
    return device ? AddBuffer(device) : nullptr;
}
void SoundSetOutputFormat(SoundBuffer* primary, const WaveFormat& format) {
    if (primary) Sound().outputFormat = format;
}
void SoundInitComponents() {}

SoundBuffer* SoundCreateBuffer(SoundDevice* device, const WaveFormat* format,
                               uint32_t bytes, const char*) {
    if (device == nullptr || format == nullptr) return nullptr;
    SoundBuffer* buffer = AddBuffer(device);
    const auto* raw = reinterpret_cast<const uint8_t*>(format);
    // Copies extraSize bytes from behind the header, so the caller's block must really be that
    // long.
    buffer->format.assign(raw, raw + sizeof(WaveFormat) + format->extraSize);
    buffer->data.assign(bytes, 0);
    return buffer;
}

SoundResult SoundLock(SoundBuffer* buffer, uint32_t offset, uint32_t bytes,
                      void** region1, uint32_t* size1, void** region2,
                      uint32_t* size2) {
    // Summed in 64 bits, so a large offset cannot wrap round and pass the check. A refused range
    // does not use up one of the lost locks below.
    if (buffer == nullptr || uint64_t(offset) + bytes > buffer->data.size())
        return SOUND_FAILED;
    if (Sound().lostLocks > 0) {
        Sound().lostLocks--;
        return SOUND_BUFFER_LOST;
    }
    *region1 = buffer->data.data() + offset;
    *size1 = bytes;
    *region2 = nullptr;
    *size2 = 0;
    // The range always comes back as one region pointing straight into data, so writes land at
    // once and SoundUnlock has nothing to copy.
    return SOUND_OK;
}
void SoundRestore(SoundBuffer*) {}
void SoundUnlock(SoundBuffer*, void*, uint32_t, void*, uint32_t) {}
Sound3D* SoundGet3D(SoundBuffer* buffer) {
    return buffer ? &buffer->control : nullptr;
}
void Sound3DDisable(Sound3D* control) {
    if (control) control->disabled = true;
}

void SoundPlay(SoundBuffer* buffer) {
    if (buffer == nullptr) return;
    // Recorded before the checks below, so the list also holds plays that change nothing.
    fake::Recorded().soundCalls.push_back({fake::SOUND_OP_PLAY, buffer});
    // Playing a sound that is already playing does not restart it. A stopped one goes on from its
    // stored position, because only startClock is set here.
    if (buffer->playing || buffer->LengthFrames() == 0) return;
    buffer->playing = true;
    buffer->startClock = Sound().clock;
}
void SoundStop(SoundBuffer* buffer) {
    if (buffer == nullptr) return;
    fake::Recorded().soundCalls.push_back({fake::SOUND_OP_STOP, buffer});
    if (!buffer->playing) return;
    // Must come before playing is cleared: FramesNow returns the old stored position for a buffer
    // that is not playing.
    buffer->position = std::min(fake::FramesNow(*buffer), buffer->LengthFrames());
    buffer->playing = false;
}

void SoundReleaseBuffer(SoundBuffer* buffer) {
    if (buffer == nullptr) return;
    auto& list = buffer->device->buffers;
    // The buffer must still be in its device's list. It is freed here, so it may be released once
    // only, and not after its device.
    list.erase(std::find_if(list.begin(), list.end(), [buffer](const auto& b) {
        return b.get() == buffer;
    }));
}
void SoundReleaseDevice(SoundDevice* device) {
    if (device == nullptr) return;
    // The device frees every buffer made on it.
    Sound().devices.erase(device);
    // Already out of the set by now, so later clock steps and counts do not walk a freed device.
    // Pointers to its buffers end here as well.
    delete device;
}

}  // namespace plat

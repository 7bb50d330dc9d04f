// The fake sound device: buffers hold their bytes; play and stop are recorded.
#include <vector>

#include "fake_platform.h"

namespace plat {

struct SoundDevice {};
struct Sound3D {
    bool disabled = false;
};
struct SoundBuffer {
    std::vector<uint8_t> format;  // the block as given, extra bytes included
    std::vector<uint8_t> data;
    Sound3D control;
};

namespace {
SoundDevice gSoundDevice;
SoundBuffer gPrimary;
}  // namespace

SoundDevice* SoundCreateDevice() { return &gSoundDevice; }
void SoundSetCooperation(SoundDevice*, Window*) {}
SoundBuffer* SoundCreatePrimary(SoundDevice* device) {
    return device ? &gPrimary : nullptr;
}
void SoundSetOutputFormat(SoundBuffer*, const WaveFormat&) {}
void SoundInitComponents() {}

SoundBuffer* SoundCreateBuffer(SoundDevice* device, const WaveFormat* format,
                               uint32_t bytes) {
    if (device == nullptr || format == nullptr) return nullptr;
    auto* buffer = new SoundBuffer;
    const auto* raw = reinterpret_cast<const uint8_t*>(format);
    buffer->format.assign(raw, raw + sizeof(WaveFormat) + format->extraSize);
    buffer->data.assign(bytes, 0);
    return buffer;
}

SoundResult SoundLock(SoundBuffer* buffer, uint32_t offset, uint32_t bytes,
                      void** region1, uint32_t* size1, void** region2,
                      uint32_t* size2) {
    if (buffer == nullptr || offset + bytes > buffer->data.size())
        return SOUND_FAILED;
    *region1 = buffer->data.data() + offset;
    *size1 = bytes;
    *region2 = nullptr;
    *size2 = 0;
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
    if (buffer) fake::Recorded().soundCalls.push_back({fake::SOUND_OP_PLAY, buffer});
}
void SoundStop(SoundBuffer* buffer) {
    if (buffer) fake::Recorded().soundCalls.push_back({fake::SOUND_OP_STOP, buffer});
}

void SoundReleaseBuffer(SoundBuffer* buffer) {
    // The primary buffer is the device's own; every other buffer ends with the
    // device in the game, so the fake keeps them until the process ends.
    (void)buffer;
}
void SoundReleaseDevice(SoundDevice*) {}

}  // namespace plat

// Sound through DirectSound 8: one static buffer per sound, mixed by the
// device.
#include <dsound.h>

#include "platform/psound.h"
#include "windows_backend.h"

namespace {

// Every sound buffer: positional control (switched off at once), frequency
// and volume control, audible without the focus, exact play cursor.
constexpr DWORD SOUND_BUFFER_FLAGS = DSBCAPS_CTRL3D | DSBCAPS_CTRLFREQUENCY |
                                     DSBCAPS_CTRLVOLUME | DSBCAPS_GLOBALFOCUS |
                                     DSBCAPS_GETCURRENTPOSITION2;
constexpr DWORD PRIMARY_BUFFER_FLAGS =
    DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRL3D | DSBCAPS_CTRLVOLUME;

IDirectSound8* AsDevice(plat::SoundDevice* device) {
    return reinterpret_cast<IDirectSound8*>(device);
}
// Primary and sound buffers alike: every call made on them is one of the
// base interface, whose methods open IDirectSoundBuffer8 in the same slots.
IDirectSoundBuffer* AsBuffer(plat::SoundBuffer* buffer) {
    return reinterpret_cast<IDirectSoundBuffer*>(buffer);
}
IDirectSound3DBuffer* As3D(plat::Sound3D* control) {
    return reinterpret_cast<IDirectSound3DBuffer*>(control);
}

WAVEFORMATEX* AsWaveFormat(const plat::WaveFormat* format) {
    static_assert(sizeof(WAVEFORMATEX) == sizeof(plat::WaveFormat),
                  "the stored format block is a WAVEFORMATEX");
    return reinterpret_cast<WAVEFORMATEX*>(
        const_cast<plat::WaveFormat*>(format));
}

IDirectSoundBuffer* CreateStaticBuffer(IDirectSound8* device, DWORD flags,
                                       const plat::WaveFormat* format,
                                       uint32_t bytes) {
    DSBUFFERDESC description = {};
    description.dwSize = sizeof(description);
    description.dwFlags = flags;
    description.dwBufferBytes = bytes;
    description.lpwfxFormat = AsWaveFormat(format);
    description.guid3DAlgorithm = DS3DALG_NO_VIRTUALIZATION;
    IDirectSoundBuffer* buffer = nullptr;
    if (FAILED(device->CreateSoundBuffer(&description, &buffer, nullptr))) {
        return nullptr;
    }
    return buffer;
}

}  // namespace

namespace plat {

SoundDevice* SoundCreateDevice() {
    // Without a sound card the call fails with codes beyond the documented
    // ones (E_INVALIDARG under Wine): any failure means a silent game.
    IDirectSound8* device = nullptr;
    if (FAILED(DirectSoundCreate8(nullptr, &device, nullptr))) return nullptr;
    return reinterpret_cast<SoundDevice*>(device);
}

void SoundSetCooperation(SoundDevice* device, Window* window) {
    if (device == nullptr) return;
    AsDevice(device)->SetCooperativeLevel(reinterpret_cast<HWND>(window),
                                          DSSCL_PRIORITY);
}

SoundBuffer* SoundCreatePrimary(SoundDevice* device) {
    if (device == nullptr) return nullptr;
    DSBUFFERDESC description = {};
    description.dwSize = sizeof(description);
    description.dwFlags = PRIMARY_BUFFER_FLAGS;
    IDirectSoundBuffer* primary = nullptr;
    if (FAILED(AsDevice(device)->CreateSoundBuffer(&description, &primary,
                                                   nullptr))) {
        return nullptr;
    }
    return reinterpret_cast<SoundBuffer*>(primary);
}

void SoundSetOutputFormat(SoundBuffer* primary, const WaveFormat& format) {
    if (primary != nullptr) AsBuffer(primary)->SetFormat(AsWaveFormat(&format));
}

void SoundInitComponents() { CoInitialize(nullptr); }

SoundBuffer* SoundCreateBuffer(SoundDevice* device, const WaveFormat* format,
                               uint32_t bytes, const char*) {
    if (device == nullptr || format == nullptr) return nullptr;
    IDirectSoundBuffer* first = CreateStaticBuffer(
        AsDevice(device), SOUND_BUFFER_FLAGS, format, bytes);
    if (first == nullptr && format->channels != 1) {
        // Positional buffers take only mono: a stereo sound still plays, as
        // a plain buffer.
        first = CreateStaticBuffer(AsDevice(device),
                                   SOUND_BUFFER_FLAGS & ~DSBCAPS_CTRL3D,
                                   format, bytes);
    }
    if (first == nullptr) return nullptr;
    IDirectSoundBuffer8* playback = nullptr;
    first->QueryInterface(IID_IDirectSoundBuffer8,
                          reinterpret_cast<void**>(&playback));
    first->Release();
    return reinterpret_cast<SoundBuffer*>(playback);
}

SoundResult SoundLock(SoundBuffer* buffer, uint32_t offset, uint32_t bytes,
                      void** region1, uint32_t* size1, void** region2,
                      uint32_t* size2) {
    if (buffer == nullptr) return SOUND_FAILED;
    DWORD bytes1 = 0;
    DWORD bytes2 = 0;
    const HRESULT result = AsBuffer(buffer)->Lock(offset, bytes, region1,
                                                  &bytes1, region2, &bytes2, 0);
    *size1 = bytes1;
    *size2 = bytes2;
    if (result == DSERR_BUFFERLOST) return SOUND_BUFFER_LOST;
    return FAILED(result) ? SOUND_FAILED : SOUND_OK;
}

void SoundRestore(SoundBuffer* buffer) {
    if (buffer != nullptr) AsBuffer(buffer)->Restore();
}

void SoundUnlock(SoundBuffer* buffer, void* region1, uint32_t size1,
                 void* region2, uint32_t size2) {
    if (buffer != nullptr) {
        AsBuffer(buffer)->Unlock(region1, size1, region2, size2);
    }
}

Sound3D* SoundGet3D(SoundBuffer* buffer) {
    if (buffer == nullptr) return nullptr;
    IDirectSound3DBuffer* control = nullptr;
    if (FAILED(AsBuffer(buffer)->QueryInterface(
            IID_IDirectSound3DBuffer, reinterpret_cast<void**>(&control)))) {
        return nullptr;  // a plain buffer: a stereo sound has no 3D control
    }
    return reinterpret_cast<Sound3D*>(control);
}

void Sound3DDisable(Sound3D* control) {
    if (control == nullptr) return;
    // Switched off, the control has nothing more to do: its interface goes.
    As3D(control)->SetMode(DS3DMODE_DISABLE, DS3D_IMMEDIATE);
    As3D(control)->Release();
}

void SoundPlay(SoundBuffer* buffer) {
    if (buffer != nullptr) AsBuffer(buffer)->Play(0, 0, 0);
}

void SoundStop(SoundBuffer* buffer) {
    if (buffer != nullptr) AsBuffer(buffer)->Stop();
}

void SoundReleaseBuffer(SoundBuffer* buffer) {
    if (buffer != nullptr) AsBuffer(buffer)->Release();
}

void SoundReleaseDevice(SoundDevice* device) {
    if (device != nullptr) AsDevice(device)->Release();
}

}  // namespace plat

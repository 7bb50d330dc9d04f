// Sound through DirectSound 8: one static buffer per sound, mixed by the
// device. The game is handed records of our own, not DirectSound's objects:
// each keeps its sound's format and bytes and where its voice stands by the
// clock. So when the device goes away (a headset pulled, the audio service
// restarted) or is not there at start, the game plays on silent, tries
// again now and then, and gives every sound to the device that opens, the
// playing ones going on where they would stand had they been heard all
// along; nothing played while silent is owed.
#include "windows_sound.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "platform/portable/device_retry.h"
#include "platform/portable/sound_memory.h"
#include "platform/portable/voice_clock.h"

namespace plat {

struct Sound3D {
    SoundBuffer* buffer;
};

struct SoundBuffer {
    SoundDevice* device = nullptr;
    bool primary = false;         // the device's mixing buffer: no sound
    std::vector<uint8_t> format;  // the block, extra bytes included
    std::vector<uint8_t> bytes;   // as the file holds them; what Lock hands out
    VoiceClock voice{0, 1};
    bool positionalOff = false;  // the game switched its positional control off
    // What DirectSound plays it with (IDirectSoundBuffer8 for a sound); null
    // without a device, or when the device refused it.
    IDirectSoundBuffer* live = nullptr;
    Sound3D control{this};

    const WaveFormat& Format() const {
        return *reinterpret_cast<const WaveFormat*>(format.data());
    }
};

struct SoundDevice {
    IDirectSound8* live = nullptr;  // null while lost or never opened
    HWND window = nullptr;          // whose cooperation was asked for
    bool hasOutputFormat = false;
    WaveFormat outputFormat = {};
    std::vector<std::unique_ptr<SoundBuffer>> buffers;  // the primary too
    DeviceRetry retry;    // while there is no device
    int64_t lookedAt = 0;  // the last look at an open device
    bool callFailed = false;  // a play or a fill failed since that look
};

}  // namespace plat

namespace {

using plat::SoundBuffer;
using plat::SoundDevice;

// Every sound buffer: positional control (switched off at once), frequency
// and volume control, audible without the focus, exact play cursor.
constexpr DWORD SOUND_BUFFER_FLAGS = DSBCAPS_CTRL3D | DSBCAPS_CTRLFREQUENCY |
                                     DSBCAPS_CTRLVOLUME | DSBCAPS_GLOBALFOCUS |
                                     DSBCAPS_GETCURRENTPOSITION2;
constexpr DWORD PRIMARY_BUFFER_FLAGS =
    DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRL3D | DSBCAPS_CTRLVOLUME;
// How often an open device is asked whether it was lost, and how often the
// timer that asks comes round (a try that falls due waits at most that long).
constexpr int64_t DEVICE_LOOK_MS = 1000;
constexpr UINT DEVICE_TIMER_MS = 250;

int64_t Now() { return int64_t(GetTickCount64()); }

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

// The sound's playback interface on `device`; null when it refuses it.
IDirectSoundBuffer* CreatePlayback(IDirectSound8* device,
                                   const SoundBuffer& sound) {
    const plat::WaveFormat* format = &sound.Format();
    const uint32_t bytes = uint32_t(sound.bytes.size());
    IDirectSoundBuffer* first =
        CreateStaticBuffer(device, SOUND_BUFFER_FLAGS, format, bytes);
    if (first == nullptr && format->channels != 1) {
        // Positional buffers take only mono: a stereo sound still plays, as
        // a plain buffer.
        first = CreateStaticBuffer(device, SOUND_BUFFER_FLAGS & ~DSBCAPS_CTRL3D,
                                   format, bytes);
    }
    if (first == nullptr) return nullptr;
    IDirectSoundBuffer8* playback = nullptr;
    first->QueryInterface(IID_IDirectSoundBuffer8,
                          reinterpret_cast<void**>(&playback));
    first->Release();
    // Every call made on it is one of the base interface, whose methods
    // open IDirectSoundBuffer8 in the same slots.
    return reinterpret_cast<IDirectSoundBuffer*>(playback);
}

// The sound's bytes into its DirectSound buffer. False when the buffer
// would not take them.
bool Fill(SoundBuffer* sound) {
    void* region1 = nullptr;
    void* region2 = nullptr;
    DWORD size1 = 0;
    DWORD size2 = 0;
    const DWORD bytes = DWORD(sound->bytes.size());
    HRESULT result = sound->live->Lock(0, bytes, &region1, &size1, &region2,
                                       &size2, 0);
    if (result == DSERR_BUFFERLOST) {
        sound->live->Restore();
        result = sound->live->Lock(0, bytes, &region1, &size1, &region2,
                                   &size2, 0);
    }
    if (FAILED(result)) return false;
    const uint8_t* from = sound->bytes.data();
    std::copy(from, from + size1, static_cast<uint8_t*>(region1));
    if (region2 != nullptr) {
        std::copy(from + size1, from + size1 + size2,
                  static_cast<uint8_t*>(region2));
    }
    sound->live->Unlock(region1, size1, region2, size2);
    return true;
}

// Switched off, the positional control has nothing more to do: its
// interface goes at once. A plain buffer has none.
void SwitchOffPositional(IDirectSoundBuffer* live) {
    IDirectSound3DBuffer* control = nullptr;
    if (FAILED(live->QueryInterface(IID_IDirectSound3DBuffer,
                                    reinterpret_cast<void**>(&control)))) {
        return;
    }
    control->SetMode(DS3DMODE_DISABLE, DS3D_IMMEDIATE);
    control->Release();
}

// The record's DirectSound buffer on the device's DirectSound, made as the
// game made it, with its voice where it stands at `now`.
void Build(SoundDevice* device, SoundBuffer* record, int64_t now) {
    if (record->primary) {
        DSBUFFERDESC description = {};
        description.dwSize = sizeof(description);
        description.dwFlags = PRIMARY_BUFFER_FLAGS;
        if (FAILED(device->live->CreateSoundBuffer(&description,
                                                   &record->live, nullptr))) {
            record->live = nullptr;
            return;
        }
        if (device->hasOutputFormat) {
            record->live->SetFormat(AsWaveFormat(&device->outputFormat));
        }
        return;
    }
    record->live = CreatePlayback(device->live, *record);
    if (record->live == nullptr) return;
    Fill(record);
    if (record->positionalOff) SwitchOffPositional(record->live);
    record->live->SetCurrentPosition(record->voice.Frame(now) *
                                     record->Format().blockAlign);
    if (record->voice.IsPlaying(now)) record->live->Play(0, 0, 0);
}

// Every device made and not yet released, looked after between frames.
std::vector<SoundDevice*>& LiveDevices() {
    static std::vector<SoundDevice*> live;
    return live;
}

// Every DirectSound object of the device goes; the records stay.
void LetGo(SoundDevice* device) {
    for (auto& record : device->buffers) {
        if (record->live == nullptr) continue;
        record->live->Release();
        record->live = nullptr;
    }
    if (device->live != nullptr) device->live->Release();
    device->live = nullptr;
}

// One try at the default output device. Without a sound card the call
// fails with codes beyond the documented ones (E_INVALIDARG under Wine):
// any failure means silence until a later try. The player is told once for
// each silent stretch, not per try.
void TryOpen(SoundDevice* device, int64_t now) {
    const HRESULT result = DirectSoundCreate8(nullptr, &device->live, nullptr);
    if (FAILED(result)) {
        device->live = nullptr;
        if (device->retry.Failed(now)) {
            char reason[48];
            std::snprintf(reason, sizeof reason, "DirectSound error 0x%08lX",
                          static_cast<unsigned long>(result));
            plat::SayPlayingSilent(reason);
        }
        return;
    }
    if (device->window != nullptr) {
        device->live->SetCooperativeLevel(device->window, DSSCL_PRIORITY);
    }
    for (auto& record : device->buffers) Build(device, record.get(), now);
    device->retry.Opened();
    device->lookedAt = now;
    device->callFailed = false;
}

// How DirectSound says its device went: a play or fill that failed, a
// buffer lost or unable to say its status, or (Wine, when its sound server
// ends) a mixing buffer that can no longer say where it plays while every
// sound buffer still reports itself playing.
bool WasLost(const SoundDevice* device) {
    if (device->callFailed) return true;
    for (const auto& record : device->buffers) {
        if (record->live == nullptr) continue;
        if (record->primary) {
            DWORD play = 0;
            DWORD write = 0;
            if (FAILED(record->live->GetCurrentPosition(&play, &write)))
                return true;
            continue;
        }
        DWORD status = 0;
        if (FAILED(record->live->GetStatus(&status)) ||
            (status & DSBSTATUS_BUFFERLOST) != 0)
            return true;
    }
    return false;
}

void Lost(SoundDevice* device, int64_t now) {
    LetGo(device);
    device->retry.Lost(now);
}

// The device timer: runs on the thread that made the devices, from its
// message loop, between frames.
UINT_PTR gTimer = 0;
void CALLBACK OnDeviceTimer(HWND, UINT, UINT_PTR, DWORD) {
    winplat::KeepSoundDevicesOpen();
}

}  // namespace

namespace winplat {

void KeepSoundDevicesOpen() {
    const int64_t now = Now();
    for (SoundDevice* device : LiveDevices()) {
        if (device->live == nullptr) {
            if (device->retry.Due(now)) TryOpen(device, now);
            continue;
        }
        if (now - device->lookedAt < DEVICE_LOOK_MS) continue;
        device->lookedAt = now;
        if (WasLost(device)) Lost(device, now);
    }
}

IDirectSoundBuffer8* LiveSoundBuffer(plat::SoundBuffer* buffer) {
    if (buffer == nullptr) return nullptr;
    return reinterpret_cast<IDirectSoundBuffer8*>(buffer->live);
}

void DropSoundDevice(plat::SoundDevice* device) { Lost(device, Now()); }

}  // namespace winplat

namespace plat {

// Never null: without a device (no sound card, the audio service not up
// yet) the record waits for one, and the sounds made on it play once it
// opens.
SoundDevice* SoundCreateDevice() {
    auto* device = new SoundDevice;
    TryOpen(device, Now());
    LiveDevices().push_back(device);
    if (gTimer == 0) {
        gTimer = SetTimer(nullptr, 0, DEVICE_TIMER_MS, OnDeviceTimer);
    }
    return device;
}

void SoundSetCooperation(SoundDevice* device, Window* window) {
    if (device == nullptr) return;
    device->window = reinterpret_cast<HWND>(window);
    if (device->live != nullptr) {
        device->live->SetCooperativeLevel(device->window, DSSCL_PRIORITY);
    }
}

SoundBuffer* SoundCreatePrimary(SoundDevice* device) {
    if (device == nullptr) return nullptr;
    auto record = std::make_unique<SoundBuffer>();
    record->device = device;
    record->primary = true;
    if (device->live != nullptr) Build(device, record.get(), Now());
    device->buffers.push_back(std::move(record));
    return device->buffers.back().get();
}

void SoundSetOutputFormat(SoundBuffer* primary, const WaveFormat& format) {
    if (primary == nullptr) return;
    primary->device->hasOutputFormat = true;
    primary->device->outputFormat = format;
    if (primary->live != nullptr) {
        primary->live->SetFormat(AsWaveFormat(&format));
    }
}

void SoundInitComponents() { CoInitialize(nullptr); }

SoundBuffer* SoundCreateBuffer(SoundDevice* device, const WaveFormat* format,
                               uint32_t bytes, const char*) {
    if (device == nullptr || format == nullptr) return nullptr;
    auto record = std::make_unique<SoundBuffer>();
    record->device = device;
    const auto* raw = reinterpret_cast<const uint8_t*>(format);
    record->format.assign(raw, raw + sizeof(WaveFormat) + format->extraSize);
    record->bytes = SilentBytes(*format, bytes);
    const uint32_t frames =
        format->blockAlign != 0 ? bytes / format->blockAlign : 0;
    record->voice = VoiceClock(frames, format->samplesPerSec);
    if (device->live != nullptr) {
        Build(device, record.get(), Now());
        // A format this device refuses is refused now, as it always was; one
        // made while there is no device waits to be tried on one.
        if (record->live == nullptr) return nullptr;
    }
    device->buffers.push_back(std::move(record));
    return device->buffers.back().get();
}

SoundResult SoundLock(SoundBuffer* buffer, uint32_t offset, uint32_t bytes,
                      void** region1, uint32_t* size1, void** region2,
                      uint32_t* size2) {
    if (buffer == nullptr || buffer->primary) return SOUND_FAILED;
    return LockOwnBytes(buffer->bytes, offset, bytes, region1, size1, region2,
                        size2);
}

void SoundRestore(SoundBuffer*) {
    // Memory of our own is never lost; a lost DirectSound buffer is filled
    // again from it.
}

void SoundUnlock(SoundBuffer* buffer, void*, uint32_t, void*, uint32_t) {
    if (buffer == nullptr || buffer->live == nullptr || buffer->primary) return;
    if (!Fill(buffer)) buffer->device->callFailed = true;
}

Sound3D* SoundGet3D(SoundBuffer* buffer) {
    return buffer != nullptr && !buffer->primary ? &buffer->control : nullptr;
}

void Sound3DDisable(Sound3D* control) {
    if (control == nullptr) return;
    // Kept, so that the buffer made on a later device is switched off too.
    control->buffer->positionalOff = true;
    if (control->buffer->live != nullptr) {
        SwitchOffPositional(control->buffer->live);
    }
}

void SoundPlay(SoundBuffer* buffer) {
    if (buffer == nullptr || buffer->primary) return;
    buffer->voice.Play(Now());
    if (buffer->live != nullptr && FAILED(buffer->live->Play(0, 0, 0))) {
        buffer->device->callFailed = true;
    }
}

void SoundStop(SoundBuffer* buffer) {
    if (buffer == nullptr || buffer->primary) return;
    buffer->voice.Stop(Now());
    if (buffer->live != nullptr) buffer->live->Stop();
}

void SoundReleaseBuffer(SoundBuffer* buffer) {
    if (buffer == nullptr) return;
    auto& list = buffer->device->buffers;
    if (buffer->live != nullptr) buffer->live->Release();
    list.erase(std::remove_if(list.begin(), list.end(),
                              [buffer](const auto& b) {
                                  return b.get() == buffer;
                              }),
               list.end());
}

void SoundReleaseDevice(SoundDevice* device) {
    if (device == nullptr) return;
    auto& live = LiveDevices();
    live.erase(std::remove(live.begin(), live.end(), device), live.end());
    if (live.empty() && gTimer != 0) {
        KillTimer(nullptr, gTimer);
        gTimer = 0;
    }
    LetGo(device);
    delete device;
}

}  // namespace plat

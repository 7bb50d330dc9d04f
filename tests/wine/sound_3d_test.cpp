// The Windows sound backend's positional control: switched off, and its
// interface let go, on the buffer made at start and on the one made again
// for a device that came back, which also goes on playing from where the
// sound stands. Prints "ok ..." or "FAIL ..." lines; exit code 0 when every
// check held. Needs a sound device (the Wine test gives it one).
#include <dsound.h>
#include <windows.h>

#include <cstdio>

#include "platform/psound.h"
#include "windows_sound.h"
#include "wine_checks.h"

namespace {

// The positional control of the buffer that plays the sound now is off,
// and nobody else holds it: the test's own hold is the last.
void CheckSwitchedOff(plat::SoundBuffer* buffer, const char* when) {
    IDirectSound3DBuffer* positional = nullptr;
    IDirectSoundBuffer8* live = winplat::LiveSoundBuffer(buffer);
    if (live != nullptr) {
        live->QueryInterface(IID_IDirectSound3DBuffer,
                             reinterpret_cast<void**>(&positional));
    }
    std::printf("     %s:\n", when);
    Check(positional != nullptr, "a mono sound has a positional control");
    if (positional == nullptr) return;
    DWORD mode = DS3DMODE_NORMAL;
    positional->GetMode(&mode);
    Check(mode == DS3DMODE_DISABLE, "it is switched off");
    Check(positional->Release() == 0, "and let go");
}

}  // namespace

int main() {
    plat::SoundDevice* device = plat::SoundCreateDevice();
    plat::SoundSetCooperation(
        device, reinterpret_cast<plat::Window*>(GetDesktopWindow()));
    // Two seconds of sound, so that it still plays once the device is back.
    const plat::WaveFormat mono = {plat::WAVE_TAG_PCM, 1, 44100, 88200, 2, 16,
                                   0};
    const uint32_t bytes = 2 * mono.avgBytesPerSec;
    plat::SoundBuffer* buffer =
        plat::SoundCreateBuffer(device, &mono, bytes, "test sound");
    plat::Sound3DDisable(plat::SoundGet3D(buffer));
    CheckSwitchedOff(buffer, "made at start");

    plat::SoundPlay(buffer);
    Sleep(300);
    winplat::DropSoundDevice(device);
    Check(winplat::LiveSoundBuffer(buffer) == nullptr,
          "a lost device takes the buffer with it");
    // Tried again a second later, from between frames.
    const DWORD deadline = GetTickCount() + 20000;
    while (winplat::LiveSoundBuffer(buffer) == nullptr &&
           GetTickCount() < deadline) {
        Sleep(50);
        winplat::KeepSoundDevicesOpen();
    }
    CheckSwitchedOff(buffer, "made again on the device that came back");
    IDirectSoundBuffer8* live = winplat::LiveSoundBuffer(buffer);
    DWORD status = 0;
    DWORD played = 0;
    DWORD written = 0;
    if (live != nullptr) {
        live->GetStatus(&status);
        live->GetCurrentPosition(&played, &written);
    }
    Check((status & DSBSTATUS_PLAYING) != 0, "the sound plays on");
    Check(played >= mono.avgBytesPerSec / 4 && played < bytes,
          "from where it stands, not from its start");
    plat::SoundReleaseBuffer(buffer);
    plat::SoundReleaseDevice(device);
    return gFailures == 0 ? 0 : 1;
}

// The Windows sound backend's positional control: switched off, and its
// interface let go. Prints "ok ..." or "FAIL ..." lines; exit code 0 when
// every check held. Needs a sound device (the Wine test gives it one).
#include <dsound.h>
#include <windows.h>

#include <cstdio>

#include "platform/psound.h"

namespace {

int gFailures = 0;

void Check(bool condition, const char* what) {
    std::printf("%s %s\n", condition ? "ok  " : "FAIL", what);
    std::fflush(stdout);
    if (!condition) ++gFailures;
}

}  // namespace

int main() {
    plat::SoundDevice* device = plat::SoundCreateDevice();
    Check(device != nullptr, "a sound device");
    if (device == nullptr) return 1;
    plat::SoundSetCooperation(
        device, reinterpret_cast<plat::Window*>(GetDesktopWindow()));
    const plat::WaveFormat mono = {plat::WAVE_TAG_PCM, 1, 44100, 88200, 2, 16,
                                   0};
    plat::SoundBuffer* buffer = plat::SoundCreateBuffer(device, &mono, 4410, "test sound");
    plat::Sound3D* control = plat::SoundGet3D(buffer);
    Check(control != nullptr, "a mono sound has a positional control");
    if (control != nullptr) {
        // The test holds the interface once more, to read it afterwards.
        auto* positional = reinterpret_cast<IDirectSound3DBuffer*>(control);
        positional->AddRef();
        plat::Sound3DDisable(control);
        DWORD mode = DS3DMODE_NORMAL;
        positional->GetMode(&mode);
        Check(mode == DS3DMODE_DISABLE, "it is switched off");
        Check(positional->Release() == 0,
              "and let go: the test's hold is the last");
    }
    plat::SoundReleaseBuffer(buffer);
    plat::SoundReleaseDevice(device);
    return gFailures == 0 ? 0 : 1;
}

// Sound on SDL: for now a machine without sound. Every call is harmless.
#include "platform/psound.h"

namespace plat {

SoundDevice* SoundCreateDevice() { return nullptr; }
void SoundSetCooperation(SoundDevice*, Window*) {}
SoundBuffer* SoundCreatePrimary(SoundDevice*) { return nullptr; }
void SoundSetOutputFormat(SoundBuffer*, const WaveFormat&) {}
void SoundInitComponents() {}
SoundBuffer* SoundCreateBuffer(SoundDevice*, const WaveFormat*, uint32_t) {
    return nullptr;
}
SoundResult SoundLock(SoundBuffer*, uint32_t, uint32_t, void**, uint32_t*,
                      void**, uint32_t*) {
    return SOUND_FAILED;
}
void SoundRestore(SoundBuffer*) {}
void SoundUnlock(SoundBuffer*, void*, uint32_t, void*, uint32_t) {}
Sound3D* SoundGet3D(SoundBuffer*) { return nullptr; }
void Sound3DDisable(Sound3D*) {}
void SoundPlay(SoundBuffer*) {}
void SoundStop(SoundBuffer*) {}
void SoundReleaseBuffer(SoundBuffer*) {}
void SoundReleaseDevice(SoundDevice*) {}

}  // namespace plat

#include "csound.h"

void CSound::Init(plat::Window*) {}
void CSound::LoadWave(plat::SoundBuffer**, plat::Sound3D**, const char*) {}

void CSound::Release() {
    plat::SoundReleaseBuffer(mpPrimary);
    mpPrimary = nullptr;
    plat::SoundReleaseDevice(mpDSound);
    mpDSound = nullptr;
}

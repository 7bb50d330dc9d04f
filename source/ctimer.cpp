#include "ctimer.h"

void CTimer::Reset() {}
void CTimer::Update() {}
void CTimer::Draw(plat::Sprite*) {}

void CTimer::Release() {
    plat::ReleaseTexture(mpTexture);
    mpTexture = nullptr;
}

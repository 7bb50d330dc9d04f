#include "cplayer.h"

#include "cgameframe.h"

void CPlayer::Reset() {}
void CPlayer::Update() {}
void CPlayer::Settle() {}
void CPlayer::SpawnFootprint() {}
void CPlayer::UpdateFootprints() {}
void CPlayer::Draw(plat::Sprite*) {}

void CPlayer::Release() {
    plat::ReleaseTexture(mpTexture);
    mpTexture = nullptr;
    plat::ReleaseTexture(mpFootprintTexture);
    mpFootprintTexture = nullptr;
}

#include "ctitle.h"

#include "cgameframe.h"

void CTitle::Update() {}
void CTitle::Draw(plat::Sprite*) {}

void CTitle::Release() {
    plat::ReleaseTexture(mpBackTexture);
    mpBackTexture = nullptr;
    plat::ReleaseTexture(mpBannerTexture);
    mpBannerTexture = nullptr;
}

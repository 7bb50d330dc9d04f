#include "cresult.h"

#include "cgameframe.h"

void CResult::Update() {}
void CResult::Draw(plat::Sprite*) {}

void CResult::Release() {
    plat::ReleaseTexture(mpBackTexture);
    mpBackTexture = nullptr;
    // The banner and the digits belong to the title and the timer.
    mpBannerTexture = nullptr;
    mpDigitTexture = nullptr;
}

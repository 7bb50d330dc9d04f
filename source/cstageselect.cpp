#include "cstageselect.h"

#include "cgameframe.h"

void CStageSelect::Update() {}
void CStageSelect::Draw(plat::Sprite*) {}

void CStageSelect::Release() {
    plat::ReleaseTexture(mpBackTexture);
    mpBackTexture = nullptr;
    plat::ReleaseTexture(mpNumberTexture);
    mpNumberTexture = nullptr;
}

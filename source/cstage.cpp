#include "cstage.h"

#include "cgameframe.h"
#include "platform/psystem.h"

void CStage::LoadMap() {}

void CStage::Release() {
    plat::ReleaseTexture(mpMapChip);
    mpMapChip = nullptr;
    plat::ReleaseTexture(mpField2);
    mpField2 = nullptr;
    plat::ReleaseTexture(mpRightKey);
    mpRightKey = nullptr;
    plat::ReleaseTexture(mpLeftKey);
    mpLeftKey = nullptr;
    plat::ReleaseTexture(mpUpKey);
    mpUpKey = nullptr;
    plat::ReleaseTexture(mpDownKey);
    mpDownKey = nullptr;
    // mpFieldTex only borrows mpField2's texture.
    mpFieldTex = nullptr;
    plat::DetachConsole();
}

void CStage::LayOutTiles() {}
void CStage::HitCheck() {}
void CStage::ShiftField() {}
void CStage::SetUpBackdrop() {}
void CStage::UpdateBackdrop() {}
void CStage::UpdateKeyHint() {}
void CStage::DrawBackdrop(plat::Sprite*) {}
void CStage::DrawTiles(plat::Sprite*) {}
void CStage::DrawKeyHint(plat::Sprite*) {}

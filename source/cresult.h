// The result screen: the stage's time and steps over a picture, with a
// pulsing banner.
#pragma once

#include <cstdint>

#include "platform/pmatrix.h"
#include "platform/pvideo.h"

class CGameFrame;

class CResult {
public:
    void Update();
    void Draw(plat::Sprite* sprite);
    // Teardown: the result picture (the banner and digits are borrowed).
    void Release();

    plat::Texture* mpBackTexture = nullptr;
    plat::Texture* mpBannerTexture = nullptr;  // borrowed from the title
    plat::Matrix mBackMat = {};
    plat::Matrix mBannerMat = {};
    int32_t mBannerAlpha = 255;
    plat::Texture* mpDigitTexture = nullptr;  // borrowed from the timer
    plat::Matrix mTimeCell[8] = {};
    plat::Matrix mStepCell[4] = {};
    int32_t mTimeDigit[6] = {};
    int32_t mStepDigit[5] = {};  // ten-thousands first
    CGameFrame* mpGameFrame = nullptr;
};

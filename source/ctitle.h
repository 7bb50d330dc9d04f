// The title screen: picture, blinking banner, and the title music rule.
#pragma once

#include <cstdint>

#include "platform/pmatrix.h"
#include "platform/pvideo.h"

class CGameFrame;

class CTitle {
public:
    // Runs first in every update, and again as the title scene's step.
    void Update();
    void Draw(plat::Sprite* sprite);
    // Teardown: the title picture, then the banner.
    void Release();

    plat::Texture* mpBackTexture = nullptr;
    plat::Matrix mBackMat = {};
    plat::Texture* mpBannerTexture = nullptr;
    plat::Matrix mBannerMat = {};
    int32_t mBannerAlpha = 255;
    bool mbSoundStop = false;
    CGameFrame* mpGameFrame = nullptr;
};

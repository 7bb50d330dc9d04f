// The stage select: six numbers in two rows, a blinking cursor, RETURN plays.
#pragma once

#include <cstdint>

#include "platform/pmatrix.h"
#include "platform/pvideo.h"

class CGameFrame;

class CStageSelect {
public:
    void Update();
    void Draw(plat::Sprite* sprite);
    // Teardown: the picture, then the number strip.
    void Release();

    int32_t mSelect = 1;
    plat::Texture* mpBackTexture = nullptr;
    plat::Matrix mBackMat = {};
    plat::Texture* mpNumberTexture = nullptr;
    plat::Matrix mNumberMat[6] = {};
    bool mbRightHeld = false;
    bool mbLeftHeld = false;
    int32_t mNumberAlpha[6] = {255, 255, 255, 255, 255, 255};
    CGameFrame* mpGameFrame = nullptr;
};

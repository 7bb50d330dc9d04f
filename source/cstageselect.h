// The stage select: six numbers in two rows, a blinking cursor, RETURN plays.
#pragma once

#include <cstdint>

#include "platform/pmatrix.h"
#include "platform/pvideo.h"

class CGameFrame;

constexpr int32_t SELECT_STAGES = 6;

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
    plat::Matrix mNumberMat[SELECT_STAGES] = {};
    bool mbRightHeld = false;
    bool mbLeftHeld = false;
    // Kept 0..255: only the low eight bits are ever drawn.
    int32_t mNumberAlpha[SELECT_STAGES] = {255, 255, 255, 255, 255, 255};
    CGameFrame* mpGameFrame = nullptr;

private:
    void MoveCursor();
    void Blink();
};

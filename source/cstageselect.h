// The stage select: six numbers in two rows, a blinking cursor, RETURN plays.
#pragma once

#include <cstdint>

#include "digitstrip.h"
#include "platform/pmatrix.h"
#include "platform/pvideo.h"

class CGameFrame;

constexpr int32_t SELECT_STAGES = 6;

class CStageSelect {
public:
    void Update();
    void Draw(plat::Sprite* sprite);
    // Teardown: the picture, then the number strip (the digits and record
    // pieces are borrowed).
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
    // Under each number its stage's kept best time and, below it, its
    // steps, dashes before the first clear; digits from the timer's strip,
    // dashes and "STEPS" from the record pieces.
    plat::Texture* mpDigitTexture = nullptr;   // borrowed from the timer
    plat::Texture* mpRecordTexture = nullptr;  // borrowed from the result
    bool mbHasBest[SELECT_STAGES] = {};
    int32_t mBestDigit[SELECT_STAGES][TIME_DIGITS] = {};
    plat::Matrix mBestCell[SELECT_STAGES][TIME_CELLS] = {};
    int32_t mBestStepDigit[SELECT_STAGES][STEP_DIGITS] = {};  // ten-thousands first
    plat::Matrix mBestStepCell[SELECT_STAGES][STEP_DIGITS] = {};
    plat::Matrix mBestStepsLabelMat[SELECT_STAGES] = {};

private:
    void MoveCursor();
    void Blink();
    void CopyBest();
    void PlaceSteps(int32_t i, float left, float top);
    void DrawBest(plat::Sprite* sprite);
    void DrawDash(plat::Sprite* sprite, const plat::Matrix& cell);
    void DrawSteps(plat::Sprite* sprite, int32_t i);
};

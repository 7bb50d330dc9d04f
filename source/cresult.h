// The result screen: the stage's time and steps over a picture, with a
// pulsing banner.
#pragma once

#include <cstdint>

#include "cplayer.h"
#include "digitstrip.h"
#include "platform/pmatrix.h"
#include "platform/pvideo.h"

class CGameFrame;

// The step count's fixed cells, thousands to units.
constexpr int32_t RESULT_STEP_CELLS = 4;

class CResult {
public:
    void Update();
    void Draw(plat::Sprite* sprite);
    // Teardown: the result picture and the record pieces (the banner and
    // digits are borrowed).
    void Release();

    plat::Texture* mpBackTexture = nullptr;
    plat::Texture* mpBannerTexture = nullptr;  // borrowed from the title
    plat::Matrix mBackMat = {};
    plat::Matrix mBannerMat = {};
    int32_t mBannerAlpha = 255;
    plat::Texture* mpDigitTexture = nullptr;  // borrowed from the timer
    plat::Matrix mTimeCell[TIME_CELLS] = {};
    plat::Matrix mStepCell[RESULT_STEP_CELLS] = {};
    int32_t mTimeDigit[TIME_DIGITS] = {};
    int32_t mStepDigit[PLAYER_STEP_DIGITS] = {};  // ten-thousands first
    CGameFrame* mpGameFrame = nullptr;
    // Left of the four step cells, drawn from 10000 steps on.
    plat::Matrix mTenThousandCell = {};
    // The stage's kept record on a line of its own under the panel, and the
    // mark of a run that set it (or of one that could not be saved).
    plat::Texture* mpRecordTexture = nullptr;  // "record.png"
    bool mbHasBest = false;
    bool mbNewRecord = false;
    bool mbNotSaved = false;
    int32_t mBestTimeDigit[TIME_DIGITS] = {};
    int32_t mBestStepDigit[STEP_DIGITS] = {};  // ten-thousands first
    plat::Matrix mBestLabelMat = {};
    plat::Matrix mBestTimeCell[TIME_CELLS] = {};
    plat::Matrix mBestStepCell[STEP_DIGITS] = {};
    plat::Matrix mBestStepsLabelMat = {};
    plat::Matrix mNewRecordMat = {};

private:
    void CopyDigits();
    void CopyBest();
    void PlaceSprites();
    void PlaceBest();
    void DrawBest(plat::Sprite* sprite);
};

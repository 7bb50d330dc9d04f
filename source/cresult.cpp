#include "cresult.h"

#include "cgameframe.h"
#include "owned.h"

namespace {

// Top-left corners of the first time digit and of the thousands step digit.
constexpr float TIME_ROW_X = 680.0f;
constexpr float TIME_ROW_Y = 330.0f;
constexpr float STEP_ROW_X = 680.0f;
constexpr float STEP_ROW_Y = 460.0f;

// The step digits are kept ten-thousands first.
constexpr int32_t TEN_THOUSANDS = 0;

}  // namespace

void CResult::Update() {
    mBannerAlpha = NextBannerAlpha(mBannerAlpha);
    CopyDigits();
    PlaceSprites();
}

void CResult::CopyDigits() {
    mpGameFrame->mTimer.Digits(mTimeDigit);
    // The player keeps its digits units first.
    const int32_t* steps = mpGameFrame->mPlayer.mStepDigit;
    for (int32_t i = 0; i < PLAYER_STEP_DIGITS; ++i)
        mStepDigit[i] = steps[PLAYER_STEP_DIGITS - 1 - i];
    // From 100000 steps the ten-thousands digit has no cell in the strip:
    // show the most the five cells can, 99999.
    if (mStepDigit[TEN_THOUSANDS] > 9)
        for (int32_t& digit : mStepDigit) digit = 9;
}

void CResult::PlaceSprites() {
    plat::MatrixTranslation(&mBackMat, 0.0f, 0.0f, 0.0f);
    plat::MatrixTranslation(&mBannerMat, BANNER_X, BANNER_Y, 0.0f);
    PlaceTimeCells(mTimeCell, TIME_ROW_X, TIME_ROW_Y);
    for (int32_t i = 0; i < RESULT_STEP_CELLS; ++i)
        plat::MatrixTranslation(&mStepCell[i], STEP_ROW_X + DIGIT_CELL_SIZE * i,
                                STEP_ROW_Y, 0.0f);
    plat::MatrixTranslation(&mTenThousandCell, STEP_ROW_X - DIGIT_CELL_SIZE,
                            STEP_ROW_Y, 0.0f);
}

void CResult::Draw(plat::Sprite* sprite) {
    DrawScreenSprite(sprite, mBackMat, mpBackTexture, SCREEN_PICTURE_SOURCE,
                     COLOUR_OPAQUE_WHITE);
    DrawScreenSprite(sprite, mBannerMat, mpBannerTexture, BANNER_SOURCE,
                     AlphaColour(mBannerAlpha));
    DrawTimeCells(sprite, mpDigitTexture, mTimeCell, mTimeDigit);
    // Leading zeros are drawn in the four cells; the fifth only once needed.
    if (mStepDigit[TEN_THOUSANDS] != 0)
        DrawDigitCell(sprite, mTenThousandCell, mpDigitTexture,
                      mStepDigit[TEN_THOUSANDS]);
    for (int32_t i = 0; i < RESULT_STEP_CELLS; ++i)
        DrawDigitCell(sprite, mStepCell[i], mpDigitTexture,
                      mStepDigit[TEN_THOUSANDS + 1 + i]);
}

void CResult::Release() {
    ReleaseOwned(mpBackTexture);
    // The banner and the digits belong to the title and the timer.
    mpBannerTexture = nullptr;
    mpDigitTexture = nullptr;
}

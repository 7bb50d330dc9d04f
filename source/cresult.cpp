#include "cresult.h"

#include "cgameframe.h"
#include "owned.h"
#include "recordsprites.h"

namespace {

// Top-left corners of the first time digit and of the thousands step digit.
constexpr float TIME_ROW_X = 680.0f;
constexpr float TIME_ROW_Y = 330.0f;
constexpr float STEP_ROW_X = 680.0f;
constexpr float STEP_ROW_Y = 460.0f;

// The step digits are kept ten-thousands first.
constexpr int32_t TEN_THOUSANDS = 0;

// The kept record's line, between the panel and the banner: its label, the
// time, the steps (the ten-thousands cell left of them, as above) and their
// label; the new record's mark above the panel.
constexpr float BEST_ROW_Y = 564.0f;
constexpr float BEST_LABEL_X = 300.0f;
constexpr float BEST_TIME_X = 460.0f;
constexpr float BEST_STEP_X = 748.0f;  // the ten-thousands cell
constexpr float BEST_STEPS_LABEL_X = 916.0f;
constexpr float NEW_RECORD_X = 480.0f;
constexpr float NEW_RECORD_Y = 242.0f;

}  // namespace

void CResult::Update() {
    mBannerAlpha = NextBannerAlpha(mBannerAlpha);
    CopyDigits();
    PlaceSprites();
    CopyBest();
    PlaceBest();
}

void CResult::CopyDigits() {
    mpGameFrame->mTimer.Digits(mTimeDigit);
    StepDigitsOfCount(mpGameFrame->mPlayer.StepCount(), mStepDigit);
}

void CResult::CopyBest() {
    const CRecords& records = mpGameFrame->mRecordStore.Records();
    const int32_t stage = mpGameFrame->mStage.mStageNo;
    mbHasBest = records.Has(stage);
    // A record not kept says so in the mark's place; one still waiting a
    // moment for another copy of the game shows neither.
    const RecordsKeeping keeping = mpGameFrame->mRecordStore.Keeping();
    mbNewRecord = mpGameFrame->mbNewRecord && keeping == KEEPING_SAVED;
    mbNotSaved = mpGameFrame->mbNewRecord && keeping == KEEPING_LOST;
    if (!mbHasBest) return;
    TimeDigitsOfUpdates(records.Best(stage).updates, mBestTimeDigit);
    StepDigitsOfCount(records.Best(stage).steps, mBestStepDigit);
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

void CResult::PlaceBest() {
    plat::MatrixTranslation(&mBestLabelMat, BEST_LABEL_X, BEST_ROW_Y, 0.0f);
    PlaceTimeCells(mBestTimeCell, BEST_TIME_X, BEST_ROW_Y, RECORD_DIGIT_SCALE);
    PlaceStepCells(mBestStepCell, BEST_STEP_X, BEST_ROW_Y, RECORD_DIGIT_SCALE);
    plat::MatrixTranslation(&mBestStepsLabelMat, BEST_STEPS_LABEL_X,
                            BEST_ROW_Y, 0.0f);
    plat::MatrixTranslation(&mNewRecordMat, NEW_RECORD_X, NEW_RECORD_Y, 0.0f);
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
    DrawBest(sprite);
}

void CResult::DrawBest(plat::Sprite* sprite) {
    if (mbHasBest) {
        DrawScreenSprite(sprite, mBestLabelMat, mpRecordTexture,
                         RECORD_BEST_SOURCE, COLOUR_OPAQUE_WHITE);
        DrawTimeCells(sprite, mpDigitTexture, mBestTimeCell, mBestTimeDigit);
        // As in the row above: four cells, the fifth only once needed.
        DrawStepCells(sprite, mpDigitTexture, mBestStepCell, mBestStepDigit);
        DrawScreenSprite(sprite, mBestStepsLabelMat, mpRecordTexture,
                         RECORD_STEPS_SOURCE, COLOUR_OPAQUE_WHITE);
    }
    if (mbNewRecord)
        DrawScreenSprite(sprite, mNewRecordMat, mpRecordTexture,
                         RECORD_NEW_SOURCE, COLOUR_OPAQUE_WHITE);
    if (mbNotSaved)
        DrawScreenSprite(sprite, mNewRecordMat, mpRecordTexture,
                         RECORD_NOT_SAVED_SOURCE, COLOUR_OPAQUE_WHITE);
}

void CResult::Release() {
    ReleaseOwned(mpBackTexture);
    ReleaseOwned(mpRecordTexture);
    // The banner and the digits belong to the title and the timer.
    mpBannerTexture = nullptr;
    mpDigitTexture = nullptr;
}

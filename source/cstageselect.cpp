#include "cstageselect.h"

#include "cgameframe.h"
#include "colour.h"
#include "owned.h"
#include "platform/psound.h"
#include "recordsprites.h"
#include "screensprite.h"

namespace {

// The stage numbers 1 to 6: where each is cut from No.png and where it
// stands, upper row 1 2 3, lower row 4 5 6.
struct NumberSprite {
    plat::Rect source;
    float x, y;
};
constexpr NumberSprite kNumbers[SELECT_STAGES] = {
    {{0, 0, 50, 100}, 300.0f, 50.0f},    {{50, 0, 114, 100}, 615.0f, 50.0f},
    {{115, 0, 205, 100}, 920.0f, 50.0f}, {{205, 0, 295, 100}, 280.0f, 410.0f},
    {{295, 0, 385, 100}, 600.0f, 410.0f}, {{385, 0, 475, 100}, 920.0f, 410.0f},
};

// A cursor key. UP and DOWN change rows and act on every update they are
// held, but only while the row they lead to exists. RIGHT and LEFT walk
// 1 to 6 in reading order once per press, and answer with the sound even
// when the cursor is already at the end.
struct CursorKey {
    int32_t key;
    int32_t step;
    bool CStageSelect::*latch;  // null: no latch
};
constexpr CursorKey kCursorKeys[] = {
    {plat::KEY_UP, -3, nullptr},
    {plat::KEY_DOWN, +3, nullptr},
    {plat::KEY_RIGHT, +1, &CStageSelect::mbRightHeld},
    {plat::KEY_LEFT, -1, &CStageSelect::mbLeftHeld},
};

bool IsStage(int32_t select) { return select >= 1 && select <= SELECT_STAGES; }

// The selected number's alpha falls this much per update.
constexpr int32_t BLINK_STEP = 3;

// A best time stands this far below the top of its number, centred under
// it, clear of the stage's name and pips on the picture.
constexpr float BEST_BELOW_NUMBER = 198.0f;
constexpr float BEST_CELL = DIGIT_CELL_SIZE * RECORD_DIGIT_SCALE;
constexpr float BEST_ROW_WIDTH = BEST_CELL * TIME_CELLS;
// Under the time, its steps as on the result's best line: four cells (the
// ten-thousands cell left of them, once needed), then "STEPS".
constexpr int32_t STEP_CELLS_SHOWN = STEP_DIGITS - 1;

}  // namespace

void CStageSelect::Update() {
    plat::MatrixTranslation(&mBackMat, 0.0f, 0.0f, 0.0f);
    for (int32_t i = 0; i < SELECT_STAGES; ++i)
        plat::MatrixTranslation(&mNumberMat[i], kNumbers[i].x, kNumbers[i].y,
                                0.0f);
    MoveCursor();
    Blink();
    CopyBest();
}

void CStageSelect::MoveCursor() {
    // One key after the other, each from where the one before left it.
    for (const CursorKey& key : kCursorKeys) {
        const bool down = plat::IsKeyDown(key.key);
        const int32_t target = mSelect + key.step;
        if (key.latch == nullptr) {
            if (!down || !IsStage(target)) continue;
            mSelect = target;
        } else {
            // Let go, or pressed anew: two quick taps, each seen down by
            // an update of its own, never saw the key up between them.
            bool& held = this->*key.latch;
            if (!down || plat::IsKeyPressed(key.key)) held = false;
            if (!down || held) continue;
            held = true;
            if (IsStage(target)) mSelect = target;
        }
        plat::SoundPlay(mpGameFrame->mSound.mpDoanobu);
    }
}

void CStageSelect::Blink() {
    // The selected number fades; every other stands opaque, so the number
    // the cursor left is whole again, also after a move by two keys at once.
    const int32_t selected = mSelect - 1;
    mNumberAlpha[selected] = (mNumberAlpha[selected] + 256 - BLINK_STEP) % 256;
    for (int32_t i = 0; i < SELECT_STAGES; ++i)
        if (i != selected) mNumberAlpha[i] = 255;
}

void CStageSelect::CopyBest() {
    const CRecords& records = mpGameFrame->mRecordStore.Records();
    for (int32_t i = 0; i < SELECT_STAGES; ++i) {
        const NumberSprite& number = kNumbers[i];
        const float centre =
            number.x + float(number.source.right - number.source.left) / 2.0f;
        const float left = centre - BEST_ROW_WIDTH / 2.0f;
        const float top = number.y + BEST_BELOW_NUMBER;
        PlaceTimeCells(mBestCell[i], left, top, RECORD_DIGIT_SCALE);
        PlaceSteps(i, left, top + BEST_CELL);
        const int32_t stage = i + 1;
        mbHasBest[i] = records.Has(stage);
        if (!mbHasBest[i]) continue;
        TimeDigitsOfUpdates(records.Best(stage).updates, mBestDigit[i]);
        StepDigitsOfCount(records.Best(stage).steps, mBestStepDigit[i]);
    }
}

void CStageSelect::PlaceSteps(int32_t i, float left, float top) {
    PlaceStepCells(mBestStepCell[i], left - BEST_CELL, top, RECORD_DIGIT_SCALE);
    plat::MatrixTranslation(&mBestStepsLabelMat[i],
                            left + BEST_CELL * STEP_CELLS_SHOWN, top, 0.0f);
}

void CStageSelect::Draw(plat::Sprite* sprite) {
    DrawScreenSprite(sprite, mBackMat, mpBackTexture, SCREEN_PICTURE_SOURCE,
                     COLOUR_OPAQUE_WHITE);
    for (int32_t i = 0; i < SELECT_STAGES; ++i)
        DrawScreenSprite(sprite, mNumberMat[i], mpNumberTexture,
                         kNumbers[i].source, AlphaColour(mNumberAlpha[i]));
    DrawBest(sprite);
}

void CStageSelect::DrawBest(plat::Sprite* sprite) {
    for (int32_t i = 0; i < SELECT_STAGES; ++i) {
        if (mbHasBest[i]) {
            DrawTimeCells(sprite, mpDigitTexture, mBestCell[i], mBestDigit[i]);
            continue;
        }
        // --:--:--
        for (int32_t cell = 0; cell < TIME_CELLS; ++cell) {
            if (TIME_DIGIT_OF_CELL[cell] < 0)
                DrawDigitCell(sprite, mBestCell[i][cell], mpDigitTexture,
                              DIGIT_SEPARATOR);
            else
                DrawDash(sprite, mBestCell[i][cell]);
        }
    }
    for (int32_t i = 0; i < SELECT_STAGES; ++i) DrawSteps(sprite, i);
}

void CStageSelect::DrawDash(plat::Sprite* sprite, const plat::Matrix& cell) {
    DrawScreenSprite(sprite, cell, mpRecordTexture, RECORD_DASH_SOURCE,
                     COLOUR_OPAQUE_WHITE);
}

void CStageSelect::DrawSteps(plat::Sprite* sprite, int32_t i) {
    // Four cells, the fifth only once needed; dashes before the first
    // clear.
    if (mbHasBest[i])
        DrawStepCells(sprite, mpDigitTexture, mBestStepCell[i],
                      mBestStepDigit[i]);
    else
        for (int32_t cell = 1; cell < STEP_DIGITS; ++cell)
            DrawDash(sprite, mBestStepCell[i][cell]);
    DrawScreenSprite(sprite, mBestStepsLabelMat[i], mpRecordTexture,
                     RECORD_STEPS_SOURCE, COLOUR_OPAQUE_WHITE);
}

void CStageSelect::Release() {
    ReleaseOwned(mpBackTexture);
    ReleaseOwned(mpNumberTexture);
    mpDigitTexture = nullptr;
    mpRecordTexture = nullptr;
}

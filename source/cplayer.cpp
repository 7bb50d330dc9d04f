#include "cplayer.h"

#include "cgameframe.h"
#include "colour.h"
#include "owned.h"
#include "platform/pinput.h"
#include "platform/psound.h"
#include "platform/psystem.h"

namespace {

// An arrow key: the direction it walks in (units of mSpeed) and the facing.
struct ArrowKey {
    int32_t key;
    float dx, dy;
    float angle;  // degrees, clockwise from up
};

// In polling order: the first key held wins, so nobody walks diagonally.
constexpr ArrowKey kArrowKeys[] = {
    {plat::KEY_UP, 0.0f, -1.0f, 0.0f},
    {plat::KEY_DOWN, 0.0f, 1.0f, 180.0f},
    {plat::KEY_LEFT, -1.0f, 0.0f, 270.0f},
    {plat::KEY_RIGHT, 1.0f, 0.0f, 90.0f},
};

// A step falls on the 25th moving update: the first stride above this.
constexpr float PLAYER_STRIDE_LENGTH = 24.0f;
constexpr float PLAYER_DEGREES_TO_RADIANS = 0.017453292f;
// The character is always drawn in the middle of the screen.
constexpr float PLAYER_SCREEN_X = 640.0f;
constexpr float PLAYER_SCREEN_Y = 360.0f;

// "pTex.png": standing, then the two walking frames, stacked.
constexpr plat::Rect kWalkFrameSource[] = {
    {0, 0, 64, 64},
    {0, 64, 64, 128},
    {0, 128, 64, 192},
};
constexpr int32_t PLAYER_WALK_FRAMES = 3;
constexpr plat::Vector3 kPlayerCentre = {32.0f, 32.0f, 0.0f};

// "stamp.png": the ordinary footprint and, side by side, the rare one.
constexpr plat::Rect kFootprintSource = {0, 0, 130, 128};
constexpr plat::Rect kRareFootprintSource = {130, 0, 256, 128};
constexpr int32_t FOOTPRINT_RARE_VARIANT = 1;
constexpr plat::Vector3 kFootprintCentre = {64.0f, 64.0f, 0.0f};

constexpr float FOOTPRINT_START_ALPHA = 250.0f;
// Per update; applied in double and stored back as float, so the sums drift
// exactly as they always have (3.500005 at the end of a life).
constexpr double FOOTPRINT_FADE = 2.5;
constexpr double FOOTPRINT_GROWTH = 0.025;

// The variant generator: a 32-bit linear congruential one, bits 16 to 30.
constexpr uint32_t VARIANT_MULTIPLIER = 214013u;
constexpr uint32_t VARIANT_INCREMENT = 2531011u;

void MakeFree(CFootprint& footprint) {
    footprint.mbActive = false;
    footprint.mScaleX = 1.0f;
    footprint.mScaleY = 1.0f;
}

float Grown(float scale) {
    return static_cast<float>(scale + FOOTPRINT_GROWTH);
}

}  // namespace

void CPlayer::Reset() {
    mVariantSeed = plat::MilliClock();
    for (int32_t& digit : mStepDigit) digit = 0;
    for (CFootprint& footprint : mFootprint) MakeFree(footprint);
    mStride = 0.0f;
    mbOnGoal = false;
}

void CPlayer::Update() {
    mVelocity = {0.0f, 0.0f};

    const ArrowKey* held = nullptr;
    for (const ArrowKey& arrow : kArrowKeys) {
        if (plat::IsKeyDown(arrow.key)) {
            held = &arrow;
            break;
        }
    }
    // On the goal the keys are ignored, and the walk keeps its last state.
    if (held == nullptr)
        mbMoving = false;
    else if (!mbOnGoal)
        Walk(held->dx, held->dy, held->angle);

    if (!mbMoving) {
        if (mStopCount > 0) --mStopCount;
        if (mStopCount == 0) mWalkFrame = 0;
    }

    if (mStride > PLAYER_STRIDE_LENGTH) TakeStep();
}

void CPlayer::Walk(float dx, float dy, float angle) {
    mVelocity = {dx * mSpeed, dy * mSpeed};
    mAngle = angle;
    mStride += 1.0f;
    mStopCount = mStopCountMax;
    mbMoving = true;
}

void CPlayer::TakeStep() {
    mStride = 0.0f;
    CountStep();
    mWalkFrame = mWalkFrame == 1 ? 2 : 1;
    plat::SoundPlay(mpGameFrame->mSound.mpFootStep);
    SpawnFootprint();
}

void CPlayer::CountStep() {
    // The ten-thousands digit takes whatever carries into it.
    for (int32_t i = 0; i < PLAYER_STEP_DIGITS; ++i) {
        ++mStepDigit[i];
        if (mStepDigit[i] < 10 || i == PLAYER_STEP_DIGITS - 1) return;
        mStepDigit[i] = 0;
    }
}

void CPlayer::Settle() {
    // A wall took the rest of the way: the footprints go as far as the field
    // did, nothing when the box was flush already.
    if (mbHitWall) {
        const CStage& stage = mpGameFrame->mStage;
        mVelocity = {stage.mScrollX, stage.mScrollY};
        mbHitWall = false;
    }
    if (mbOnGoal) mVelocity = {0.0f, 0.0f};

    PlaceFigure(&mWorld, &mRotation, &mTranslation, PLAYER_SCREEN_X,
                PLAYER_SCREEN_Y, mAngle);
}

void CPlayer::PlaceFigure(plat::Matrix* world, plat::Matrix* rotation,
                          plat::Matrix* translation, float x, float y,
                          float angle) {
    plat::MatrixRotationZ(rotation, angle * PLAYER_DEGREES_TO_RADIANS);
    plat::MatrixTranslation(translation, x, y, 0.0f);
    plat::MatrixMultiply(world, rotation, translation);
}

int32_t CPlayer::DrawVariant() {
    mVariantSeed = mVariantSeed * VARIANT_MULTIPLIER + VARIANT_INCREMENT;
    return static_cast<int32_t>((mVariantSeed >> 16) & 0x7FFFu);
}

CFootprint* CPlayer::FirstFreeFootprint() {
    for (CFootprint& footprint : mFootprint)
        if (!footprint.mbActive) return &footprint;
    return nullptr;
}

void CPlayer::SpawnFootprint() {
    // Drawn even when the pool is full, so the sequence never depends on it.
    const int32_t variant = DrawVariant();
    CFootprint* footprint = FirstFreeFootprint();
    if (footprint == nullptr) return;
    footprint->mPos = mPos;
    footprint->mVariant = variant;
    footprint->mAlpha = FOOTPRINT_START_ALPHA;
    footprint->mbActive = true;
}

void CPlayer::UpdateFootprints() {
    for (CFootprint& footprint : mFootprint) {
        if (!footprint.mbActive) continue;

        footprint.mAlpha = static_cast<float>(footprint.mAlpha - FOOTPRINT_FADE);
        // Zero is still drawn, fully clear; below it the record is done.
        if (footprint.mAlpha < 0.0f) {
            MakeFree(footprint);
            footprint.mAlpha = 0.0f;
            continue;
        }
        footprint.mScaleX = Grown(footprint.mScaleX);
        footprint.mScaleY = Grown(footprint.mScaleY);

        // Placed before this update's scroll, like the field's tiles, so the
        // two move together.
        const plat::Vector3& pos = footprint.mPos;
        plat::MatrixTranslation(&footprint.mTranslation, pos.x, pos.y, pos.z);
        plat::MatrixScaling(&footprint.mScaling, footprint.mScaleX,
                            footprint.mScaleY, 1.0f);
        plat::MatrixMultiply(&footprint.mWorld, &footprint.mScaling,
                             &footprint.mTranslation);
        footprint.mPos.x -= mVelocity.x;
        footprint.mPos.y -= mVelocity.y;
    }
}

void CPlayer::Draw(plat::Sprite* sprite) {
    for (const CFootprint& footprint : mFootprint) {
        if (!footprint.mbActive) continue;
        const plat::Rect& source = footprint.mVariant == FOOTPRINT_RARE_VARIANT
                                       ? kRareFootprintSource
                                       : kFootprintSource;
        plat::SpriteSetTransform(sprite, footprint.mWorld);
        plat::SpriteDraw(sprite, mpFootprintTexture, source, kFootprintCentre,
                         AlphaColour(static_cast<int32_t>(footprint.mAlpha)));
    }

    // Last, so the character covers its own footprints.
    DrawFigure(sprite, mWorld, mWalkFrame, COLOUR_OPAQUE_WHITE);
}

void CPlayer::DrawFigure(plat::Sprite* sprite, const plat::Matrix& world,
                         int32_t walkFrame, uint32_t colour) const {
    if (walkFrame < 0 || walkFrame >= PLAYER_WALK_FRAMES) return;
    plat::SpriteSetTransform(sprite, world);
    plat::SpriteDraw(sprite, mpTexture, kWalkFrameSource[walkFrame],
                     kPlayerCentre, colour);
}

void CPlayer::Release() {
    ReleaseOwned(mpTexture);
    ReleaseOwned(mpFootprintTexture);
}

int32_t CPlayer::StepCount() const {
    // The ten-thousands digit has no limit; past this the count means no
    // more than "very many".
    constexpr int32_t MOST_TEN_THOUSANDS = 100000;
    int32_t steps = mStepDigit[PLAYER_STEP_DIGITS - 1] < MOST_TEN_THOUSANDS
                        ? mStepDigit[PLAYER_STEP_DIGITS - 1]
                        : MOST_TEN_THOUSANDS;
    for (int32_t i = PLAYER_STEP_DIGITS - 2; i >= 0; --i)
        steps = steps * 10 + mStepDigit[i];
    return steps;
}

// The walking character: keys, facing, stride, step counter, and the pool of
// footprints it leaves behind.
#pragma once

#include <cstdint>

#include "platform/pmatrix.h"
#include "platform/pvideo.h"

class CGameFrame;

// One footprint: stays put on the field, fades out and grows. Every one is
// drawn from the player's footprint texture.
class CFootprint {
public:
    plat::Vector3 mPos = {};
    plat::Matrix mWorld = {};
    plat::Matrix mTranslation = {};
    plat::Matrix mScaling = {};
    bool mbActive = false;
    int32_t mVariant = 0;
    float mAlpha = 0.0f;
    float mScaleX = 1.0f;
    float mScaleY = 1.0f;
};

constexpr int32_t PLAYER_FOOTPRINTS = 120;
// The step counter: units, tens, hundreds, thousands, ten-thousands.
constexpr int32_t PLAYER_STEP_DIGITS = 5;

class CPlayer {
public:
    // Stage start.
    void Reset();
    // Play step, first: keys, displacement, stride, step.
    void Update();
    // Play step, after the collision and the field shift.
    void Settle();
    // At each step: a footprint where the player stands.
    void SpawnFootprint();
    // Play step, after Settle: fade, grow and scroll the footprints.
    void UpdateFootprints();
    // Play draw: the footprints, then the character.
    void Draw(plat::Sprite* sprite);
    // Teardown: the player texture, then the footprint texture.
    void Release();

    // The character's picture as the player and the ghost place and draw
    // it: turned by `angle` degrees (clockwise from up) about its centre at
    // (x, y) on screen, in walking frame `walkFrame` (0 standing).
    static void PlaceFigure(plat::Matrix* world, plat::Matrix* rotation,
                            plat::Matrix* translation, float x, float y,
                            float angle);
    void DrawFigure(plat::Sprite* sprite, const plat::Matrix& world,
                    int32_t walkFrame, uint32_t colour) const;

    // The centre of the collision box and of new footprints: where the
    // character is drawn, whatever walls it meets.
    plat::Vector3 mPos = {640.0f, 360.0f, 0.0f};
    plat::Vector2 mVelocity = {0.0f, 0.0f};
    float mSpeed = 5.0f;
    plat::Texture* mpTexture = nullptr;
    plat::Matrix mWorld = {};
    plat::Matrix mTranslation = {};
    plat::Matrix mRotation = {};
    float mAngle = 0.0f;
    bool mbMoving = false;
    int32_t mStopCount = 0;
    int32_t mStopCountMax = 30;
    int32_t mStepDigit[PLAYER_STEP_DIGITS] = {};  // units first
    int32_t mWalkFrame = 0;
    float mStride = 0.0f;
    CGameFrame* mpGameFrame = nullptr;
    bool mbHitWall = false;
    bool mbOnGoal = false;
    CFootprint mFootprint[PLAYER_FOOTPRINTS];
    plat::Texture* mpFootprintTexture = nullptr;
    uint32_t mVariantSeed = 0;  // state of the footprint variant generator

    // The steps walked, read from the digits.
    int32_t StepCount() const;

private:
    void Walk(float dx, float dy, float angle);
    void TakeStep();
    void CountStep();
    int32_t DrawVariant();
    CFootprint* FirstFreeFootprint();
};

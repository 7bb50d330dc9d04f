// The play field: 64 x 64 cells of 64 pixels, its map file, scrolling,
// collision and goal, and the drawing of the field and the tutorial hints.
#pragma once

#include <cstdint>

#include "platform/pmatrix.h"
#include "platform/pvideo.h"

class CGameFrame;

constexpr int32_t TILE_WALL = 0;
constexpr int32_t TILE_FLOOR = 1;
constexpr int32_t TILE_GOAL = 2;

constexpr int32_t STAGE_COLUMNS = 64;
constexpr int32_t STAGE_ROWS = 64;
constexpr int32_t STAGE_CELLS = STAGE_COLUMNS * STAGE_ROWS;
constexpr float STAGE_CELL_SIZE = 64.0f;

// The tutorial's arrow-key hints: Right, Left, Up, Down.
constexpr int32_t HINT_COUNT = 4;

class CStage {
public:
    // Stage start: reads the map file of mStageNo into mTile and traces it.
    void LoadMap();
    // Teardown: releases the textures the stage owns.
    void Release();

    // Stage start: every cell at its place on a fresh field.
    void LayOutTiles();
    // Play step: tests the player's box against wall and goal cells; a wall
    // leaves the field's scroll at what brings the box flush against it.
    void HitCheck();
    // Play step: moves the field by the opposite of the scroll.
    void ShiftField();

    // Stage start: the backdrop takes the field texture and its colour.
    void SetUpBackdrop();
    // Play step: the backdrop's transform from its position.
    void UpdateBackdrop();
    // Tutorial: one step of the blinking key hints.
    void UpdateKeyHint();

    void DrawBackdrop(plat::Sprite* sprite);
    // Where this update's picture puts the field's corner on screen: the
    // first cell's place as it is drawn.
    plat::Vector2 DrawnOrigin() const {
        return {mTileMatrix[0].m[3][0], mTileMatrix[0].m[3][1]};
    }
    void DrawTiles(plat::Sprite* sprite);
    void DrawKeyHint(plat::Sprite* sprite);

    int32_t mStageNo = 0;
    bool mbGoalReached = false;
    // The last LoadMap read this stage's map; without it the stage plays
    // the map read before, and its runs are no records of this stage.
    bool mbMapLoaded = false;
    int32_t mTile[STAGE_CELLS] = {};
    plat::Texture* mpMapChip = nullptr;
    plat::Matrix mTileMatrix[STAGE_CELLS] = {};
    float mTileX[STAGE_CELLS] = {};
    float mTileY[STAGE_CELLS] = {};
    float mScrollX = 0.0f;
    float mScrollY = 0.0f;
    CGameFrame* mpGameFrame = nullptr;
    plat::Texture* mpFieldTex = nullptr;  // borrows mpField2's texture
    plat::Vector3 mFieldPos = {};
    plat::Matrix mFieldMatrix = {};
    uint32_t mFieldColor = 0;
    plat::Texture* mpField2 = nullptr;
    plat::Texture* mpRightKey = nullptr;
    plat::Matrix mRightKeyMatrix = {};
    plat::Texture* mpLeftKey = nullptr;
    plat::Matrix mLeftKeyMatrix = {};
    plat::Texture* mpUpKey = nullptr;
    plat::Matrix mUpKeyMatrix = {};
    plat::Texture* mpDownKey = nullptr;
    plat::Matrix mDownKeyMatrix = {};
    int32_t mHintStep = 1;
    // Right, Left, Up, Down.
    int32_t mHintAlpha[HINT_COUNT] = {200, 200, 200, 200};
    int32_t mHintCount = 230;

private:
    // One edge hit of HitCheck: a wall stops the scroll on that axis and
    // snaps the box's coordinate; a goal ends the stage.
    void Hit(int32_t tile, float* position, float* scroll, float snapped);
};

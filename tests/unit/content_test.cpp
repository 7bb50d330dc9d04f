// The shipped maps, read by the game's own loader: each opens, starts the
// player on floor, and has a goal that can be walked to; the stages grow
// harder from 1 to 6.
#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <vector>

#include "cstage.h"

namespace {

constexpr int32_t START_ROW = 5;
constexpr int32_t START_COLUMNS[] = {9, 10};

bool Walkable(int32_t value) { return value != TILE_WALL; }

// Breadth-first over 4-connected open cells from the start cells: the
// number of cells to the nearest goal, or -1 when none can be reached.
int32_t ShortestWalkToGoal(const int32_t (&tile)[STAGE_CELLS]) {
    std::vector<int32_t> distance(STAGE_CELLS, -1);
    std::deque<int32_t> queue;
    for (int32_t column : START_COLUMNS) {
        const int32_t k = START_ROW * STAGE_COLUMNS + column;
        distance[k] = 0;
        queue.push_back(k);
    }
    while (!queue.empty()) {
        const int32_t k = queue.front();
        queue.pop_front();
        if (tile[k] == TILE_GOAL) return distance[k];
        const int32_t row = k / STAGE_COLUMNS, column = k % STAGE_COLUMNS;
        const int32_t steps[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
        for (const auto& step : steps) {
            const int32_t r = row + step[0], c = column + step[1];
            if (r < 0 || r >= STAGE_ROWS || c < 0 || c >= STAGE_COLUMNS)
                continue;
            const int32_t next = r * STAGE_COLUMNS + c;
            if (distance[next] >= 0 || !Walkable(tile[next])) continue;
            distance[next] = distance[k] + 1;
            queue.push_back(next);
        }
    }
    return -1;
}

// Loads a stage's map into a fresh stage, quietly.
void LoadStage(CStage& stage, int32_t stageNo) {
    stage.mStageNo = stageNo;
    // A cell value the maps never use, so an unread cell shows.
    for (int32_t& value : stage.mTile) value = -99;
    testing::internal::CaptureStdout();
    stage.LoadMap();
    const std::string trace = testing::internal::GetCapturedStdout();
    ASSERT_EQ(trace.rfind("OK\n", 0), 0u) << "stage " << stageNo;
}

}  // namespace

TEST(ShippedMaps, EveryStageIsWhollyReadStartsOnFloorAndReachesAGoal) {
    auto stage = std::make_unique<CStage>();
    int32_t previousWalk = 0;
    for (int32_t stageNo = 0; stageNo <= 6; ++stageNo) {
        SCOPED_TRACE("stage " + std::to_string(stageNo));
        LoadStage(*stage, stageNo);
        for (int32_t value : stage->mTile)
            ASSERT_TRUE(value == TILE_WALL || value == TILE_FLOOR ||
                        value == TILE_GOAL)
                << "a 64 x 64 grid of 0, 1 and 2";
        for (int32_t column : START_COLUMNS)
            EXPECT_EQ(stage->mTile[START_ROW * STAGE_COLUMNS + column],
                      TILE_FLOOR);
        for (int32_t i = 0; i < STAGE_COLUMNS; ++i) {
            EXPECT_EQ(stage->mTile[i], TILE_WALL) << "top border";
            EXPECT_EQ(stage->mTile[(STAGE_ROWS - 1) * STAGE_COLUMNS + i],
                      TILE_WALL)
                << "bottom border";
            EXPECT_EQ(stage->mTile[i * STAGE_COLUMNS], TILE_WALL) << "left";
            EXPECT_EQ(stage->mTile[i * STAGE_COLUMNS + STAGE_COLUMNS - 1],
                      TILE_WALL)
                << "right";
        }
        const int32_t walk = ShortestWalkToGoal(stage->mTile);
        EXPECT_GT(walk, 0) << "a goal reachable from the start";
        if (stageNo >= 2) {
            EXPECT_GT(walk, previousWalk) << "longer than the stage before";
        }
        previousWalk = walk;
    }
}

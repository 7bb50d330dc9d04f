// The stage: map files and their loader, the field's layout, scrolling and
// collision, and the drawing of the field and of the tutorial's key hints.
#include <iconv.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "colour.h"
#include "game_harness.h"

namespace fs = std::filesystem;

namespace {

// ---- map files ----

const char* const kMapNames[] = {
    u8"チュートリアルステージ.txt", u8"ステージ１.txt", u8"ステージ２.txt",
    u8"ステージ３.txt", u8"ステージ４.txt", u8"ステージ５.txt",
    u8"ステージ６.txt",
};

// The name as a Windows archive stores it.
std::string ToCp932(const std::string& utf8) {
    iconv_t cd = iconv_open("CP932", "UTF-8");
    std::string out(utf8.size() * 2, '\0');
    char* in = const_cast<char*>(utf8.data());
    size_t inLeft = utf8.size();
    char* outPtr = out.data();
    size_t outLeft = out.size();
    const size_t done = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    EXPECT_NE(done, static_cast<size_t>(-1)) << utf8;
    out.resize(out.size() - outLeft);
    return out;
}

// Runs the loader in a fresh folder of its own, like the game started from
// a folder that holds just the map folder; the old folder comes back after.
class ScopedMapFolder {
public:
    ScopedMapFolder() : mOld(fs::current_path()) {
        std::string pattern =
            (fs::temp_directory_path() / "stage_XXXXXX").string();
        mDir = mkdtemp(pattern.data());
        fs::create_directories(mDir / "GameResource v1.2" / "Map");
        fs::current_path(mDir);
    }
    ~ScopedMapFolder() {
        fs::current_path(mOld);
        fs::remove_all(mDir);
    }
    ScopedMapFolder(const ScopedMapFolder&) = delete;
    ScopedMapFolder& operator=(const ScopedMapFolder&) = delete;

    void Write(const std::string& name, const std::string& bytes) {
        std::ofstream(mDir / "GameResource v1.2" / "Map" / name,
                      std::ios::binary)
            << bytes;
    }
    void Remove(const std::string& name) {
        fs::remove(mDir / "GameResource v1.2" / "Map" / name);
    }

private:
    fs::path mOld;
    fs::path mDir;
};

class StageMapTest : public ::testing::Test {
protected:
    // Loads stage `stageNo` into `stage`; returns what the loader printed.
    static std::string Load(CStage& stage, int32_t stageNo = 0) {
        stage.mStageNo = stageNo;
        testing::internal::CaptureStdout();
        stage.LoadMap();
        return testing::internal::GetCapturedStdout();
    }
    static int32_t Cell(const CStage& stage, int row, int column) {
        return stage.mTile[row * STAGE_COLUMNS + column];
    }
    static std::string Rows(int count, const std::string& line) {
        std::string text;
        for (int i = 0; i < count; ++i) text += line + "\n";
        return text;
    }

    ScopedMapFolder folder;
    std::unique_ptr<CStage> stage = std::make_unique<CStage>();
};

TEST_F(StageMapTest, EachStageReadsItsOwnFileUnderEitherName) {
    // As on Linux, then as copied from a Windows archive.
    for (bool windows : {false, true}) {
        for (int32_t stageNo = 0; stageNo < 7; ++stageNo) {
            const std::string digit(1, static_cast<char>('3' + stageNo));
            const std::string name = windows ? ToCp932(kMapNames[stageNo])
                                             : kMapNames[stageNo];
            SCOPED_TRACE(kMapNames[stageNo]);
            folder.Write(name, digit);
            EXPECT_EQ(Load(*stage, stageNo), "OK\n" + digit);
            EXPECT_EQ(Cell(*stage, 0, 0), 3 + stageNo);
            folder.Remove(name);
        }
    }
    // Both names present: the Linux one counts.
    folder.Write(kMapNames[1], "8");
    folder.Write(ToCp932(kMapNames[1]), "9");
    EXPECT_EQ(Load(*stage, 1), "OK\n8");
    folder.Remove(kMapNames[1]);
    EXPECT_EQ(Load(*stage, 1), "OK\n9");
}

TEST_F(StageMapTest, MissingFilesAndOtherStageNumbersTraceNothing) {
    folder.Write(kMapNames[0], Rows(64, std::string(64, '1')));
    Load(*stage);
    EXPECT_TRUE(stage->mbMapLoaded);
    folder.Remove(kMapNames[0]);
    for (int32_t stageNo : {0, 2, 7, -1}) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(Load(*stage, stageNo), "") << stageNo;
        testing::internal::GetCapturedStderr();
        EXPECT_FALSE(stage->mbMapLoaded) << stageNo;
    }
    for (int32_t value : stage->mTile) ASSERT_EQ(value, 1);
}

// A missing map is named on standard error as a missing sound is, once
// however often its stage starts.
TEST_F(StageMapTest, AMissingMapIsNamedOnce) {
    const std::string name = "Map/" + std::string(kMapNames[3]);
    const std::string line = "keldorain: map \"GameResource v1.2/" + name +
                             "\" is not read: its file is missing\n";
    testing::internal::CaptureStderr();
    Load(*stage, 3);
    Load(*stage, 3);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), line);
}

// A stage whose map did not load plays the map read before: its run is no
// record of the stage, while a stage whose map loaded keeps its own.
TEST(StageRecords, AStageWhoseMapDidNotLoadKeepsNoRecord) {
    ScopedMapFolder folder;
    folder.Write(kMapNames[1], std::string(64, '0'));
    fake::Reset();
    CGameFrame game;
    game.Construct();
    testing::internal::CaptureStderr();  // the pictures and sounds are gone
    game.LoadTextures();
    testing::internal::CaptureStdout();
    for (int32_t stageNo : {1, 2}) {
        game.StartStage(stageNo);
        game.mScene = SCENE_PLAY;
        game.mStage.mbGoalReached = true;  // as the collision step does
        game.mTimer.mbStop = true;
        game.Update();
        EXPECT_TRUE(game.mbRunRecorded) << stageNo;
        EXPECT_EQ(game.mbNewRecord, stageNo == 1) << stageNo;
    }
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(game.mRecordStore.Records().Has(1));
    EXPECT_FALSE(game.mRecordStore.Records().Has(2));
}

TEST_F(StageMapTest, BytesBecomeCellsAsATextModeReadSeesThem) {
    struct Case {
        const char* what;
        std::string bytes;
        std::string trace;
        std::vector<std::vector<int32_t>> rows;  // every other cell stays 0
    };
    const std::vector<std::vector<int32_t>> map = {{0, 1, 2, 0}, {1}};
    const Case cases[] = {
        {"LF", "0120\n1\n", "OK\n0120\n1\n", map},
        {"CR LF", "0120\r\n1\r\n", "OK\n0120\n1\n", map},
        {"no final line end", "0120\n1", "OK\n0120\n1", map},
        {"two final line ends", "0120\n1\n\n", "OK\n0120\n1\n\n", map},
        {"space", "0 2", "OK\n0-162", {{0, -16, 2}}},
        {"CR inside a line", "1\r1\n", "OK\n1-351\n", {{1, -35, 1}}},
        {"CR at the end", "1\r", "OK\n1-35", {{1, -35}}},
        {"Ctrl-Z mid-line", "11\x1A" "1\n1111\n", "OK\n11", {{1, 1}}},
        {"Ctrl-Z after a CR", "1\r\x1A\n1", "OK\n1-35", {{1, -35}}},
        {"bytes from 0x80 are negative", "\x80\xFF", "OK\n-176-49",
         {{-176, -49}}},
        {"empty", "", "OK\n", {}},
        {"UTF-8 byte-order mark", "\xEF\xBB\xBF" "0120\r\n1\r\n",
         "OK\n0120\n1\n", map},
        {"the mark only", "\xEF\xBB\xBF", "OK\n", {}},
        {"the mark cut short", "\xEF\xBB" "1", "OK\n-65-1171", {{-65, -117, 1}}},
        {"the mark past the start", "1\xEF\xBB\xBF", "OK\n1-65-117-113",
         {{1, -65, -117, -113}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        folder.Write(kMapNames[0], c.bytes);
        auto fresh = std::make_unique<CStage>();
        EXPECT_EQ(Load(*fresh), c.trace);
        for (int row = 0; row < STAGE_ROWS; ++row) {
            for (int column = 0; column < STAGE_COLUMNS; ++column) {
                int32_t expected = TILE_WALL;
                if (row < static_cast<int>(c.rows.size()) &&
                    column < static_cast<int>(c.rows[row].size()))
                    expected = c.rows[row][column];
                ASSERT_EQ(Cell(*fresh, row, column), expected)
                    << "row " << row << ", column " << column;
            }
        }
    }
}

TEST_F(StageMapTest, CellsTheFileDoesNotReachKeepTheirValues) {
    // The first load after start-up: rows the file lacks stay walls.
    folder.Write(kMapNames[0], Rows(3, std::string(64, '1')));
    Load(*stage);
    EXPECT_EQ(Cell(*stage, 2, 63), 1);
    EXPECT_EQ(Cell(*stage, 3, 0), TILE_WALL);
    EXPECT_EQ(Cell(*stage, 63, 63), TILE_WALL);

    // A short line after a full map: the rest of the row is the old map's.
    folder.Write(kMapNames[1], Rows(64, std::string(64, '1')));
    Load(*stage, 1);
    folder.Write(kMapNames[2], "2222222222\n");
    Load(*stage, 2);
    EXPECT_EQ(Cell(*stage, 0, 9), 2);
    EXPECT_EQ(Cell(*stage, 0, 10), 1);
    EXPECT_EQ(Cell(*stage, 0, 63), 1);
    EXPECT_EQ(Cell(*stage, 1, 0), 1);
}

TEST_F(StageMapTest, WhatLiesBeyondTheGridIsDroppedUntraced) {
    // Nothing may land next to the grid: the fields around it keep their
    // values.
    plat::Texture sentinel{};
    std::string printed;
    auto load = [&](const std::string& bytes) {
        auto fresh = std::make_unique<CStage>();
        fresh->mpMapChip = &sentinel;
        folder.Write(kMapNames[0], bytes);
        printed = Load(*fresh);
        EXPECT_EQ(fresh->mStageNo, 0);
        EXPECT_FALSE(fresh->mbGoalReached);
        EXPECT_EQ(fresh->mpMapChip, &sentinel);
        return fresh;
    };

    // A long line: its first 64 characters, then the next line at column 0.
    auto longLine = load(std::string(100, '1') + "\n2");
    EXPECT_EQ(printed, "OK\n" + std::string(64, '1') + "\n2");
    EXPECT_EQ(Cell(*longLine, 0, 63), 1);
    EXPECT_EQ(Cell(*longLine, 1, 0), 2);
    EXPECT_EQ(Cell(*longLine, 1, 1), TILE_WALL);

    // Too many lines: reading ends with the 64th.
    auto manyLines = load(Rows(70, "3"));
    EXPECT_EQ(printed, "OK\n" + Rows(64, "3"));
    EXPECT_EQ(Cell(*manyLines, 63, 0), 3);

    // Megabytes: a line of millions of characters, then binary noise.
    std::string huge = std::string(3'000'000, '4') + "\n";
    uint32_t noise = 12345;
    for (int i = 0; i < 3'000'000; ++i) {
        noise = noise * 1103515245u + 12345u;
        huge += static_cast<char>(noise >> 24);
    }
    auto binary = load(huge);
    EXPECT_EQ(printed.substr(0, 68), "OK\n" + std::string(64, '4') + "\n");
    EXPECT_EQ(Cell(*binary, 0, 63), 4);
    for (int32_t value : binary->mTile) {
        ASSERT_GE(value, -128 - 48);
        ASSERT_LE(value, 127 - 48);
    }
}

// ---- layout, scrolling and collision ----

struct CellAt {
    int row, column;
};

class StageFieldTest : public ::testing::Test {
protected:
    void SetUp() override { Fresh(); }

    // A new game object whose field is all floor, laid out.
    void Fresh() {
        fake::Reset();
        frame = std::make_unique<CGameFrame>();
        stage().mpGameFrame = frame.get();
        for (int32_t& tile : stage().mTile) tile = TILE_FLOOR;
        stage().LayOutTiles();
    }
    CStage& stage() { return frame->mStage; }
    CPlayer& player() { return frame->mPlayer; }

    void Put(std::initializer_list<CellAt> cells, int32_t tile) {
        for (CellAt c : cells) stage().mTile[Index(c)] = tile;
    }
    static int Index(CellAt c) { return c.row * STAGE_COLUMNS + c.column; }
    plat::Vector2 Corner(CellAt c) {
        return {stage().mTileX[Index(c)], stage().mTileY[Index(c)]};
    }
    // Slides the field by (dx, dy) before a case begins.
    void Shift(float dx, float dy) {
        stage().mScrollX = dx;
        stage().mScrollY = dy;
        stage().ShiftField();
    }
    // The stage's part of one play update with the player walking
    // (vx, vy); the wall flag is cleared afterwards, as the player's
    // settling does. Returns whether a wall was hit.
    bool Walk(float vx, float vy) {
        player().mVelocity = {vx, vy};
        stage().mScrollX = vx;
        stage().mScrollY = vy;
        stage().HitCheck();
        if (!stage().mbGoalReached) stage().ShiftField();
        const bool hit = player().mbHitWall;
        player().mbHitWall = false;
        return hit;
    }

    // The three flags a goal cell sets.
    void ExpectGoalReached() {
        EXPECT_TRUE(stage().mbGoalReached);
        EXPECT_TRUE(player().mbOnGoal);
        EXPECT_TRUE(frame->mTimer.mbStop);
    }

    std::unique_ptr<CGameFrame> frame;
};

TEST_F(StageFieldTest, LayOutPutsEveryCellOnAFreshField) {
    Shift(25.0f, -35.0f);
    stage().LayOutTiles();
    EXPECT_EQ(Corner({5, 10}).x, 640.0f);
    EXPECT_EQ(Corner({5, 10}).y, 320.0f);
    EXPECT_EQ(Corner({63, 63}).x, 4032.0f);
    EXPECT_EQ(Corner({63, 63}).y, 4032.0f);
    // The backdrop keeps its place.
    EXPECT_EQ(stage().mFieldPos.x, -25.0f);
    EXPECT_EQ(stage().mFieldPos.y, 35.0f);
}

TEST_F(StageFieldTest, ShiftBuildsEachTransformBeforeMovingTheCell) {
    Shift(5.0f, -5.0f);
    const int k = Index({5, 10});
    EXPECT_EQ(stage().mTileMatrix[k].m[3][0], 640.0f);
    EXPECT_EQ(stage().mTileMatrix[k].m[3][1], 320.0f);
    EXPECT_EQ(stage().mTileMatrix[k].m[0][0], 1.0f);
    EXPECT_EQ(Corner({5, 10}).x, 635.0f);
    EXPECT_EQ(Corner({5, 10}).y, 325.0f);
    EXPECT_EQ(stage().mFieldPos.x, -5.0f);
    EXPECT_EQ(stage().mFieldPos.y, 5.0f);
    EXPECT_EQ(stage().mFieldPos.z, 0.0f);
}

TEST_F(StageFieldTest, WalkingAgainstWallsEndsFlushOnScreen) {
    struct Case {
        const char* what;
        plat::Vector2 shift;  // the field's place before the walk
        std::vector<CellAt> walls;
        plat::Vector2 velocity;
        int firstHit;  // update of the first hit, 0 for none
        int updates;
        plat::Vector2 corner;  // the first wall's after the walk
    };
    const Case cases[] = {
        {"right, wall 20 px beyond the box", {28, 0}, {{5, 11}},
         {5, 0}, 5, 6, {656, 320}},
        {"right, wall 18 px beyond: the last 3 px", {30, 0}, {{5, 11}},
         {5, 0}, 4, 6, {656, 320}},
        {"right, wall 1 px beyond", {47, 0}, {{5, 11}},
         {5, 0}, 1, 3, {656, 320}},
        {"left, wall 50 px beyond", {2, 0}, {{5, 8}},
         {-5, 0}, 11, 12, {560, 320}},
        {"left, 48 px", {0, 0}, {{5, 8}},
         {-5, 0}, 10, 11, {560, 320}},
        {"up, 24 px", {0, 0}, {{4, 9}, {4, 10}},
         {0, -5}, 5, 6, {576, 280}},
        {"down, 8 px", {0, 0}, {{6, 9}, {6, 10}},
         {0, 5}, 2, 3, {576, 376}},
        {"down, flush along a wall on the right", {48, 0},
         {{4, 11}, {5, 11}, {6, 11}, {7, 11}},
         {0, 5}, 0, 20, {656, 156}},
        {"left, away from a flush wall", {48, 0}, {{5, 11}},
         {-5, 0}, 0, 3, {671, 320}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        player().mPos = {640.0f, 360.0f, 7.0f};
        Shift(c.shift.x, c.shift.y);
        for (CellAt w : c.walls) stage().mTile[Index(w)] = TILE_WALL;
        for (int update = 1; update <= c.updates; ++update) {
            const plat::Vector2 before = Corner(c.walls[0]);
            const bool hit = Walk(c.velocity.x, c.velocity.y);
            const bool blocked = c.firstHit != 0 && update >= c.firstHit;
            ASSERT_EQ(hit, blocked) << "update " << update;
            const plat::Vector2 after = Corner(c.walls[0]);
            if (blocked) {
                // The field went no further than the wall: the box, still
                // in the middle of the screen, touches it.
                const float gap = c.velocity.x > 0   ? after.x - 656.0f
                                  : c.velocity.x < 0 ? 624.0f - (after.x + 64)
                                  : c.velocity.y > 0 ? after.y - 376.0f
                                                     : 344.0f - (after.y + 64);
                EXPECT_EQ(gap, 0.0f) << "update " << update;
                EXPECT_EQ(before.x - after.x, stage().mScrollX);
                EXPECT_EQ(before.y - after.y, stage().mScrollY);
            }
            ASSERT_EQ(player().mPos.x, 640.0f) << "update " << update;
            ASSERT_EQ(player().mPos.y, 360.0f) << "update " << update;
        }
        EXPECT_EQ(player().mPos.z, 7.0f);
        EXPECT_EQ(Corner(c.walls[0]).x, c.corner.x);
        EXPECT_EQ(Corner(c.walls[0]).y, c.corner.y);
        EXPECT_FALSE(stage().mbGoalReached);
    }
}

TEST_F(StageFieldTest, AGoalFreezesTheFieldAndStopsTheTimer) {
    Put({{5, 11}}, TILE_GOAL);  // 48 px beyond the box
    for (int update = 1; update <= 9; ++update) Walk(5.0f, 0.0f);
    ASSERT_FALSE(stage().mbGoalReached);
    EXPECT_FALSE(Walk(5.0f, 0.0f));
    ExpectGoalReached();
    // Neither the player nor the scroll is touched, and the field stays.
    EXPECT_EQ(player().mPos.x, 640.0f);
    EXPECT_EQ(stage().mScrollX, 5.0f);
    EXPECT_EQ(Corner({5, 11}).x, 659.0f);
    EXPECT_EQ(stage().mFieldPos.x, -45.0f);
    // Later updates test again with no displacement; nothing moves.
    for (int update = 1; update <= 3; ++update) Walk(0.0f, 0.0f);
    EXPECT_TRUE(stage().mbGoalReached);
    EXPECT_EQ(Corner({5, 11}).x, 659.0f);
    EXPECT_EQ(player().mPos.x, 640.0f);
}

TEST_F(StageFieldTest, AWallAndAGoalInOneUpdateBothCount) {
    // The box overlaps rows 5 and 6; the wall and the goal are 18 px ahead.
    for (int32_t wallRow : {5, 6}) {
        SCOPED_TRACE(wallRow);
        Fresh();
        player().mPos = {640.0f, 380.0f, 0.0f};
        Shift(30.0f, 0.0f);
        Put({{wallRow, 11}}, TILE_WALL);
        Put({{11 - wallRow, 11}}, TILE_GOAL);
        for (int update = 1; update <= 3; ++update) Walk(5.0f, 0.0f);
        EXPECT_TRUE(Walk(5.0f, 0.0f));
        ExpectGoalReached();
        // The goal freezes the field short of the wall's last 3 px.
        EXPECT_EQ(player().mPos.x, 640.0f);
        EXPECT_EQ(stage().mScrollX, 3.0f);
        EXPECT_EQ(Corner({wallRow, 11}).x, 659.0f);
    }
}

TEST_F(StageFieldTest, APlayerInsideWalls) {
    struct Case {
        const char* what;
        plat::Vector3 pos;
        plat::Vector2 velocity;
        bool hit;
        plat::Vector2 after;  // the box on the field once the scroll is done
    };
    const Case cases[] = {
        // No edge of the cell inside the box: not pushed out.
        {"well inside, standing", {672, 352, 0}, {0, 0}, false, {672, 352}},
        {"well inside, walking", {672, 352, 0}, {5, 0}, false, {677, 352}},
        // Strict: an edge that lands exactly on the box's edge is no hit.
        {"an edge on the box's back edge", {651, 352, 0}, {5, 0}, false,
         {656, 352}},
        // Across the line between two walls: the upper cell snaps the box
        // below the line, the lower one above it; the later cell wins.
        {"across two walls", {672, 384, 0}, {0, 0}, true, {672, 368}},
        // The side edges are tested against the y just snapped: clear of
        // them, the box keeps its x.
        {"across two walls, by a side edge", {645, 384, 0}, {0, 0}, true,
         {645, 368}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        Put({{5, 10}, {6, 10}}, TILE_WALL);
        player().mPos = c.pos;
        player().mVelocity = c.velocity;
        stage().mScrollX = c.velocity.x;
        stage().mScrollY = c.velocity.y;
        stage().HitCheck();
        EXPECT_EQ(player().mbHitWall, c.hit);
        EXPECT_EQ(player().mPos.x, c.pos.x);
        EXPECT_EQ(player().mPos.y, c.pos.y);
        EXPECT_EQ(c.pos.x + stage().mScrollX, c.after.x);
        EXPECT_EQ(c.pos.y + stage().mScrollY, c.after.y);
    }
}

// ---- drawing and key hints ----

bool EndsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() &&
           std::equal(suffix.rbegin(), suffix.rend(), text.rbegin());
}

plat::Vector2 Place(const fake::DrawRecord& draw) {
    return {draw.transform.m[3][0], draw.transform.m[3][1]};
}

void ExpectSource(const plat::Rect& source, plat::Rect expected) {
    EXPECT_EQ(source.left, expected.left);
    EXPECT_EQ(source.top, expected.top);
    EXPECT_EQ(source.right, expected.right);
    EXPECT_EQ(source.bottom, expected.bottom);
}

class StageDrawTest : public GameTest {
protected:
    CStage& Stage() { return game->mStage; }
    // One picture of just this call's draws.
    template <typename DrawCall>
    std::vector<fake::DrawRecord> Drawn(DrawCall draw) {
        plat::SpriteBegin(game->mpSprite);
        draw(game->mpSprite);
        plat::SpriteEnd(game->mpSprite);
        return fake::Recorded().frameDraws;
    }
};

TEST_F(StageDrawTest, OnlyWallsAndGoalsDrawWhereTheCollisionSawThem) {
    CStage& stage = Stage();
    for (int32_t& tile : stage.mTile) tile = TILE_FLOOR;
    stage.mTile[0] = TILE_WALL;
    stage.mTile[1] = TILE_GOAL;
    stage.mTile[2] = 5;
    stage.mTile[3] = -16;
    stage.mTile[STAGE_CELLS - 1] = TILE_WALL;
    stage.LayOutTiles();
    stage.mScrollX = 5.0f;
    stage.ShiftField();
    const auto draws =
        Drawn([&](plat::Sprite* sprite) { stage.DrawTiles(sprite); });
    ASSERT_EQ(draws.size(), 3u);
    const plat::Rect wall = {0, 0, 64, 64};
    const plat::Rect goal = {64, 0, 128, 64};
    const struct {
        plat::Rect source;
        plat::Vector2 place;
    } expected[] = {{wall, {0, 0}}, {goal, {64, 0}}, {wall, {4032, 4032}}};
    for (size_t i = 0; i < draws.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(draws[i].texture, stage.mpMapChip);
        ExpectSource(draws[i].source, expected[i].source);
        EXPECT_EQ(Place(draws[i]).x, expected[i].place.x);
        EXPECT_EQ(Place(draws[i]).y, expected[i].place.y);
        EXPECT_EQ(draws[i].colour, COLOUR_OPAQUE_WHITE);
    }
}

TEST_F(StageDrawTest, TheBackdropIsField2InBlackAtItsPosition) {
    CStage& stage = Stage();
    EXPECT_EQ(stage.mpFieldTex, nullptr);
    stage.SetUpBackdrop();
    EXPECT_EQ(stage.mpFieldTex, stage.mpField2);
    EXPECT_EQ(stage.mFieldColor, COLOUR_OPAQUE_BLACK);
    stage.mScrollX = 5.0f;
    stage.mScrollY = -10.0f;
    stage.ShiftField();
    stage.UpdateBackdrop();
    const auto draws =
        Drawn([&](plat::Sprite* sprite) { stage.DrawBackdrop(sprite); });
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].texture->path, "GameResource v1.2/texture/field2.png");
    ExpectSource(draws[0].source, {0, 0, 4096, 4096});
    EXPECT_EQ(draws[0].colour, COLOUR_OPAQUE_BLACK);
    EXPECT_EQ(Place(draws[0]).x, -5.0f);
    EXPECT_EQ(Place(draws[0]).y, 10.0f);

    // Without field2.png there is no backdrop, but the colour is still set.
    fake::FailTexture("field2.png");
    Start();
    game->mStage.SetUpBackdrop();
    EXPECT_EQ(game->mStage.mpFieldTex, nullptr);
    EXPECT_EQ(game->mStage.mFieldColor, COLOUR_OPAQUE_BLACK);
}

TEST_F(StageDrawTest, ATutorialPictureLayersTheFieldUnderTheHints) {
    Hold({plat::KEY_RETURN});
    Step(85);
    ASSERT_EQ(game->mScene, SCENE_PLAY);
    Step();
    const auto& draws = fake::Recorded().frameDraws;
    ASSERT_FALSE(draws.empty());
    EXPECT_EQ(draws[0].texture, Stage().mpField2);

    struct Hint {
        const char* file;
        plat::Vector2 place;
        int32_t alpha;
    };
    // The first play update after a one-update start: Up blinks.
    const Hint hints[] = {
        {"RightKey.png", {704, 620}, 200},
        {"LeftKey.png", {576, 620}, 200},
        {"UpKey.png", {640, 556}, 198},
        {"DownKey.png", {640, 620}, 200},
    };
    size_t lastTile = 0;
    for (size_t i = 0; i < draws.size(); ++i)
        if (draws[i].texture == Stage().mpMapChip) lastTile = i;
    ASSERT_GT(lastTile, 0u);
    size_t at = lastTile;
    for (const Hint& hint : hints) {
        SCOPED_TRACE(hint.file);
        // Each hint follows the previous one, all of them after the cells.
        while (++at < draws.size() &&
               !EndsWith(draws[at].texture->path, hint.file)) {
        }
        ASSERT_LT(at, draws.size());
        ExpectSource(draws[at].source, {0, 0, 64, 64});
        EXPECT_EQ(Place(draws[at]).x, hint.place.x);
        EXPECT_EQ(Place(draws[at]).y, hint.place.y);
        EXPECT_EQ(draws[at].colour, AlphaColour(hint.alpha));
    }
}

TEST_F(StageDrawTest, OtherStagesShowNoHintsAndKeepTheirState) {
    game->StartStage(3);
    game->mScene = SCENE_PLAY;
    Step(5);
    EXPECT_TRUE(fake::DrawsOf("Key.png").empty());
    EXPECT_EQ(Stage().mHintStep, 1);
    EXPECT_EQ(Stage().mHintCount, 230);
    for (int32_t alpha : Stage().mHintAlpha) EXPECT_EQ(alpha, 200);
}

TEST_F(StageDrawTest, AOneUpdateStartBlinksUpOnce) {
    Hold({plat::KEY_RETURN});
    EXPECT_EQ(Stage().mHintAlpha[2], 199);
    Step(85);
    EXPECT_EQ(Stage().mHintAlpha[2], 199);  // the fade-out runs no play step
    Step();
    EXPECT_EQ(Stage().mHintAlpha[2], 198);
    EXPECT_EQ(Stage().mHintAlpha[0], 200);
    EXPECT_EQ(Stage().mHintAlpha[1], 200);
    EXPECT_EQ(Stage().mHintAlpha[3], 200);
}

TEST_F(StageDrawTest, InPlayAWallStopsTheFieldAndAGoalFreezesIt) {
    Hold({plat::KEY_RETURN});
    Step(85);
    ASSERT_EQ(game->mScene, SCENE_PLAY);
    CStage& stage = Stage();
    CPlayer& player = game->mPlayer;
    for (int32_t& tile : stage.mTile) tile = TILE_FLOOR;
    const int wall = 5 * STAGE_COLUMNS + 11;  // 48 px right of the box
    const int goal = 4 * STAGE_COLUMNS + 10;  // 24 px above it
    stage.mTile[wall] = TILE_WALL;
    stage.mTile[goal] = TILE_GOAL;
    stage.LayOutTiles();

    Hold({plat::KEY_RIGHT}, 9);
    EXPECT_EQ(stage.mFieldPos.x, -45.0f);
    // 3 px were left: the field goes those, and so do the footprints.
    Hold({plat::KEY_RIGHT});
    EXPECT_EQ(stage.mFieldPos.x, -48.0f);
    EXPECT_EQ(stage.mTileX[wall], 656.0f);
    EXPECT_EQ(player.mPos.x, 640.0f);
    EXPECT_EQ(player.mVelocity.x, 3.0f);
    const auto cells = fake::DrawsOf("mapchip.png");  // the goal, the wall
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_EQ(Place(cells[1]).x, 659.0f);
    Hold({plat::KEY_RIGHT});
    EXPECT_EQ(stage.mFieldPos.x, -48.0f);
    EXPECT_EQ(player.mVelocity.x, 0.0f);
    EXPECT_EQ(Place(fake::DrawsOf("mapchip.png")[1]).x, 656.0f);

    Hold({plat::KEY_UP}, 4);
    EXPECT_EQ(stage.mFieldPos.y, 20.0f);
    EXPECT_FALSE(stage.mbGoalReached);
    Hold({plat::KEY_UP});
    EXPECT_TRUE(stage.mbGoalReached);
    EXPECT_TRUE(game->mTimer.mbStop);
    Hold({plat::KEY_UP}, 3);
    EXPECT_EQ(stage.mFieldPos.y, 20.0f);
    EXPECT_EQ(stage.mTileY[goal], 276.0f);
    EXPECT_EQ(player.mPos.y, 360.0f);
}

// Every stage's own walls, walked for a long while in runs of random
// arrows; the goals are floor here, so nothing freezes the field.
TEST_F(StageDrawTest, ALongWalkKeepsTheBoxOnTheCharacterAndOutOfWalls) {
    constexpr int UPDATES_PER_STAGE = 15000;
    constexpr float CENTRE_X = 640.0f, CENTRE_Y = 360.0f, HALF = 16.0f;
    const int32_t arrows[] = {plat::KEY_UP, plat::KEY_DOWN, plat::KEY_LEFT,
                              plat::KEY_RIGHT};
    CStage& stage = Stage();
    CPlayer& player = game->mPlayer;
    uint32_t seed = 7;
    auto next = [&seed](uint32_t range) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % range;
    };
    // Whether a wall cell overlaps the box on screen.
    auto boxInWall = [&]() {
        for (float x : {CENTRE_X - HALF + 1, CENTRE_X + HALF - 1}) {
            for (float y : {CENTRE_Y - HALF + 1, CENTRE_Y + HALF - 1}) {
                const int column = static_cast<int>(
                    std::floor((x - stage.mTileX[0]) / STAGE_CELL_SIZE));
                const int row = static_cast<int>(
                    std::floor((y - stage.mTileY[0]) / STAGE_CELL_SIZE));
                if (column < 0 || row < 0 || column >= STAGE_COLUMNS ||
                    row >= STAGE_ROWS)
                    continue;
                if (stage.mTile[row * STAGE_COLUMNS + column] == TILE_WALL)
                    return true;
            }
        }
        return false;
    };

    for (int32_t stageNo = 0; stageNo <= 6; ++stageNo) {
        SCOPED_TRACE(testing::Message() << "stage " << stageNo);
        testing::internal::CaptureStdout();  // the map trace
        game->StartStage(stageNo);
        testing::internal::GetCapturedStdout();
        game->mScene = SCENE_PLAY;
        for (int32_t& tile : stage.mTile)
            if (tile == TILE_GOAL) tile = TILE_FLOOR;
        // Each footprint's place on the field, from its first update.
        float offsetX[PLAYER_FOOTPRINTS] = {}, offsetY[PLAYER_FOOTPRINTS] = {};
        bool known[PLAYER_FOOTPRINTS] = {};
        int shortMoves = 0;  // walls met with part of a step to go
        for (int done = 0; done < UPDATES_PER_STAGE;) {
            const int run = 1 + static_cast<int>(next(60));
            const uint32_t pick = next(6);  // 4 and 5: no key, two keys
            fake::ReleaseAllKeys();
            if (pick < 4) fake::SetKey(arrows[pick], true);
            if (pick == 5) {
                fake::SetKey(arrows[next(4)], true);
                fake::SetKey(arrows[next(4)], true);
            }
            for (int i = 0; i < run && done < UPDATES_PER_STAGE; ++i, ++done) {
                game->Update();
                ASSERT_EQ(player.mPos.x, CENTRE_X) << "update " << done;
                ASSERT_EQ(player.mPos.y, CENTRE_Y) << "update " << done;
                ASSERT_FALSE(boxInWall()) << "update " << done;
                const float moved =
                    std::fabs(stage.mScrollX) + std::fabs(stage.mScrollY);
                if (moved > 0.0f && moved < player.mSpeed) ++shortMoves;
                for (int f = 0; f < PLAYER_FOOTPRINTS; ++f) {
                    const CFootprint& print = player.mFootprint[f];
                    if (!print.mbActive) {
                        known[f] = false;
                        continue;
                    }
                    const float x = print.mPos.x - stage.mTileX[0];
                    const float y = print.mPos.y - stage.mTileY[0];
                    if (!known[f]) {
                        // Left under the character.
                        ASSERT_EQ(print.mTranslation.m[3][0], CENTRE_X);
                        ASSERT_EQ(print.mTranslation.m[3][1], CENTRE_Y);
                        known[f] = true;
                        offsetX[f] = x;
                        offsetY[f] = y;
                    }
                    ASSERT_EQ(x, offsetX[f]) << "footprint " << f;
                    ASSERT_EQ(y, offsetY[f]) << "footprint " << f;
                }
            }
        }
        fake::ReleaseAllKeys();
        // The walk did meet walls from every kind of distance.
        EXPECT_GT(shortMoves, 20);
        EXPECT_EQ(game->mScene, SCENE_PLAY);
    }
}

TEST(StageKeyHint, TheHintsBlinkInTurnAndRightForEver) {
    struct Expect {
        int calls;  // since construction
        int32_t step;
        int32_t right, left, up, down;
    };
    const Expect table[] = {
        {1, 1, 200, 200, 199, 200},
        {71, 1, 200, 200, 129, 200},
        {72, 1, 200, 200, 200, 200},  // 128 starts the next blink
        {229, 1, 200, 200, 187, 200},
        {230, 2, 200, 199, 187, 200},
        {459, 2, 200, 186, 187, 200},
        {460, 3, 200, 186, 187, 199},
        {689, 3, 200, 186, 187, 186},
        {690, 4, 199, 186, 187, 186},
        {690 + 72 * 10 + 5, 4, 194, 186, 187, 186},
    };
    auto stage = std::make_unique<CStage>();
    int calls = 0;
    for (const Expect& e : table) {
        while (calls < e.calls) {
            stage->UpdateKeyHint();
            ++calls;
        }
        SCOPED_TRACE(e.calls);
        EXPECT_EQ(stage->mHintStep, e.step);
        EXPECT_EQ(stage->mHintAlpha[0], e.right);
        EXPECT_EQ(stage->mHintAlpha[1], e.left);
        EXPECT_EQ(stage->mHintAlpha[2], e.up);
        EXPECT_EQ(stage->mHintAlpha[3], e.down);
    }
    EXPECT_EQ(stage->mHintCount, 230);  // the last step counts no more
}

}  // namespace

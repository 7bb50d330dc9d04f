#include "cstage.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "cgameframe.h"
#include "colour.h"
#include "contentroot.h"
#include "owned.h"
#include "platform/psystem.h"
#include "screensprite.h"

namespace {

// A map file under the content root, by the name it has on Linux and by the
// code page 932 bytes it keeps when the folder comes straight from a Windows
// archive.
struct MapFile {
    const char* utf8;
    const char* cp932;
};

#define MAP_DIR "Map/"
#define CP932_STAGE "\x83\x58\x83\x65\x81\x5b\x83\x57"  // ステージ

// By stage number. The digits are the full-width ones.
const MapFile kMapFiles[] = {
    {MAP_DIR u8"チュートリアルステージ.txt",
     MAP_DIR "\x83\x60\x83\x85\x81\x5b\x83\x67\x83\x8a\x83\x41\x83\x8b"
             CP932_STAGE ".txt"},
    {MAP_DIR u8"ステージ１.txt", MAP_DIR CP932_STAGE "\x82\x50.txt"},
    {MAP_DIR u8"ステージ２.txt", MAP_DIR CP932_STAGE "\x82\x51.txt"},
    {MAP_DIR u8"ステージ３.txt", MAP_DIR CP932_STAGE "\x82\x52.txt"},
    {MAP_DIR u8"ステージ４.txt", MAP_DIR CP932_STAGE "\x82\x53.txt"},
    {MAP_DIR u8"ステージ５.txt", MAP_DIR CP932_STAGE "\x82\x54.txt"},
    {MAP_DIR u8"ステージ６.txt", MAP_DIR CP932_STAGE "\x82\x55.txt"},
};
constexpr int32_t MAP_FILE_COUNT = sizeof kMapFiles / sizeof kMapFiles[0];

#undef CP932_STAGE
#undef MAP_DIR

constexpr int MAP_END_OF_DATA = 0x1A;  // Ctrl-Z, as a text-mode read sees it
constexpr int MAP_DIGIT_ZERO = '0';

std::FILE* OpenMap(const MapFile& map) {
    // Kept from start to start, so loading a map allocates nothing.
    static std::string path;
    ContentPathInto(&path, map.utf8);
    std::FILE* file = plat::OpenFileForReading(path.c_str());
    if (file != nullptr) return file;
    ContentPathInto(&path, map.cp932);
    return plat::OpenFileForReading(path.c_str());
}

// The next character as a text-mode read gives it: CR LF is one LF and
// Ctrl-Z ends the data. A CR before anything else stays a character.
int ReadTextChar(std::FILE* file) {
    const int c = std::fgetc(file);
    if (c == MAP_END_OF_DATA) return EOF;
    if (c == '\r') {
        const int next = std::fgetc(file);
        if (next == '\n') return '\n';
        if (next != EOF) std::ungetc(next, file);
    }
    return c;
}

// Notepad's "UTF-8 with BOM" begins the file with the mark: it is no cell.
void SkipByteOrderMark(std::FILE* file) {
    static const unsigned char MARK[] = {0xEF, 0xBB, 0xBF};
    unsigned char start[sizeof MARK] = {};
    if (std::fread(start, 1, sizeof start, file) != sizeof start ||
        std::memcmp(start, MARK, sizeof MARK) != 0) {
        std::rewind(file);
    }
}

// Maps are written in digits; any byte counts, its code taken as signed.
int32_t CellValue(int c) {
    return static_cast<int8_t>(static_cast<uint8_t>(c)) - MAP_DIGIT_ZERO;
}

constexpr float BOX_HALF = 16.0f;  // the player's box is 32 x 32

// Whether the box centred at `centre` overlaps the cell starting at `edge`
// along one axis. Strict: a box flush against the cell does not.
bool Overlaps(float edge, float centre) {
    return centre + BOX_HALF > edge &&
           edge + STAGE_CELL_SIZE > centre - BOX_HALF;
}

// Whether one of the cell's two edges along an axis lies strictly inside the
// box centred at `next`; `snapped` is then the centre that puts the box
// flush outside that edge. The near edge (top or left) is tested first.
bool EdgeInside(float edge, float next, float* snapped) {
    if (next - BOX_HALF < edge && edge < next + BOX_HALF) {
        *snapped = edge - BOX_HALF;
        return true;
    }
    const float farEdge = edge + STAGE_CELL_SIZE;
    if (next - BOX_HALF < farEdge && farEdge < next + BOX_HALF) {
        *snapped = farEdge + BOX_HALF;
        return true;
    }
    return false;
}

const plat::Rect kWallSource = {0, 0, 64, 64};
const plat::Rect kGoalSource = {64, 0, 128, 64};
const plat::Rect kFieldSource = {0, 0, 4096, 4096};
const plat::Rect kHintSource = {0, 0, 64, 64};

// The hints in drawing order, which is also their order in mHintAlpha.
struct Hint {
    plat::Texture* CStage::*texture;
    plat::Matrix CStage::*matrix;
    float x, y;  // top-left corner on screen
};
const Hint kHints[] = {
    {&CStage::mpRightKey, &CStage::mRightKeyMatrix, 704.0f, 620.0f},
    {&CStage::mpLeftKey, &CStage::mLeftKeyMatrix, 576.0f, 620.0f},
    {&CStage::mpUpKey, &CStage::mUpKeyMatrix, 640.0f, 556.0f},
    {&CStage::mpDownKey, &CStage::mDownKeyMatrix, 640.0f, 620.0f},
};
static_assert(sizeof kHints / sizeof kHints[0] == HINT_COUNT,
              "one row per hint alpha");

constexpr int32_t HINT_RIGHT = 0;
constexpr int32_t HINT_LEFT = 1;
constexpr int32_t HINT_UP = 2;
constexpr int32_t HINT_DOWN = 3;
// The hint that blinks at each step (index = mHintStep); step 4 is the last.
constexpr int32_t kBlinkingHint[] = {-1, HINT_UP, HINT_LEFT, HINT_DOWN,
                                     HINT_RIGHT};
constexpr int32_t HINT_LAST_STEP = 4;
constexpr int32_t HINT_STEP_UPDATES = 230;
constexpr int32_t HINT_ALPHA_HIGH = 200;
constexpr int32_t HINT_ALPHA_LOW = 128;  // reaching it starts the next blink

}  // namespace

void CStage::LoadMap() {
    mbMapLoaded = false;
    if (mStageNo < 0 || mStageNo >= MAP_FILE_COUNT) return;
    std::FILE* file = OpenMap(kMapFiles[mStageNo]);
    if (file == nullptr) {
        ReportUnusedContent("map", "read", ContentPath(kMapFiles[mStageNo].utf8),
                            "its file cannot be opened");
        return;
    }
    mbMapLoaded = true;
    SkipByteOrderMark(file);

    std::printf("OK\n");
    // Only the grid is stored and traced: characters past the 64th of a
    // line are dropped, and reading stops after the 64th line.
    int32_t row = 0;
    int32_t column = 0;
    int c;
    while (row < STAGE_ROWS && (c = ReadTextChar(file)) != EOF) {
        if (c == '\n') {
            std::printf("\n");
            ++row;
            column = 0;
            continue;
        }
        if (column >= STAGE_COLUMNS) continue;
        const int32_t value = CellValue(c);
        mTile[row * STAGE_COLUMNS + column] = value;
        std::printf("%d", value);
        ++column;
    }
    std::fclose(file);
}

void CStage::Release() {
    ReleaseOwned(mpMapChip);
    ReleaseOwned(mpField2);
    ReleaseOwned(mpRightKey);
    ReleaseOwned(mpLeftKey);
    ReleaseOwned(mpUpKey);
    ReleaseOwned(mpDownKey);
    // mpFieldTex only borrows mpField2's texture.
    mpFieldTex = nullptr;
}

void CStage::LayOutTiles() {
    for (int32_t row = 0; row < STAGE_ROWS; ++row) {
        for (int32_t column = 0; column < STAGE_COLUMNS; ++column) {
            const int32_t k = row * STAGE_COLUMNS + column;
            mTileX[k] = column * STAGE_CELL_SIZE;
            mTileY[k] = row * STAGE_CELL_SIZE;
        }
    }
}

void CStage::HitCheck() {
    CPlayer& player = mpGameFrame->mPlayer;
    // The box on the field: snaps move (x, y), walls are tested against it.
    float x = player.mPos.x;
    float y = player.mPos.y;
    // Where the box would go; snaps move (x, y) but not this.
    const float nextX = x + player.mVelocity.x;
    const float nextY = y + player.mVelocity.y;

    for (int32_t k = 0; k < STAGE_CELLS; ++k) {
        const int32_t tile = mTile[k];
        if (tile != TILE_WALL && tile != TILE_GOAL) continue;
        float snapped = 0.0f;
        // Top and bottom edges first, then left and right ones against the
        // y that the first test may just have snapped.
        if (Overlaps(mTileX[k], x) && EdgeInside(mTileY[k], nextY, &snapped))
            Hit(tile, &y, &mScrollY, snapped);
        if (Overlaps(mTileY[k], y) && EdgeInside(mTileX[k], nextX, &snapped))
            Hit(tile, &x, &mScrollX, snapped);
    }
    // The box stays on the character, which is drawn in the middle of the
    // screen: a snap moves the field instead, by what was left of the gap,
    // so the box ends flush against the wall on screen too.
    mScrollX += x - player.mPos.x;
    mScrollY += y - player.mPos.y;
}

void CStage::Hit(int32_t tile, float* position, float* scroll, float snapped) {
    if (tile == TILE_GOAL) {
        // The stage is won where the player stands; nothing moves.
        mpGameFrame->mPlayer.mbOnGoal = true;
        mpGameFrame->mTimer.mbStop = true;
        mbGoalReached = true;
        return;
    }
    mpGameFrame->mPlayer.mbHitWall = true;
    *scroll = 0.0f;
    *position = snapped;
}

void CStage::ShiftField() {
    for (int32_t k = 0; k < STAGE_CELLS; ++k) {
        // Built before the shift, so the cell is drawn where this update's
        // collision saw it.
        plat::MatrixTranslation(&mTileMatrix[k], mTileX[k], mTileY[k], 0.0f);
        mTileX[k] -= mScrollX;
        mTileY[k] -= mScrollY;
    }
    mFieldPos.x -= mScrollX;
    mFieldPos.y -= mScrollY;
}

void CStage::SetUpBackdrop() {
    if (mpField2 != nullptr) mpFieldTex = mpField2;
    mFieldColor = COLOUR_OPAQUE_BLACK;
}

void CStage::UpdateBackdrop() {
    plat::MatrixTranslation(&mFieldMatrix, mFieldPos.x, mFieldPos.y,
                            mFieldPos.z);
}

void CStage::UpdateKeyHint() {
    if (mHintStep < HINT_LAST_STEP) mHintCount -= 1;
    if (mHintCount <= 0) {
        mHintStep += 1;
        mHintCount = HINT_STEP_UPDATES;
    }
    if (mHintStep < 1 || mHintStep > HINT_LAST_STEP) return;
    int32_t& alpha = mHintAlpha[kBlinkingHint[mHintStep]];
    alpha -= 1;
    if (alpha <= HINT_ALPHA_LOW) alpha = HINT_ALPHA_HIGH;
}

void CStage::DrawBackdrop(plat::Sprite* sprite) {
    DrawScreenSprite(sprite, mFieldMatrix, mpFieldTex, kFieldSource,
                     mFieldColor);
}

void CStage::DrawTiles(plat::Sprite* sprite) {
    for (int32_t k = 0; k < STAGE_CELLS; ++k) {
        // Every cell sets its transform, also one that draws nothing.
        plat::SpriteSetTransform(sprite, mTileMatrix[k]);
        if (mTile[k] == TILE_WALL)
            plat::SpriteDraw(sprite, mpMapChip, kWallSource, SPRITE_NO_CENTRE,
                             COLOUR_OPAQUE_WHITE);
        else if (mTile[k] == TILE_GOAL)
            plat::SpriteDraw(sprite, mpMapChip, kGoalSource, SPRITE_NO_CENTRE,
                             COLOUR_OPAQUE_WHITE);
    }
}

void CStage::DrawKeyHint(plat::Sprite* sprite) {
    for (int32_t i = 0; i < HINT_COUNT; ++i) {
        const Hint& hint = kHints[i];
        plat::Matrix& matrix = this->*hint.matrix;
        plat::MatrixTranslation(&matrix, hint.x, hint.y, 0.0f);
        DrawScreenSprite(sprite, matrix, this->*hint.texture, kHintSource,
                         AlphaColour(mHintAlpha[i]));
    }
}

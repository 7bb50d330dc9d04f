// The map loader on any bytes: the grid gets exactly what the text-mode
// reading rules give, and nothing outside the grid changes.
#include <cstring>
#include <memory>

#include "cstage.h"
#include "fuzz_support.h"

namespace {

constexpr int32_t UNTOUCHED = 77;  // no byte loads as this (77 + 48 > 127)

// The rules of the map format, written out plainly: a UTF-8 byte-order
// mark at the start is skipped, CR LF reads as LF, Ctrl-Z ends the data, at
// most 64 lines of 64 cells, a cell is its byte as a signed number minus
// '0'.
void ExpectedGrid(const uint8_t* data, size_t size, int32_t* grid) {
    int32_t row = 0, column = 0;
    const bool marked = size >= 3 && data[0] == 0xEF && data[1] == 0xBB &&
                        data[2] == 0xBF;
    for (size_t i = marked ? 3 : 0; i < size && row < STAGE_ROWS; ++i) {
        int c = data[i];
        if (c == 0x1A) break;
        if (c == '\r' && i + 1 < size && data[i + 1] == '\n') c = data[++i];
        if (c == '\n') {
            ++row;
            column = 0;
        } else if (column < STAGE_COLUMNS) {
            grid[row * STAGE_COLUMNS + column++] = int8_t(c) - '0';
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > fuzz::MAX_INPUT_BYTES) return 0;
    fuzz::EnterScratchFolder();
    fuzz::WriteInput(u8"GameResource v1.2/Map/チュートリアルステージ.txt", data,
                     size);

    // A stage that has played before: every cell set, the rest as it is
    // after start-up.
    auto stage = std::make_unique<CStage>();
    for (int32_t& cell : stage->mTile) cell = UNTOUCHED;
    stage->mStageNo = 0;
    auto before = std::make_unique<CStage>(*stage);

    stage->LoadMap();

    auto expected = std::make_unique<int32_t[]>(STAGE_CELLS);
    std::memcpy(expected.get(), before->mTile, sizeof before->mTile);
    ExpectedGrid(data, size, expected.get());
    FUZZ_CHECK(std::memcmp(stage->mTile, expected.get(), sizeof stage->mTile) == 0);

    // Read, and everything but the grid byte for byte as before.
    FUZZ_CHECK(stage->mbMapLoaded);
    std::memcpy(before->mTile, stage->mTile, sizeof stage->mTile);
    before->mbMapLoaded = true;
    FUZZ_CHECK(std::memcmp(before.get(), stage.get(), sizeof(CStage)) == 0);
    return 0;
}

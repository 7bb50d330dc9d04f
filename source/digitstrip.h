// The digit strip "time.png" and the HH:MM:SS row drawn from it, shared by
// the play timer and the result screen.
#pragma once

#include <cstdint>

#include "colour.h"
#include "screensprite.h"

// One row of 64 x 64 cells: the digits 0 to 9, then the separator.
constexpr int32_t DIGIT_CELL_SIZE = 64;
constexpr int32_t DIGIT_SEPARATOR = 10;

constexpr plat::Rect DigitSource(int32_t cell) {
    return {DIGIT_CELL_SIZE * cell, 0, DIGIT_CELL_SIZE * cell + DIGIT_CELL_SIZE,
            DIGIT_CELL_SIZE};
}

inline void DrawDigitCell(plat::Sprite* sprite, const plat::Matrix& transform,
                          plat::Texture* strip, int32_t cell) {
    DrawScreenSprite(sprite, transform, strip, DigitSource(cell),
                     COLOUR_OPAQUE_WHITE);
}

// HH:MM:SS: six digits (tens of hours first) in eight cells.
constexpr int32_t TIME_DIGITS = 6;
constexpr int32_t TIME_CELLS = 8;
// The separators sit this much higher than the digits.
constexpr float TIME_SEPARATOR_RISE = 4.0f;

// Which of the six digits a cell shows, or -1 for a separator.
constexpr int32_t TIME_DIGIT_OF_CELL[TIME_CELLS] = {0, 1, -1, 2, 3, -1, 4, 5};

// The cells side by side from the top-left corner (x, y) of the first digit.
inline void PlaceTimeCells(plat::Matrix (&cells)[TIME_CELLS], float x, float y) {
    for (int32_t i = 0; i < TIME_CELLS; ++i) {
        const bool separator = TIME_DIGIT_OF_CELL[i] < 0;
        plat::MatrixTranslation(&cells[i], x + DIGIT_CELL_SIZE * i,
                                separator ? y - TIME_SEPARATOR_RISE : y, 0.0f);
    }
}

inline void DrawTimeCells(plat::Sprite* sprite, plat::Texture* strip,
                          const plat::Matrix (&cells)[TIME_CELLS],
                          const int32_t (&digits)[TIME_DIGITS]) {
    for (int32_t i = 0; i < TIME_CELLS; ++i) {
        const int32_t digit = TIME_DIGIT_OF_CELL[i];
        DrawDigitCell(sprite, cells[i], strip,
                      digit < 0 ? DIGIT_SEPARATOR : digits[digit]);
    }
}

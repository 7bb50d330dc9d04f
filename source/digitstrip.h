// The digit strip "time.png" and the HH:MM:SS row drawn from it, shared by
// the play timer and the result screen.
#pragma once

#include <cstdint>

#include "colour.h"
#include "platform/pframe.h"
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

// The same row at a smaller scale (the kept records), the separators lifted
// in proportion.
inline void PlaceTimeCells(plat::Matrix (&cells)[TIME_CELLS], float x, float y,
                           float scale) {
    plat::Matrix size;
    plat::MatrixScaling(&size, scale, scale, 1.0f);
    PlaceTimeCells(cells, 0.0f, 0.0f);
    for (int32_t i = 0; i < TIME_CELLS; ++i) {
        cells[i].m[3][0] = x + cells[i].m[3][0] * scale;
        cells[i].m[3][1] = y + cells[i].m[3][1] * scale;
        plat::MatrixMultiply(&cells[i], &size, &cells[i]);
    }
}

// A play time counted in updates as the six digits, tens of hours first;
// the row holds at most 99:59:59.
inline void TimeDigitsOfUpdates(int32_t updates,
                                int32_t (&digits)[TIME_DIGITS]) {
    constexpr int32_t LAST_SECOND = 99 * 3600 + 59 * 60 + 59;
    int32_t seconds = updates / plat::UPDATES_PER_SECOND;
    if (seconds > LAST_SECOND) seconds = LAST_SECOND;
    const int32_t parts[3] = {seconds / 3600, seconds / 60 % 60, seconds % 60};
    for (int32_t i = 0; i < 3; ++i) {
        digits[2 * i] = parts[i] / 10;
        digits[2 * i + 1] = parts[i] % 10;
    }
}

// A step count as five digits, ten-thousands first. The strip has no digit
// beyond 9: from 100000 steps it shows the most five cells can, 99999.
constexpr int32_t STEP_DIGITS = 5;
inline void StepDigitsOfCount(int32_t steps, int32_t (&digits)[STEP_DIGITS]) {
    if (steps > 99999) steps = 99999;
    for (int32_t i = STEP_DIGITS - 1; i >= 0; --i, steps /= 10)
        digits[i] = steps % 10;
}

// The five step cells side by side at `scale` (the kept records), from the
// top-left corner (x, y) of the ten-thousands cell.
inline void PlaceStepCells(plat::Matrix (&cells)[STEP_DIGITS], float x, float y,
                           float scale) {
    plat::Matrix size;
    plat::MatrixScaling(&size, scale, scale, 1.0f);
    const float cell = DIGIT_CELL_SIZE * scale;
    for (int32_t i = 0; i < STEP_DIGITS; ++i) {
        plat::Matrix place;
        plat::MatrixTranslation(&place, x + cell * float(i), y, 0.0f);
        plat::MatrixMultiply(&cells[i], &size, &place);
    }
}

// Four cells, leading zeros drawn; the ten-thousands cell only once needed.
inline void DrawStepCells(plat::Sprite* sprite, plat::Texture* strip,
                          const plat::Matrix (&cells)[STEP_DIGITS],
                          const int32_t (&digits)[STEP_DIGITS]) {
    for (int32_t i = digits[0] != 0 ? 0 : 1; i < STEP_DIGITS; ++i)
        DrawDigitCell(sprite, cells[i], strip, digits[i]);
}

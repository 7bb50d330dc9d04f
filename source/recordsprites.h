// "record.png": the pieces the kept records are drawn with beside the digit
// strip, and the scale their rows are drawn at.
#pragma once

#include "platform/pvideo.h"

constexpr plat::Rect RECORD_BEST_SOURCE = {0, 0, 128, 32};     // "BEST"
constexpr plat::Rect RECORD_STEPS_SOURCE = {128, 0, 256, 32};  // "STEPS"
// A dash in a digit strip's cell: a time not yet set.
constexpr plat::Rect RECORD_DASH_SOURCE = {256, 0, 320, 64};
constexpr plat::Rect RECORD_NEW_SOURCE = {0, 64, 320, 112};  // "NEW RECORD"
// In the same place, a record that could not be kept.
constexpr plat::Rect RECORD_NOT_SAVED_SOURCE = {0, 112, 320, 160};  // "NOT SAVED"

// Record rows use the digit strip at half its size.
constexpr float RECORD_DIGIT_SCALE = 0.5f;

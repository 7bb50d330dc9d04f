// ARGB colours as the sprites take them.
#pragma once

#include <cstdint>

constexpr uint32_t COLOUR_OPAQUE_WHITE = 0xFFFFFFFF;
constexpr uint32_t COLOUR_OPAQUE_BLACK = 0xFF000000;

// White at the given opacity (0 to 255): the picture unchanged but for its
// alpha. Only the low eight bits of alpha count.
constexpr uint32_t AlphaColour(int32_t alpha) {
    return (static_cast<uint32_t>(alpha) << 24) | 0x00FFFFFFu;
}

// Pixel rules of the game's textures that every backend shares, kept apart
// from any platform so they can be checked on their own.
#pragma once

#include <cstdint>

namespace plat {

// The file's size rounded up to a power of two, as TEXTURE_SIZE_OF_FILE asks.
int32_t TextureSideFor(int32_t requested, int32_t fileSide);

// The ARGB colour as it reads in a little-endian word of RGBA bytes: red and
// blue change places, alpha stays on top.
constexpr uint32_t AbgrOf(uint32_t argb) {
    return (argb & 0xFF00FF00u) | ((argb >> 16) & 0xFFu) |
           ((argb & 0xFFu) << 16);
}

// One row of ARGB pixels: the colour key (0: none) and every fully
// transparent pixel become transparent black, so filtering never pulls in a
// hidden colour.
void ClearKeyedTexels(uint32_t* row, int32_t count, uint32_t colourKey);

// Texel rectangle [left, right) x [top, bottom).
struct TexelSpan {
    int32_t left, top, right, bottom;
    bool Empty() const { return left >= right || top >= bottom; }
};

// A quad whose corners' bounding box misses the width x height picture
// (origin top-left) changes nothing there; xs and ys are its four corners.
bool QuadOutsidePicture(const float (&xs)[4], const float (&ys)[4],
                        float width, float height);

// The part of a source rectangle that lies on the stored image; the rest of
// the texture is transparent and needs no drawing.
TexelSpan ClipToImage(int32_t left, int32_t top, int32_t right,
                      int32_t bottom, int32_t imageWidth,
                      int32_t imageHeight);

}  // namespace plat

// Pixel rules of the game's textures that every backend shares, kept apart
// from any platform so they can be checked on their own.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/pvideo.h"

namespace plat {

// The game's largest picture is 1280 x 720. A replaced file that declares
// more than this on a side is refused by every backend's loader before its
// decoder allocates: the declared size alone could ask for gigabytes.
constexpr int64_t TEXTURE_MAX_SIDE = 4096;

// Called by every backend's texture loader with the size a file declares.
constexpr bool ImageSizeUsable(int64_t width, int64_t height) {
    return width >= 1 && height >= 1 && width <= TEXTURE_MAX_SIDE &&
           height <= TEXTURE_MAX_SIDE;
}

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

// Every one of the row's `count` texels has full alpha (ARGB and ABGR both
// keep it in the top byte).
bool RowOpaque(const uint32_t* row, int32_t count);

// Texel rectangle [left, right) x [top, bottom).
struct TexelSpan {
    int32_t left, top, right, bottom;
    bool Empty() const { return left >= right || top >= bottom; }
    bool operator==(const TexelSpan& o) const {
        return left == o.left && top == o.top && right == o.right &&
               bottom == o.bottom;
    }
    bool operator!=(const TexelSpan& o) const { return !(*this == o); }
};

// The part of a source rectangle that lies on the stored image; the rest of
// the texture is transparent and needs no drawing.
TexelSpan ClipToImage(int32_t left, int32_t top, int32_t right,
                      int32_t bottom, int32_t imageWidth,
                      int32_t imageHeight);

// A point on the picture, in pixels from its top-left corner.
struct PicturePoint {
    float x, y;
};

// A span's corners, top-left, top-right, bottom-left, bottom-right: the
// texel each is and where it lands.
struct PlacedQuad {
    int32_t us[4], vs[4];
    PicturePoint at[4];
};

// Where a sprite's texels land for one draw: texel (u, v) goes to
// (u - left - cx, v - top - cy) x transform, left and top those of the
// source rectangle, (cx, cy) the centre.
class TexelPlacer {
public:
    TexelPlacer() = default;
    TexelPlacer(const Matrix& transform, const Rect& source,
                const Vector3& centre);

    // Called by every backend's sprite draw for a corner it sends.
    PicturePoint At(int32_t u, int32_t v) const;
    // Called by every backend's sprite draw for the quad it sends.
    PlacedQuad Corners(const TexelSpan& span) const;
    // Called by every backend's sprite draw before it spends anything on a
    // quad: one wholly outside the width x height picture changes nothing.
    bool Outside(const TexelSpan& span, float width, float height) const;
    // Called by the SDL software renderer, which copies such quads exactly:
    // no turn, shear or mirror.
    bool AxisAligned() const;
    // Called by every backend choosing nearest sampling: unscaled, unturned
    // and the span's corner on a whole pixel, so every texel covers one
    // pixel exactly.
    bool OnWholePixels(const TexelSpan& span) const;

private:
    Matrix mTransform = {};
    float mOriginX = 0, mOriginY = 0;
};

// Which texels of an image show at all (alpha above 0) and which are
// opaque, a bit each, so a draw can be cut to what shows and left unblended
// where nothing shows through.
class AlphaMap {
public:
    // One row of 32-bit texels with alpha in the top byte, as ARGB and ABGR
    // both keep it; rows come top to bottom, each `width` texels.
    void Start(int32_t width, int32_t height);
    void AddRow(int32_t y, const uint32_t* row);

    // The smallest span holding every texel of `span` that shows; empty
    // when none does.
    TexelSpan Showing(const TexelSpan& span) const;
    // Every texel of the span is opaque.
    bool Opaque(const TexelSpan& span) const;

private:
    int32_t FirstSet(const std::vector<uint64_t>& bits, int32_t y,
                     int32_t left, int32_t right) const;
    int32_t LastSet(const std::vector<uint64_t>& bits, int32_t y,
                    int32_t left, int32_t right) const;
    int32_t mWidth = 0, mHeight = 0, mWords = 0;  // 64-texel words a row
    std::vector<uint64_t> mShows, mOpaque;
};

// The span grown by `by` texels on each side, kept within `bounds`.
TexelSpan Grown(const TexelSpan& span, int32_t by, const TexelSpan& bounds);

// What shows of one span of an image drawn as a sprite.
struct SpanLook {
    TexelSpan span, showing;
    bool opaque;  // everything that shows is opaque
    // Every texel that filtering the drawn quad reads is opaque, so a
    // scaled or turned draw needs no blending either.
    bool filteredOpaque;
};

// What the drawing plan keeps of a texture: made by the backend's loader.
struct SpriteTexels {
    // Which texels of the image show and which are opaque, and what shows
    // of each span drawn so far.
    AlphaMap alpha;
    std::vector<SpanLook> looks;
    // The texture as stored, whose edge texels the sampler repeats beyond
    // it: 0, the image's own size; larger where a transparent margin lies
    // beside the image (Windows' power-of-two textures).
    int32_t storedWidth = 0, storedHeight = 0;
};

// The look of `span` of an imageWidth x imageHeight image, found once for
// each span and kept in the texels' looks (the game draws a few spans of
// each texture).
SpanLook LookAt(SpriteTexels& texels, const TexelSpan& span,
                int32_t imageWidth, int32_t imageHeight);

}  // namespace plat

/*
 * Cleans texel rows, records which texels show or are opaque, and works out where a sprite's
 * texels land on the picture. An AlphaMap is started with a size and then filled row by row; a row
 * not added counts as transparent. LookAt asks the map about a span and keeps the answer in the
 * texture's looks, so the map must be filled before the first look. TexelPlacer shares nothing
 * with the map and holds just one draw's transform and origin.
 */
#include "texels.h"

#include <algorithm>
#include <cmath>

#include "platform/pvideo.h"

namespace plat {

int32_t TextureSideFor(int32_t requested, int32_t fileSide) {
    if (requested != TEXTURE_SIZE_OF_FILE) return requested;
    // Doubling from 1 gives 128 for a file side of 100, leaves 64 at 64, and gives 1 for zero or
    // less.
    int32_t side = 1;
    while (side < fileSide) side *= 2;
    return side;
}

void ClearKeyedTexels(uint32_t* row, int32_t count, uint32_t colourKey) {
    for (int32_t i = 0; i < count; ++i) {
        // The key is compared on all 32 bits, so a texel of the key's red, green and blue but
        // another alpha is kept.
        const bool keyed = colourKey != 0 && row[i] == colourKey;
        if (keyed || (row[i] >> 24) == 0) row[i] = 0;
    }
}

bool RowOpaque(const uint32_t* row, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        if ((row[i] >> 24) != 0xFF) return false;
    }
    return true;
}

// Source corner and centre are folded into one origin: with a source left of 32 and a centre x of
// 16, texel 48 sits at x 0 before the transform.
TexelPlacer::TexelPlacer(const Matrix& transform, const Rect& source,
                         const Vector3& centre)
    : mTransform(transform),
      mOriginX(float(source.left) + centre.x),
      mOriginY(float(source.top) + centre.y) {}

PicturePoint TexelPlacer::At(int32_t u, int32_t v) const {
    const float x = float(u) - mOriginX;
    const float y = float(v) - mOriginY;
    const Matrix& m = mTransform;
    // A row vector times the matrix, with z as 0 and w as 1: row 3 adds the translation.
    return PicturePoint{x * m.m[0][0] + y * m.m[1][0] + m.m[3][0],
                        x * m.m[0][1] + y * m.m[1][1] + m.m[3][1]};
}

PlacedQuad TexelPlacer::Corners(const TexelSpan& span) const {
    PlacedQuad quad = {{span.left, span.right, span.left, span.right},
                       {span.top, span.top, span.bottom, span.bottom},
                       {}};
    for (int i = 0; i < 4; ++i) quad.at[i] = At(quad.us[i], quad.vs[i]);
    return quad;
}

bool TexelPlacer::Outside(const TexelSpan& span, float width,
                          float height) const {
    if (AxisAligned()) {  // most draws: two corners tell
        const PicturePoint topLeft = At(span.left, span.top);
        const PicturePoint bottomRight = At(span.right, span.bottom);
        // Touching is still outside: a quad whose right edge lands at x 0 covers no pixel.
        return bottomRight.x <= 0 || bottomRight.y <= 0 ||
               topLeft.x >= width || topLeft.y >= height;
    }
    // Turned: the corners' bounding box, which may miss the picture while
    // no corner lies on it.
    const PlacedQuad quad = Corners(span);
    float left = quad.at[0].x, right = left;
    float top = quad.at[0].y, bottom = top;
    for (const PicturePoint& p : quad.at) {
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    // The box is larger than a turned quad, so one that just misses a corner of the picture may
    // still be drawn, but none that reaches the picture is dropped.
    return right <= 0 || bottom <= 0 || left >= width || top >= height;
}

bool TexelPlacer::AxisAligned() const {
    const Matrix& m = mTransform;
    // Both scales must be above 0, or the top-left texel would not land top-left and the
    // two-corner test in Outside would fail.
    return m.m[0][1] == 0 && m.m[1][0] == 0 && m.m[0][0] > 0 &&
           m.m[1][1] > 0;
}

bool TexelPlacer::OnWholePixels(const TexelSpan& span) const {
    const Matrix& m = mTransform;
    if (m.m[0][0] != 1 || m.m[1][1] != 1 || m.m[0][1] != 0 ||
        m.m[1][0] != 0)
        return false;
    // One corner is enough: at scale 1 the other texels lie whole pixels away from it.
    const PicturePoint corner = At(span.left, span.top);
    return corner.x == std::floor(corner.x) &&
           corner.y == std::floor(corner.y);
}

TexelSpan ClipToImage(int32_t left, int32_t top, int32_t right,
                      int32_t bottom, int32_t imageWidth,
                      int32_t imageHeight) {
    // Nothing is put back in order: left 300 and right 350 on an image 256 wide give 300 and 256,
    // which Empty() reports.
    return TexelSpan{std::max(left, 0), std::max(top, 0),
                     std::min(right, imageWidth),
                     std::min(bottom, imageHeight)};
}

void AlphaMap::Start(int32_t width, int32_t height) {
    mWidth = std::max(width, 0);
    mHeight = std::max(height, 0);
    // Rounded up so that each row starts on a word of its own: 65 texels take two words, the
    // second holding a single bit.
    mWords = (mWidth + 63) / 64;
    // Zeroing matters when a map is started again, since AddRow sets bits and clears none.
    mShows.assign(size_t(mWords) * size_t(mHeight), 0);
    mOpaque.assign(mShows.size(), 0);
}

void AlphaMap::AddRow(int32_t y, const uint32_t* row) {
    if (y < 0 || y >= mHeight) return;
    uint64_t* shows = &mShows[size_t(y) * size_t(mWords)];
    uint64_t* opaque = &mOpaque[size_t(y) * size_t(mWords)];
    for (int32_t x = 0; x < mWidth; ++x) {
        const uint32_t alpha = row[x] >> 24;
        const uint64_t bit = uint64_t{1} << (x % 64);
        if (alpha != 0) shows[x / 64] |= bit;
        if (alpha == 255) opaque[x / 64] |= bit;
    }
}

namespace {

// The bits of texels [left, right) of one 64-texel word.
uint64_t WordMask(int32_t left, int32_t right) {
    // Both ends must lie in the same word, with left below right. Texels 60 to 64 give four ones
    // shifted up by 60. A full word is handled apart because shifting a 64-bit value by 64 is
    // undefined.
    const int32_t count = right - left;
    const uint64_t ones =
        count >= 64 ? ~uint64_t{0} : (uint64_t{1} << count) - 1;
    return ones << (left % 64);
}

}  // namespace

// The first texel in [left, right) of row y whose bit is set; right if none.
int32_t AlphaMap::FirstSet(const std::vector<uint64_t>& bits, int32_t y,
                           int32_t left, int32_t right) const {
    const uint64_t* row = &bits[size_t(y) * size_t(mWords)];
    for (int32_t x = left; x < right;) {
        // Goes on to the next word border or the end: from 70 with right at 200 the steps end at
        // 128, 192 and 200.
        const int32_t wordEnd = std::min(right, (x / 64 + 1) * 64);
        const uint64_t set = row[x / 64] & WordMask(x, wordEnd);
        // The zero test must come first, as the count of trailing zeros is undefined for 0.
        if (set != 0) return (x / 64) * 64 + __builtin_ctzll(set);
        x = wordEnd;
    }
    return right;
}

// The last texel in [left, right) of row y whose bit is set; left - 1 if
// none.
int32_t AlphaMap::LastSet(const std::vector<uint64_t>& bits, int32_t y,
                          int32_t left, int32_t right) const {
    const uint64_t* row = &bits[size_t(y) * size_t(mWords)];
    for (int32_t x = right; x > left;) {
        // x is exclusive, hence x - 1: at x 128 the last texel is 127, in the word that starts at
        // 64, not the one at 128.
        const int32_t wordStart = std::max(left, ((x - 1) / 64) * 64);
        const uint64_t set = row[wordStart / 64] & WordMask(wordStart, x);
        if (set != 0) return (wordStart / 64) * 64 + 63 - __builtin_clzll(set);
        x = wordStart;
    }
    return left - 1;
}

TexelSpan AlphaMap::Showing(const TexelSpan& span) const {
    const TexelSpan on = ClipToImage(span.left, span.top, span.right,
                                     span.bottom, mWidth, mHeight);
    // Each bound starts at the opposite edge, so the first row that shows replaces it through min
    // and max.
    TexelSpan found = {on.right, on.bottom, on.left, on.top};
    for (int32_t y = on.top; y < on.bottom; ++y) {
        const int32_t first = FirstSet(mShows, y, on.left, on.right);
        if (first == on.right) continue;
        found.left = std::min(found.left, first);
        found.right =
            std::max(found.right, LastSet(mShows, y, on.left, on.right) + 1);
        found.top = std::min(found.top, y);
        // Rows are walked downwards, so the latest one that shows is the lowest and needs no max.
        found.bottom = y + 1;
    }
    return found.Empty() ? TexelSpan{0, 0, 0, 0} : found;
}

bool AlphaMap::Opaque(const TexelSpan& span) const {
    const TexelSpan on = ClipToImage(span.left, span.top, span.right,
                                     span.bottom, mWidth, mHeight);
    // Clipping that changes the span means part of it lies beyond the image, where nothing is
    // opaque.
    if (on != span || on.Empty()) return false;
    for (int32_t y = on.top; y < on.bottom; ++y) {
        // The first texel that is not opaque, found among the inverted bits.
        const uint64_t* row = &mOpaque[size_t(y) * size_t(mWords)];
        for (int32_t x = on.left; x < on.right;) {
            const int32_t wordEnd = std::min(on.right, (x / 64 + 1) * 64);
            const uint64_t mask = WordMask(x, wordEnd);
            if ((row[x / 64] & mask) != mask) return false;
            x = wordEnd;
        }
    }
    return true;
}

TexelSpan Grown(const TexelSpan& span, int32_t by, const TexelSpan& bounds) {
    return {std::max(span.left - by, bounds.left),
            std::max(span.top - by, bounds.top),
            std::min(span.right + by, bounds.right),
            std::min(span.bottom + by, bounds.bottom)};
}

SpanLook LookAt(SpriteTexels& texels, const TexelSpan& span,
                int32_t imageWidth, int32_t imageHeight) {
    std::vector<SpanLook>& looks = texels.looks;
    // Spans alone are compared, so a texture must be asked with the same image size each time;
    // another size would still get the first answer.
    for (const SpanLook& look : looks) {
        if (look.span == span) return look;
    }
    const AlphaMap& alpha = texels.alpha;
    const TexelSpan showing = alpha.Showing(span);
    // Bounds of the second growth. With a span of 0 to 64 and 10 to 20 showing, the first growth
    // gives 9 to 21, held inside the span, and the second 8 to 22, held inside the stored size.
    const TexelSpan stored = {
        0, 0, texels.storedWidth > 0 ? texels.storedWidth : imageWidth,
        texels.storedHeight > 0 ? texels.storedHeight : imageHeight};
    // A filtered draw covers what shows and one texel more; its edge pixels
    // read one texel beyond that, and the stored texture's edge repeats its
    // last texels. A margin beside the image is transparent, and Opaque
    // counts nothing beyond the image as opaque.
    const bool filteredOpaque =
        !showing.Empty() &&
        alpha.Opaque(Grown(Grown(showing, 1, span), 1, stored));
    looks.push_back({span, showing, !showing.Empty() && alpha.Opaque(showing),
                     filteredOpaque});
    // Returned as a copy, since a later push_back may move the vector's elements.
    return looks.back();
}

}  // namespace plat

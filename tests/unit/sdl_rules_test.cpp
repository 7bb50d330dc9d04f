// The SDL backend's rules that need no window: texture sizes and texels,
// source clipping, where texels land and what shows of a texture.
#include <gtest/gtest.h>

#include <vector>

#include "platform/pvideo.h"
#include "platform/portable/texels.h"

namespace {

TEST(SdlTexels, SizeOfFileRoundsUpToAPowerOfTwoAndAskedSizesStand) {
    const struct {
        int32_t requested, file, expected;
    } cases[] = {
        {plat::TEXTURE_SIZE_OF_FILE, 64, 64},
        {plat::TEXTURE_SIZE_OF_FILE, 65, 128},
        {plat::TEXTURE_SIZE_OF_FILE, 490, 512},
        {plat::TEXTURE_SIZE_OF_FILE, 1, 1},
        {1280, 1280, 1280},
        {64, 500, 64},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(plat::TextureSideFor(c.requested, c.file), c.expected)
            << c.requested << " for a side of " << c.file;
    }
}

TEST(SdlTexels, KeyAndFullTransparencyBecomeTransparentBlack) {
    std::vector<uint32_t> row = {0xFFFFFFFF, 0xFF000000, 0x00FF00FF,
                                 0x80FF0000, 0x00FFFFFF, 0x01FFFFFF};
    plat::ClearKeyedTexels(row.data(), int32_t(row.size()), 0xFFFFFFFF);
    EXPECT_EQ(row, (std::vector<uint32_t>{0, 0xFF000000, 0, 0x80FF0000, 0,
                                          0x01FFFFFF}));

    std::vector<uint32_t> unkeyed = {0xFFFFFFFF, 0xFF000000};
    plat::ClearKeyedTexels(unkeyed.data(), 2, 0);
    EXPECT_EQ(unkeyed, (std::vector<uint32_t>{0xFFFFFFFF, 0xFF000000}));
}

TEST(SdlTexels, SourceBeyondTheImageIsCutToIt) {
    const plat::TexelSpan backdrop =
        plat::ClipToImage(0, 0, 4096, 4096, 64, 64);
    EXPECT_EQ(backdrop.right, 64);
    EXPECT_EQ(backdrop.bottom, 64);
    EXPECT_FALSE(backdrop.Empty());

    const plat::TexelSpan inside = plat::ClipToImage(64, 0, 128, 64, 704, 64);
    EXPECT_EQ(inside.left, 64);
    EXPECT_EQ(inside.right, 128);

    EXPECT_TRUE(plat::ClipToImage(128, 0, 192, 64, 128, 64).Empty());
    EXPECT_TRUE(plat::ClipToImage(-64, 0, 0, 64, 128, 64).Empty());
}

// A 70 x 3 image (wider than one 64-texel word): transparent but for an
// opaque block at x 10..19 of rows 1 and 2, a half-transparent texel at
// (66, 1) and a faint one at (0, 0).
plat::AlphaMap SmallMap() {
    constexpr int32_t W = 70;
    std::vector<uint32_t> rows[3];
    for (auto& row : rows) row.assign(W, 0);
    rows[0][0] = 0x01000000;
    for (int32_t y = 1; y < 3; ++y) {
        for (int32_t x = 10; x < 20; ++x) rows[y][x] = 0xFF336699;
    }
    rows[1][66] = 0x80FFFFFF;
    plat::AlphaMap map;
    map.Start(W, 3);
    for (int32_t y = 0; y < 3; ++y) map.AddRow(y, rows[y].data());
    return map;
}

TEST(SdlTexels, AlphaMapFindsWhatShowsAndWhatIsOpaque) {
    const plat::AlphaMap map = SmallMap();
    const struct {
        plat::TexelSpan span, showing;
        bool opaque;
    } cases[] = {
        // The whole image: from the faint texel to the one past the word.
        {{0, 0, 70, 3}, {0, 0, 67, 3}, false},
        // The block alone, and part of it.
        {{5, 1, 30, 3}, {10, 1, 20, 3}, false},
        {{10, 1, 20, 3}, {10, 1, 20, 3}, true},
        {{12, 2, 15, 3}, {12, 2, 15, 3}, true},
        // Half transparent, in the second word.
        {{60, 0, 70, 3}, {66, 1, 67, 2}, false},
        // Nothing shows.
        {{1, 0, 10, 3}, {0, 0, 0, 0}, false},
        {{20, 0, 66, 3}, {0, 0, 0, 0}, false},
        // Beyond the image: cut to it; never opaque.
        {{15, 1, 200, 9}, {15, 1, 67, 3}, false},
    };
    for (const auto& c : cases) {
        const plat::TexelSpan showing = map.Showing(c.span);
        EXPECT_EQ(showing.left, c.showing.left) << c.span.left;
        EXPECT_EQ(showing.top, c.showing.top) << c.span.left;
        EXPECT_EQ(showing.right, c.showing.right) << c.span.left;
        EXPECT_EQ(showing.bottom, c.showing.bottom) << c.span.left;
        EXPECT_EQ(map.Opaque(c.span), c.opaque) << c.span.left;
    }
}

TEST(SdlTexels, TexelsLandThroughTheTransformAndQuadsOffThePictureAreFound) {
    // Row-vector matrices: x' = x m00 + y m10 + m30, y' = x m01 + y m11 + m31.
    auto plane = [](float m00, float m01, float m10, float m11, float dx,
                    float dy) {
        return plat::Matrix{{{m00, m01, 0, 0},
                             {m10, m11, 0, 0},
                             {0, 0, 1, 0},
                             {dx, dy, 0, 1}}};
    };
    const plat::Matrix identity = plane(1, 0, 0, 1, 0, 0);
    const float half = 0.70710678f;  // an eighth turn's sine and cosine
    const struct {
        const char* what;
        plat::Matrix transform;
        plat::Rect source;
        plat::Vector3 centre;
        plat::PicturePoint topLeft, bottomRight;  // of the whole source
        bool outside, onWholePixels;
    } cases[] = {
        {"identity", identity, {0, 0, 64, 64}, {0, 0, 0}, {0, 0}, {64, 64},
         false, true},
        // The source's corner and the centre both move texels back.
        {"translated about a centre", plane(1, 0, 0, 1, 100.5f, 50),
         {32, 16, 96, 80}, {32, 32, 0}, {68.5f, 18}, {132.5f, 82}, false,
         false},
        {"a quarter turn", plane(0, 1, -1, 0, 640, 360), {0, 0, 64, 32},
         {32, 16, 0}, {656, 328}, {624, 392}, false, false},
        {"doubled", plane(2, 0, 0, 2, 10, 20), {0, 0, 64, 64}, {0, 0, 0},
         {10, 20}, {138, 148}, false, false},
        {"its left edge on the right border", plane(1, 0, 0, 1, 1280, 0),
         {0, 0, 64, 64}, {0, 0, 0}, {1280, 0}, {1344, 64}, true, true},
        {"one column in", plane(1, 0, 0, 1, 1279, 0), {0, 0, 64, 64},
         {0, 0, 0}, {1279, 0}, {1343, 64}, false, true},
        {"its right edge on the left border", plane(1, 0, 0, 1, -64, 0),
         {0, 0, 64, 64}, {0, 0, 0}, {-64, 0}, {0, 64}, true, true},
        {"above, touching the top", plane(1, 0, 0, 1, 0, -64),
         {0, 0, 64, 64}, {0, 0, 0}, {0, -64}, {64, 0}, true, true},
        {"below", plane(1, 0, 0, 1, 0, 720), {0, 0, 64, 64}, {0, 0, 0},
         {0, 720}, {64, 784}, true, true},
        // Mirrored: its top-left texel lands right of its bottom-right one.
        {"mirrored over the left border", plane(-1, 0, 0, 1, 32, 0),
         {0, 0, 64, 64}, {0, 0, 0}, {32, 0}, {-32, 64}, false, false},
        // An eighth turn: no corner is on the picture, its bounds are.
        {"a diamond over the top-left corner",
         plane(half, half, -half, half, -2, -2), {0, 0, 8, 8}, {4, 4, 0}, {-2, -7.65685f}, {-2, 3.65685f}, false,
         false},
    };
    for (const auto& c : cases) {
        const plat::TexelPlacer placer(c.transform, c.source, c.centre);
        const plat::TexelSpan span = {c.source.left, c.source.top,
                                      c.source.right, c.source.bottom};
        const plat::PlacedQuad quad = placer.Corners(span);
        EXPECT_EQ(quad.us[1], span.right) << c.what;
        EXPECT_EQ(quad.vs[2], span.bottom) << c.what;
        EXPECT_NEAR(quad.at[0].x, c.topLeft.x, 1e-4f) << c.what;
        EXPECT_NEAR(quad.at[0].y, c.topLeft.y, 1e-4f) << c.what;
        EXPECT_NEAR(quad.at[3].x, c.bottomRight.x, 1e-4f) << c.what;
        EXPECT_NEAR(quad.at[3].y, c.bottomRight.y, 1e-4f) << c.what;
        EXPECT_EQ(placer.Outside(span, 1280, 720), c.outside) << c.what;
        EXPECT_EQ(placer.OnWholePixels(span), c.onWholePixels) << c.what;
    }
}

TEST(SdlTexels, ColourKeysReadInRgbaBytes) {
    EXPECT_EQ(plat::AbgrOf(0xFF112233u), 0xFF332211u);
    EXPECT_EQ(plat::AbgrOf(0x00FFFFFFu), 0x00FFFFFFu);
}

}  // namespace

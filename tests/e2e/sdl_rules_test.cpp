// The SDL backend's rules that need no window: texture sizes and texels,
// source clipping, and the vsync decisions.
#include <gtest/gtest.h>

#include <vector>

#include "platform/pvideo.h"
#include "platform/sdl/sdl_pacer.h"
#include "platform/portable/texels.h"

namespace {

using plat::FramePacer;

// Integer division, so a step of FRAME drops any fraction of a nanosecond left over from the even
// split.
constexpr int64_t FRAME = plat::NANOS_PER_SECOND / plat::UPDATES_PER_SECOND;

TEST(SdlTexels, SizeOfFileRoundsUpToAPowerOfTwoAndAskedSizesStand) {
    // The sides are taken one at a time, as requested, file and expected. A file side of 65 goes
    // up to 128, while 64 and 1 are already powers of two and stay. An explicit request wins even
    // over a larger file: 64 asked for a side of 500 stays 64.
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

// Only an exact match of all four bytes counts as the key, and only alpha 0 as transparent. So
// 0x01FFFFFF survives, although it differs from the white key in its alpha alone, and
// half-transparent red keeps its colour.
TEST(SdlTexels, KeyAndFullTransparencyBecomeTransparentBlack) {
    std::vector<uint32_t> row = {0xFFFFFFFF, 0xFF000000, 0x00FF00FF,
                                 0x80FF0000, 0x00FFFFFF, 0x01FFFFFF};
    plat::ClearKeyedTexels(row.data(), int32_t(row.size()), 0xFFFFFFFF);
    EXPECT_EQ(row, (std::vector<uint32_t>{0, 0xFF000000, 0, 0x80FF0000, 0,
                                          0x01FFFFFF}));

    // With a key of 0 no opaque texel may change, neither white nor black.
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

    // A cell that lies wholly inside a wider strip must come back uncut.
    const plat::TexelSpan inside = plat::ClipToImage(64, 0, 128, 64, 704, 64);
    EXPECT_EQ(inside.left, 64);
    EXPECT_EQ(inside.right, 128);

    // Right and bottom edges are exclusive: a span from 128 on an image 128 wide begins just past
    // the last texel, and one from -64 to 0 ends just before the first. Both are empty.
    EXPECT_TRUE(plat::ClipToImage(128, 0, 192, 64, 128, 64).Empty());
    EXPECT_TRUE(plat::ClipToImage(-64, 0, 0, 64, 128, 64).Empty());
}

TEST(SdlTexels, QuadsMissingThePictureAreFoundByTheirBounds) {
    // Corners run top left, top right, bottom left, bottom right. Touching a border from outside
    // counts as outside: a left edge at 1280 misses a picture 1280 wide, while 1279 still covers
    // one column.
    const struct {
        const char* what;
        float xs[4], ys[4];
        bool outside;
    } cases[] = {
        {"inside", {0, 64, 0, 64}, {0, 0, 64, 64}, false},
        {"its left edge on the right border", {1280, 1344, 1280, 1344},
         {0, 0, 64, 64}, true},
        {"one column in", {1279, 1343, 1279, 1343}, {0, 0, 64, 64}, false},
        {"above, touching the top", {0, 64, 0, 64}, {-64, -64, 0, 0}, true},
        {"below", {0, 64, 0, 64}, {720, 720, 784, 784}, true},
        // A quarter-turned quad: no corner is inside, its bounds are.
        {"a diamond over the left border", {-10, 5, -25, -10},
         {345, 360, 360, 375}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(plat::QuadOutsidePicture(c.xs, c.ys, 1280, 720), c.outside)
            << c.what;
    }
}

// Red and blue trade places while alpha and green stay, so 0x11 and 0x33 swap around 0x22. The
// second value shows that an alpha of 0 is carried over.
TEST(SdlTexels, ColourKeysReadInRgbaBytes) {
    EXPECT_EQ(plat::AbgrOf(0xFF112233u), 0xFF332211u);
    EXPECT_EQ(plat::AbgrOf(0x00FFFFFFu), 0x00FFFFFFu);
}

// The first loop must pass on each present, so a steady rate never costs vsync.
TEST(SdlPacer, VsyncIsDroppedOnceTheRateDrifts) {
    FramePacer pacer;
    int64_t now = 0;
    pacer.StartVsync(now);
    for (int32_t i = 0; i < FramePacer::VSYNC_CHECK_PRESENTS; ++i) {
        now += FRAME;
        ASSERT_TRUE(pacer.VsyncStillSixty(now)) << "present " << i;
    }
    // Presents at 62.5 Hz, as under Xvfb.
    bool still = true;
    // Here presents come 16,000,000 ns apart. Only the last answer is kept, because the pacer may
    // need a full check's worth of presents before it decides.
    for (int32_t i = 0; i < FramePacer::VSYNC_CHECK_PRESENTS; ++i) {
        now += static_cast<int64_t>(plat::NANOS_PER_SECOND / 62.5);
        still = pacer.VsyncStillSixty(now);
    }
    EXPECT_FALSE(still);
}

}  // namespace

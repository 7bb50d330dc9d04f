// Where the windowed game lies on the screens players have: wholly in the
// usable area, as near (50, 50) as that allows, shrunk only where it must
// be and then at 16:9.
#include <gtest/gtest.h>

#include "platform/portable/window_fit.h"

namespace {

using plat::FrameSize;
using plat::ScreenRect;

constexpr FrameSize NO_FRAME = {0, 0, 0, 0};
// Thicknesses in the order left, top, right, bottom: a window placed at (50, 50) has its client
// area at (51, 72).
constexpr FrameSize TITLE_BAR = {1, 22, 1, 4};

}  // namespace

TEST(WindowFitTest, ClientLiesInTheUsableAreaAtItsShape) {
    struct Case {
        const char* what;
        ScreenRect usable;
        FrameSize frame;
        ScreenRect client;
    };
    // With the title bar on 1280 x 720, 1278 x 694 is left for the client. The largest 16:9 size
    // in whole pixels there is 77 times 16 x 9, or 1232 x 693, and the far edges then pull it back
    // to x = 1280 - 1 - 1232 = 47 and y = 720 - 4 - 693 = 23.
    const Case cases[] = {
        {"room to spare: where it was asked", {0, 0, 1920, 1080}, TITLE_BAR,
         {51, 72, 1280, 720}},
        {"1366 x 768: moved up, not shrunk", {0, 0, 1366, 768}, TITLE_BAR,
         {51, 44, 1280, 720}},
        {"1366 x 768 without a frame", {0, 0, 1366, 768}, NO_FRAME,
         {50, 48, 1280, 720}},
        {"1280 x 720: shrunk for the frame, moved up and left",
         {0, 0, 1280, 720}, TITLE_BAR, {47, 23, 1232, 693}},
        {"1280 x 720 without a frame: the whole screen", {0, 0, 1280, 720},
         NO_FRAME, {0, 0, 1280, 720}},
        {"1024 x 768: as wide as the screen, kept at y 50", {0, 0, 1024, 768},
         NO_FRAME, {0, 50, 1024, 576}},
        {"a panel along the top", {0, 32, 1366, 736}, TITLE_BAR,
         {51, 62, 1248, 702}},
        {"800 x 600", {0, 0, 800, 600}, NO_FRAME, {0, 50, 800, 450}},
    };
    for (const Case& c : cases) {
        // The wished position is the outer window's corner, but the wished size and the result are
        // the client area's, without the frame.
        const ScreenRect got =
            plat::FitWindow(c.usable, c.frame, 50, 50, 1280, 720);
        EXPECT_EQ(got.x, c.client.x) << c.what;
        EXPECT_EQ(got.y, c.client.y) << c.what;
        EXPECT_EQ(got.width, c.client.width) << c.what;
        EXPECT_EQ(got.height, c.client.height) << c.what;
        // The whole window, frame and all, on the usable area.
        EXPECT_GE(got.x - c.frame.left, c.usable.x) << c.what;
        EXPECT_GE(got.y - c.frame.top, c.usable.y) << c.what;
        EXPECT_LE(got.x + got.width + c.frame.right,
                  c.usable.x + c.usable.width) << c.what;
        EXPECT_LE(got.y + got.height + c.frame.bottom,
                  c.usable.y + c.usable.height) << c.what;
        // Compared as products, so no rounding is forgiven: the width must be a multiple of 16 and
        // the height the same multiple of 9.
        EXPECT_EQ(got.width * 9, got.height * 16) << c.what;
    }
}

// The offsets come from the size before it is cut to whole pixels: at 900 x 900 the height is
// 506.25, so the top bar is 196.875, cut to 196, where (900 - 506) / 2 would give 197.
TEST(WindowFitTest, ThePictureLiesCentredAtItsShapeInAnyOutput) {
    const struct {
        int32_t width, height;
        ScreenRect picture;
    } cases[] = {
        {1280, 720, {0, 0, 1280, 720}},     {900, 900, {0, 196, 900, 506}},
        {1920, 1061, {16, 0, 1886, 1061}},  {1280, 1024, {0, 152, 1280, 720}},
        {1920, 1080, {0, 0, 1920, 1080}},   {2560, 1080, {320, 0, 1920, 1080}},
    };
    for (const auto& c : cases) {
        const ScreenRect got = plat::LetterboxPicture(c.width, c.height, 1280, 720);
        EXPECT_EQ(got.x, c.picture.x) << c.width << " x " << c.height;
        EXPECT_EQ(got.y, c.picture.y) << c.width << " x " << c.height;
        EXPECT_EQ(got.width, c.picture.width) << c.width << " x " << c.height;
        EXPECT_EQ(got.height, c.picture.height) << c.width << " x " << c.height;
    }
}

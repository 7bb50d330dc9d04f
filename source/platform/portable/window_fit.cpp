/*
 * Computes window and picture rectangles from plain numbers, with no call to the window system.
 * FitWindow settles the client size first and then places the whole window, frame included,
 * because the place depends on the final size. LetterboxPicture works apart from it and may
 * enlarge as well as shrink.
 */
#include "platform/portable/window_fit.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace plat {
namespace {

// The corner as near the wanted one as keeps [corner, corner + size) in
// [start, start + room); the start where nothing fits.
int32_t Nearest(int32_t wanted, int32_t size, int32_t start, int32_t room) {
    return std::max(start, std::min(wanted, start + room - size));
}

}  // namespace

ScreenRect FitWindow(const ScreenRect& usable, const FrameSize& frame,
                     int32_t wantedX, int32_t wantedY, int32_t width,
                     int32_t height) {
    const int32_t frameWidth = frame.left + frame.right;
    const int32_t frameHeight = frame.top + frame.bottom;
    const int32_t roomWidth = usable.width - frameWidth;
    const int32_t roomHeight = usable.height - frameHeight;
    if (width > roomWidth || height > roomHeight) {
        // 1280 x 720 has a divisor of 80 and so steps of 16 x 9. A room of 1000 x 700 holds
        // min(62, 77) steps, giving 992 x 558. At least one step is kept, even where that
        // overflows the room.
        const int32_t unit = std::gcd(width, height);
        const int32_t stepWidth = width / unit, stepHeight = height / unit;
        const int32_t steps = std::max(
            1, std::min(roomWidth / stepWidth, roomHeight / stepHeight));
        width = steps * stepWidth;
        height = steps * stepHeight;
    }
    const int32_t cornerX =
        Nearest(wantedX, width + frameWidth, usable.x, usable.width);
    const int32_t cornerY =
        Nearest(wantedY, height + frameHeight, usable.y, usable.height);
    return {cornerX + frame.left, cornerY + frame.top, width, height};
}

ScreenRect LetterboxPicture(int32_t outputWidth, int32_t outputHeight,
                            int32_t pictureWidth, int32_t pictureHeight) {
    if (pictureWidth <= 0 || pictureHeight <= 0) return {0, 0, 0, 0};
    // The tighter side decides: 1280 x 720 in 1920 x 1200 takes 1.5, giving 1920 x 1080 at (0,
    // 60).
    const float scale =
        std::min(float(outputWidth) / float(pictureWidth),
                 float(outputHeight) / float(pictureHeight));
    const float width = float(pictureWidth) * scale;
    const float height = float(pictureHeight) * scale;
    const float left = std::floor((float(outputWidth) - width) / 2);
    const float top = std::floor((float(outputHeight) - height) / 2);
    return {int32_t(left), int32_t(top),
            int32_t(std::lround(left + width)) - int32_t(left),
            int32_t(std::lround(top + height)) - int32_t(top)};
}

}  // namespace plat

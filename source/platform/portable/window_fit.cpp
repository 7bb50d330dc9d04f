/*
 * Places a window by its outer size, frame included, and gives back the client rectangle inside
 * it. The size is settled first, because the nearest corner that fits depends on it.
 */
#include "platform/portable/window_fit.h"

#include <algorithm>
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
        const int32_t unit = std::gcd(width, height);
        const int32_t stepWidth = width / unit, stepHeight = height / unit;
        // For 1280 x 720 in a room of 1264 x 641, the unit is 80 and the step 16 x 9; 79 steps fit
        // across but 71 down, giving 1136 x 639. At least one step is kept, even without room.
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

}  // namespace plat

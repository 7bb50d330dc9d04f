// Where a windowed game lies on the desktop: one rule for every backend.
#pragma once

#include <cstdint>

namespace plat {

// A rectangle on the screen, in the system's pixels.
struct ScreenRect {
    int32_t x, y, width, height;
};

// How far the window's frame reaches beyond its client area on each side.
struct FrameSize {
    int32_t left, top, right, bottom;
};

// Called by the backends wherever they size or place the game window: the
// client rectangle for a window whose frame's top-left corner is wanted at
// (wantedX, wantedY) with a client area of width x height. The whole window
// stays in the usable area (the screen less its panels): it is moved just
// as far as that needs, and where even the screen is too small, shrunk in
// whole steps of its own shape (16 x 9 for 1280 x 720), so the picture is
// scaled, never squeezed.
ScreenRect FitWindow(const ScreenRect& usable, const FrameSize& frame,
                     int32_t wantedX, int32_t wantedY, int32_t width,
                     int32_t height);

// Called by the backends that scale the picture themselves (the Windows
// device, full screen and in a window of any size): the largest rectangle
// of the picture's shape in an output of outputWidth x outputHeight,
// centred, its corner on whole pixels; the bars around it are black.
ScreenRect LetterboxPicture(int32_t outputWidth, int32_t outputHeight,
                            int32_t pictureWidth, int32_t pictureHeight);

}  // namespace plat

// What the pieces of the Windows backend share among themselves.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <string>

#include "platform/portable/draw_plan.h"

struct IDirect3DDevice9;
namespace plat {
struct Device;
}

namespace winplat {

// What WinMain was given, for the window class and the first ShowWindow.
void SetProgramStart(HINSTANCE instance, int showMode);

// The game window once it exists; null before.
HWND GameWindow();

// Our texts and paths are UTF-8; Windows takes UTF-16 through its wide calls.
std::wstring Utf16(const char* utf8);
// And back, for paths Windows gives.
std::string Utf8(const std::wstring& utf16);

// Brings a lost device back: the device is reset and its states are set
// again. Textures live in the managed pool and the sprite batch keeps
// nothing in video memory, so both survive. False when the reset failed
// (the device stays lost).
bool ResetLostDevice(plat::Device* device);

// True while a full-screen device holds the game window (the display mode
// then sizes it, not the window code).
bool FullScreenDevice();

// The Direct3D device behind the handle.
IDirect3DDevice9* Direct3DDevice(plat::Device* device);

// The frame's drawing plan, kept by the device: the clear is the
// device's, the draws the sprite batch's.
plat::DrawPlan& PlanOf(plat::Device* device);

// Makes a planned clear: the whole back buffer, or only the bars beside the
// picture, which the next draw covers.
void SendClear(plat::Device* device, const plat::PlannedDraw& clear);

// Where the game's picture lies on the back buffer: pixel for pixel, or,
// when full screen had to keep the desktop's own size, scaled to fit and
// centred between black bars.
struct PictureArea {
    int32_t width, height;  // the picture the game draws, in its pixels
    float scale;            // back-buffer pixels per picture pixel
    float left, top;        // the picture's corner, whole back-buffer pixels
    bool letterboxed;
};
const PictureArea& PictureOn(plat::Device* device);
// The back-buffer pixels the picture covers.
RECT PictureRect(const PictureArea& area);

}  // namespace winplat

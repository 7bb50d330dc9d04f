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

// Brings a lost device back: the sprite lets go of its video memory, the
// device is reset and its states are set again. Textures live in the managed
// pool and survive. False when the reset failed (the device stays lost).
bool ResetLostDevice(plat::Device* device);

// The Direct3D device behind the handle.
IDirect3DDevice9* Direct3DDevice(plat::Device* device);

}  // namespace winplat

// The window, the full-screen question, the device and the sprite.
#include <cstdio>
#include <cstdlib>

#include "cgameframe.h"
#include "commandline.h"
#include "gamemain.h"
#include "platform/pinput.h"
#include "platform/pvideo.h"

namespace {

constexpr int32_t WINDOW_X = 50;
constexpr int32_t WINDOW_Y = 50;

constexpr const char* NO_GRAPHICS_TEXT = "Direct3D の作成に失敗しました。";
constexpr const char* NO_DEVICE_TEXT =
    "DirectX9が初期化できません。\n未対応のパソコンと思われます。";

// Device attempts, from the most capable down.
constexpr plat::DeviceKind kDeviceAttempts[] = {
    plat::DEVICE_HARDWARE,
    plat::DEVICE_HARDWARE_SOFT_VERTEX,
    plat::DEVICE_REFERENCE,
};

// The first device attempt that succeeds; null when none does.
plat::Device* FirstDevice(plat::Graphics* graphics, plat::Window* window,
                          const plat::DeviceParams& params) {
    for (plat::DeviceKind kind : kDeviceAttempts) {
        plat::Device* device =
            plat::CreateDevice(graphics, window, kind, params);
        if (device != nullptr) return device;
    }
    return nullptr;
}

// Without a window there is nothing to play in: report and end, as an
// assertion would.
[[noreturn]] void WindowMissing(const char* expression, int line) {
    std::fprintf(stderr, "Assertion failed: %s, file %s, line %d\n",
                 expression, "cgameframeconstruct", line);
    std::fflush(stderr);
    std::abort();
}

}  // namespace

void CGameFrame::Construct() {
    plat::Window* window = plat::CreateGameWindow(
        mClassName.c_str(), WINDOW_X, WINDOW_Y, mWidth, mHeight);
    if (window != nullptr) {
        plat::ShowGameWindow(window);
        // A launcher may have answered already (--fullscreen, --window).
        const ScreenChoice chosen = ScreenChosenInAdvance();
        mbFullScreen = chosen == SCREEN_ASK
                           ? plat::AskYesNo(PROMPT_CAPTION, PROMPT_TEXT)
                           : chosen == SCREEN_FULL;
        if (!mbFullScreen) {
            plat::PlaceWindow(window, WINDOW_X, WINDOW_Y, mWidth, mHeight);
        }
    }
    mpHwnd = window;
    if (mpHwnd == nullptr) WindowMissing("mpHwnd != nullptr", __LINE__);

    InitDirect3D();
    // Only once full screen is certain: without it the game plays in a
    // window, where the cursor stays.
    if (mbFullScreen && mpDevice != nullptr) plat::HideCursor();
    mpSprite = plat::CreateSprite(mpDevice);
}

void CGameFrame::InitDirect3D() {
    mpD3D = plat::CreateGraphics();
    if (mpD3D == nullptr) {
        plat::ShowErrorBox(ERROR_CAPTION, NO_GRAPHICS_TEXT);
        return;
    }

    mpDevice = FirstDevice(mpD3D, mpHwnd, {mWidth, mHeight, mbFullScreen});
    if (mpDevice == nullptr && mbFullScreen) {
        // A display that refuses full screen in every form still gets the
        // game: in the window that No gives.
        mbFullScreen = false;
        plat::PlaceWindow(mpHwnd, WINDOW_X, WINDOW_Y, mWidth, mHeight);
        mpDevice = FirstDevice(mpD3D, mpHwnd, {mWidth, mHeight, false});
    }
    if (mpDevice == nullptr) {
        plat::ShowErrorBox(ERROR_CAPTION, NO_DEVICE_TEXT);
        plat::ReleaseGraphics(mpD3D);
        mpD3D = nullptr;
        return;
    }
    plat::SetDeviceStates(mpDevice);
}

void WndProc(const plat::WindowMessage& message) {
    // Keys are polled by the game itself; only ESC means anything here.
    if (message.kind == plat::MESSAGE_DESTROY ||
        (message.kind == plat::MESSAGE_KEY_DOWN &&
         message.key == plat::KEY_ESCAPE)) {
        plat::PostQuit(0);
    }
}

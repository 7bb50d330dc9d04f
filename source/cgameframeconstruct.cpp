// The window, the full-screen question, the device and the sprite.
#include <cstdio>
#include <cstdlib>

#include "cgameframe.h"
#include "gamemain.h"
#include "platform/pinput.h"
#include "platform/pvideo.h"

namespace {

constexpr int32_t WINDOW_X = 50;
constexpr int32_t WINDOW_Y = 50;

constexpr const char* ERROR_CAPTION = "ERROR";
constexpr const char* NO_GRAPHICS_TEXT = "Direct3D の作成に失敗しました。";
constexpr const char* NO_DEVICE_TEXT =
    "DirectX9が初期化できません。\n未対応のパソコンと思われます。";

// Device attempts, from the most capable down.
constexpr plat::DeviceKind kDeviceAttempts[] = {
    plat::DEVICE_HARDWARE,
    plat::DEVICE_HARDWARE_SOFT_VERTEX,
    plat::DEVICE_REFERENCE,
};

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
    plat::Window* window = plat::CreateGameWindow(mClassName.c_str(), mWidth,
                                                  mHeight);
    if (window != nullptr) {
        plat::ShowGameWindow(window);
        mbFullScreen = plat::AskYesNo(PROMPT_CAPTION, PROMPT_TEXT);
        if (mbFullScreen) {
            plat::HideCursor();
        } else {
            plat::PlaceWindow(window, WINDOW_X, WINDOW_Y, mWidth, mHeight);
        }
    }
    mpHwnd = window;
    if (mpHwnd == nullptr) WindowMissing("mpHwnd != nullptr", __LINE__);

    InitDirect3D();
    mpSprite = plat::CreateSprite(mpDevice);
}

void CGameFrame::InitDirect3D() {
    mpD3D = plat::CreateGraphics();
    if (mpD3D == nullptr) {
        plat::ShowErrorBox(ERROR_CAPTION, NO_GRAPHICS_TEXT);
        return;
    }

    const plat::DeviceParams params = {mWidth, mHeight, mbFullScreen};
    for (plat::DeviceKind kind : kDeviceAttempts) {
        mpDevice = plat::CreateDevice(mpD3D, mpHwnd, kind, params);
        if (mpDevice != nullptr) break;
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

// The game window, its message queue, the boxes and the keyboard.
#include "gamemain.h"
#include "platform/pinput.h"
#include "platform/portable/key_taps.h"
#include "platform/portable/window_fit.h"
#include "platform/pvideo.h"
#include "windows_backend.h"
#include "windows_resources.h"
#include "windows_gamepad.h"

namespace {

HINSTANCE gInstance = nullptr;
int gShowMode = SW_SHOWDEFAULT;
HWND gWindow = nullptr;
constexpr DWORD WINDOW_STYLE = WS_OVERLAPPEDWINDOW;

HWND ToHwnd(plat::Window* window) { return reinterpret_cast<HWND>(window); }

plat::WindowMessage Translate(UINT messageId, WPARAM wParam) {
    plat::WindowMessage out = {plat::MESSAGE_OTHER, 0, 0};
    if (messageId == WM_DESTROY) out.kind = plat::MESSAGE_DESTROY;
    if (messageId == WM_KEYDOWN) {
        out.kind = plat::MESSAGE_KEY_DOWN;
        out.key = static_cast<int32_t>(wParam);
    }
    return out;
}

// The window rectangle with its frame's corner at (x, y) and a client area
// of width x height, fitted to the work area of the monitor. The program is
// per-monitor DPI aware (its manifest), so these are the screen's own
// pixels and the frame is the one drawn at the window's DPI.
RECT FittedWindow(HMONITOR monitor, UINT dpi, int32_t x, int32_t y,
                  int32_t width, int32_t height) {
    MONITORINFO info = {};
    info.cbSize = sizeof info;
    GetMonitorInfoW(monitor, &info);
    const RECT& work = info.rcWork;
    RECT outer = {0, 0, 0, 0};
    AdjustWindowRectExForDpi(&outer, WINDOW_STYLE, FALSE, 0, dpi);
    const plat::FrameSize frame = {-outer.left, -outer.top, outer.right,
                                   outer.bottom};
    const plat::ScreenRect client = plat::FitWindow(
        {work.left, work.top, work.right - work.left, work.bottom - work.top},
        frame, x, y, width, height);
    return RECT{client.x - frame.left, client.y - frame.top,
                client.x + client.width + frame.right,
                client.y + client.height + frame.bottom};
}

void SetWindowRect(HWND window, const RECT& outer, UINT flags) {
    SetWindowPos(window, nullptr, outer.left, outer.top,
                 outer.right - outer.left, outer.bottom - outer.top,
                 SWP_NOZORDER | flags);
}

// The client size the game asked for: whenever the window's DPI changes it
// is fitted afresh to that, so a window shrunk on a small screen grows back
// on a larger one.
int32_t gClientWidth = 0;
int32_t gClientHeight = 0;

void FitAndPlace(HWND window, int32_t x, int32_t y, int32_t width,
                 int32_t height, UINT flags) {
    gClientWidth = width;
    gClientHeight = height;
    SetWindowRect(window,
                  FittedWindow(MonitorFromWindow(window,
                                                 MONITOR_DEFAULTTONEAREST),
                               GetDpiForWindow(window), x, y, width, height),
                  flags);
}

// Windows leaves a per-monitor aware window as it is when its DPI changes
// (dragged to a monitor of another scale, or the scale changed), so it is
// placed here: at Windows' suggested corner, fitted as at the start to the
// monitor it now lies on, with the frame of the new DPI (the window has it
// by now). Full screen the display mode sizes the window; maximised, the
// suggestion is the new monitor's maximised rectangle.
void FollowDpiChange(HWND window, const RECT& suggested) {
    if (winplat::FullScreenDevice()) return;
    if (IsZoomed(window)) {
        SetWindowRect(window, suggested, SWP_NOACTIVATE);
        return;
    }
    SetWindowRect(window,
                  FittedWindow(MonitorFromRect(&suggested,
                                               MONITOR_DEFAULTTONEAREST),
                               GetDpiForWindow(window), suggested.left,
                               suggested.top, gClientWidth, gClientHeight),
                  SWP_NOACTIVATE);
}

// Asked before a DPI change, so that Windows suggests a rectangle of the
// size the window will take and keeps it under the pointer while dragged:
// the same client area, with the frame of the new DPI.
SIZE SizeAtDpi(UINT dpi) {
    RECT outer = {0, 0, gClientWidth, gClientHeight};
    AdjustWindowRectExForDpi(&outer, WINDOW_STYLE, FALSE, 0, dpi);
    return SIZE{outer.right - outer.left, outer.bottom - outer.top};
}

// Hands the window's news to the game's window procedure. Key-downs stop
// here: the game polls its keys, so none needs the default handling.
LRESULT CALLBACK KeldorainWindowProcedure(HWND window, UINT messageId,
                                          WPARAM wParam, LPARAM lParam) {
    // A key let go again before the next update still counts for it; bit 30
    // says the key was down already (a repeat).
    if (messageId == WM_KEYDOWN && (lParam & (1 << 30)) == 0) {
        plat::GameKeyTaps().Press(static_cast<int32_t>(wParam));
    }
    switch (messageId) {
    case WM_GETDPISCALEDSIZE:
        if (winplat::FullScreenDevice()) return FALSE;
        *reinterpret_cast<SIZE*>(lParam) = SizeAtDpi(LOWORD(wParam));
        return TRUE;
    case WM_DPICHANGED:
        FollowDpiChange(window, *reinterpret_cast<const RECT*>(lParam));
        return 0;
    }
    const plat::WindowMessage translated = Translate(messageId, wParam);
    WndProc(translated);
    if (translated.kind != plat::MESSAGE_OTHER) return 0;
    return DefWindowProcA(window, messageId, wParam, lParam);
}

// The program's own icon at the size the system wants; Windows' plain one
// for a program built without it (the test programs).
HICON ProgramIcon(int widthMetric, int heightMetric) {
    HANDLE icon = LoadImageA(gInstance, MAKEINTRESOURCEA(KELDORAIN_ICON),
                             IMAGE_ICON, GetSystemMetrics(widthMetric),
                             GetSystemMetrics(heightMetric), LR_DEFAULTCOLOR);
    return icon != nullptr ? static_cast<HICON>(icon)
                           : LoadIconA(nullptr, IDI_APPLICATION);
}

// Owned by the game window once there is one: a click on the window cannot
// bury the box, and the box keeps the keys.
int MessageBoxUtf8(const char* caption, const char* text, UINT type) {
    return MessageBoxW(gWindow, winplat::Utf16(text).c_str(),
                       winplat::Utf16(caption).c_str(), type);
}

}  // namespace

namespace winplat {

void SetProgramStart(HINSTANCE instance, int showMode) {
    gInstance = instance;
    gShowMode = showMode;
}

HWND GameWindow() { return gWindow; }

std::wstring Utf16(const char* utf8) {
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
    if (length <= 0) return std::wstring();
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8, -1, &wide[0], length);
    wide.resize(static_cast<size_t>(length - 1));  // the terminator
    return wide;
}

}  // namespace winplat

namespace plat {

Window* CreateGameWindow(const char* className, int32_t x, int32_t y,
                         int32_t width, int32_t height) {
    WNDCLASSEXA windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    // Drawn again whole at every size: the bars beside the picture are the
    // background's black, wherever the picture lay before.
    windowClass.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = KeldorainWindowProcedure;
    windowClass.hInstance = gInstance;
    // The title bar takes the small icon, the taskbar and Alt+Tab the big.
    windowClass.hIcon = ProgramIcon(SM_CXICON, SM_CYICON);
    windowClass.hIconSm = ProgramIcon(SM_CXSMICON, SM_CYSMICON);
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    // Black, as the game's picture begins, not a white flash before it.
    windowClass.hbrBackground =
        static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszClassName = className;
    RegisterClassExA(&windowClass);

    // Made where the windowed game lies, then fitted to the monitor it
    // landed on, while still hidden.
    gWindow = CreateWindowExA(0, className, className, WINDOW_STYLE, x, y,
                              width, height, nullptr, nullptr, gInstance,
                              nullptr);
    if (gWindow != nullptr) {
        FitAndPlace(gWindow, x, y, width, height, SWP_NOACTIVATE);
    }
    return reinterpret_cast<Window*>(gWindow);
}

void ShowGameWindow(Window* window) {
    ShowWindow(ToHwnd(window), gShowMode);
    UpdateWindow(ToHwnd(window));
    SetFocus(ToHwnd(window));
}

// A Yes/No box has no Cancel button, so Windows gives Escape no meaning in
// it: Y, N, Return (the default Yes) and the mouse answer.
bool AskYesNo(const char* caption, const char* text) {
    return MessageBoxUtf8(caption, text, MB_YESNO) == IDYES;
}

void ShowErrorBox(const char* caption, const char* text) {
    MessageBoxUtf8(caption, text, MB_ICONERROR);
}

void HideCursor() { ShowCursor(FALSE); }

void PlaceWindow(Window* window, int32_t x, int32_t y, int32_t clientWidth,
                 int32_t clientHeight) {
    FitAndPlace(ToHwnd(window), x, y, clientWidth, clientHeight,
                SWP_SHOWWINDOW);
}

bool WindowIsVisible(Window* window) {
    return IsWindowVisible(ToHwnd(window)) && !IsIconic(ToHwnd(window));
}

bool HandleWaitingMessage(WindowMessage* out) {
    MSG message;
    if (!PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE)) {
        // A pad's long press of Back + Start is the ESC key.
        if (winplat::PollGamepads()) {
            PostMessageA(gWindow, WM_KEYDOWN, VK_ESCAPE, 0);
        }
        return false;
    }
    if (GetMessageA(&message, nullptr, 0, 0) == 0) {
        *out = {MESSAGE_QUIT, 0, static_cast<int32_t>(message.wParam)};
        return true;
    }
    // The window procedure hands it to WndProc.
    TranslateMessage(&message);
    DispatchMessageA(&message);
    *out = Translate(message.message, message.wParam);
    return true;
}

void PostQuit(int32_t exitCode) { PostQuitMessage(exitCode); }

bool IsKeyDown(int32_t key) {
    // The keyboard is read directly, so typing in another program would walk
    // the player: keys count only while our window is in front.
    if (gWindow == nullptr || GetForegroundWindow() != gWindow) return false;
    return plat::GameKeyTaps().Sees(key, [](int32_t held) {
        return (GetAsyncKeyState(held) & 0x8000) != 0 ||
               winplat::GamepadHoldsKey(held);
    });
}

}  // namespace plat

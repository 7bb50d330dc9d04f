// Tells the running game that its window's DPI changed, as Windows does
// when the window is dragged to a monitor of another scale: WM_DPICHANGED
// with the new DPI in both words of wParam and the suggested window
// rectangle behind lParam. Wine never sends it. The rectangle must lie in
// the game's own memory, as Windows' does, so it is written there.
//
// usage: dpi_change_test.exe DPI LEFT TOP RIGHT BOTTOM  (DPI 0: sends
// nothing, only measures). Prints, once the message is handled, one line
//   window L T R B client L T R B work L T R B frame L T R B
// (the window and its client area on the screen, the work area of the
// window's monitor, and how far the frame reaches out at the window's DPI
// on each side); exit code 0 when it got that far.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace {

int Fail(const char* what) {
    std::printf("FAIL %s (error %lu)\n", what, GetLastError());
    return 1;
}

// Sends the message with its rectangle in the game's memory.
bool SendDpiChange(HWND window, UINT dpi, const RECT& suggested) {
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE,
                                 FALSE, processId);
    if (process == nullptr) return false;
    void* remote = VirtualAllocEx(process, nullptr, sizeof suggested,
                                  MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    bool sent = false;
    if (remote != nullptr &&
        WriteProcessMemory(process, remote, &suggested, sizeof suggested,
                           nullptr)) {
        DWORD_PTR result = 0;
        sent = SendMessageTimeoutW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                                   reinterpret_cast<LPARAM>(remote),
                                   SMTO_NORMAL, 20000, &result) != 0;
    }
    if (remote != nullptr) VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    CloseHandle(process);
    return sent;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6) return Fail("usage: DPI LEFT TOP RIGHT BOTTOM");
    const UINT dpi = static_cast<UINT>(std::atoi(argv[1]));
    const RECT suggested = {std::atoi(argv[2]), std::atoi(argv[3]),
                            std::atoi(argv[4]), std::atoi(argv[5])};
    HWND window = FindWindowW(L"KELDORAIN", L"KELDORAIN");
    if (window == nullptr) return Fail("no game window");
    if (dpi != 0 && !SendDpiChange(window, dpi, suggested)) {
        return Fail("not sent");
    }

    RECT outer = {}, client = {};
    GetWindowRect(window, &outer);
    GetClientRect(window, &client);
    POINT corner = {0, 0};
    ClientToScreen(window, &corner);
    OffsetRect(&client, corner.x, corner.y);
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST),
                    &monitor);
    RECT frame = {0, 0, 0, 0};
    AdjustWindowRectExForDpi(&frame, static_cast<DWORD>(GetWindowLongW(
                                         window, GWL_STYLE)),
                             FALSE, 0, GetDpiForWindow(window));
    const RECT* rects[] = {&outer, &client, &monitor.rcWork};
    const char* names[] = {"window", "client", "work"};
    for (int i = 0; i < 3; ++i) {
        std::printf("%s %ld %ld %ld %ld ", names[i], rects[i]->left,
                    rects[i]->top, rects[i]->right, rects[i]->bottom);
    }
    std::printf("frame %ld %ld %ld %ld\n", -frame.left, -frame.top,
                frame.right, frame.bottom);
    return 0;
}

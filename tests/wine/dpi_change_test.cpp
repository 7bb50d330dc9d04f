// Tells the running game that its window's DPI changed, as Windows does
// when the window is dragged to a monitor of another scale: first
// WM_GETDPISCALEDSIZE (what size the window wants at the new DPI), then
// WM_DPICHANGED with the new DPI in both words of wParam and the suggested
// window rectangle behind lParam. Wine never sends either. What lParam
// points to must lie in the game's own memory, as Windows' does, so it is
// written there.
//
// usage: dpi_change_test.exe DPI LEFT TOP RIGHT BOTTOM [minimised|maximised]
// (DPI 0: sends nothing, only measures; minimised or maximised: the window
// is put so for the change and restored after it, said by "held 1" when it
// still was so after the change; maximised, the suggestion is the window's
// own maximised rectangle, which it must keep). Prints, once the messages
// are handled, one line
//   window L T R B client L T R B work L T R B frame L T R B
//   asked W H framed W H held 0|1
// (the window and its client area on the screen, the work area of the
// window's monitor, how far the frame reaches out at the window's DPI on
// each side; the size the window asked for at the new DPI, 0 0 when it did
// not, and 1280 x 720 with the new DPI's frame); exit code 0 when it got
// that far.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

int Fail(const char* what) {
    std::printf("FAIL %s (error %lu)\n", what, GetLastError());
    return 1;
}

// Sends the message with *block copied into the game's memory, and copies
// the block back after it; false when that could not be done.
template <typename Block>
bool SendWithBlock(HWND window, UINT messageId, WPARAM wParam, Block* block,
                   LRESULT* result) {
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    HANDLE process = OpenProcess(
        PROCESS_VM_OPERATION | PROCESS_VM_WRITE | PROCESS_VM_READ, FALSE,
        processId);
    if (process == nullptr) return false;
    void* remote = VirtualAllocEx(process, nullptr, sizeof *block,
                                  MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    bool sent = false;
    if (remote != nullptr &&
        WriteProcessMemory(process, remote, block, sizeof *block, nullptr)) {
        DWORD_PTR answer = 0;
        sent = SendMessageTimeoutW(window, messageId, wParam,
                                   reinterpret_cast<LPARAM>(remote),
                                   SMTO_NORMAL, 60000, &answer) != 0 &&
               ReadProcessMemory(process, remote, block, sizeof *block,
                                 nullptr);
        *result = static_cast<LRESULT>(answer);
    }
    if (remote != nullptr) VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    CloseHandle(process);
    return sent;
}

void PrintRect(const char* name, const RECT& r) {
    std::printf("%s %ld %ld %ld %ld ", name, r.left, r.top, r.right, r.bottom);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6 && argc != 7) {
        return Fail("usage: DPI LEFT TOP RIGHT BOTTOM [minimised|maximised]");
    }
    const bool minimised = argc == 7 && std::strcmp(argv[6], "minimised") == 0;
    const bool maximised = argc == 7 && std::strcmp(argv[6], "maximised") == 0;
    const UINT dpi = static_cast<UINT>(std::atoi(argv[1]));
    RECT suggested = {std::atoi(argv[2]), std::atoi(argv[3]),
                      std::atoi(argv[4]), std::atoi(argv[5])};
    HWND window = FindWindowW(L"KELDORAIN", L"KELDORAIN");
    if (window == nullptr) return Fail("no game window");
    const DWORD style = static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE));
    SIZE asked = {0, 0};
    RECT framed = {0, 0, 1280, 720};
    if (minimised) ShowWindow(window, SW_MINIMIZE);
    if (maximised) {
        ShowWindow(window, SW_MAXIMIZE);
        GetWindowRect(window, &suggested);
    }
    if (dpi != 0) {
        LRESULT answered = FALSE;
        if (!SendWithBlock(window, WM_GETDPISCALEDSIZE, dpi, &asked,
                           &answered)) {
            return Fail("size question not sent");
        }
        if (!answered) asked = SIZE{0, 0};
        LRESULT ignored = 0;
        if (!SendWithBlock(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                           &suggested, &ignored)) {
            return Fail("change not sent");
        }
        AdjustWindowRectExForDpi(&framed, style, FALSE, 0, dpi);
    }
    RECT kept = {};
    GetWindowRect(window, &kept);
    const bool held = (minimised && IsIconic(window)) ||
                      (maximised && IsZoomed(window) &&
                       EqualRect(&kept, &suggested));
    if (minimised || maximised) ShowWindow(window, SW_RESTORE);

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
    AdjustWindowRectExForDpi(&frame, style, FALSE, 0, GetDpiForWindow(window));
    PrintRect("window", outer);
    PrintRect("client", client);
    PrintRect("work", monitor.rcWork);
    PrintRect("frame", RECT{-frame.left, -frame.top, frame.right,
                            frame.bottom});
    std::printf("asked %ld %ld framed %ld %ld held %d\n", asked.cx, asked.cy,
                framed.right - framed.left, framed.bottom - framed.top,
                held ? 1 : 0);
    return 0;
}

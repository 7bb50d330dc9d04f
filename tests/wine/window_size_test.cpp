// Gives the running game's window another size, as a player does by
// dragging its border or with the maximise button: a client area of
// WIDTH x HEIGHT, or maximised. Wine without a window manager offers
// neither to xdotool.
//
// usage: window_size_test.exe WIDTH HEIGHT | window_size_test.exe maximised
// Prints, once the window has taken it, one line
//   client X Y W H
// (the client area on the screen); exit code 0 when it got that far.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    const bool maximised = argc == 2 && std::strcmp(argv[1], "maximised") == 0;
    if (!maximised && argc != 3) {
        std::printf("usage: window_size_test.exe WIDTH HEIGHT | maximised\n");
        return 2;
    }
    HWND window = FindWindowA("KELDORAIN", nullptr);
    if (window == nullptr) {
        std::printf("FAIL no game window\n");
        return 1;
    }
    if (maximised) {
        ShowWindow(window, SW_MAXIMIZE);
    } else {
        RECT outer = {0, 0, std::atoi(argv[1]), std::atoi(argv[2])};
        AdjustWindowRectEx(&outer, DWORD(GetWindowLongA(window, GWL_STYLE)),
                           FALSE, DWORD(GetWindowLongA(window, GWL_EXSTYLE)));
        SetWindowPos(window, nullptr, 0, 0, outer.right - outer.left,
                     outer.bottom - outer.top, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    RECT client = {};
    POINT corner = {0, 0};
    if (!GetClientRect(window, &client) || !ClientToScreen(window, &corner)) {
        std::printf("FAIL the client area could not be read\n");
        return 1;
    }
    std::printf("client %ld %ld %ld %ld\n", corner.x, corner.y, client.right,
                client.bottom);
    return 0;
}

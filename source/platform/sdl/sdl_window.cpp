// The game window and the two boxes, on SDL's video subsystem.
#include <langinfo.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <numeric>
#include <string>

#include "platform/pvideo.h"
#include "sdl_backend.h"

namespace plat {
namespace {

constexpr int BUTTON_NO = 0;
constexpr int BUTTON_YES = 1;

Window gWindow;

// SDL's X11 boxes take their locale from the environment and draw
// Japanese only in a UTF-8 one; where the environment gives another, the
// boxes get C.UTF-8 for as long as they are open.
class Utf8ForBoxes {
public:
    Utf8ForBoxes() {
        if (EnvironmentIsUtf8()) return;
        const char* previous = std::getenv("LC_ALL");
        mbHadPrevious = previous != nullptr;
        if (mbHadPrevious) mPrevious = previous;
        setenv("LC_ALL", "C.UTF-8", 1);
        mbChanged = true;
    }
    ~Utf8ForBoxes() {
        if (!mbChanged) return;
        if (mbHadPrevious) {
            setenv("LC_ALL", mPrevious.c_str(), 1);
        } else {
            unsetenv("LC_ALL");
        }
    }
    Utf8ForBoxes(const Utf8ForBoxes&) = delete;
    Utf8ForBoxes& operator=(const Utf8ForBoxes&) = delete;

private:
    static bool EnvironmentIsUtf8() {
        const std::string current = std::setlocale(LC_CTYPE, nullptr);
        const bool utf8 = std::setlocale(LC_CTYPE, "") != nullptr &&
                          std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
        std::setlocale(LC_CTYPE, current.c_str());
        return utf8;
    }

    bool mbChanged = false;
    bool mbHadPrevious = false;
    std::string mPrevious;
};

// The frame's sizes around a client area.
struct Borders {
    int top = 0, left = 0, bottom = 0, right = 0;
};

Borders BordersOf(SDL_Window* window) {
    Borders b;
    // Nothing is known before a window manager frames the window (or when
    // there is none): no frame.
    if (SDL_GetWindowBordersSize(window, &b.top, &b.left, &b.bottom,
                                 &b.right) != 0) {
        b = Borders{};
    }
    return b;
}

// On a display whose usable area cannot hold the client area with its
// frame, the largest client area of the same shape that fits, and where
// its frame's corner goes to lie centred; false when it fits as asked.
bool FitToDisplay(SDL_Window* window, const Borders& frame, int32_t* width,
                  int32_t* height, int* x, int* y) {
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(SDL_GetWindowDisplayIndex(window),
                                   &usable) != 0)
        return false;
    const int roomWidth = usable.w - frame.left - frame.right;
    const int roomHeight = usable.h - frame.top - frame.bottom;
    if (*width <= roomWidth && *height <= roomHeight) return false;
    // Whole steps of the smallest size of that shape (16 x 9 for 1280 x 720),
    // so the picture is scaled, not stretched.
    const int unit = std::gcd(*width, *height);
    const int stepWidth = *width / unit, stepHeight = *height / unit;
    const int steps = std::max(
        1, std::min(roomWidth / stepWidth, roomHeight / stepHeight));
    *width = steps * stepWidth;
    *height = steps * stepHeight;
    *x = usable.x + (usable.w - (*width + frame.left + frame.right)) / 2;
    *y = usable.y + (usable.h - (*height + frame.top + frame.bottom)) / 2;
    return true;
}

// The program's main opens the display first; tools that skip it, and a
// box that comes before the window, get it opened here.
bool DisplayOpen() {
    return SDL_WasInit(SDL_INIT_VIDEO) != 0 || OpenDisplay() == nullptr;
}

}  // namespace

const char* OpenDisplay() {
    const bool driverNamed = SDL_getenv("SDL_VIDEODRIVER") != nullptr;
    const bool wayland = SDL_getenv("WAYLAND_DISPLAY") != nullptr;
    if (!driverNamed && !wayland && SDL_getenv("DISPLAY") == nullptr) {
        return "neither DISPLAY nor WAYLAND_DISPLAY is set";
    }
    // Looking for Wayland without its variable prints a complaint of its own.
    const bool x11Only = !driverNamed && !wayland;
    if (x11Only) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        return x11Only ? "the X display named in DISPLAY does not answer"
                       : SDL_GetError();
    }
    // SDL falls back to drivers that show nothing (and may hang in their
    // boxes); they count only when asked for by name.
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool showsNothing = driver == nullptr ||
                              SDL_strcmp(driver, "offscreen") == 0 ||
                              SDL_strcmp(driver, "dummy") == 0;
    if (!driverNamed && showsNothing) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return "no window system answered";
    }
    return nullptr;
}

Window* CreateGameWindow(const char* className, int32_t width,
                         int32_t height) {
    if (!DisplayOpen()) return nullptr;

    // Hidden until shown, so the question comes before any picture. Made
    // for OpenGL at once where it can be: SDL would otherwise re-create the
    // window for its OpenGL renderer and lose the window's place.
    const Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE;
    for (Uint32 extra : {Uint32{SDL_WINDOW_OPENGL}, Uint32{0}}) {
        gWindow.window =
            SDL_CreateWindow(className, SDL_WINDOWPOS_UNDEFINED,
                             SDL_WINDOWPOS_UNDEFINED, width, height,
                             flags | extra);
        if (gWindow.window == nullptr) continue;
        // Shown while the question is asked: on a small screen, already as
        // large as it will be.
        int32_t fitWidth = width, fitHeight = height;
        int x = 0, y = 0;
        if (FitToDisplay(gWindow.window, Borders{}, &fitWidth, &fitHeight, &x,
                         &y)) {
            SDL_SetWindowSize(gWindow.window, fitWidth, fitHeight);
        }
        return &gWindow;
    }
    return nullptr;
}

void ShowGameWindow(Window* window) {
    if (window == nullptr) return;
    SDL_ShowWindow(window->window);
    SDL_RaiseWindow(window->window);
}

bool AskYesNo(const char* caption, const char* text) {
    if (BenchMode()) return false;
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, BUTTON_YES, "Yes"},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, BUTTON_NO, "No"},
    };
    const SDL_MessageBoxData box = {
        SDL_MESSAGEBOX_INFORMATION | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT,
        nullptr,
        caption,
        text,
        SDL_arraysize(buttons),
        buttons,
        nullptr,
    };
    const Utf8ForBoxes utf8;
    int answer = BUTTON_NO;
    // A box that cannot be shown, or is closed without an answer, is a No:
    // the window is the safer choice.
    if (SDL_ShowMessageBox(&box, &answer) != 0) return false;
    return answer == BUTTON_YES;
}

void ShowErrorBox(const char* caption, const char* text) {
    // The box may come before the window (the content is missing). Without
    // a display it cannot be shown, and the caller's own line on standard
    // error already says it all.
    if (!DisplayOpen()) return;
    const Utf8ForBoxes utf8;
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption, text,
                                 nullptr) != 0) {
        std::fprintf(stderr, "%s: %s\n", caption, text);
    }
}

void HideCursor() { SDL_ShowCursor(SDL_DISABLE); }

void PlaceWindow(Window* window, int32_t x, int32_t y, int32_t clientWidth,
                 int32_t clientHeight) {
    if (window == nullptr) return;
    const Borders frame = BordersOf(window->window);
    // A screen too small for the window gets the largest one that fits,
    // the picture letterboxed in it as after any resize.
    int cornerX = x, cornerY = y;
    FitToDisplay(window->window, frame, &clientWidth, &clientHeight, &cornerX,
                 &cornerY);
    SDL_SetWindowSize(window->window, clientWidth, clientHeight);
    // SDL places the client area; the corner asked for is the frame's.
    SDL_SetWindowPosition(window->window, cornerX + frame.left,
                          cornerY + frame.top);
    SDL_ShowWindow(window->window);
}

bool WindowIsVisible(Window* window) {
    if (window == nullptr) return false;
    const Uint32 unseen = SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED;
    return (SDL_GetWindowFlags(window->window) & unseen) == 0;
}

}  // namespace plat

// The game window and the two boxes, on SDL's video subsystem.
#include <langinfo.h>

#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>

#include <SDL_syswm.h>
#include <X11/Xatom.h>

#include "platform/portable/window_fit.h"
#include "platform/pvideo.h"
#include "sdl_backend.h"
#include "sdl_box_signals.h"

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

// On Wayland SDL tells no frame: where the compositor leaves decorations to
// the client, libdecor's plugin draws a title bar of this height above the
// client area (the one Debian ships, measured).
constexpr int LIBDECOR_TITLE_HEIGHT = 24;

bool OnWayland() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver != nullptr && SDL_strcmp(driver, "wayland") == 0;
}

// The frame's sizes around the client area; none before a window manager
// frames the window, or when there is none.
FrameSize FrameOf(SDL_Window* window) {
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) != 0) {
        top = left = bottom = right = 0;
    }
    const Uint32 undecorated = SDL_WINDOW_BORDERLESS | SDL_WINDOW_FULLSCREEN;
    if (top + left + bottom + right == 0 && OnWayland() &&
        (SDL_GetWindowFlags(window) & undecorated) == 0) {
        // Counted even where the compositor decorates itself: the window
        // is then only shrunk a little sooner on a small screen.
        top = LIBDECOR_TITLE_HEIGHT;
    }
    return FrameSize{left, top, right, bottom};
}

// Whether a window manager frames the window: one that follows the desktop
// conventions names itself on the X root window.
bool FramedByWindowManager(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) ||
        info.subsystem != SDL_SYSWM_X11) {
        return false;
    }
    Display* display = info.info.x11.display;
    const Atom check =
        XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const bool named =
        XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1,
                           False, XA_WINDOW, &type, &format, &count, &after,
                           &data) == Success &&
        count == 1;
    if (data != nullptr) XFree(data);
    return named;
}

// A window manager tells the frame's sizes through an event that follows
// the window's mapping: until it has come, the frame cannot be fitted.
void WaitForTheFrame(SDL_Window* window) {
    if (!FramedByWindowManager(window)) return;
    const Uint64 giveUp = SDL_GetTicks64() + 1000;
    FrameSize frame = FrameOf(window);
    while (frame.left + frame.top + frame.right + frame.bottom == 0 &&
           SDL_GetTicks64() < giveUp) {
        SDL_PumpEvents();
        SDL_Delay(5);
        frame = FrameOf(window);
    }
}

// The window where its windowed place says, fitted to the usable area of
// the display it is on. SDL places the client area.
void ApplyPlace(const Window& place) {
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(SDL_GetWindowDisplayIndex(place.window),
                                   &usable) != 0) {
        usable = SDL_Rect{place.x, place.y, INT32_MAX / 2, INT32_MAX / 2};
    }
    const ScreenRect client =
        FitWindow({usable.x, usable.y, usable.w, usable.h},
                  FrameOf(place.window), place.x, place.y, place.width,
                  place.height);
    SDL_SetWindowSize(place.window, client.width, client.height);
    SDL_SetWindowPosition(place.window, client.x, client.y);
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
    // Docks and task bars match the window to its desktop entry by its X
    // class or Wayland app id: the entry's name (SDL takes this one for
    // both). A class asked for stands.
    setenv("SDL_VIDEO_X11_WMCLASS", KELDORAIN_APP_ID, 0);
    if (x11Only) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        if (!x11Only) return SDL_GetError();
        // SDL's own words too: a display that answers may still be refused.
        static char why[256];
        SDL_snprintf(why, sizeof why,
                     "the X display named in DISPLAY does not answer (%s)",
                     SDL_GetError());
        return why;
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

Window* CreateGameWindow(const char* className, int32_t x, int32_t y,
                         int32_t width, int32_t height) {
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
        gWindow.x = x;
        gWindow.y = y;
        gWindow.width = width;
        gWindow.height = height;
        ApplyPlace(gWindow);
        return &gWindow;
    }
    // The frame's construction reports the failure itself; this says why.
    std::fprintf(stderr, "keldorain: the window could not be made: %s\n",
                 SDL_GetError());
    return nullptr;
}

void ShowGameWindow(Window* window) {
    if (window == nullptr) return;
    SDL_ShowWindow(window->window);
    // Now framed by the window manager: the frame, too, must fit.
    WaitForTheFrame(window->window);
    ApplyPlace(*window);
    SDL_RaiseWindow(window->window);
}

bool AskYesNo(const char* caption, const char* text) {
    if (CurrentTestSwitches().bench) return false;
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, BUTTON_YES, "Yes"},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, BUTTON_NO, "No"},
    };
    const SDL_MessageBoxData box = {
        SDL_MESSAGEBOX_INFORMATION | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT,
        // The box belongs to the game window: a click on the window cannot
        // bury it, and it keeps the keys.
        gWindow.window,
        caption,
        text,
        SDL_arraysize(buttons),
        buttons,
        nullptr,
    };
    const Utf8ForBoxes utf8;
    const EndOnSignalsWhileAsking endOnSignals;
    int answer = BUTTON_NO;
    // A box that cannot be shown, or is closed without an answer, is a No:
    // the window is the safer choice.
    if (SDL_ShowMessageBox(&box, &answer) != 0) {
        std::fprintf(stderr,
                     "keldorain: the full-screen question could not be shown "
                     "(%s); playing in a window\n",
                     SDL_GetError());
        return false;
    }
    return answer == BUTTON_YES;
}

void ShowErrorBox(const char* caption, const char* text) {
    // The box may come before the window (the content is missing). Without
    // a display it cannot be shown, and the caller's own line on standard
    // error already says it all.
    if (!DisplayOpen()) return;
    const Utf8ForBoxes utf8;
    const EndOnSignalsWhileAsking endOnSignals;
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption, text,
                                 nullptr) != 0) {
        std::fprintf(stderr, "%s: %s\n", caption, text);
    }
}

void HideCursor() { SDL_ShowCursor(SDL_DISABLE); }

void PlaceWindow(Window* window, int32_t x, int32_t y, int32_t clientWidth,
                 int32_t clientHeight) {
    if (window == nullptr) return;
    window->x = x;
    window->y = y;
    window->width = clientWidth;
    window->height = clientHeight;
    // The picture is letterboxed in whatever size fits, as after any resize.
    ApplyPlace(*window);
    SDL_ShowWindow(window->window);
}

bool WindowIsVisible(Window* window) {
    if (window == nullptr) return false;
    const Uint32 unseen = SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED;
    return (SDL_GetWindowFlags(window->window) & unseen) == 0;
}

}  // namespace plat

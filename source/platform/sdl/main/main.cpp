// The Linux game: a display first, then the game's whole life.
#include <cstdio>

#include "gamemain.h"
#include "platform/sdl/sdl_backend.h"

namespace {

// Exit status when there is no display to open a window on.
constexpr int EXIT_NO_DISPLAY = 2;

}  // namespace

int main() {
    // Without a display nothing of the game can be shown, not even a box:
    // say so once and end.
    if (const char* why = plat::OpenDisplay()) {
        std::fprintf(stderr, "KELDORAIN needs a graphical display: %s\n", why);
        return EXIT_NO_DISPLAY;
    }
    const int status = GameMain();
    SDL_Quit();
    return status;
}

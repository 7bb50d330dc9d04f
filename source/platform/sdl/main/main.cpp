// The Linux game: the standard streams and the command line first, then a
// display, then the game's whole life.
#include <cstdio>

#include "commandline.h"
#include "gamemain.h"
#include "platform/psystem.h"
#include "platform/sdl/sdl_backend.h"

namespace {

// Exit status when there is no display to open a window on.
constexpr int EXIT_NO_DISPLAY = 2;

}  // namespace

int main(int argc, char** argv) {
    plat::PrepareStandardStreams();
    const int answered = HandleCommandLine(argc, argv);
    if (answered != COMMAND_LINE_PLAY) return answered;
    // Without a display nothing of the game can be shown, not even a box:
    // say so once and end.
    if (const char* why = plat::OpenDisplay()) {
        std::fprintf(stderr, "keldorain: a graphical display is needed: %s\n", why);
        return EXIT_NO_DISPLAY;
    }
    const int status = GameMain();
    // A game that ended before its first frame may still be decoding ahead.
    plat::DropPicturesDecodedAhead();
    SDL_Quit();
    return status;
}

// The Linux game: the standard streams and the command line first, then
// everything happens in GameMain.
#include "commandline.h"
#include "gamemain.h"
#include "platform/psystem.h"

int main(int argc, char** argv) {
    plat::PrepareStandardStreams();
    const int answered = HandleCommandLine(argc, argv);
    if (answered != COMMAND_LINE_PLAY) return answered;
    return GameMain();
}

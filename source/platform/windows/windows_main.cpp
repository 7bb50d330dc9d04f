// The program's entry point: the Windows desktop starts here.
#include "gamemain.h"
#include "windows_backend.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showMode) {
    winplat::SetProgramStart(instance, showMode);
    const int status = GameMain();
    // A console the game was started from is let go of at the very end.
    FreeConsole();
    return status;
}

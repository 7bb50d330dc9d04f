// The program's entry point: the Windows desktop starts here.
#include "gamemain.h"
#include "windows_backend.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showMode) {
    winplat::SetProgramStart(instance, showMode);
    return GameMain();
}

// The Linux game: everything happens in GameMain.
#include "gamemain.h"

int main() { return GameMain(); }

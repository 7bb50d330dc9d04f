// The program's command line: --version and --help answer and end the
// program; --fullscreen and --window answer the start-up question in
// advance; anything else is refused with the usage.
#pragma once

// HandleCommandLine's answer when there was nothing to answer: play.
constexpr int COMMAND_LINE_PLAY = -1;

// Called by the entry point before anything else: COMMAND_LINE_PLAY, or the
// exit status to end with (0 after --version or --help, 1 when their text
// could not be written, 2 after anything unknown, whose usage went to
// standard error).
int HandleCommandLine(int argc, const char* const* argv);

// How the game is to be shown: asked at start, or told by the command line.
enum ScreenChoice { SCREEN_ASK, SCREEN_FULL, SCREEN_WINDOW };

// Called by the frame's construction: what the last HandleCommandLine was
// told (SCREEN_ASK when it was told neither --fullscreen nor --window).
ScreenChoice ScreenChosenInAdvance();

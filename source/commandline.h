// The program's command line: --version and --help answer and end the
// program; anything else is refused with the usage.
#pragma once

// HandleCommandLine's answer when there was nothing to answer: play.
constexpr int COMMAND_LINE_PLAY = -1;

// Called by the entry point before anything else: COMMAND_LINE_PLAY, or the
// exit status to end with (0 after --version or --help, 2 after anything
// unknown, whose usage went to standard error).
int HandleCommandLine(int argc, const char* const* argv);

/*
 * Turns the arguments into an exit status or leave to play, and keeps the screen choice for later.
 * HandleCommandLine accepts at most one option, matched whole and by case. Text that was asked for
 * goes to standard output and is checked by Written; a refusal names one word and prints the same
 * usage on standard error. ScreenChosenInAdvance reads what the last call stored, so it must be
 * asked after HandleCommandLine.
 */
#include "commandline.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "contentroot.h"
#include "platform/precords.h"

namespace {

constexpr int EXIT_ANSWERED = 0;
constexpr int EXIT_NOT_WRITTEN = 1;
constexpr int EXIT_USAGE = 2;  // as the usual command-line programs do

constexpr const char* USAGE_HEAD =
    "Usage: keldorain [--fullscreen | --window | --help | --version]\n"
    "\n"
    "KELDORAIN, a small top-down maze game: walk through the maze to the\n"
    "lit door. At start it asks whether to play full screen (Return: Yes,\n"
    "Escape: No), unless --fullscreen or --window has answered already.\n"
    "\n"
    "Keys:\n"
    "  Arrow keys  walk; move the cursor on the stage select\n"
    "  Return      start the tutorial from the title, start the chosen "
    "stage,\n"
    "              leave the result screen\n"
    "  Space       from a stage back to the stage select\n"
    "  K           back to the title from anywhere\n"
    "  G           show or hide the ghost of the stage's best run\n"
    "  Esc         quit\n"
    "\n"
    "Options:\n"
    "  --fullscreen  play full screen without asking\n"
    "  --window      play in a window without asking\n"
    "  --help, -h    show this text and end\n"
    "  --version     show the version and end\n"
    "\n";

// Set back at the start of each HandleCommandLine, so a refused command line leaves it at
// SCREEN_ASK.
ScreenChoice gScreenChoice = SCREEN_ASK;

void PrintUsage(std::FILE* to) {
    std::fputs(USAGE_HEAD, to);
    std::fprintf(to, "The content folder \"%s\" is looked for, in this order, "
                     "in:\n", CONTENT_FOLDER);
    for (const std::string& place : ContentPlacesHere())
        std::fprintf(to, "  %s\n", ShownPlace(place).c_str());
    std::fprintf(to, "Best times are kept in: %s\n",
                 plat::RecordsPlace().c_str());
}

// An answer is given only once it is written: a full disk or a closed
// reader is a failure the caller must see.
int Written() {
    // Output may sit in the buffer until the flush, so a full disk can show only here; ferror also
    // catches an earlier write that failed before a flush that succeeds.
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return EXIT_ANSWERED;
    std::fputs("keldorain: standard output could not be written\n", stderr);
    return EXIT_NOT_WRITTEN;
}

bool Is(const char* argument, const char* option) {
    return std::strcmp(argument, option) == 0;
}

bool IsHelp(const char* argument) {
    return Is(argument, "--help") || Is(argument, "-h");
}

// Keep in step with the options handled below: one left out here would be named as the wrong word
// whenever it stands beside another.
bool IsKnown(const char* argument) {
    return Is(argument, "--version") || IsHelp(argument) ||
           Is(argument, "--fullscreen") || Is(argument, "--window");
}

}  // namespace

int HandleCommandLine(int argc, const char* const* argv) {
    gScreenChoice = SCREEN_ASK;
    // Also keeps argv[1] from being read when there is no argument.
    if (argc < 2) return COMMAND_LINE_PLAY;
    const char* option = argv[1];
    if (argc == 2 && Is(option, "--version")) {
        std::printf("KELDORAIN %s\n", KELDORAIN_VERSION);
        return Written();
    }
    if (argc == 2 && IsHelp(option)) {
        PrintUsage(stdout);
        return Written();
    }
    if (argc == 2 && (Is(option, "--fullscreen") || Is(option, "--window"))) {
        gScreenChoice = Is(option, "--fullscreen") ? SCREEN_FULL : SCREEN_WINDOW;
        return COMMAND_LINE_PLAY;
    }
    // The first word that is no option, or else the one too many.
    const char* wrong = argc > 2 ? argv[2] : option;
    // "--window foo" names foo; "--help --version" holds only known words, so the loop finds
    // nothing and the second, --version, is named.
    for (int i = 1; i < argc; ++i) {
        if (!IsKnown(argv[i])) {
            wrong = argv[i];
            break;
        }
    }
    std::fprintf(stderr, "keldorain: unexpected \"%s\"\n\n", wrong);
    PrintUsage(stderr);
    return EXIT_USAGE;
}

ScreenChoice ScreenChosenInAdvance() { return gScreenChoice; }

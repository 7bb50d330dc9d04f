#include "commandline.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "contentroot.h"
#include "platform/precords.h"

namespace {

constexpr int EXIT_ANSWERED = 0;
constexpr int EXIT_USAGE = 2;  // as the usual command-line programs do

constexpr const char* USAGE_HEAD =
    "Usage: keldorain [--help | --version]\n"
    "\n"
    "KELDORAIN, a small top-down maze game: walk through the maze to the\n"
    "lit door. At start it asks whether to play full screen (Return: Yes,\n"
    "Escape: No).\n"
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
    "  --help, -h  show this text and end\n"
    "  --version   show the version and end\n"
    "\n";

void PrintUsage(std::FILE* to) {
    std::fputs(USAGE_HEAD, to);
    std::fprintf(to, "The content folder \"%s\" is looked for, in this order, "
                     "in:\n", CONTENT_FOLDER);
    for (const std::string& place : ContentPlacesHere())
        std::fprintf(to, "  %s\n", ShownPlace(place).c_str());
    std::fprintf(to, "Best times are kept in: %s\n",
                 plat::RecordsPlace().c_str());
}

bool Is(const char* argument, const char* option) {
    return std::strcmp(argument, option) == 0;
}

bool IsHelp(const char* argument) {
    return Is(argument, "--help") || Is(argument, "-h");
}

}  // namespace

int HandleCommandLine(int argc, const char* const* argv) {
    if (argc < 2) return COMMAND_LINE_PLAY;
    const char* option = argv[1];
    if (argc == 2 && Is(option, "--version")) {
        std::printf("KELDORAIN %s\n", KELDORAIN_VERSION);
        return EXIT_ANSWERED;
    }
    if (argc == 2 && IsHelp(option)) {
        PrintUsage(stdout);
        return EXIT_ANSWERED;
    }
    // The first word that is no option, or else the one too many.
    const char* wrong = argc > 2 ? argv[2] : option;
    for (int i = 1; i < argc; ++i) {
        if (!Is(argv[i], "--version") && !IsHelp(argv[i])) {
            wrong = argv[i];
            break;
        }
    }
    std::fprintf(stderr, "keldorain: unexpected \"%s\"\n\n", wrong);
    PrintUsage(stderr);
    return EXIT_USAGE;
}

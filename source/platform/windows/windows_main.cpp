// The program's entry point: the Windows desktop starts here.
#include "windows_backend.h"  // before shellapi.h, which needs its types

#include <shellapi.h>

#include <cstdio>
#include <string>
#include <vector>

#include "commandline.h"
#include "gamemain.h"

namespace {

// The command line's words in UTF-8, the program's name first.
std::vector<std::string> CommandLineWords() {
    std::vector<std::string> words;
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr) return words;
    for (int i = 0; i < count; ++i) words.push_back(winplat::Utf8(wide[i]));
    LocalFree(wide);
    return words;
}

// A program of the desktop has no console of its own: what the command line
// answers goes to the console it was started from, unless its output is
// led elsewhere already (a file, a pipe).
void WriteToStartingConsole() {
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
    if (GetStdHandle(STD_OUTPUT_HANDLE) == nullptr)
        std::freopen("CONOUT$", "w", stdout);
    if (GetStdHandle(STD_ERROR_HANDLE) == nullptr)
        std::freopen("CONOUT$", "w", stderr);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showMode) {
    winplat::SetProgramStart(instance, showMode);
    const std::vector<std::string> words = CommandLineWords();
    if (words.size() > 1) WriteToStartingConsole();
    std::vector<const char*> argv;
    for (const std::string& word : words) argv.push_back(word.c_str());
    const int answered = HandleCommandLine(int(argv.size()), argv.data());
    int status = answered;
    if (answered == COMMAND_LINE_PLAY) status = GameMain();
    // A console the game was started from is let go of at the very end.
    FreeConsole();
    return status;
}

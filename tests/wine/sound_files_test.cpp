// The content's sound files read as the game reads them, from the content
// folder beside the program, wherever the program lies: each WAV file there
// opens and gives up its whole data chunk. The first argument is how many
// files there must be. Prints "ok ..." or "FAIL ..." lines; exit code 0 when
// every check held.
#include <cstdlib>
#include <string>
#include <vector>

#include "contentroot.h"
#include "cwavreader.h"
#include "platform/psystem.h"
#include "windows_backend.h"
#include "wine_checks.h"

namespace {

std::string Utf8(const wchar_t* utf16) {
    const int bytes =
        WideCharToMultiByte(CP_UTF8, 0, utf16, -1, nullptr, 0, nullptr, nullptr);
    std::string utf8(size_t(bytes > 0 ? bytes : 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, utf16, -1, &utf8[0], bytes, nullptr,
                        nullptr);
    utf8.resize(utf8.size() - 1);
    return utf8;
}

std::vector<std::string> SoundFiles() {
    std::vector<std::string> names;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(
        winplat::Utf16(ContentPath("sound/*.wav").c_str()).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        names.push_back("sound/" + Utf8(found.cFileName));
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
}

}  // namespace

int main(int argc, char** argv) {
    const size_t expected = argc > 1 ? size_t(std::atoi(argv[1])) : 0;
    const std::string beside =
        plat::ExecutableFolder() + "/" + CONTENT_FOLDER;
    Check(FindContentRoot(ContentPlacesHere()) &&
              ContentPath("") == beside + "/",
          "the content is found beside the program, at " + beside);

    const std::vector<std::string> files = SoundFiles();
    Check(files.size() == expected,
          std::to_string(files.size()) + " sound files, " +
              std::to_string(expected) + " expected");
    for (const std::string& file : files) {
        CWavReader reader;
        const bool opened = reader.Open(ContentPath(file.c_str()).c_str()) >= 0;
        if (opened) reader.FindData();
        const uint32_t size = reader.mData.size;
        std::vector<uint8_t> data(size);
        uint32_t done = 0;
        if (size > 0) reader.Read(size, data.data(), &done);
        Check(opened && size > 0 && done == size,
              file + ": " + std::to_string(done) + " of " +
                  std::to_string(size) + " bytes of sound read");
    }
    return gFailures == 0 ? 0 : 1;
}

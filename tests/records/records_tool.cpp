// The game's record store on the real records file, driven from the
// command line by the store's fault and crash tests:
//   records_tool save STAGE UPDATES STEPS  one clear, as the game saves it
//   records_tool hold SECONDS              holds the records that long
//   records_tool open SECONDS              (Windows) has the records file
//                                          open, shared with no one
//   records_tool race STAGE COUNT          COUNT clears an update apart,
//                                          each faster
//   records_tool keep STAGE UPDATES STEPS SECONDS
//                                          one clear, then SECONDS of
//                                          updates; says saved, waiting or
//                                          lost
//   records_tool loop                      saves without end, till killed
//   records_tool show                      the records a new game starts with
//   records_tool check                     exit 0 when the file is whole
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#ifdef _WIN32
#include <windows.h>
#endif

#include "crecords.h"
#include "crecordstore.h"
#include "platform/pframe.h"
#include "platform/precords.h"

namespace {

int Usage() {
    std::fputs("usage: records_tool save STAGE UPDATES STEPS | keep STAGE "
               "UPDATES STEPS SECONDS | hold SECONDS | race STAGE COUNT | "
               "loop | show | check\n",
               stderr);
    return 2;
}

int Number(const char* text) { return std::atoi(text); }

void Sleep60th() {
#ifdef _WIN32
    Sleep(1000 / plat::UPDATES_PER_SECOND);
#else
    const timespec frame = {0, 1000000000L / plat::UPDATES_PER_SECOND};
    nanosleep(&frame, nullptr);
#endif
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    const std::string command = argv[1];
    CRecordStore store;
    if (command == "check") {
        std::string text;
        CRecords records;
        plat::RecordsFile file;
        return file.Read(&text, CRecords::MAX_TEXT_BYTES) ==
                           plat::RECORDS_READ &&
                       records.Parse(text.data(), text.size())
                   ? 0
                   : 1;
    }
    store.Load();
    if (command == "show" && argc == 2) {
        std::string text;
        store.Records().Format(&text);
        std::fputs(text.c_str(), stdout);
        return 0;
    }
    if (command == "save" && argc == 5) {
        const bool newRecord = store.Save(
            Number(argv[2]), {Number(argv[3]), Number(argv[4])});
        std::puts(newRecord ? "new" : "kept");
        return 0;
    }
    if (command == "keep" && argc == 6) {
        store.Save(Number(argv[2]), {Number(argv[3]), Number(argv[4])});
        for (int update = Number(argv[5]) * plat::UPDATES_PER_SECOND;
             update > 0;
             --update) {
            store.Update();
            Sleep60th();
        }
        const char* const shown[] = {"saved", "waiting", "lost"};
        std::puts(shown[store.Keeping()]);
        return 0;
    }
    if (command == "hold" && argc == 3) {
        plat::RecordsFile file;
        if (file.Hold(0) != plat::RECORDS_HELD) return 1;
        std::puts("held");
        std::fflush(stdout);
        for (int n = Number(argv[2]) * plat::UPDATES_PER_SECOND; n > 0; --n)
            Sleep60th();
        return 0;
    }
#ifdef _WIN32
    if (command == "open" && argc == 3) {
        wchar_t data[MAX_PATH];
        const DWORD length = GetEnvironmentVariableW(L"APPDATA", data, MAX_PATH);
        if (length == 0 || length >= MAX_PATH) return 1;
        const std::wstring path =
            std::wstring(data, length) + L"\\KELDORAIN\\records";
        const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr,
                                        OPEN_EXISTING, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE) return 1;
        std::puts("open");
        std::fflush(stdout);
        for (int n = Number(argv[2]) * plat::UPDATES_PER_SECOND; n > 0; --n)
            Sleep60th();
        CloseHandle(file);
        return 0;
    }
#endif
    if (command == "race" && argc == 4) {
        // A clear an update, far faster than anyone plays, with the
        // updates between as the game runs them.
        for (int run = Number(argv[3]); run >= 1; --run) {
            store.Save(Number(argv[2]), {run, run});
            store.Update();
            Sleep60th();
        }
        return 0;
    }
    if (command == "loop" && argc == 2) {
        // Every save changes the file: each stage in turn a little faster.
        for (int run = 1000000000;; --run)
            store.Save(run % RECORD_STAGES, {run, run % 1000});
    }
    return Usage();
}

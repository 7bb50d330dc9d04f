// The play rules every sound device keeps, held by the Windows backend on
// DirectSound: the same table the fake and the SDL device run. What was
// heard is read from the file the Wine test's sound server writes, named by
// the program's argument: the stretch from a rule's sounds being loaded to
// a moment after its last wait. Prints an "ok" or "FAIL" line a rule; exit
// code 0 when every rule held.
//
// Wine mixes DirectSound on a thread of its own in real time: on a machine
// busy enough to starve it, a sound is broken up or loses frames. Such a
// run says nothing of the backend, so a rule gets three tries; a backend
// that breaks a rule breaks it every time.
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "play_rules.h"
#include "platform/psound.h"
#include "wine_checks.h"

namespace {

using rules::Frame;
using rules::Frames;

std::string gHeardPath;

// Longer than the sound takes from DirectSound to the server's file.
constexpr DWORD OUTPUT_LATENCY_MS = 500;
constexpr int TRIES = 3;

std::streamoff HeardSoFar() {
    std::ifstream in(gHeardPath, std::ios::binary | std::ios::ate);
    return in ? std::streamoff(in.tellg()) : 0;
}

class DirectSoundRig {
public:
    explicit DirectSoundRig(bool device) {
        if (!device) return;
        // As the game opens it: the device's own format set on the primary
        // buffer, which DirectSound would otherwise leave at its default.
        mDevice = plat::SoundCreateDevice();
        plat::SoundSetCooperation(
            mDevice, reinterpret_cast<plat::Window*>(GetDesktopWindow()));
        plat::SoundSetOutputFormat(plat::SoundCreatePrimary(mDevice),
                                   rules::kDeviceFormat);
    }
    ~DirectSoundRig() { plat::SoundReleaseDevice(mDevice); }
    DirectSoundRig(const DirectSoundRig&) = delete;
    DirectSoundRig& operator=(const DirectSoundRig&) = delete;

    plat::SoundDevice* Device() const { return mDevice; }
    void Loaded(const std::vector<plat::SoundBuffer*>&,
                const std::vector<Frames>&) {
        // In whole frames from the stream's start.
        const std::streamoff frame = sizeof(Frame);
        mFrom = HeardSoFar() / frame * frame;
    }
    static void Wait(int milliseconds) { Sleep(DWORD(milliseconds)); }
    Frames Output() {
        Sleep(OUTPUT_LATENCY_MS);
        plat::SoundReleaseDevice(mDevice);
        mDevice = nullptr;
        const std::streamoff to = HeardSoFar();
        Frames frames(size_t(to > mFrom ? to - mFrom : 0) / sizeof(Frame));
        std::ifstream in(gHeardPath, std::ios::binary);
        in.seekg(mFrom);
        in.read(reinterpret_cast<char*>(frames.data()),
                std::streamsize(frames.size() * sizeof(Frame)));
        frames.resize(size_t(in.gcount()) / sizeof(Frame));
        return frames;
    }

private:
    plat::SoundDevice* mDevice = nullptr;
    std::streamoff mFrom = 0;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: play_rules_test <file of what is heard>\n");
        return 2;
    }
    gHeardPath = argv[1];
    plat::SoundInitComponents();
    for (const rules::PlayRule& rule : rules::PlayRules()) {
        rules::Fault fault;
        for (int attempt = 1; attempt <= TRIES; ++attempt) {
            fault = rules::Play<DirectSoundRig>(rule);
            if (fault.empty()) break;
            std::printf("     %s, try %d: %s\n", rule.name, attempt,
                        fault.c_str());
        }
        Check(fault.empty(), std::string(rule.name) +
                                 (fault.empty() ? "" : ": " + fault));
    }
    return gFailures == 0 ? 0 : 1;
}

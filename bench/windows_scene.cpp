// The Windows game in one of the compared scenes (see play_scene.h), paced
// by the game's frame steps and sleeper: after a second of warm-up, the CPU
// time of the whole process and of the main thread per frame.
//
//   keldorain_bench_windows_scene <name> <seconds>
//
// Prints key=value lines, the frames with the player walking among them. Run from the repository root, where the content
// folder is; the start-up question is answered No by the program itself.
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "cgameframe.h"
#include "gamemain.h"
#include "platform/pframe.h"
#include "platform/pinput.h"
#include "platform/psystem.h"
#include "platform/pvideo.h"
#include "play_scene.h"
#include "windows_bench.h"

namespace {

// The game reads the keyboard's own state, so the walk is typed as a
// keyboard would: one arrow key held at a time (0 for none).
void HoldOnly(int32_t key) {
    static int32_t held = 0;
    if (key == held) return;
    INPUT presses[2] = {};
    UINT count = 0;
    const auto press = [&](int32_t vk, bool down) {
        INPUT& in = presses[count++];
        in.type = INPUT_KEYBOARD;
        in.ki.wVk = static_cast<WORD>(vk);
        in.ki.wScan = static_cast<WORD>(MapVirtualKeyW(UINT(vk), 0));
        in.ki.dwFlags = KEYEVENTF_EXTENDEDKEY | (down ? 0 : KEYEVENTF_KEYUP);
    };
    if (held != 0) press(held, false);
    if (key != 0) press(key, true);
    SendInput(count, presses, sizeof(INPUT));
    held = key;
}

}  // namespace

int main(int argc, char** argv) {
    const bench::Scene* scene =
        argc == 3 ? bench::FindScene(argv[1]) : nullptr;
    if (scene == nullptr) {
        std::fprintf(stderr, "usage: %s <scene> <seconds>\n", argv[0]);
        return 2;
    }
    const double seconds = std::atof(argv[2]);
    winplat::SetProgramStart(GetModuleHandleW(nullptr), SW_SHOWNORMAL);
    auto frame = std::make_unique<CGameFrame>();
    {
        winbench::AnswerNo no;
        frame->Construct();
    }
    if (frame->mpDevice == nullptr) {
        std::fprintf(stderr, "no device\n");
        return 1;
    }
    SetForegroundWindow(winplat::GameWindow());
    frame->LoadTextures();
    bench::Enter(*frame, *scene);

    const int64_t timed = plat::MonotonicNanos() + plat::NANOS_PER_SECOND;
    const int64_t end = timed + int64_t(seconds * plat::NANOS_PER_SECOND);
    winbench::CpuSpan cpu;
    int64_t moving = 0;  // timed frames with the player walking
    plat::FrameSteps steps;
    // One update a frame, as the records were made.
    for (long update = 0; winbench::HandleMessages(); ++update) {
        const int64_t now = plat::MonotonicNanos();
        steps.Advance(now);
        if (!cpu.started && now >= timed) cpu.Start();
        if (now >= end) break;
        bench::StayInScene(*frame, *scene);
        HoldOnly(bench::SceneKey(*scene, update));
        RunFrame(*frame);
        if (cpu.started) {
            ++cpu.frames;
            if (frame->mPlayer.mbMoving) ++moving;
        }
        plat::DeviceWaitUntil(frame->mpDevice, steps.NextDue());
    }
    HoldOnly(0);
    cpu.Print();
    // Shows that the typed walk reached the game.
    std::printf("moving_frames=%lld\n", static_cast<long long>(moving));
    return 0;
}

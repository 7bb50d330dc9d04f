// The Windows game in one of the compared scenes (see play_scene.h), paced
// by the game's frame steps and sleeper: after a second of warm-up, the CPU
// time of the whole process and of the main thread per frame. Or, with a
// picture file, frames up to n as fast as they come, the back buffer of
// frame n (filled first with a colour the game never shows, so that any
// pixel the frame leaves alone stands out) written there as a binary PPM
// before it is shown.
//
//   keldorain_bench_windows_scene <name> <seconds> [<n> <picture file>]
//
// Prints key=value lines, the frames with the player walking among them. Run from the repository root, where the content
// folder is; the start-up question is answered No by the program itself.
#include <d3d9.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "cgameframe.h"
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

// Never shown by the game: no picture of it has this colour.
constexpr D3DCOLOR UNSHOWN = 0xFFFF00FF;

bool WritePicture(plat::Device* device, const char* path) {
    IDirect3DSurface9* back = nullptr;
    if (FAILED(winplat::Direct3DDevice(device)->GetBackBuffer(
            0, 0, D3DBACKBUFFER_TYPE_MONO, &back))) {
        return false;
    }
    D3DSURFACE_DESC size = {};
    back->GetDesc(&size);
    D3DLOCKED_RECT locked = {};
    bool written = false;
    std::FILE* out = std::fopen(path, "wb");
    if (out != nullptr &&
        SUCCEEDED(back->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
        std::fprintf(out, "P6\n%u %u\n255\n", size.Width, size.Height);
        for (UINT y = 0; y < size.Height; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(
                static_cast<const uint8_t*>(locked.pBits) + y * locked.Pitch);
            for (UINT x = 0; x < size.Width; ++x) {
                const uint8_t rgb[] = {uint8_t(row[x] >> 16),
                                       uint8_t(row[x] >> 8), uint8_t(row[x])};
                std::fwrite(rgb, 1, 3, out);
            }
        }
        back->UnlockRect();
        written = true;
    }
    if (out != nullptr) written = std::fclose(out) == 0 && written;
    back->Release();
    return written;
}

// One frame, the picture taken before the present when asked.
void SceneFrame(CGameFrame& frame, const char* picture) {
    bench::SceneFrame(
        frame,
        [&] {
            if (picture == nullptr) return;
            winplat::Direct3DDevice(frame.mpDevice)
                ->Clear(0, nullptr, D3DCLEAR_TARGET, UNSHOWN, 1.0f, 0);
        },
        [&] {
            if (picture != nullptr && !WritePicture(frame.mpDevice, picture)) {
                std::fprintf(stderr, "cannot write %s\n", picture);
            }
        });
}

}  // namespace

int main(int argc, char** argv) {
    const bench::Scene* scene =
        argc == 3 || argc == 5 ? bench::FindScene(argv[1]) : nullptr;
    if (scene == nullptr) {
        std::fprintf(stderr, "usage: %s <scene> <seconds> [<n> <picture>]\n",
                     argv[0]);
        return 2;
    }
    const double seconds = std::atof(argv[2]);
    const long pictureFrame = argc == 5 ? std::atol(argv[3]) : -1;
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
        if (pictureFrame >= 0 ? update > pictureFrame : now >= end) break;
        bench::StayInScene(*frame, *scene);
        HoldOnly(bench::SceneKey(*scene, update));
        SceneFrame(*frame, update == pictureFrame ? argv[4] : nullptr);
        if (cpu.started) {
            ++cpu.frames;
            if (frame->mPlayer.mbMoving) ++moving;
        }
        if (pictureFrame < 0) {
            plat::DeviceWaitUntil(frame->mpDevice, steps.NextDue());
        }
    }
    HoldOnly(0);
    cpu.Print();
    // Shows that the typed walk reached the game.
    std::printf("moving_frames=%lld\n", static_cast<long long>(moving));
    return 0;
}

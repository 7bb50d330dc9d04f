// The whole frame in a real window: first a loop that only clears and
// presents, then play, in the same window and renderer. Main-thread CPU time
// per frame (CLOCK_THREAD_CPUTIME_ID), peak resident memory after each
// phase, the updates run in play and the interval between presents.
//
//   keldorain_bench_frame <empty seconds> <play seconds> <intervals file>
//
// Or one of the compared scenes (see play_scene.h): its frames, after a
// second of warm-up, with the CPU time of the whole process (the renderer's
// own threads too) and of the main thread per frame; or, with a picture
// file, frames up to n, the back buffer of frame n written there as a PNG
// before it is shown.
//
//   keldorain_bench_frame scene <name> <seconds> [<n> <picture file>]
//
// Prints key=value lines. Needs KELDORAIN_BENCH=1 (the start-up question is
// answered No) and the content folder in the working directory.
// KELDORAIN_BENCH_WINDOW=<width>x<height> sizes the window so, for a
// picture scaled and letterboxed as on a full screen.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

#include <SDL_image.h>

#include "alloc_count.h"
#include "cgameframe.h"
#include "colour.h"
#include "gamemain.h"
#include "platform/pframe.h"
#include "platform/psystem.h"
#include "platform/sdl/sdl_backend.h"
#include "play_scene.h"

namespace {

int64_t CpuNanos(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return int64_t{now.tv_sec} * plat::NANOS_PER_SECOND + now.tv_nsec;
}

int64_t ThreadCpuNanos() { return CpuNanos(CLOCK_THREAD_CPUTIME_ID); }

// VmHWM, the peak resident set so far, in kB.
long PeakResidentKb() {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr) return -1;
    char line[256];
    long kb = -1;
    while (std::fgets(line, sizeof line, status) != nullptr) {
        if (std::strncmp(line, "VmHWM:", 6) == 0) kb = std::atol(line + 6);
    }
    std::fclose(status);
    return kb;
}

// Handles waiting window messages as the main loop does; false on quit.
bool HandleMessages() {
    plat::WindowMessage message{};
    while (plat::HandleWaitingMessage(&message)) {
        if (message.kind == plat::MESSAGE_QUIT) return false;
    }
    return true;
}

// Holds one arrow key the way a player's keyboard would. There is no input
// injector here, so SDL's key state is written directly; the game reads it
// through its own key query.
void HoldOnly(int32_t key) {
    static const struct {
        int32_t key;
        SDL_Scancode scancode;
    } kArrows[] = {{plat::KEY_RIGHT, SDL_SCANCODE_RIGHT},
                   {plat::KEY_DOWN, SDL_SCANCODE_DOWN},
                   {plat::KEY_LEFT, SDL_SCANCODE_LEFT},
                   {plat::KEY_UP, SDL_SCANCODE_UP}};
    // 0 holds none.
    auto* state = const_cast<Uint8*>(SDL_GetKeyboardState(nullptr));
    for (const auto& arrow : kArrows) {
        state[arrow.scancode] = arrow.key == key ? 1 : 0;
    }
}

struct Phase {
    int64_t frames = 0;
    int64_t cpuNanos = 0;
    double CpuMicrosPerFrame() const {
        return frames > 0 ? double(cpuNanos) / double(frames) / 1000.0 : 0.0;
    }
};

// Paced as the game is: the frame steps say when the next frame is due.
Phase EmptyLoop(plat::Device* device, double seconds) {
    Phase phase;
    plat::FrameSteps steps;
    const int64_t end =
        plat::MonotonicNanos() + int64_t(seconds * plat::NANOS_PER_SECOND);
    while (plat::MonotonicNanos() < end && HandleMessages()) {
        steps.Advance(plat::MonotonicNanos());
        const int64_t cpu = ThreadCpuNanos();
        plat::DeviceClear(device, COLOUR_OPAQUE_BLACK);
        plat::DevicePresent(device);
        phase.cpuNanos += ThreadCpuNanos() - cpu;
        ++phase.frames;
        plat::DeviceWaitUntil(device, steps.NextDue());
    }
    return phase;
}

struct PlayResult {
    Phase phase;
    // Updates of every frame but the first, whose updates fell due before
    // the run, over the time from the first frame's start to the last's.
    int64_t updates = 0;
    double seconds = 0.0;
    int64_t dropped = 0;  // left out after stalls
    uint64_t allocations = 0;
    std::vector<double> intervalsMs;
};

// The game's own frame, with the walk held per update: the updates that are
// due, one picture, the wait. The steps go on from run to run.
void PlayLoop(CGameFrame& frame, plat::FrameSteps& steps, double seconds,
              PlayResult* result) {
    static int64_t walked = 0;  // updates so far, for the walk's keys
    // Room for every interval before the loop starts.
    result->intervalsMs.reserve(size_t(seconds * 70.0) + 64);
    const int64_t droppedBefore = steps.Dropped();
    const int64_t start = plat::MonotonicNanos();
    const int64_t end = start + int64_t(seconds * plat::NANOS_PER_SECOND);
    int64_t previous = -1;
    int64_t lastStart = start;
    for (int64_t now = start; now < end && HandleMessages();
         now = plat::MonotonicNanos()) {
        const uint64_t allocations = bench::AllocationsOnThisThread();
        const int64_t cpu = ThreadCpuNanos();
        const int32_t due = steps.Advance(now);
        for (int32_t n = due; n > 0; --n) {
            bench::StayInPlay(frame);
            HoldOnly(bench::WalkKey(walked++));
            frame.Update();
        }
        DrawFrame(frame);
        result->phase.cpuNanos += ThreadCpuNanos() - cpu;
        result->allocations += bench::AllocationsOnThisThread() - allocations;
        ++result->phase.frames;
        if (now > start) result->updates += due;
        lastStart = now;
        const int64_t presented = plat::MonotonicNanos();
        if (previous >= 0) {
            result->intervalsMs.push_back(double(presented - previous) / 1e6);
        }
        previous = presented;
        plat::DeviceWaitUntil(frame.mpDevice, steps.NextDue());
    }
    result->seconds = double(lastStart - start) / plat::NANOS_PER_SECOND;
    result->dropped = steps.Dropped() - droppedBefore;
}

const char* PacingName(const plat::Device& device) {
    return device.pacer.CurrentMode() == plat::FramePacer::PACE_VSYNC
               ? "vsync"
               : "deadline";
}

// The whole back buffer as it is now, before the present, letterbox bars
// and all.
bool WritePicture(plat::Device* device, const char* path) {
    SDL_Renderer* renderer = device->renderer->Get();
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(renderer, &width, &height);
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(
        0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (picture == nullptr) return false;
    SDL_RenderSetLogicalSize(renderer, 0, 0);
    const bool written =
        SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888,
                             picture->pixels, picture->pitch) == 0 &&
        IMG_SavePNG(picture, path) == 0;
    SDL_RenderSetLogicalSize(renderer, device->width, device->height);
    SDL_FreeSurface(picture);
    return written;
}

// One frame of the compared scene, as RunFrame makes it, with the picture
// taken between the draw and the present when asked. What a back buffer
// holds before a frame is not defined: the pictured frame starts on one
// filled with a colour the game never shows, so any pixel the frame leaves
// undrawn shows in the picture.
void SceneFrame(CGameFrame& frame, const char* picture) {
    bench::SceneFrame(
        frame,
        [&] {
            if (picture == nullptr) return;
            SDL_Renderer* renderer = frame.mpDevice->renderer->Get();
            SDL_SetRenderDrawColor(renderer, 255, 0, 255, 255);
            SDL_RenderClear(renderer);
        },
        [&] {
            if (picture != nullptr && !WritePicture(frame.mpDevice, picture)) {
                std::fprintf(stderr, "cannot write %s\n", picture);
            }
        });
}

// KELDORAIN_BENCH_WINDOW's size, once the renderer draws at it.
void SizeWindowAsAsked(plat::Device* device) {
    const char* asked = std::getenv("KELDORAIN_BENCH_WINDOW");
    int width = 0, height = 0;
    if (asked == nullptr || std::sscanf(asked, "%dx%d", &width, &height) != 2) {
        return;
    }
    SDL_SetWindowSize(device->window, width, height);
    const int64_t giveUp = plat::MonotonicNanos() + 5 * plat::NANOS_PER_SECOND;
    int now = 0, nowHeight = 0;
    while (plat::MonotonicNanos() < giveUp && HandleMessages()) {
        SDL_GetRendererOutputSize(device->renderer->Get(), &now, &nowHeight);
        if (now == width && nowHeight == height) return;
        SDL_Delay(10);
    }
    std::fprintf(stderr, "the window stayed %dx%d\n", now, nowHeight);
}

int RunScene(CGameFrame& frame, const bench::Scene& scene, double seconds,
             long pictureFrame, const char* picturePath) {
    frame.LoadTextures();
    bench::Enter(frame, scene);
    const int64_t start = plat::MonotonicNanos();
    const int64_t timed = start + plat::NANOS_PER_SECOND;
    const int64_t end = timed + int64_t(seconds * plat::NANOS_PER_SECOND);
    int64_t frames = 0, processStart = 0, threadStart = 0;
    bool timing = false;
    // Paced as the game and the comparison program are; a picture is taken
    // as fast as it can be.
    const bool paced = pictureFrame < 0;
    plat::FrameSteps steps;
    for (long update = 0; HandleMessages(); ++update) {
        const int64_t now = plat::MonotonicNanos();
        steps.Advance(now);
        if (!timing && now >= timed) {
            timing = true;
            processStart = CpuNanos(CLOCK_PROCESS_CPUTIME_ID);
            threadStart = ThreadCpuNanos();
        }
        if (pictureFrame >= 0 ? update > pictureFrame : now >= end) break;
        bench::StayInScene(frame, scene);
        HoldOnly(bench::SceneKey(scene, update));
        SceneFrame(frame, update == pictureFrame ? picturePath : nullptr);
        if (timing) ++frames;
        if (paced) plat::DeviceWaitUntil(frame.mpDevice, steps.NextDue());
    }
    const double perFrame = frames > 0 ? 1000.0 * double(frames) : 1.0;
    std::printf("frames=%lld\n", static_cast<long long>(frames));
    std::printf("process_cpu_us=%.1f\n",
                double(CpuNanos(CLOCK_PROCESS_CPUTIME_ID) - processStart) /
                    perFrame);
    std::printf("thread_cpu_us=%.1f\n",
                double(ThreadCpuNanos() - threadStart) / perFrame);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const bool sceneMode = argc >= 4 && std::strcmp(argv[1], "scene") == 0;
    const bench::Scene* scene = sceneMode ? bench::FindScene(argv[2]) : nullptr;
    if (sceneMode && (scene == nullptr || (argc != 4 && argc != 6))) {
        std::fprintf(stderr,
                     "usage: %s scene <name> <seconds> [<n> <picture>]\n",
                     argv[0]);
        return 2;
    }
    if (!sceneMode && argc != 4) {
        std::fprintf(stderr,
                     "usage: %s <empty seconds> <play seconds> <intervals>\n",
                     argv[0]);
        return 2;
    }
    auto frame = std::make_unique<CGameFrame>();
    frame->Construct();
    if (frame->mpDevice == nullptr) {
        std::fprintf(stderr, "no device\n");
        return 1;
    }
    SizeWindowAsAsked(frame->mpDevice);
    if (sceneMode) {
        return RunScene(*frame, *scene, std::atof(argv[3]),
                        argc == 6 ? std::atol(argv[4]) : -1,
                        argc == 6 ? argv[5] : nullptr);
    }
    const double emptySeconds = std::atof(argv[1]);
    const double playSeconds = std::atof(argv[2]);
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(frame->mpDevice->renderer->Get(), &info);
    std::printf("renderer=%s\n", info.name);

    // The empty window: warmed up, then timed.
    EmptyLoop(frame->mpDevice, 1.0);
    const Phase empty = EmptyLoop(frame->mpDevice, emptySeconds);
    const long emptyPeakKb = PeakResidentKb();

    frame->LoadTextures();
    bench::EnterPlay(*frame);
    plat::FrameSteps steps;
    PlayResult warmUp;
    PlayLoop(*frame, steps, 1.0, &warmUp);
    PlayResult play;
    PlayLoop(*frame, steps, playSeconds, &play);
    const long playPeakKb = PeakResidentKb();

    std::printf("pacing=%s\n", PacingName(*frame->mpDevice));
    std::printf("empty_frames=%lld\nempty_cpu_us=%.1f\n",
                static_cast<long long>(empty.frames),
                empty.CpuMicrosPerFrame());
    std::printf("play_frames=%lld\nplay_cpu_us=%.1f\n",
                static_cast<long long>(play.phase.frames),
                play.phase.CpuMicrosPerFrame());
    std::printf("play_updates=%lld\nplay_dropped=%lld\nplay_seconds=%.3f\n",
                static_cast<long long>(play.updates),
                static_cast<long long>(play.dropped), play.seconds);
    std::printf("play_frame_allocations=%llu\n",
                static_cast<unsigned long long>(play.allocations));
    std::printf("empty_peak_rss_kb=%ld\nplay_peak_rss_kb=%ld\n", emptyPeakKb,
                playPeakKb);

    std::FILE* out = std::fopen(argv[3], "w");
    if (out == nullptr) return 1;
    for (double ms : play.intervalsMs) std::fprintf(out, "%.4f\n", ms);
    std::fclose(out);
    frame.reset();
    return 0;
}

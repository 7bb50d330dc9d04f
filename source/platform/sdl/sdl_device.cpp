// The drawing device: an SDL renderer on the game window, letterboxed to the
// game's picture size, and the wait between its frames.
#include <cstdio>
#include <cstring>

#include "platform/portable/posix_clock.h"
#include "platform/psystem.h"
#include "platform/pvideo.h"
#include "sdl_backend.h"

namespace plat {
namespace {

Graphics gGraphics;

Uint32 RendererFlags(DeviceKind kind) {
    switch (kind) {
        case DEVICE_HARDWARE:
            return SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC;
        case DEVICE_HARDWARE_SOFT_VERTEX:
            return SDL_RENDERER_ACCELERATED;
        case DEVICE_REFERENCE:
            break;
    }
    return SDL_RENDERER_SOFTWARE;
}

// The refresh rate the display reports, 0 when it does not know. Timing
// presents would tell for certain, but costs half a second of start-up;
// the running check in the pacer catches a display that reports wrongly.
double ReportedRefreshRate(SDL_Window* window) {
    SDL_DisplayMode mode{};
    if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(window), &mode) !=
        0) {
        return 0.0;
    }
    return static_cast<double>(mode.refresh_rate);
}

// Vsync stays on only on a display that says it refreshes at 60 Hz; the
// pacer turns it off while the presents do not come at that rate. A
// benchmark may take the choice out of its hands to measure each way.
void ChoosePacing(Device& device, bool vsync) {
    SDL_Renderer* renderer = device.renderer->Get();
    const double rate = vsync ? ReportedRefreshRate(device.window) : 0.0;
    const PacingWay forced = CurrentTestSwitches().pacing;
    device.vsyncForced = vsync && forced == PACING_VSYNC;
    const bool sixty =
        forced != PACING_DEADLINE && FrameSteps::IsSixtyHertz(rate);
    if (vsync && (sixty || device.vsyncForced)) {
        device.pacer.StartVsync();
    } else {
        if (vsync) SDL_RenderSetVSync(renderer, 0);
        device.pacer.StartDeadline();
    }
    if (TraceSeconds() > 0) {
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(renderer, &info);
        std::fprintf(stderr,
                     "renderer %s, display reports %.0f Hz, pacing: %s\n",
                     info.name, rate,
                     device.pacer.CurrentMode() == FramePacer::PACE_VSYNC
                         ? "vsync"
                         : "deadline");
    }
}

// Desktop full screen. Without a window manager nobody resizes the window
// for SDL, so it is first laid over the whole display by hand.
void CoverTheDesktop(SDL_Window* window) {
    SDL_Rect desktop{};
    if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &desktop) ==
        0) {
        SDL_SetWindowBordered(window, SDL_FALSE);
        SDL_SetWindowPosition(window, desktop.x, desktop.y);
        SDL_SetWindowSize(window, desktop.w, desktop.h);
    }
    SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
}

// The time of the first present, for the start-up benchmark.
void ReportFirstPresent(Device& device) {
    if (device.presented) return;
    device.presented = true;
    if (!CurrentTestSwitches().bench) return;
    std::fprintf(stderr, "first frame presented at %lld\n",
                 static_cast<long long>(MonotonicNanos()));
}

}  // namespace

Graphics* CreateGraphics() {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 && SDL_Init(SDL_INIT_VIDEO) != 0) {
        return nullptr;
    }
    return &gGraphics;
}

Device* CreateDevice(Graphics* graphics, Window* window, DeviceKind kind,
                     const DeviceParams& params) {
    if (graphics == nullptr || window == nullptr) return nullptr;
    if (params.fullScreen) CoverTheDesktop(window->window);
    // Naming a driver in SDL_RENDER_DRIVER would otherwise turn batching off.
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    SDL_Renderer* renderer =
        SDL_CreateRenderer(window->window, -1, RendererFlags(kind));
    if (renderer == nullptr) return nullptr;

    auto* device = new Device;
    device->renderer = std::make_shared<RendererLife>(renderer);
    device->window = window->window;
    device->width = params.width;
    device->height = params.height;
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    device->software = (info.flags & SDL_RENDERER_SOFTWARE) != 0 ||
                       std::strcmp(info.name, "software") == 0;
    // Any window or screen size shows the whole picture, letterboxed.
    SDL_RenderSetLogicalSize(renderer, params.width, params.height);
    ChoosePacing(*device, (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0);
    if (std::strcmp(info.name, "opengl") == 0) {
        const SpriteWay sprites = CurrentTestSwitches().sprites;
        device->keep = sprites == SPRITES_CHOSEN ? KEEP_CHEAPER
                       : sprites == SPRITES_KEPT ? KEEP_ALWAYS
                                                 : KEEP_NEVER;
    }
    // Room for a busy frame's draws from the start, so that no frame of play
    // allocates for them.
    constexpr size_t DRAWS_A_FRAME = 1024;
    device->plan.Planned().reserve(DRAWS_A_FRAME);
    device->lastDraws.reserve(DRAWS_A_FRAME);
    return device;
}

void SetDeviceStates(Device* device) {
    if (device == nullptr) return;
    // Sprites blend with straight alpha and are filtered linearly; both are
    // set on each texture as it is made, so only the clear is left here.
    SDL_SetRenderDrawBlendMode(device->renderer->Get(), SDL_BLENDMODE_NONE);
}

void ReleaseDevice(Device* device) { delete device; }

void ReleaseGraphics(Graphics*) {}

void DeviceClear(Device* device, uint32_t argb) {
    if (device != nullptr) device->plan.Clear(argb);
}

void SendClear(Device& device, const PlannedDraw& clear) {
    SDL_Renderer* renderer = device.renderer->Get();
    const uint32_t argb = clear.colour;
    SDL_SetRenderDrawColor(renderer, (argb >> 16) & 0xFF, (argb >> 8) & 0xFF,
                           argb & 0xFF, argb >> 24);
    if (clear.kind == PlannedDraw::CLEAR) {
        // SDL's clear ignores the clip: within one, the clip is filled,
        // unblended, instead.
        if (SDL_RenderIsClipEnabled(renderer) == SDL_TRUE) {
            SDL_RenderFillRect(renderer, nullptr);
        } else {
            SDL_RenderClear(renderer);
        }
        return;
    }
    // The bars take the clear's colour, as SDL's whole clear gives them.
    // They lie outside the letterboxed picture, where the logical size
    // keeps every draw: they are filled in the output's own pixels. They
    // reach a little into the picture, which the first draw covers anyway,
    // so no row is left out where the scale does not come out whole.
    constexpr int OVERLAP = 2;
    SDL_Rect picture{};
    SDL_RenderGetViewport(renderer, &picture);
    float scaleX = 1, scaleY = 1;
    SDL_RenderGetScale(renderer, &scaleX, &scaleY);
    int outputWidth = 0, outputHeight = 0;
    SDL_GetRendererOutputSize(renderer, &outputWidth, &outputHeight);
    const int left = int(float(picture.x) * scaleX) + OVERLAP;
    const int top = int(float(picture.y) * scaleY) + OVERLAP;
    const int right = int(float(picture.x + device.width) * scaleX) - OVERLAP;
    const int bottom = int(float(picture.y + device.height) * scaleY) - OVERLAP;
    if (left <= OVERLAP && top <= OVERLAP && right >= outputWidth - OVERLAP &&
        bottom >= outputHeight - OVERLAP) {
        return;  // the picture fills the output: no bars
    }
    const SDL_Rect bars[] = {
        {0, 0, outputWidth, top},                            // above
        {0, bottom, outputWidth, outputHeight - bottom},     // below
        {0, top, left, bottom - top},                        // left
        {right, top, outputWidth - right, bottom - top},     // right
    };
    SDL_RenderSetLogicalSize(renderer, 0, 0);
    for (const SDL_Rect& bar : bars) {
        if (bar.w > 0 && bar.h > 0) SDL_RenderFillRect(renderer, &bar);
    }
    SDL_RenderSetLogicalSize(renderer, device.width, device.height);
}

void DeviceBeginScene(Device*) {}

void DeviceEndScene(Device* device) {
    if (device == nullptr) return;
    device->plan.Finish();
    SendFrame(*device);
}

void DevicePresent(Device* device) {
    if (device == nullptr) return;
    device->plan.Finish();  // a frame with no scene at all
    SendFrame(*device);
    SDL_Renderer* renderer = device->renderer->Get();
    SDL_RenderPresent(renderer);
    ReportFirstPresent(*device);
    ++device->batch;  // the present sent every queued draw
    DropPicturesDecodedAhead();
    FramePacer& pacer = device->pacer;
    const FramePacer::Mode paced = pacer.CurrentMode();
    device->presentWaited = paced == FramePacer::PACE_VSYNC;
    if (device->vsyncForced) return;
    const int64_t now = MonotonicNanos();
    FramePacer::Mode next = pacer.Presented(now);
    if (next == paced) return;
    // Where the renderer cannot wait for the display after all, the frames
    // keep to their deadlines, not run unthrottled.
    if (SDL_RenderSetVSync(renderer, next == FramePacer::PACE_VSYNC ? 1 : 0) !=
            0 &&
        next == FramePacer::PACE_VSYNC) {
        pacer.VsyncRefused(now);
        next = pacer.CurrentMode();
    }
    if (TraceSeconds() > 0) {
        std::fprintf(stderr, "pacing: %s\n",
                     next == FramePacer::PACE_VSYNC ? "vsync" : "deadline");
    }
}

void DeviceWaitUntil(Device* device, int64_t deadline) {
    if (device == nullptr) return;
    if (device->presentWaited) {
        device->presentWaited = false;
        return;
    }
    SleepUntil(deadline);
}

}  // namespace plat

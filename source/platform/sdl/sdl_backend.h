// What the SDL backend's handles hold; shared by its files only.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>

#include "platform/pmatrix.h"
#include "platform/pvideo.h"
#include "sdl_pacer.h"

namespace plat {

// KELDORAIN_BENCH=1, for the benchmarks only: the start-up question is
// answered No without a box, and the CLOCK_MONOTONIC time of the first
// present is written on standard error.
bool BenchMode();

// Called by the program's main before the game starts: opens SDL's video
// on a display that shows something. Null when it did, else why not, in a
// few words.
const char* OpenDisplay();

struct Window {
    SDL_Window* window = nullptr;
};

struct Graphics {};

// The SDL renderer, shared by the device and every texture made on it: the
// frame releases its device before its sub-objects release their textures,
// and SDL wants textures destroyed before their renderer.
class RendererLife {
public:
    explicit RendererLife(SDL_Renderer* renderer) : mpRenderer(renderer) {}
    ~RendererLife() { SDL_DestroyRenderer(mpRenderer); }
    RendererLife(const RendererLife&) = delete;
    RendererLife& operator=(const RendererLife&) = delete;
    SDL_Renderer* Get() const { return mpRenderer; }

private:
    SDL_Renderer* mpRenderer;
};

struct Device {
    std::shared_ptr<RendererLife> renderer;
    SDL_Window* window = nullptr;
    int32_t width = 0;   // the picture the game draws, before letterboxing
    int32_t height = 0;
    // SDL's software renderer crashes on very large geometry and draws
    // axis-aligned copies far faster; sprites take another road there.
    bool software = false;
    FramePacer pacer;
    // KELDORAIN_PACING=vsync keeps vsync pacing at any rate (benchmarks).
    bool vsyncForced = false;
    // This frame's present waited for the display: no sleep after it.
    bool presentWaited = false;
    bool presented = false;  // the first present is behind us
};

// Only the image itself is stored; the transparent rest of the
// power-of-two texture exists in its size alone.
struct Texture {
    std::shared_ptr<RendererLife> renderer;
    SDL_Texture* texture = nullptr;
    int32_t imageWidth = 0;
    int32_t imageHeight = 0;
    uint32_t modulation = 0xFFFFFFFF;  // the colour and alpha mod now set
    // What it was loaded from, so that it can be loaded again when the
    // renderer loses its textures.
    std::string path;
    int32_t requestedWidth = 0;
    int32_t requestedHeight = 0;
    uint32_t colourKey = 0;
    bool argbOnly = false;  // the software renderer's layout
    ~Texture() { SDL_DestroyTexture(texture); }
};

// Called by the event loop on SDL_RENDER_DEVICE_RESET, when every texture
// of the renderer is gone: each live texture is loaded again from its file.
// One whose file can no longer be read is left empty and draws nothing.
void ReloadTexturesAfterReset();

struct Sprite {
    Device* device = nullptr;
    Matrix transform = {};
};

}  // namespace plat

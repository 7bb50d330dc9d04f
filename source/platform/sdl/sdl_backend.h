// What the SDL backend's handles hold; shared by its files only.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/pmatrix.h"
#include "platform/portable/frame_pacer.h"
#include "platform/portable/draw_plan.h"
#include "platform/portable/test_switches.h"
#include "platform/portable/texels.h"
#include "platform/pvideo.h"

namespace plat {

// Called by the program's main before the game starts: opens SDL's video
// on a display that shows something. Null when it did, else why not, in a
// few words.
const char* OpenDisplay();

struct Window {
    SDL_Window* window = nullptr;
    // Where the windowed game lies: its frame's corner and client size as
    // asked, before they are fitted to the screen.
    int32_t x = 0, y = 0, width = 0, height = 0;
};

struct Graphics {};

// The SDL renderer, shared by the device and every texture made on it. The
// game releases its textures before the device (pvideo.h), so the device
// holds the last share; SDL wants textures destroyed before their renderer.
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

// Which way a scene's still picture costs less, kept or drawn straight, as
// tried on its first such frames (sdl_kept_picture.cpp).
struct KeepTrial {
    const Texture* bottom = nullptr;  // the scene's: its first quad's texture
    int64_t lastCpu = 0;              // the process's CPU time, last frame
    int64_t keptNanos = 0, straightNanos = 0;
    int32_t keptFrames = 0, straightFrames = 0;
    bool tried = false;     // the last frame was one of the trial
    bool lastKept = false;  // and went kept
    bool counting = false;  // and is counted
    bool afterChange = false;  // the last frame changed much
    bool decided = false, keepIt = false;
};

// A scene's way, once tried.
struct KeptChoice {
    const Texture* bottom = nullptr;
    bool keepIt = false;
};
constexpr int32_t KEPT_CHOICES = 8;

// The scaled picture kept from one frame to the next, for a renderer whose
// every pixel filled costs much: see sdl_kept_picture.cpp.
struct KeptPicture {
    SDL_Texture* texture = nullptr;  // the output's size; null until wanted
    int32_t width = 0, height = 0;
    uint32_t framebuffer = 0;  // the one SDL draws into the texture through
    int64_t resets = 0;        // the renderer's resets counted when made
    bool current = false;      // it holds the last frame's picture
    bool checked = false;      // its footing was tried (first use)
    KeepTrial trial;
    KeptChoice choices[KEPT_CHOICES];  // the last scenes', in turn
    int32_t nextChoice = 0;
    KeptPicture() = default;
    KeptPicture(const KeptPicture&) = delete;
    KeptPicture& operator=(const KeptPicture&) = delete;
    ~KeptPicture() { SDL_DestroyTexture(texture); }
};

enum KeepWay { KEEP_NEVER, KEEP_CHEAPER, KEEP_ALWAYS };

struct Device {
    std::shared_ptr<RendererLife> renderer;
    SDL_Window* window = nullptr;
    int32_t width = 0;   // the picture the game draws, before letterboxing
    int32_t height = 0;
    // SDL's software renderer crashes on very large geometry and draws
    // axis-aligned copies far faster; sprites take another road there.
    bool software = false;
    FramePacer pacer;
    // A benchmark's switch keeps vsync pacing at any rate (PACING_VSYNC).
    bool vsyncForced = false;
    // This frame's present waited for the display: no sleep after it.
    bool presentWaited = false;
    bool presented = false;  // the first present is behind us
    // The frame's drawing as the plan decides it: what it holds waits for
    // the end of the scene, so that it can be set against the frame before
    // (sdl_kept_picture.cpp).
    DrawPlan plan;
    // Counts the times SDL's queue of draws was sent to the driver, so that
    // a texture's scale mode, which SDL applies at once, changes only when
    // none of its draws waits in the queue.
    int64_t batch = 0;
    // The last frame's draws (none on the software renderer, which draws
    // at once).
    std::vector<PlannedDraw> lastDraws;
    // Whether the picture is kept between frames where it fills the output
    // scaled: on OpenGL, which can copy it whole, where it costs less than
    // drawing straight; a test program's SPRITES_KEPT keeps it wherever it
    // can, its SPRITES_DIRECT and SPRITES_PLAIN never.
    KeepWay keep = KEEP_NEVER;
    KeptPicture kept;  // after `renderer`, so destroyed before it
};

// Makes a planned clear on the renderer's current target.
void SendClear(Device& device, const PlannedDraw& clear);
// Makes one planned draw on the renderer's current target.
void Send(Device& device, const PlannedDraw& draw);
// Puts the frame's planned draws on the back buffer, straight or through
// the kept picture, and empties the plan's list; on the software renderer,
// which draws at once, sends what the plan holds.
void SendFrame(Device& device);
// Called by the event loop when the renderer lost its textures (render
// device or targets reset): a kept picture made before is gone with them.
void CountRenderReset();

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
    // What shows of it, for the drawing plan.
    SpriteTexels texels;
    SDL_ScaleMode scale = SDL_ScaleModeLinear;
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    int64_t lastBatch = -1;  // the device's batch of its last draw
    ~Texture() { SDL_DestroyTexture(texture); }
};

// Called by the event loop on SDL_RENDER_DEVICE_RESET, when every texture
// of the renderer is gone: each live texture is loaded again from its file.
// One whose file can no longer be read is left empty and draws nothing.
void ReloadTexturesAfterReset();

// A picture file decoded into a surface the renderer takes as it is
// (null when it could not be), and what shows of it.
struct DecodedPicture {
    SDL_Surface* surface = nullptr;
    AlphaMap alpha;
};
using DecodeFunction = DecodedPicture (*)(const char* path, bool argbOnly);
// The picture `decode` makes of the file, decoded ahead on another thread
// where it could be: unless DecodePicturesAhead began on a folder, the
// first call starts decoding every PNG file of its own (sdl_decode_ahead.cpp).
// The caller owns the surface.
DecodedPicture TakeDecodedPicture(const std::string& path, bool argbOnly,
                                  DecodeFunction decode);
// Starts decoding every PNG file of `folder` ahead, unless that began.
void DecodePicturesAhead(const std::string& folder, bool argbOnly,
                         DecodeFunction decode);
// Frees what was decoded ahead and not taken. Called at every present; only
// the first after the decoding began does anything.
void DropPicturesDecodedAhead();

struct Sprite {
    Device* device = nullptr;
    Matrix transform = {};
};

}  // namespace plat

// The picture kept between frames. Scaled up, as on a full screen, a frame
// fills two million pixels or more, and on a renderer that fills them on
// the CPU that is nearly all of the frame; the menus change a small part
// of the picture a frame. So where the picture fills the output scaled,
// it can be drawn once into a texture the output's size, each later frame
// drawing there again only the part where its draws differ from the ones
// the texture holds, and the texture copied whole onto the back buffer
// with a framebuffer blit. The pixels are those of drawing the frame
// straight: the same draws in the same order, clipped.
// The copy is not free: where the frame's own draws fill little more than
// the picture once (the tutorial's field of opaque tiles), copying the
// whole picture and drawing the changed part again costs more than drawing
// the frame straight. So each scene's still frames are tried both ways by
// the CPU time they take, and the cheaper way is kept (TrialWay). A frame
// that changes much (the field scrolling, a fade) is drawn straight.
// It rests on the OpenGL renderer's insides (its target's framebuffer,
// its targets drawn upside down, the window's framebuffer 0), so at its
// first use it draws the frame both ways and compares them, and is used
// only where they are the same, and only on the SDL it was built with.
#include <SDL_opengl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <vector>

#include "platform/pframe.h"
#include "sdl_backend.h"

namespace plat {
namespace {

// What SDL's OpenGL renderer leaves us to call ourselves, looked up once.
struct FramebufferCalls {
    void (*bind)(GLenum, GLuint) = nullptr;
    void (*blit)(GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLint,
                 GLbitfield, GLenum) = nullptr;
    void (*getInteger)(GLenum, GLint*) = nullptr;
    GLboolean (*isEnabled)(GLenum) = nullptr;
    void (*enable)(GLenum) = nullptr;
    void (*disable)(GLenum) = nullptr;
    bool looked = false;

    bool Present() const {
        return bind != nullptr && blit != nullptr && getInteger != nullptr &&
               isEnabled != nullptr && enable != nullptr && disable != nullptr;
    }
};

template <typename Function>
void Look(Function& function, const char* name) {
    function = reinterpret_cast<Function>(SDL_GL_GetProcAddress(name));
}

// Called with SDL's context current, after the renderer is made.
const FramebufferCalls& Calls() {
    static FramebufferCalls calls;
    if (calls.looked) return calls;
    calls.looked = true;
    if (SDL_GL_ExtensionSupported("GL_ARB_framebuffer_object") ==
        SDL_FALSE) {
        return calls;
    }
    Look(calls.bind, "glBindFramebuffer");
    Look(calls.blit, "glBlitFramebuffer");
    Look(calls.getInteger, "glGetIntegerv");
    Look(calls.isEnabled, "glIsEnabled");
    Look(calls.enable, "glEnable");
    Look(calls.disable, "glDisable");
    return calls;
}

int64_t gRenderResets = 0;

// A part of the picture, in its own (unscaled) coordinates.
struct Box {
    float left = 0, top = 0, right = 0, bottom = 0;
    bool Empty() const { return right <= left || bottom <= top; }
    float Area() const { return Empty() ? 0 : (right - left) * (bottom - top); }
    Box Within(const Box& other) const {
        return Box{std::max(left, other.left), std::max(top, other.top),
                   std::min(right, other.right),
                   std::min(bottom, other.bottom)};
    }
    void Add(const Box& other) {
        if (other.Empty()) return;
        if (Empty()) {
            *this = other;
            return;
        }
        left = std::min(left, other.left);
        top = std::min(top, other.top);
        right = std::max(right, other.right);
        bottom = std::max(bottom, other.bottom);
    }
};

Box Bounds(const PlannedDraw& draw) {
    const PicturePoint* at = draw.quad.at;
    Box box{at[0].x, at[0].y, at[0].x, at[0].y};
    for (int i = 1; i < 4; ++i) {
        box.left = std::min(box.left, at[i].x);
        box.top = std::min(box.top, at[i].y);
        box.right = std::max(box.right, at[i].x);
        box.bottom = std::max(box.bottom, at[i].y);
    }
    return box;
}

// Where the pictures of two lists of draws may differ.
Box Changed(const std::vector<PlannedDraw>& before,
            const std::vector<PlannedDraw>& now, const Box& whole) {
    if (before.size() != now.size()) return whole;
    Box changed;
    for (size_t i = 0; i < now.size(); ++i) {
        if (before[i] == now[i]) continue;
        if (before[i].kind != PlannedDraw::QUAD ||
            now[i].kind != PlannedDraw::QUAD) {
            return whole;
        }
        changed.Add(Bounds(before[i]));
        changed.Add(Bounds(now[i]));
    }
    return changed;
}

// A frame changing more than this much of the picture is drawn straight.
constexpr float LARGEST_CHANGED_SHARE = 0.25f;

// The clip round a changed part: whole pixels of the picture, a little
// wider, as the renderer rounds the scaled clip to the output's pixels.
SDL_Rect ClipAround(const Box& box, const Device& device) {
    constexpr float MARGIN = 2;
    const int left = std::max(0, int(std::floor(box.left - MARGIN)));
    const int top = std::max(0, int(std::floor(box.top - MARGIN)));
    const int right =
        std::min(int(device.width), int(std::ceil(box.right + MARGIN)));
    const int bottom =
        std::min(int(device.height), int(std::ceil(box.bottom + MARGIN)));
    return SDL_Rect{left, top, right - left, bottom - top};
}

bool Overlaps(const Box& a, const Box& b) {
    return a.right >= b.left && a.left <= b.right && a.bottom >= b.top &&
           a.top <= b.bottom;
}

struct Scaling {
    float x = 1, y = 1;
    int outputWidth = 0, outputHeight = 0;
};

// What the renderer clears and draws again for `clip`. It scales the clip
// to the output and rounds it outward to whole pixels, so where the scale
// is not whole (1.25 at 1600 x 900) the scissor takes in part of an output
// row or column beyond the clip: a draw reaching only into that part is
// drawn again too, or those pixels would lose it. One output pixel more on
// each side holds any rounding.
Box Scissored(const SDL_Rect& clip, const Scaling& scaling) {
    const float x = 1 / scaling.x, y = 1 / scaling.y;
    return Box{float(clip.x) - x, float(clip.y) - y,
               float(clip.x + clip.w) + x, float(clip.y + clip.h) + y};
}

// At a scale of 1.25 (1600 x 900) the same draws, even drawn whole into the
// kept picture, came out a row of glyph edges apart from drawn straight (up
// to 18/255): the renderer draws its targets upside down, and where the
// output's pixels do not fall on the picture's its edges round otherwise.
// At 1.5 and 2 the two are the same exactly, so the picture is kept only at
// whole and half scales.
bool ScaleKeepsExact(float scale) {
    return std::floor(scale * 2) == scale * 2;
}

// The picture fills the output, scaled up and without bars, at a scale
// where keeping it is exact (at any, where it is always kept): the only
// case where keeping it saves anything, and one whose clip needs no
// offset.
bool FillsOutputScaled(const Device& device, Scaling* scaling) {
    const bool anyScale = device.keep == KEEP_ALWAYS;
    SDL_Renderer* renderer = device.renderer->Get();
    SDL_Rect viewport{};
    SDL_RenderGetViewport(renderer, &viewport);
    SDL_RenderGetScale(renderer, &scaling->x, &scaling->y);
    SDL_GetRendererOutputSize(renderer, &scaling->outputWidth,
                              &scaling->outputHeight);
    const bool scaled = scaling->outputWidth != device.width ||
                        scaling->outputHeight != device.height;
    const bool exact =
        ScaleKeepsExact(scaling->x) && ScaleKeepsExact(scaling->y);
    return scaled && (exact || anyScale) && viewport.x == 0 &&
           viewport.y == 0 &&
           viewport.w == device.width && viewport.h == device.height &&
           float(device.width) * scaling->x == float(scaling->outputWidth) &&
           float(device.height) * scaling->y == float(scaling->outputHeight);
}

// The texture to keep the picture in, made or made again as the output
// asks. False when it cannot be had; then this device stops trying.
bool Ready(Device& device, const Scaling& scaling) {
    KeptPicture& kept = device.kept;
    if (kept.texture != nullptr && kept.width == scaling.outputWidth &&
        kept.height == scaling.outputHeight && kept.resets == gRenderResets) {
        return true;
    }
    SDL_Renderer* renderer = device.renderer->Get();
    SDL_RenderFlush(renderer);
    SDL_DestroyTexture(kept.texture);
    kept.current = false;
    kept.width = scaling.outputWidth;
    kept.height = scaling.outputHeight;
    kept.resets = gRenderResets;
    kept.texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                     SDL_TEXTUREACCESS_TARGET, kept.width,
                                     kept.height);
    GLint framebuffer = 0;
    if (kept.texture != nullptr &&
        SDL_SetRenderTarget(renderer, kept.texture) == 0) {
        Calls().getInteger(GL_FRAMEBUFFER_BINDING, &framebuffer);
        SDL_SetRenderTarget(renderer, nullptr);
    }
    kept.framebuffer = uint32_t(framebuffer);
    if (kept.framebuffer == 0) {
        SDL_DestroyTexture(kept.texture);
        kept.texture = nullptr;
        device.keep = KEEP_NEVER;
        return false;
    }
    return true;
}

// Draws the frame into the kept picture, only within `clip` when given.
void DrawKept(Device& device, const Scaling& scaling, const SDL_Rect* clip) {
    SDL_Renderer* renderer = device.renderer->Get();
    SDL_SetRenderTarget(renderer, device.kept.texture);
    SDL_RenderSetScale(renderer, scaling.x, scaling.y);
    SDL_RenderSetClipRect(renderer, clip);
    const Box scissored = clip != nullptr ? Scissored(*clip, scaling) : Box{};
    for (const PlannedDraw& draw : device.plan.Planned()) {
        switch (draw.kind) {
            case PlannedDraw::CLEAR_BARS:
                break;  // there are no bars round a picture that fills all
            case PlannedDraw::CLEAR:
                SendClear(device, draw);
                break;
            case PlannedDraw::QUAD:
                if (clip == nullptr || Overlaps(Bounds(draw), scissored)) {
                    Send(device, draw);
                }
                break;
        }
    }
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_SetRenderTarget(renderer, nullptr);
}

// Copies the kept picture onto the back buffer. SDL draws its targets
// upside down to the window's framebuffer, so the copy turns it over.
void CopyKept(Device& device) {
    SDL_RenderFlush(device.renderer->Get());
    const FramebufferCalls& gl = Calls();
    const GLboolean clipping = gl.isEnabled(GL_SCISSOR_TEST);
    if (clipping) gl.disable(GL_SCISSOR_TEST);
    const KeptPicture& kept = device.kept;
    gl.bind(GL_READ_FRAMEBUFFER, kept.framebuffer);
    gl.blit(0, 0, kept.width, kept.height, 0, kept.height, kept.width, 0,
            GL_COLOR_BUFFER_BIT, GL_NEAREST);
    gl.bind(GL_READ_FRAMEBUFFER, 0);
    if (clipping) gl.enable(GL_SCISSOR_TEST);
}

// The way a picture is drawn is tried, not guessed: the cost of a frame
// on llvmpipe hangs on the texture sizes, the blending and the copy's own
// price more than on the pixels filled (the tutorial's field of small
// opaque tiles draws straight for less than the copy of the whole picture
// costs; the title's one large picture does not). So in each scene frames
// that keep nearly still go kept and straight by turns, in blocks, the
// process's CPU time of each frame is added to its way, and once each way
// has its frames the cheaper is kept for the rest of the scene. A scene is
// known by what lies at the bottom of the picture: the texture of the
// frame's first quad (the title's, the select's, the field's), and the
// last few scenes' choices are kept for when they come back. The first
// frame of a block is not counted: kept, it draws the whole picture, for
// the trial's own sake. A frame after one that changed much (the field
// scrolling as the player walks) is counted either way: kept, it draws the
// whole picture too, which is what keeping costs in a scene that keeps
// changing.
constexpr int32_t TRIAL_BLOCK = 5;   // counted frames of one way in a row
constexpr int32_t TRIAL_FRAMES = 10;  // counted frames of each way
// After one block of each, a way this much dearer loses at once, so that
// the dearer way costs the fewest frames.
constexpr double CLEAR_GAIN = 1.2;

int64_t ProcessCpuNanos() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
}

const Texture* Bottom(const std::vector<PlannedDraw>& draws) {
    for (const PlannedDraw& draw : draws) {
        if (draw.kind == PlannedDraw::QUAD) return draw.texture;
    }
    return nullptr;
}

// Called once a frame: the CPU time since the last call was the last
// frame's, which is counted to its way if it was one to count.
void CountTrial(KeepTrial& trial) {
    const int64_t now = ProcessCpuNanos();
    if (trial.counting) {
        if (trial.lastKept) {
            trial.keptNanos += now - trial.lastCpu;
            ++trial.keptFrames;
        } else {
            trial.straightNanos += now - trial.lastCpu;
            ++trial.straightFrames;
        }
    }
    trial.lastCpu = now;
    trial.counting = false;
}

// A frame that changed much, drawn straight outside the trial.
void InterruptTrial(KeepTrial& trial) {
    CountTrial(trial);
    trial.tried = false;
    trial.afterChange = true;
}

// Whether this still frame goes kept: by turns while the scene is tried,
// then the cheaper way.
bool TrialWay(KeptPicture& kept, const Texture* bottom) {
    KeepTrial& trial = kept.trial;
    if (bottom != trial.bottom) {
        trial = KeepTrial{};
        trial.bottom = bottom;
        for (const KeptChoice& choice : kept.choices) {
            if (choice.bottom != bottom) continue;
            trial.decided = true;  // a scene come back
            trial.keepIt = choice.keepIt;
        }
    }
    CountTrial(trial);
    if (trial.decided) return trial.keepIt;
    // Each way's CPU time a frame, times the other's frames.
    const double keptCost = double(trial.keptNanos) * trial.straightFrames;
    const double straight = double(trial.straightNanos) * trial.keptFrames;
    const bool tried = trial.keptFrames >= TRIAL_FRAMES &&
                       trial.straightFrames >= TRIAL_FRAMES;
    const bool clear = trial.keptFrames >= TRIAL_BLOCK &&
                       trial.straightFrames >= TRIAL_BLOCK &&
                       (keptCost > straight * CLEAR_GAIN ||
                        straight > keptCost * CLEAR_GAIN);
    if (tried || clear) {
        trial.decided = true;
        trial.keepIt = keptCost < straight;
        kept.choices[kept.nextChoice] = {bottom, trial.keepIt};
        kept.nextChoice = (kept.nextChoice + 1) % KEPT_CHOICES;
        if (TraceSeconds() > 0) {
            std::fprintf(stderr,
                         "kept picture: %.2f ms a frame, straight %.2f: %s\n",
                         double(trial.keptNanos) / 1e6 / trial.keptFrames,
                         double(trial.straightNanos) / 1e6 /
                             trial.straightFrames,
                         trial.keepIt ? "kept" : "straight");
        }
        return trial.keepIt;
    }
    const int32_t counted = trial.keptFrames + trial.straightFrames;
    const bool keptWay = (counted / TRIAL_BLOCK) % 2 == 0;
    trial.counting =
        trial.tried ? keptWay == trial.lastKept : trial.afterChange;
    trial.tried = true;
    trial.afterChange = false;
    trial.lastKept = keptWay;
    return keptWay;
}

// The renderer's whole output, as 32-bit pixels.
std::vector<uint32_t> ReadOutput(Device& device, const Scaling& scaling) {
    SDL_Renderer* renderer = device.renderer->Get();
    std::vector<uint32_t> pixels(size_t(scaling.outputWidth) *
                                 size_t(scaling.outputHeight));
    SDL_RenderSetLogicalSize(renderer, 0, 0);
    if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888,
                             pixels.data(), scaling.outputWidth * 4) != 0) {
        pixels.clear();
    }
    SDL_RenderSetLogicalSize(renderer, device.width, device.height);
    return pixels;
}

// Said once on standard error when the kept picture is not to be used.
void SayDrawnStraight(const char* why) {
    std::fprintf(stderr, "%s: every frame is drawn straight\n", why);
}

// The kept picture's footing, tried at its first use: the SDL it was built
// with, and the frame drawn straight and through it the same to the last
// pixel. The frame is left on the back buffer, drawn through it.
bool Trusted(Device& device, const Scaling& scaling) {
    SDL_version built{}, running{};
    SDL_VERSION(&built);
    SDL_GetVersion(&running);
    if (built.major != running.major || built.minor != running.minor ||
        built.patch != running.patch) {
        char why[96];
        std::snprintf(why, sizeof why,
                      "the kept picture was built on SDL %d.%d.%d, this is "
                      "%d.%d.%d",
                      built.major, built.minor, built.patch, running.major,
                      running.minor, running.patch);
        SayDrawnStraight(why);
        return false;
    }
    for (const PlannedDraw& draw : device.plan.Planned()) Send(device, draw);
    const std::vector<uint32_t> straight = ReadOutput(device, scaling);
    DrawKept(device, scaling, nullptr);
    CopyKept(device);
    const std::vector<uint32_t> kept = ReadOutput(device, scaling);
    if (straight.empty() || straight != kept) {
        SayDrawnStraight("the kept picture differs from drawing straight here");
        return false;
    }
    return true;
}

// Puts the frame on the back buffer through the kept picture; false when
// it is better drawn straight.
bool SendThroughKept(Device& device) {
    Scaling scaling;
    if (!FillsOutputScaled(device, &scaling) || !Calls().Present()) {
        return false;
    }
    KeptPicture& kept = device.kept;
    const std::vector<PlannedDraw>& draws = device.plan.Planned();
    const Box whole{0, 0, float(device.width), float(device.height)};
    const Box changed = Changed(device.lastDraws, draws, whole);
    // Worth it, and worth a whole drawing first, only for a picture that
    // keeps nearly still, and where it costs less than drawing straight.
    if (changed.Area() > whole.Area() * LARGEST_CHANGED_SHARE) {
        InterruptTrial(kept.trial);
        return false;
    }
    if (device.keep == KEEP_CHEAPER && !TrialWay(kept, Bottom(draws))) {
        return false;
    }
    if (!Ready(device, scaling)) return false;
    if (!kept.checked) {
        kept.checked = true;
        if (!Trusted(device, scaling)) {
            device.keep = KEEP_NEVER;
            return false;
        }
    } else if (!kept.current) {
        DrawKept(device, scaling, nullptr);
        CopyKept(device);
    } else {
        // A kept picture is current only if the last frame went through
        // it, so it holds the last frame's draws.
        if (!changed.Empty()) {
            const SDL_Rect clip = ClipAround(changed, device);
            DrawKept(device, scaling, &clip);
        }
        CopyKept(device);
    }
    kept.current = true;
    return true;
}

}  // namespace

void SendFrame(Device& device) {
    std::vector<PlannedDraw>& draws = device.plan.Planned();
    if (draws.empty()) return;
    if (device.software) {  // it keeps no list: nothing to set against
        for (const PlannedDraw& draw : draws) Send(device, draw);
        draws.clear();
        return;
    }
    if (device.keep == KEEP_NEVER || !SendThroughKept(device)) {
        device.kept.current = false;
        for (const PlannedDraw& draw : draws) Send(device, draw);
    }
    std::swap(device.lastDraws, draws);
    draws.clear();
}

void CountRenderReset() { ++gRenderResets; }

}  // namespace plat

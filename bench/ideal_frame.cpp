// The floor for a frame: the picture the game shows in a scene, drawn the
// cheapest correct way, in a window, renderer and pacing like the game's.
// It reads what keldorain_bench_record wrote and, before anything is timed,
// turns every draw into the least the renderer must do for the same pixels:
//   - nothing for a draw that is fully transparent, off the window or on
//     texels that are all transparent;
//   - the rectangle of texels that have any alpha, and no more (one texel
//     more round it where filtering reaches beyond);
//   - an axis-aligned, unscaled draw at whole pixels is a copy with nearest
//     sampling, which gives what linear filtering gives there;
//   - such a copy of texels that are all opaque, at full alpha, is not
//     blended;
//   - a frame whose first draw is such a copy over the whole window is not
//     cleared first: nothing of the clear would show.
// Then it shows the frames one after another, again from the first when
// they run out, and measures the process's CPU time (every thread: the
// renderer's own threads too) and the main thread's.
//
//   keldorain_bench_ideal <recorded frames, or - for none> <seconds>
//
// With "-" it only clears and presents: an empty window with the game's
// pacing. Prints key=value lines. KELDORAIN_BENCH_WINDOW=<width>x<height>
// opens the window at that size, the picture scaled and letterboxed.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "platform/pframe.h"
#include "platform/psystem.h"
#include "platform/portable/frame_pacer.h"
#include "platform/portable/posix_clock.h"

namespace {

constexpr int WIDTH = 1280;
constexpr int HEIGHT = 720;
constexpr double WARM_UP_SECONDS = 1.0;

int64_t CpuNanos(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return int64_t{now.tv_sec} * plat::NANOS_PER_SECOND + now.tv_nsec;
}

struct Span {
    int left, top, right, bottom;
    bool Empty() const { return left >= right || top >= bottom; }
};

// A picture as the game keeps it: the colour key and every fully
// transparent texel made transparent black. Every picture of the game fits
// the texture it asks for, so the whole file is shown.
struct Picture {
    SDL_Surface* pixels = nullptr;  // ABGR8888
    SDL_Texture* texture = nullptr;
    SDL_ScaleMode scale = SDL_ScaleModeLinear;
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    uint32_t modulation = 0xFFFFFFFF;
    int64_t lastBatch = -1;  // the batch of its last draw
    // What Visible found for each span asked about, while planning.
    std::map<std::tuple<int, int, int, int>, std::pair<Span, bool>> seen;
};

uint32_t AlphaAt(const SDL_Surface* s, int x, int y) {
    const auto* row = reinterpret_cast<const uint32_t*>(
        static_cast<const uint8_t*>(s->pixels) + size_t(y) * size_t(s->pitch));
    return row[x] >> 24;
}

// The texels of the span with any alpha, and whether all are opaque.
Span Visible(const SDL_Surface* s, const Span& span, bool* opaque) {
    Span found = {span.right, span.bottom, span.left, span.top};
    *opaque = true;
    for (int y = span.top; y < span.bottom; ++y) {
        for (int x = span.left; x < span.right; ++x) {
            const uint32_t alpha = AlphaAt(s, x, y);
            if (alpha != 255) *opaque = false;
            if (alpha == 0) continue;
            found.left = std::min(found.left, x);
            found.right = std::max(found.right, x + 1);
            found.top = std::min(found.top, y);
            found.bottom = std::max(found.bottom, y + 1);
        }
    }
    return found;
}

bool LoadPicture(const std::string& path, uint32_t argbKey, SDL_Renderer* r,
                 Picture* picture) {
    SDL_Surface* file = IMG_Load(path.c_str());
    if (file == nullptr) return false;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(file, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(file);
    if (s == nullptr) return false;
    const uint32_t key = (argbKey & 0xFF00FF00u) | ((argbKey >> 16) & 0xFFu) |
                         ((argbKey & 0xFFu) << 16);
    for (int y = 0; y < s->h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) +
                                                size_t(y) * size_t(s->pitch));
        for (int x = 0; x < s->w; ++x) {
            if ((argbKey != 0 && row[x] == key) || (row[x] >> 24) == 0) row[x] = 0;
        }
    }
    picture->pixels = s;
    picture->texture = SDL_CreateTexture(r, SDL_PIXELFORMAT_ABGR8888,
                                         SDL_TEXTUREACCESS_STATIC, s->w, s->h);
    if (picture->texture == nullptr) return false;
    SDL_UpdateTexture(picture->texture, nullptr, s->pixels, s->pitch);
    SDL_SetTextureBlendMode(picture->texture, picture->blend);
    SDL_SetTextureScaleMode(picture->texture, picture->scale);
    return true;
}

// One draw as the renderer gets it.
struct Op {
    Picture* picture;
    bool copy;  // else geometry
    SDL_ScaleMode scale;
    SDL_BlendMode blend;
    uint32_t argb;
    SDL_Rect source;   // copy
    SDL_Rect target;   // copy
    SDL_Vertex corners[4];  // geometry
    bool coversWindow;  // an unblended copy onto every pixel
};

struct Draw {
    int texture;
    Span source;
    float centreX, centreY;
    uint32_t argb;
    float m00, m01, m10, m11, m30, m31;
};

// The window shows the picture scaled (KELDORAIN_BENCH_WINDOW): no texel
// covers one pixel exactly.
bool gScaled = false;

// The least the renderer must do for the draw; false when it can be left.
bool Plan(const Draw& d, Picture& picture, Op* op) {
    if ((d.argb >> 24) == 0) return false;
    const SDL_Surface* s = picture.pixels;
    const Span span = {std::max(d.source.left, 0), std::max(d.source.top, 0),
                       std::min(d.source.right, s->w),
                       std::min(d.source.bottom, s->h)};
    if (span.Empty()) return false;
    auto found = picture.seen.find({span.left, span.top, span.right, span.bottom});
    if (found == picture.seen.end()) {
        bool allOpaque = false;
        const Span visible = Visible(s, span, &allOpaque);
        found = picture.seen
                    .emplace(std::make_tuple(span.left, span.top, span.right,
                                             span.bottom),
                             std::make_pair(visible, allOpaque))
                    .first;
    }
    const Span seen = found->second.first;
    const bool opaque = found->second.second;
    if (seen.Empty()) return false;
    const float originX = float(d.source.left) + d.centreX;
    const float originY = float(d.source.top) + d.centreY;
    auto place = [&](int u, int v, float* x, float* y) {
        const float fu = float(u) - originX, fv = float(v) - originY;
        *x = fu * d.m00 + fv * d.m10 + d.m30;
        *y = fu * d.m01 + fv * d.m11 + d.m31;
    };
    float x0, y0;
    place(0, 0, &x0, &y0);
    const bool straight = d.m00 == 1 && d.m11 == 1 && d.m01 == 0 && d.m10 == 0;
    const bool exact = !gScaled && straight && x0 == std::floor(x0) &&
                       y0 == std::floor(y0);
    op->picture = &picture;
    op->argb = d.argb;
    if (exact) {
        op->copy = true;
        op->scale = SDL_ScaleModeNearest;
        op->blend = opaque && (d.argb >> 24) == 255 ? SDL_BLENDMODE_NONE
                                                    : SDL_BLENDMODE_BLEND;
        op->source = {seen.left, seen.top, seen.right - seen.left,
                      seen.bottom - seen.top};
        op->target = {int(x0) + seen.left, int(y0) + seen.top, op->source.w,
                      op->source.h};
        const SDL_Rect window = {0, 0, WIDTH, HEIGHT};
        op->coversWindow = op->blend == SDL_BLENDMODE_NONE &&
                           op->target.x <= 0 && op->target.y <= 0 &&
                           op->target.x + op->target.w >= WIDTH &&
                           op->target.y + op->target.h >= HEIGHT;
        return SDL_HasIntersection(&op->target, &window) == SDL_TRUE;
    }
    // Filtering reaches half a texel beyond the visible ones.
    const Span reach = {std::max(seen.left - 1, span.left),
                        std::max(seen.top - 1, span.top),
                        std::min(seen.right + 1, span.right),
                        std::min(seen.bottom + 1, span.bottom)};
    op->copy = false;
    op->scale = SDL_ScaleModeLinear;
    // Filtering the quad's edge pixels reads one texel beyond it, the
    // picture's edge repeating its last texels: where all those are opaque,
    // blending changes nothing.
    bool footprintOpaque = false;
    Visible(s, {std::max(reach.left - 1, 0), std::max(reach.top - 1, 0),
                std::min(reach.right + 1, s->w), std::min(reach.bottom + 1, s->h)},
            &footprintOpaque);
    op->blend = footprintOpaque && (d.argb >> 24) == 255 ? SDL_BLENDMODE_NONE
                                                         : SDL_BLENDMODE_BLEND;
    const SDL_Color colour = {Uint8(d.argb >> 16), Uint8(d.argb >> 8),
                              Uint8(d.argb), Uint8(d.argb >> 24)};
    const int us[] = {reach.left, reach.right, reach.left, reach.right};
    const int vs[] = {reach.top, reach.top, reach.bottom, reach.bottom};
    float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
    for (int i = 0; i < 4; ++i) {
        float x, y;
        place(us[i], vs[i], &x, &y);
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
        op->corners[i] = SDL_Vertex{
            SDL_FPoint{x, y}, colour,
            SDL_FPoint{float(us[i]) / float(s->w), float(vs[i]) / float(s->h)}};
    }
    op->coversWindow = op->blend == SDL_BLENDMODE_NONE && straight &&
                       left <= 0 && top <= 0 && right >= WIDTH &&
                       bottom >= HEIGHT;
    return right > 0 && bottom > 0 && left < WIDTH && top < HEIGHT;
}

struct Script {
    std::vector<Picture> pictures;
    std::vector<std::vector<Op>> frames;
};

bool ReadScript(const char* path, SDL_Renderer* renderer, Script* script) {
    std::FILE* in = std::fopen(path, "r");
    if (in == nullptr) return false;
    std::map<int, size_t> pictureOf;
    std::vector<std::pair<int, Draw>> draws;  // frame, draw
    std::vector<std::string> paths;
    std::vector<uint32_t> keys;
    char line[1024];
    int frame = -1;
    while (std::fgets(line, sizeof line, in) != nullptr) {
        Draw d{};
        int n = 0, chars = 0;
        unsigned key = 0;
        if (std::strncmp(line, "frame", 5) == 0) {
            ++frame;
        } else if (std::sscanf(line, "texture %d %x %n", &n, &key, &chars) ==
                   2) {
            std::string p = line + chars;
            while (!p.empty() && (p.back() == '\n' || p.back() == '\r')) p.pop_back();
            pictureOf[n] = paths.size();
            paths.push_back(p);
            keys.push_back(key);
        } else if (std::sscanf(line,
                               "draw %d %d %d %d %d %f %f %x %f %f %f %f %f %f",
                               &d.texture, &d.source.left, &d.source.top,
                               &d.source.right, &d.source.bottom, &d.centreX,
                               &d.centreY, &key, &d.m00, &d.m01, &d.m10,
                               &d.m11, &d.m30, &d.m31) == 14) {
            d.argb = key;
            draws.emplace_back(frame, d);
        }
    }
    std::fclose(in);
    script->pictures.resize(paths.size());
    for (size_t i = 0; i < paths.size(); ++i) {
        if (!LoadPicture(paths[i], keys[i], renderer, &script->pictures[i])) {
            std::fprintf(stderr, "cannot load %s\n", paths[i].c_str());
            return false;
        }
    }
    script->frames.resize(size_t(frame + 1));
    for (const auto& [f, d] : draws) {
        Op op{};
        if (Plan(d, script->pictures[pictureOf.at(d.texture)], &op)) {
            script->frames[size_t(f)].push_back(op);
        }
    }
    for (Picture& p : script->pictures) {
        SDL_FreeSurface(p.pixels);
        p.pixels = nullptr;
    }
    return !script->frames.empty();
}

// SDL applies a texture's scale mode at once, not in its queue of draws:
// a change waits for the draws already queued with the old one.
int64_t gBatch = 0;

void Show(SDL_Renderer* renderer, const Op& op) {
    Picture& p = *op.picture;
    if (p.scale != op.scale) {
        if (p.lastBatch == gBatch) {
            SDL_RenderFlush(renderer);
            ++gBatch;
        }
        SDL_SetTextureScaleMode(p.texture, op.scale);
        p.scale = op.scale;
    }
    if (p.blend != op.blend) {
        SDL_SetTextureBlendMode(p.texture, op.blend);
        p.blend = op.blend;
    }
    p.lastBatch = gBatch;
    const uint32_t modulation = op.copy ? op.argb : 0xFFFFFFFF;
    if (p.modulation != modulation) {
        SDL_SetTextureColorMod(p.texture, Uint8(modulation >> 16),
                               Uint8(modulation >> 8), Uint8(modulation));
        SDL_SetTextureAlphaMod(p.texture, Uint8(modulation >> 24));
        p.modulation = modulation;
    }
    if (op.copy) {
        SDL_RenderCopy(renderer, p.texture, &op.source, &op.target);
        return;
    }
    static const int kTriangles[] = {0, 1, 2, 2, 1, 3};
    SDL_RenderGeometry(renderer, p.texture, op.corners, 4, kTriangles, 6);
}

bool Quit() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <recorded frames or -> <seconds>\n",
                     argv[0]);
        return 2;
    }
    const double seconds = std::atof(argv[2]);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    int windowWidth = WIDTH, windowHeight = HEIGHT;
    if (const char* asked = std::getenv("KELDORAIN_BENCH_WINDOW")) {
        std::sscanf(asked, "%dx%d", &windowWidth, &windowHeight);
    }
    SDL_Window* window = SDL_CreateWindow(
        "ideal", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
        windowWidth, windowHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN);
    if (window == nullptr) return 1;
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    SDL_Renderer* renderer = SDL_CreateRenderer(
        window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (renderer == nullptr) return 1;
    SDL_RenderSetLogicalSize(renderer, WIDTH, HEIGHT);

    Script script;
    // Only windows of the picture's own shape, so no bars need clearing.
    gScaled = windowWidth != WIDTH || windowHeight != HEIGHT;
    if (gScaled && windowWidth * HEIGHT != windowHeight * WIDTH) {
        std::fprintf(stderr, "KELDORAIN_BENCH_WINDOW must be 16:9\n");
        return 2;
    }
    if (std::strcmp(argv[1], "-") != 0 &&
        !ReadScript(argv[1], renderer, &script)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    if (script.frames.empty()) script.frames.resize(1);

    // The game's pacing: vsync on a display that reports 60 Hz, else
    // absolute deadlines from the same frame steps.
    plat::FramePacer pacer;
    plat::FrameSteps steps;
    SDL_DisplayMode mode{};
    const bool sixty =
        SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(window), &mode) ==
            0 &&
        plat::FrameSteps::IsSixtyHertz(mode.refresh_rate);
    if (sixty) {
        pacer.StartVsync();
    } else {
        SDL_RenderSetVSync(renderer, 0);
        pacer.StartDeadline();
    }

    const int64_t start = plat::MonotonicNanos();
    const int64_t timed =
        start + int64_t(WARM_UP_SECONDS * plat::NANOS_PER_SECOND);
    const int64_t end = timed + int64_t(seconds * plat::NANOS_PER_SECOND);
    int64_t frames = 0, processStart = 0, threadStart = 0;
    bool timing = false;
    size_t update = 0;
    size_t opCount = 0;
    while (!Quit()) {
        const int64_t now = plat::MonotonicNanos();
        if (!timing && now >= timed) {
            timing = true;
            processStart = CpuNanos(CLOCK_PROCESS_CPUTIME_ID);
            threadStart = CpuNanos(CLOCK_THREAD_CPUTIME_ID);
        }
        if (now >= end) break;
        steps.Advance(now);
        const std::vector<Op>& ops = script.frames[update % script.frames.size()];
        if (ops.empty() || !ops.front().coversWindow) {
            SDL_SetRenderDrawColor(renderer, 0, 0, 0, SDL_ALPHA_OPAQUE);
            SDL_RenderClear(renderer);
        }
        for (const Op& op : ops) Show(renderer, op);
        if (timing) {
            ++frames;
            opCount += ops.size();
        }
        ++update;
        SDL_RenderPresent(renderer);
        ++gBatch;
        const plat::FramePacer::Mode paced = pacer.CurrentMode();
        const plat::FramePacer::Mode next =
            pacer.Presented(plat::MonotonicNanos());
        if (next != paced) {
            SDL_RenderSetVSync(renderer,
                               next == plat::FramePacer::PACE_VSYNC ? 1 : 0);
        }
        if (paced != plat::FramePacer::PACE_VSYNC) {
            plat::SleepUntil(steps.NextDue());
        }
    }
    const double processUs =
        double(CpuNanos(CLOCK_PROCESS_CPUTIME_ID) - processStart) / 1000.0;
    const double threadUs =
        double(CpuNanos(CLOCK_THREAD_CPUTIME_ID) - threadStart) / 1000.0;
    std::printf("frames=%lld\n", static_cast<long long>(frames));
    std::printf("draws_per_frame=%.1f\n",
                frames > 0 ? double(opCount) / double(frames) : 0.0);
    std::printf("process_cpu_us=%.1f\n", frames > 0 ? processUs / double(frames) : 0.0);
    std::printf("thread_cpu_us=%.1f\n", frames > 0 ? threadUs / double(frames) : 0.0);
    for (Picture& p : script.pictures) SDL_DestroyTexture(p.texture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

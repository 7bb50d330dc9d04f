// The floor for a Windows frame: the picture the game shows in a scene,
// drawn the cheapest correct way on plain Direct3D 9, in the game's window,
// with its present parameters (the backend makes the device) and its pacing
// (the frame steps and the backend's sleeper). It reads what
// keldorain_bench_record wrote and, before anything is timed, turns every
// draw into the least the device must do for the same pixels, by the
// drawing plan every backend follows (platform/portable/draw_plan.h):
// nothing for a draw that shows nothing, only the texels that show (one
// more round them where filtering reaches beyond), point sampling where
// texels land on pixels one to one, no blending where every texel sampled
// is opaque, no clear when the first draw covers the window unblended.
// Runs of draws that share their states go in one call. Then it shows the
// frames one after another, again from the first when they run out.
//
//   keldorain_bench_windows_floor <recorded frames, or - for none> <seconds>
//
// With "-" it only clears and presents: an empty window with the game's
// pacing. Prints key=value lines; run from the repository root.
#include <d3d9.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/pframe.h"
#include "platform/portable/draw_plan.h"
#include "platform/psystem.h"
#include "platform/pvideo.h"
#include "windows_bench.h"
#include "windows_texture.h"

namespace {

constexpr int WIDTH = 1280;
constexpr int HEIGHT = 720;
constexpr int WINDOW_X = 50, WINDOW_Y = 50;  // where the game puts its own

struct Vertex {
    float x, y, z, rhw;
    D3DCOLOR colour;
    float u, v;
};
constexpr DWORD VERTEX_FORMAT = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

struct States {
    IDirect3DTexture9* texture;
    bool blend, point;
    bool operator==(const States& o) const {
        return texture == o.texture && blend == o.blend && point == o.point;
    }
};

struct Run {
    States states;
    size_t first;  // vertex
    UINT triangles;
};

struct Frame {
    bool clear = true;
    std::vector<Vertex> vertices;
    std::vector<Run> runs;
};

struct Draw {
    int texture;
    plat::Rect source;
    plat::Vector3 centre;
    uint32_t argb;
    plat::Matrix transform;
};

// Adds the least the device must do for the draw to the frame, as the
// game's own plan decides it.
void Plan(const Draw& d, plat::Texture& t, plat::DrawPlan& plan,
          Frame* frame) {
    plan.Draw({&t, &t.texels, t.imageWidth, t.imageHeight, d.transform,
               d.source, d.centre, d.argb});
    for (const plat::PlannedDraw& p : plan.Planned()) {
        if (p.kind == plat::PlannedDraw::CLEAR_BARS) {
            frame->clear = false;  // every pixel is written anyway
        }
        if (p.kind != plat::PlannedDraw::QUAD) continue;
        const States states = {t.texture, p.blended, p.nearest};
        if (frame->runs.empty() || !(frame->runs.back().states == states)) {
            frame->runs.push_back({states, frame->vertices.size(), 0});
        }
        // Pixel centres on whole coordinates: half a pixel back.
        const plat::PlacedQuad& corners = p.quad;
        Vertex v[4];
        for (int i = 0; i < 4; ++i) {
            v[i] = {corners.at[i].x - 0.5f, corners.at[i].y - 0.5f, 0.0f,
                    1.0f, d.argb, float(corners.us[i]) / float(t.width),
                    float(corners.vs[i]) / float(t.height)};
        }
        for (int corner : {0, 1, 2, 2, 1, 3}) {
            frame->vertices.push_back(v[corner]);
        }
        frame->runs.back().triangles += 2;
    }
    plan.Planned().clear();
}

bool ReadScript(const char* path, plat::Device* device,
                std::vector<plat::Texture*>* textures,
                std::vector<Frame>* frames) {
    std::FILE* in = std::fopen(path, "r");
    if (in == nullptr) return false;
    std::map<int, size_t> textureOf;
    plat::DrawPlan plan;
    plat::PlanTarget target;
    target.width = float(WIDTH);
    target.height = float(HEIGHT);
    target.unscaled = true;
    char line[1024];
    bool ok = true;
    while (ok && std::fgets(line, sizeof line, in) != nullptr) {
        Draw d{};
        int n = 0, chars = 0;
        unsigned key = 0;
        plat::Matrix& m = d.transform;
        m.m[2][2] = m.m[3][3] = 1;
        if (std::strncmp(line, "frame", 5) == 0) {
            frames->emplace_back();
            plan.Target(target);
            plan.Clear(0xFF000000);
        } else if (std::sscanf(line, "texture %d %x %n", &n, &key, &chars) ==
                   2) {
            std::string file = line + chars;
            while (!file.empty() && (file.back() == '\n' || file.back() == '\r')) {
                file.pop_back();
            }
            // The file's own size, rounded up.
            plat::Texture* t = plat::LoadTexture(device, file.c_str(),
                                                 plat::TEXTURE_SIZE_OF_FILE,
                                                 plat::TEXTURE_SIZE_OF_FILE,
                                                 key);
            ok = t != nullptr;
            if (!ok) std::fprintf(stderr, "cannot load %s\n", file.c_str());
            textureOf[n] = textures->size();
            textures->push_back(t);
        } else if (std::sscanf(line,
                               "draw %d %d %d %d %d %f %f %x %f %f %f %f %f %f",
                               &d.texture, &d.source.left, &d.source.top,
                               &d.source.right, &d.source.bottom, &d.centre.x,
                               &d.centre.y, &key, &m.m[0][0], &m.m[0][1],
                               &m.m[1][0], &m.m[1][1], &m.m[3][0],
                               &m.m[3][1]) == 14 &&
                   !frames->empty()) {
            d.argb = key;
            Plan(d, *(*textures)[textureOf.at(d.texture)], plan,
                 &frames->back());
        }
    }
    std::fclose(in);
    return ok && !frames->empty();
}

// Set once: nothing else changes them.
void FixedStates(IDirect3DDevice9* device) {
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
    device->SetFVF(VERTEX_FORMAT);
}

void Show(IDirect3DDevice9* device, const Frame& frame, States* had,
          bool* known) {
    if (frame.clear) {
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    }
    device->BeginScene();
    for (const Run& run : frame.runs) {
        const States& s = run.states;
        if (!*known || s.texture != had->texture) device->SetTexture(0, s.texture);
        if (!*known || s.blend != had->blend) {
            device->SetRenderState(D3DRS_ALPHABLENDENABLE, s.blend);
        }
        if (!*known || s.point != had->point) {
            const DWORD filter = s.point ? D3DTEXF_POINT : D3DTEXF_LINEAR;
            device->SetSamplerState(0, D3DSAMP_MINFILTER, filter);
            device->SetSamplerState(0, D3DSAMP_MAGFILTER, filter);
        }
        *had = s;
        *known = true;
        device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, run.triangles,
                                &frame.vertices[run.first], sizeof(Vertex));
    }
    device->EndScene();
    device->Present(nullptr, nullptr, nullptr, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <recorded frames or -> <seconds>\n",
                     argv[0]);
        return 2;
    }
    const double seconds = std::atof(argv[2]);
    winplat::SetProgramStart(GetModuleHandleW(nullptr), SW_SHOWNORMAL);
    plat::Window* window =
        plat::CreateGameWindow("floor", WINDOW_X, WINDOW_Y, WIDTH, HEIGHT);
    if (window == nullptr) return 1;
    plat::ShowGameWindow(window);
    plat::PlaceWindow(window, WINDOW_X, WINDOW_Y, WIDTH, HEIGHT);
    plat::Graphics* graphics = plat::CreateGraphics();
    plat::Device* device =
        graphics == nullptr
            ? nullptr
            : plat::CreateDevice(graphics, window, plat::DEVICE_HARDWARE,
                                 {WIDTH, HEIGHT, false});
    if (device == nullptr) {
        std::fprintf(stderr, "no device\n");
        return 1;
    }
    IDirect3DDevice9* d3d = winplat::Direct3DDevice(device);
    std::vector<plat::Texture*> textures;
    std::vector<Frame> frames;
    if (std::strcmp(argv[1], "-") != 0 &&
        !ReadScript(argv[1], device, &textures, &frames)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    if (frames.empty()) frames.resize(1);
    FixedStates(d3d);

    const int64_t timed = plat::MonotonicNanos() + plat::NANOS_PER_SECOND;
    const int64_t end = timed + int64_t(seconds * plat::NANOS_PER_SECOND);
    winbench::CpuSpan cpu;
    plat::FrameSteps steps;
    States had = {};
    bool known = false;
    size_t runs = 0;
    for (size_t update = 0; winbench::HandleMessages(); ++update) {
        const int64_t now = plat::MonotonicNanos();
        steps.Advance(now);
        if (!cpu.started && now >= timed) cpu.Start();
        if (now >= end) break;
        const Frame& frame = frames[update % frames.size()];
        Show(d3d, frame, &had, &known);
        if (cpu.started) {
            ++cpu.frames;
            runs += frame.runs.size();
        }
        plat::DeviceWaitUntil(device, steps.NextDue());
    }
    cpu.Print();
    std::printf("calls_per_frame=%.1f\n",
                cpu.frames > 0 ? double(runs) / double(cpu.frames) : 0.0);
    for (plat::Texture* t : textures) plat::ReleaseTexture(t);
    plat::ReleaseDevice(device);
    plat::ReleaseGraphics(graphics);
    return 0;
}

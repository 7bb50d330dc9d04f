// Draws known sprites through the browser backend on every animation frame,
// so that the canvas can be checked pixel by pixel (web_test.js, scenario
// pixels; the same cases as the SDL backend's probe). Logs "ready" once the
// picture is up. The page's address chooses what it draws:
// ?frame=cases (the default), ?frame=blended-cover, ?frame=opaque-cover or
// ?frame=changing; and &sprites=plain draws every sprite whole, filtered and
// blended after a clear, with all the corners uploaded at every frame: the
// picture the batch's cheap draws and uploads must match.
//
// The atlas is 128 x 64: cell 0 a pattern with a different colour in every
// texel, cell 1 pure red, the colour key, which must never show.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/pmatrix.h"
#include "platform/pvideo.h"
#include "web_backend.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace {

constexpr int CELL = 64;
constexpr uint32_t KEY_RED = 0xFFFF0000;
constexpr const char* ATLAS = "atlas.png";
constexpr const char* WHITE = "white.png";
// Transparent but for the pattern's texels in [16, 48) x [16, 48).
constexpr const char* BLOCK = "block.png";
constexpr int BLOCK_FROM = 16, BLOCK_TO = 48;

// RGBA bytes of cell 0's texel (u, v); web_test.js computes the same.
void PatternTexel(int u, int v, uint8_t* rgba) {
    rgba[0] = uint8_t(u * 4);
    rgba[1] = uint8_t(v * 4);
    rgba[2] = uint8_t((u ^ v) * 4);
    rgba[3] = 0xFF;
}

bool WritePictures() {
    std::vector<uint8_t> atlas(2 * CELL * CELL * 4);
    for (int v = 0; v < CELL; ++v) {
        for (int u = 0; u < 2 * CELL; ++u) {
            uint8_t* texel = &atlas[(v * 2 * CELL + u) * 4];
            if (u < CELL) {
                PatternTexel(u, v, texel);
            } else {
                texel[0] = 0xFF, texel[1] = 0, texel[2] = 0, texel[3] = 0xFF;
            }
        }
    }
    const std::vector<uint8_t> white(CELL * CELL * 4, 0xFF);
    std::vector<uint8_t> block(CELL * CELL * 4, 0);
    for (int v = BLOCK_FROM; v < BLOCK_TO; ++v) {
        for (int u = BLOCK_FROM; u < BLOCK_TO; ++u) {
            PatternTexel(u, v, &block[(v * CELL + u) * 4]);
        }
    }
    return stbi_write_png(ATLAS, 2 * CELL, CELL, 4, atlas.data(),
                          2 * CELL * 4) != 0 &&
           stbi_write_png(WHITE, CELL, CELL, 4, white.data(), CELL * 4) != 0 &&
           stbi_write_png(BLOCK, CELL, CELL, 4, block.data(), CELL * 4) != 0;
}

plat::Matrix Translation(float x, float y) {
    plat::Matrix m;
    plat::MatrixTranslation(&m, x, y, 0);
    return m;
}

// Scaled by (sx, sy), then moved to (x, y).
plat::Matrix Scaled(float sx, float sy, float x, float y) {
    plat::Matrix scale, placed;
    plat::MatrixScaling(&scale, sx, sy, 1);
    const plat::Matrix move = Translation(x, y);
    plat::MatrixMultiply(&placed, &scale, &move);
    return placed;
}

// Turned by `angle` about the source's centre, which lands at (x, y).
plat::Matrix Turned(float angle, float x, float y) {
    plat::Matrix turn, turned;
    plat::MatrixRotationZ(&turn, angle);
    const plat::Matrix toMiddle = Translation(x, y);
    plat::MatrixMultiply(&turned, &turn, &toMiddle);
    return turned;
}

enum Frame {
    FRAME_CASES,
    FRAME_BLENDED_COVER,
    FRAME_OPAQUE_COVER,
    FRAME_CHANGING
};

EM_JS(int, FrameAsked, (), {
    const frame = new URLSearchParams(location.search).get('frame');
    return Math.max(0, ['cases', 'blended-cover', 'opaque-cover', 'changing'].indexOf(frame));
});

EM_JS(int, PlainAsked, (), {
    return new URLSearchParams(location.search).get('sprites') === 'plain';
});

struct Probe {
    plat::Device* device;
    plat::Sprite* sprite;
    plat::Texture* atlas;
    plat::Texture* keyed;
    plat::Texture* white;
    plat::Texture* block;
    Frame frame;
    int frames;
};

void DrawAt(const Probe& probe, plat::Texture* texture,
            const plat::Matrix& transform, const plat::Rect& source,
            const plat::Vector3& centre, uint32_t colour) {
    plat::SpriteSetTransform(probe.sprite, transform);
    plat::SpriteDraw(probe.sprite, texture, source, centre, colour);
}

// Where the batch leaves work out, each over white so that blending shows:
// transparent margins drawn scaled, turned and at whole pixels, a source
// that is only the opaque texels, and an opaque cell whose filtering reads
// its keyed neighbour.
void DrawCuts(const Probe& probe) {
    const plat::Rect whole = {0, 0, CELL, CELL};
    const plat::Rect inside = {BLOCK_FROM, BLOCK_FROM, BLOCK_TO, BLOCK_TO};
    const plat::Vector3 none = {0, 0, 0};
    const plat::Vector3 middle = {32, 32, 0};
    for (int i = 0; i < 5; ++i) {
        DrawAt(probe, probe.white, Scaled(2, 2, 100.0f + 200.0f * i, 450),
               whole, none, 0xFFFFFFFF);
    }
    DrawAt(probe, probe.block, Scaled(1.5f, 1.5f, 110.5f, 460.25f), whole,
           none, 0xFFFFFFFF);
    DrawAt(probe, probe.block, Translation(330, 480), whole, none, 0xFFFFFFFF);
    DrawAt(probe, probe.block, Turned(float(M_PI / 6), 564, 514), whole,
           middle, 0xFFFFFFFF);
    DrawAt(probe, probe.block, Scaled(1.5f, 1.5f, 730.5f, 470.5f), inside,
           none, 0xFFFFFFFF);
    DrawAt(probe, probe.keyed, Scaled(1.5f, 1.5f, 910.25f, 460), whole, none,
           0xFFFFFFFF);
}

// A first draw over the whole picture, blended or not, then a sprite on it.
void DrawCover(const Probe& probe, uint32_t coverColour) {
    const plat::Rect whole = {0, 0, CELL, CELL};
    DrawAt(probe, probe.white, Scaled(21, 12, -10, -10), whole, {0, 0, 0},
           coverColour);
    DrawAt(probe, probe.keyed, Translation(100, 100), whole, {0, 0, 0},
           0x80FFFFFF);
}

// One frame of a few in a row, each changing some draws of the one before,
// and the last staying: the buffer then holds only what was uploaded of
// each change.
struct ChangeStep {
    uint32_t firstColour;  // the first draw's
    uint32_t middleColour;
    bool extra;  // one more draw in the middle
    float lastX;  // where the last draw goes
};
constexpr ChangeStep kChangeSteps[] = {
    {0xFFFFFFFF, 0xFFFFFFFF, false, 500},
    {0xFFFFFFFF, 0xFF80FF80, false, 500},  // a middle draw alone
    {0x80FFFFFF, 0xFF80FF80, false, 520},  // the first and the last
    {0x80FFFFFF, 0xFF80FF80, true, 520},   // one draw more
    {0x80FFFFFF, 0xFF80FF80, false, 520},  // and one fewer
    {0x80FFFFFF, 0xFF80FF80, false, 500},  // the last alone
    {0x80FFFFFF, 0xFF80FF80, false, 520},  // and back as it was before
};

void DrawChanging(const Probe& probe) {
    constexpr int STEPS = sizeof kChangeSteps / sizeof kChangeSteps[0];
    const ChangeStep& step = kChangeSteps[std::min(probe.frames, STEPS - 1)];
    const plat::Rect whole = {0, 0, CELL, CELL};
    const plat::Vector3 none = {0, 0, 0};
    DrawAt(probe, probe.atlas, Translation(100, 100), whole, none,
           step.firstColour);
    DrawAt(probe, probe.white, Translation(300, 100), whole, none,
           step.middleColour);
    if (step.extra) {
        DrawAt(probe, probe.atlas, Translation(700, 100), whole, none,
               0xFFFFFFFF);
    }
    DrawAt(probe, probe.atlas, Translation(step.lastX, 100), whole, none,
           0xFFFFFFFF);
}

// The frame's end; "ready" once the picture has settled.
EM_BOOL Shown(Probe& probe) {
    plat::SpriteEnd(probe.sprite);
    plat::DevicePresent(probe.device);
    if (++probe.frames == 10) EM_ASM(console.log('ready'));
    return EM_TRUE;
}

// The cases, at the places web_test.js looks at.
EM_BOOL DrawCases(double, void* data) {
    Probe& probe = *static_cast<Probe*>(data);
    const plat::Rect cell0 = {0, 0, CELL, CELL};
    const plat::Rect cell1 = {CELL, 0, 2 * CELL, CELL};
    const plat::Vector3 none = {0, 0, 0};
    const plat::Vector3 middle = {32, 32, 0};

    if (probe.frame == FRAME_CHANGING) {
        plat::DeviceClear(probe.device, 0xFF000000);
        plat::SpriteBegin(probe.sprite);
        DrawChanging(probe);
        return Shown(probe);
    }
    if (probe.frame != FRAME_CASES) {
        plat::DeviceClear(probe.device, 0xFF2040C0);
        plat::SpriteBegin(probe.sprite);
        DrawCover(probe, probe.frame == FRAME_BLENDED_COVER ? 0x80FFFFFF
                                                            : 0xFFFFFFFF);
        return Shown(probe);
    }
    plat::DeviceClear(probe.device, 0xFF000000);
    plat::SpriteBegin(probe.sprite);
    // Whole-pixel translation: the cell, exactly, with nothing of its red
    // neighbour.
    DrawAt(probe, probe.atlas, Translation(100, 100), cell0, none, 0xFFFFFFFF);
    // A quarter turn about the cell's middle, placed at (300, 100).
    DrawAt(probe, probe.atlas, Turned(float(M_PI / 2), 332, 132), cell0,
           middle, 0xFFFFFFFF);
    // Half alpha over opaque white at (500, 100).
    DrawAt(probe, probe.white, Translation(500, 100), cell0, none, 0xFFFFFFFF);
    DrawAt(probe, probe.atlas, Translation(500, 100), cell0, none, 0x80FFFFFF);
    // The keyed cell draws nothing at (700, 100).
    DrawAt(probe, probe.keyed, Translation(700, 100), cell1, none, 0xFFFFFFFF);
    // Far beyond the image: only the 128 x 64 image shows, at (100, 300).
    DrawAt(probe, probe.keyed, Translation(100, 300), {0, 0, 4096, 4096}, none,
           0xFFFFFFFF);
    // A colour that halves red and blue, at (900, 100).
    DrawAt(probe, probe.atlas, Translation(900, 100), cell0, none, 0xFF80FF80);
    DrawCuts(probe);
    return Shown(probe);
}

}  // namespace

int main() {
    if (!WritePictures()) return 1;
    plat::Window* window = plat::CreateGameWindow("pixel probe", 0, 0, 1280, 720);
    plat::Graphics* graphics = plat::CreateGraphics();
    static Probe probe = {};
    probe.device = plat::CreateDevice(graphics, window, plat::DEVICE_HARDWARE,
                                      {1280, 720, false});
    if (probe.device == nullptr) {
        EM_ASM(console.error('no WebGL device'));
        return 1;
    }
    plat::SetDeviceStates(probe.device);
    probe.sprite = plat::CreateSprite(probe.device);
    probe.sprite->plain = PlainAsked() != 0;
    probe.device->uploadAll = probe.sprite->plain;
    probe.frame = Frame(FrameAsked());
    const int32_t file = plat::TEXTURE_SIZE_OF_FILE;
    probe.atlas = plat::LoadTexture(probe.device, ATLAS, file, file, 0);
    probe.keyed = plat::LoadTexture(probe.device, ATLAS, file, file, KEY_RED);
    probe.white = plat::LoadTexture(probe.device, WHITE, file, file, 0);
    probe.block = plat::LoadTexture(probe.device, BLOCK, file, file, 0);
    if (probe.atlas == nullptr || probe.keyed == nullptr ||
        probe.white == nullptr || probe.block == nullptr) {
        EM_ASM(console.error('a probe texture did not load'));
        return 1;
    }
    emscripten_request_animation_frame_loop(DrawCases, &probe);
    return 0;
}

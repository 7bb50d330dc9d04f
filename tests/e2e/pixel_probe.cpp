// Draws known sprites through the SDL backend and keeps showing them, so
// that a screenshot can be checked pixel by pixel. Writes the atlas it made
// to <dir>/atlas.png and prints "ready" once the picture is up.
//
// The atlas is 128 x 64: cell 0 a pattern with a different colour in every
// texel, cell 1 pure red, the colour key, which must never show.
#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "platform/pframe.h"
#include "platform/pmatrix.h"
#include "platform/psystem.h"
#include "platform/pvideo.h"

namespace {

constexpr int CELL = 64;
constexpr uint32_t KEY_RED = 0xFFFF0000;

uint32_t PatternTexel(int u, int v) {
    return 0xFF000000u | uint32_t(u * 4) << 16 | uint32_t(v * 4) << 8 |
           uint32_t((u ^ v) * 4);
}

bool WriteAtlas(const std::string& path) {
    SDL_Surface* atlas = SDL_CreateRGBSurfaceWithFormat(
        0, 2 * CELL, CELL, 32, SDL_PIXELFORMAT_ARGB8888);
    if (atlas == nullptr) return false;
    for (int v = 0; v < CELL; ++v) {
        auto* row = reinterpret_cast<uint32_t*>(
            static_cast<uint8_t*>(atlas->pixels) + v * atlas->pitch);
        for (int u = 0; u < CELL; ++u) {
            row[u] = PatternTexel(u, v);
            row[CELL + u] = KEY_RED;
        }
    }
    const bool written = IMG_SavePNG(atlas, path.c_str()) == 0;
    SDL_FreeSurface(atlas);
    return written;
}

plat::Matrix Translation(float x, float y) {
    plat::Matrix m;
    plat::MatrixTranslation(&m, x, y, 0);
    return m;
}

void DrawAt(plat::Sprite* sprite, plat::Texture* texture,
            const plat::Matrix& transform, const plat::Rect& source,
            const plat::Vector3& centre, uint32_t colour) {
    plat::SpriteSetTransform(sprite, transform);
    plat::SpriteDraw(sprite, texture, source, centre, colour);
}

// The cases, at the places tests/e2e/pixel_exact.sh looks at.
void DrawCases(plat::Sprite* sprite, plat::Texture* atlas,
               plat::Texture* keyed, plat::Texture* white) {
    const plat::Rect cell0 = {0, 0, CELL, CELL};
    const plat::Rect cell1 = {CELL, 0, 2 * CELL, CELL};
    const plat::Vector3 none = {0, 0, 0};
    const plat::Vector3 middle = {32, 32, 0};

    // Whole-pixel translation: the cell, exactly, with nothing of its red
    // neighbour.
    DrawAt(sprite, atlas, Translation(100, 100), cell0, none, 0xFFFFFFFF);
    // A quarter turn about the cell's middle, placed at (300, 100).
    plat::Matrix turn, turned;
    plat::MatrixRotationZ(&turn, float(M_PI / 2));
    const plat::Matrix toMiddle = Translation(332, 132);
    plat::MatrixMultiply(&turned, &turn, &toMiddle);
    DrawAt(sprite, atlas, turned, cell0, middle, 0xFFFFFFFF);
    // Half alpha over opaque white at (500, 100).
    DrawAt(sprite, white, Translation(500, 100), cell0, none, 0xFFFFFFFF);
    DrawAt(sprite, atlas, Translation(500, 100), cell0, none, 0x80FFFFFF);
    // The keyed cell draws nothing at (700, 100).
    DrawAt(sprite, keyed, Translation(700, 100), cell1, none, 0xFFFFFFFF);
    // Far beyond the image: only the 128 x 64 image shows, at (100, 300).
    DrawAt(sprite, keyed, Translation(100, 300), {0, 0, 4096, 4096}, none,
           0xFFFFFFFF);
    // A colour that halves red and blue, at (900, 100).
    DrawAt(sprite, atlas, Translation(900, 100), cell0, none, 0xFF80FF80);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <directory> [seconds]\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    const double seconds = argc > 2 ? std::atof(argv[2]) : 20.0;
    const std::string atlasPath = dir + "/atlas.png";
    const std::string whitePath = dir + "/white.png";

    plat::Window* window = plat::CreateGameWindow("pixel probe", 0, 0, 1280, 720);
    if (window == nullptr || !WriteAtlas(atlasPath)) return 1;
    SDL_Surface* white = SDL_CreateRGBSurfaceWithFormat(
        0, CELL, CELL, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(white, nullptr, 0xFFFFFFFF);
    IMG_SavePNG(white, whitePath.c_str());
    SDL_FreeSurface(white);

    plat::ShowGameWindow(window);
    plat::PlaceWindow(window, 0, 0, 1280, 720);
    plat::Graphics* graphics = plat::CreateGraphics();
    plat::Device* device = plat::CreateDevice(
        graphics, window, plat::DEVICE_HARDWARE, {1280, 720, false});
    if (device == nullptr) return 1;
    plat::SetDeviceStates(device);
    plat::Sprite* sprite = plat::CreateSprite(device);
    const int32_t file = plat::TEXTURE_SIZE_OF_FILE;
    plat::Texture* atlas =
        plat::LoadTexture(device, atlasPath.c_str(), file, file, 0);
    plat::Texture* keyed =
        plat::LoadTexture(device, atlasPath.c_str(), file, file, KEY_RED);
    plat::Texture* whiteCell =
        plat::LoadTexture(device, whitePath.c_str(), file, file, 0);
    if (atlas == nullptr || keyed == nullptr || whiteCell == nullptr) return 1;

    // Until the time is up or a quit (SDL makes one of SIGTERM), then the
    // teardown in the platform's order.
    const Uint64 end = SDL_GetTicks64() + Uint64(seconds * 1000);
    bool quit = false;
    for (int frame = 0; !quit && SDL_GetTicks64() < end; ++frame) {
        SDL_Event event;
        while (SDL_PollEvent(&event))
            if (event.type == SDL_QUIT) quit = true;
        plat::DeviceClear(device, 0xFF000000);
        plat::SpriteBegin(sprite);
        DrawCases(sprite, atlas, keyed, whiteCell);
        plat::SpriteEnd(sprite);
        plat::DevicePresent(device);
        plat::DeviceWaitUntil(device, plat::MonotonicNanos() +
                                          plat::NANOS_PER_SECOND /
                                              plat::UPDATES_PER_SECOND);
        if (frame == 10) {
            std::printf("ready\n");
            std::fflush(stdout);
        }
    }
    plat::ReleaseSprite(sprite);
    plat::ReleaseTexture(atlas);
    plat::ReleaseTexture(keyed);
    plat::ReleaseTexture(whiteCell);
    plat::ReleaseDevice(device);
    plat::ReleaseGraphics(graphics);
    return 0;
}

// The lost-device recovery of the Windows backend, driven by hand: Wine never
// loses a device, so the reset is called directly between two frames that
// must come out the same. Prints "ok ..." or "FAIL ..." lines; exit code 0
// when every check held.
#include <d3d9.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/pvideo.h"
#include "windows_backend.h"
#include "wine_checks.h"

namespace {

constexpr int32_t WIDTH = 320;
constexpr int32_t HEIGHT = 240;
constexpr uint32_t BACKGROUND = 0xFF0000FF;  // blue
constexpr uint32_t KEY = 0xFFFF00FF;         // magenta: transparent
constexpr int32_t TILE = 16;  // left half red, right half the key colour
constexpr int32_t OPAQUE_X = 100, HALF_X = 200, TURNED_X = 250, TILE_Y = 100;
// The same file loaded into a larger texture (the rest must stay
// transparent) and into a narrower one without the key (cut to the red half).
constexpr int32_t PADDED_X = 30, PADDED = 32, CUT_X = 150, CUT_WIDTH = 8;

// A 24-bit bottom-up bitmap, TILE x TILE.
void WriteTile(const char* path) {
    const uint32_t rowBytes = TILE * 3;  // already a multiple of 4
    const uint32_t imageBytes = rowBytes * TILE;
    std::vector<uint8_t> file(54 + imageBytes, 0);
    auto put32 = [&](size_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i) file[at + i] = (value >> (8 * i)) & 0xFF;
    };
    file[0] = 'B';
    file[1] = 'M';
    put32(2, static_cast<uint32_t>(file.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, TILE);
    put32(22, TILE);
    file[26] = 1;   // planes
    file[28] = 24;  // bits per pixel
    put32(34, imageBytes);
    for (int32_t y = 0; y < TILE; ++y) {
        for (int32_t x = 0; x < TILE; ++x) {
            const uint32_t colour = x < TILE / 2 ? 0xFFFF0000 : KEY;
            uint8_t* pixel = &file[54 + y * rowBytes + x * 3];
            pixel[0] = colour & 0xFF;
            pixel[1] = (colour >> 8) & 0xFF;
            pixel[2] = (colour >> 16) & 0xFF;
        }
    }
    FILE* out = std::fopen(path, "wb");
    std::fwrite(file.data(), 1, file.size(), out);
    std::fclose(out);
}

// Pixels inside each half of the opaque and the half-alpha tile, on both
// sides of the opaque tile's edges and of a tile turned half round, and one
// of bare background, with the colours they must have. Each texel must cover
// its own pixel: half a pixel off, the edges would blur.
struct Probe {
    int32_t x, y;
    uint32_t rgb;
};
constexpr Probe kProbes[] = {
    {OPAQUE_X + 3, TILE_Y + 8, 0xFF0000},   // red
    {OPAQUE_X + 12, TILE_Y + 8, 0x0000FF},  // keyed: background
    {HALF_X + 3, TILE_Y + 8, 0x80007F},     // red at half over blue
    {HALF_X + 12, TILE_Y + 8, 0x0000FF},    // keyed: background
    {OPAQUE_X + 7, TILE_Y + 8, 0xFF0000},   // last red column
    {OPAQUE_X + 8, TILE_Y + 8, 0x0000FF},   // first keyed column
    {OPAQUE_X + 3, TILE_Y, 0xFF0000},       // top row
    {OPAQUE_X + 3, TILE_Y - 1, 0x0000FF},   // above it
    // Turned half round about its top-left corner, placed back on the same
    // square: the red half is now on the right, drawn through the filter.
    {TURNED_X + 8, TILE_Y + 8, 0xFF0000},
    {TURNED_X + 7, TILE_Y + 8, 0x0000FF},
    {TURNED_X + 15, TILE_Y + 15, 0xFF0000},
    {TURNED_X + 15, TILE_Y + 16, 0x0000FF},
    {TURNED_X + 16, TILE_Y, 0x0000FF},
    {PADDED_X + 3, TILE_Y + 8, 0xFF0000},
    {PADDED_X + 20, TILE_Y + 8, 0x0000FF},  // beyond the picture
    {PADDED_X + 3, TILE_Y + 20, 0x0000FF},
    {CUT_X + 3, TILE_Y + 8, 0xFF0000},
    {CUT_X + 12, TILE_Y + 8, 0x0000FF},     // cut off: not magenta
    {20, 20, 0x0000FF},                     // background
};
constexpr size_t PROBES = sizeof kProbes / sizeof kProbes[0];

bool Near(uint32_t a, uint32_t b) {
    for (int shift = 0; shift < 24; shift += 8) {
        const int da = static_cast<int>((a >> shift) & 0xFF);
        const int db = static_cast<int>((b >> shift) & 0xFF);
        if (std::abs(da - db) > 2) return false;
    }
    return true;
}

// Draws the two tiles and reads the probes off the back buffer before it is
// shown; false when the back buffer cannot be read.
struct Textures {
    plat::Texture* tile;
    plat::Texture* padded;
    plat::Texture* cut;
};

bool DrawAndRead(plat::Device* device, plat::Sprite* sprite,
                 const Textures& textures, uint32_t* pixels) {
    plat::Texture* texture = textures.tile;
    plat::DeviceClear(device, BACKGROUND);
    plat::DeviceBeginScene(device);
    plat::SpriteBegin(sprite);
    const plat::Rect source = {0, 0, TILE, TILE};
    const plat::Vector3 centre = {0, 0, 0};
    plat::Matrix at;
    plat::MatrixTranslation(&at, OPAQUE_X, TILE_Y, 0);
    plat::SpriteSetTransform(sprite, at);
    plat::SpriteDraw(sprite, texture, source, centre, 0xFFFFFFFF);
    plat::MatrixTranslation(&at, HALF_X, TILE_Y, 0);
    plat::SpriteSetTransform(sprite, at);
    plat::SpriteDraw(sprite, texture, source, centre, 0x80FFFFFF);
    plat::Matrix turn;
    plat::MatrixRotationZ(&turn, 3.14159265f);
    plat::MatrixTranslation(&at, TURNED_X + TILE, TILE_Y + TILE, 0);
    plat::MatrixMultiply(&at, &turn, &at);
    plat::SpriteSetTransform(sprite, at);
    plat::SpriteDraw(sprite, texture, source, centre, 0xFFFFFFFF);
    plat::MatrixTranslation(&at, PADDED_X, TILE_Y, 0);
    plat::SpriteSetTransform(sprite, at);
    plat::SpriteDraw(sprite, textures.padded, {0, 0, PADDED, PADDED}, centre,
                     0xFFFFFFFF);
    plat::MatrixTranslation(&at, CUT_X, TILE_Y, 0);
    plat::SpriteSetTransform(sprite, at);
    plat::SpriteDraw(sprite, textures.cut, source, centre, 0xFFFFFFFF);
    plat::SpriteEnd(sprite);
    plat::DeviceEndScene(device);

    IDirect3DDevice9* d3d = winplat::Direct3DDevice(device);
    IDirect3DSurface9* back = nullptr;
    if (FAILED(d3d->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back))) {
        return false;
    }
    D3DSURFACE_DESC desc = {};
    back->GetDesc(&desc);
    D3DLOCKED_RECT locked = {};
    const bool readable =
        (desc.Format == D3DFMT_X8R8G8B8 || desc.Format == D3DFMT_A8R8G8B8) &&
        SUCCEEDED(back->LockRect(&locked, nullptr, D3DLOCK_READONLY));
    if (readable) {
        for (size_t i = 0; i < PROBES; ++i) {
            const auto* row = static_cast<const uint8_t*>(locked.pBits) +
                              kProbes[i].y * locked.Pitch;
            const uint32_t argb =
                reinterpret_cast<const uint32_t*>(row)[kProbes[i].x];
            pixels[i] = argb & 0xFFFFFF;
        }
        back->UnlockRect();
    }
    back->Release();  // a reset is refused while the back buffer is held
    plat::DevicePresent(device);
    return readable;
}

bool AllAsExpected(const uint32_t* pixels) {
    for (size_t i = 0; i < PROBES; ++i) {
        if (!Near(pixels[i], kProbes[i].rgb)) {
            std::printf("     probe (%d, %d): %06X, expected %06X\n",
                        kProbes[i].x, kProbes[i].y, pixels[i],
                        kProbes[i].rgb);
            return false;
        }
    }
    return true;
}

}  // namespace

int main() {
    winplat::SetProgramStart(GetModuleHandleA(nullptr), SW_SHOWNORMAL);
    const char* tilePath = "device_reset_tile.bmp";
    WriteTile(tilePath);

    plat::Window* window =
        plat::CreateGameWindow("KELDORAIN reset", 50, 50, WIDTH, HEIGHT);
    plat::ShowGameWindow(window);
    plat::Graphics* graphics = plat::CreateGraphics();
    plat::Device* device = plat::CreateDevice(
        graphics, window, plat::DEVICE_HARDWARE, {WIDTH, HEIGHT, false});
    Check(device != nullptr, "a windowed device is created");
    if (device == nullptr) return 1;
    plat::SetDeviceStates(device);
    plat::Sprite* sprite = plat::CreateSprite(device);
    const Textures textures = {
        plat::LoadTexture(device, tilePath, plat::TEXTURE_SIZE_OF_FILE,
                          plat::TEXTURE_SIZE_OF_FILE, KEY),
        plat::LoadTexture(device, tilePath, PADDED, PADDED, KEY),
        plat::LoadTexture(device, tilePath, CUT_WIDTH, TILE, 0)};
    Check(sprite != nullptr && textures.tile != nullptr &&
              textures.padded != nullptr && textures.cut != nullptr,
          "the sprite batch and the textures are made");

    uint32_t before[PROBES] = {};
    Check(DrawAndRead(device, sprite, textures, before) &&
              AllAsExpected(before),
          "before the reset: opaque tile, half-alpha tile, colour key, "
          "texel-exact edges, straight and turned, larger and narrower "
          "textures than the file");

    // Leave states that a reset must not keep, so that only setting them
    // again can bring back the ones the sprites rely on.
    IDirect3DDevice9* d3d = winplat::Direct3DDevice(device);
    d3d->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
    d3d->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    Check(winplat::ResetLostDevice(device), "the device is reset");

    DWORD cull = 0, blend = 0, lighting = 0;
    d3d->GetRenderState(D3DRS_CULLMODE, &cull);
    d3d->GetRenderState(D3DRS_ALPHABLENDENABLE, &blend);
    d3d->GetRenderState(D3DRS_LIGHTING, &lighting);
    Check(cull == D3DCULL_NONE && blend == TRUE && lighting == FALSE,
          "the device states are set again after the reset");

    uint32_t after[PROBES] = {};
    bool same = DrawAndRead(device, sprite, textures, after);
    for (size_t i = 0; i < PROBES; ++i) same = same && after[i] == before[i];
    Check(same, "after the reset the same frame comes out pixel for pixel");

    plat::ReleaseTexture(textures.tile);
    plat::ReleaseTexture(textures.padded);
    plat::ReleaseTexture(textures.cut);
    plat::ReleaseSprite(sprite);
    plat::ReleaseDevice(device);
    plat::ReleaseGraphics(graphics);
    DeleteFileA(tilePath);
    return gFailures == 0 ? 0 : 1;
}

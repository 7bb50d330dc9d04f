// The SDL backend's texture loader on any bytes as a PNG file, on a
// software renderer: it refuses what it cannot use, and what it keeps obeys
// the size rules (no side past the limit; the image, unscaled, cut to the
// texture asked for).
#include <SDL.h>

#include <memory>

#include "fuzz_support.h"
#include "platform/portable/texels.h"
#include "sdl_backend.h"

namespace {

// One renderer for the whole run, drawing into a surface of its own.
SDL_Surface* gTarget = nullptr;

plat::Device& SoftwareDevice() {
    static plat::Device device;
    if (device.renderer == nullptr) {
        gTarget = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32,
                                                 SDL_PIXELFORMAT_ARGB8888);
        device.renderer = std::make_shared<plat::RendererLife>(
            SDL_CreateSoftwareRenderer(gTarget));
    }
    return device;
}

// The requests of the game's texture table: fixed sizes and the file's own.
struct Request {
    int32_t width, height;
    uint32_t key;
};
constexpr Request kRequests[] = {
    {1280, 720, 0x00FFFFFF},
    {64, 192, 0x00FFFFFF},
    {plat::TEXTURE_SIZE_OF_FILE, plat::TEXTURE_SIZE_OF_FILE, 0xFFFFFFFF},
    {plat::TEXTURE_SIZE_OF_FILE, plat::TEXTURE_SIZE_OF_FILE, 0xFF000000},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > fuzz::MAX_INPUT_BYTES) return 0;
    fuzz::EnterScratchFolder();
    const char* path = "GameResource v1.2/texture/fuzz.png";
    fuzz::WriteInput(path, data, size);
    plat::Device& device = SoftwareDevice();
    FUZZ_CHECK(device.renderer->Get() != nullptr);

    const Request& request = kRequests[size % (sizeof kRequests / sizeof kRequests[0])];
    plat::Texture* texture = plat::LoadTexture(&device, path, request.width,
                                               request.height, request.key);
    if (texture != nullptr) {
        FUZZ_CHECK(texture->texture != nullptr);
        FUZZ_CHECK(texture->imageWidth > 0 && texture->imageHeight > 0);
        int w = 0, h = 0;
        SDL_QueryTexture(texture->texture, nullptr, nullptr, &w, &h);
        FUZZ_CHECK(w == texture->imageWidth && h == texture->imageHeight);
        FUZZ_CHECK(plat::ImageSizeUsable(w, h));
        if (request.width != plat::TEXTURE_SIZE_OF_FILE)
            FUZZ_CHECK(w <= request.width && h <= request.height);
        plat::ReleaseTexture(texture);
    }
    return 0;
}

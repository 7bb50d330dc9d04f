// Textures from image files, in a 32-bit format whatever the file holds.
#include <SDL_image.h>

#include <algorithm>

#include "platform/pvideo.h"
#include "sdl_backend.h"
#include "sdl_texels.h"

namespace plat {
namespace {

// The image in a 32-bit layout the renderer takes as it is. The OpenGL
// renderer takes the byte order PNG files decode to, which spares a
// converted copy of every picture at start-up; the software renderer
// blends ARGB far faster than anything else, so it gets that.
SDL_Surface* LoadDrawable(const char* path, bool argbOnly) {
    SDL_Surface* file = IMG_Load(path);
    if (file == nullptr) return nullptr;
    const Uint32 format = file->format->format;
    if (format == SDL_PIXELFORMAT_ARGB8888 ||
        (format == SDL_PIXELFORMAT_ABGR8888 && !argbOnly)) {
        return file;
    }
    SDL_Surface* argb =
        SDL_ConvertSurfaceFormat(file, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(file);
    return argb;
}

// The colour key as it reads in the surface's layout: red and blue change
// places in ABGR, alpha stays on top.
uint32_t KeyIn(Uint32 format, uint32_t argbKey) {
    if (format != SDL_PIXELFORMAT_ABGR8888) return argbKey;
    return (argbKey & 0xFF00FF00u) | ((argbKey >> 16) & 0xFFu) |
           ((argbKey & 0xFFu) << 16);
}

// Keys the top-left imageWidth x imageHeight of the surface in place.
void KeyImage(SDL_Surface* surface, int32_t imageWidth, int32_t imageHeight,
              uint32_t colourKey) {
    const uint32_t key = KeyIn(surface->format->format, colourKey);
    SDL_LockSurface(surface);
    for (int32_t y = 0; y < imageHeight; ++y) {
        ClearKeyedTexels(
            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) +
                                        size_t(y) * size_t(surface->pitch)),
            imageWidth, key);
    }
    SDL_UnlockSurface(surface);
}

// Straight-alpha blending and linear filtering, as every sprite expects.
// The image is taken from the surface's top-left corner, row by row.
SDL_Texture* MakeTexture(SDL_Renderer* renderer, SDL_Surface* surface,
                         int32_t width, int32_t height) {
    SDL_Texture* texture =
        SDL_CreateTexture(renderer, surface->format->format,
                          SDL_TEXTUREACCESS_STATIC, width, height);
    if (texture == nullptr) return nullptr;
    SDL_UpdateTexture(texture, nullptr, surface->pixels, surface->pitch);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    return texture;
}

}  // namespace

Texture* LoadTexture(Device* device, const char* path, int32_t width,
                     int32_t height, uint32_t colourKey) {
    if (device == nullptr || path == nullptr) return nullptr;
    SDL_Surface* image = LoadDrawable(path, device->software);
    if (image == nullptr) return nullptr;

    auto* texture = new Texture;
    texture->renderer = device->renderer;
    // Unscaled: an image larger than the texture asked for is cut off.
    texture->imageWidth =
        std::max(0, std::min(image->w, TextureSideFor(width, image->w)));
    texture->imageHeight =
        std::max(0, std::min(image->h, TextureSideFor(height, image->h)));
    if (texture->imageWidth > 0 && texture->imageHeight > 0) {
        KeyImage(image, texture->imageWidth, texture->imageHeight, colourKey);
        texture->texture =
            MakeTexture(device->renderer->Get(), image, texture->imageWidth,
                        texture->imageHeight);
    }
    SDL_FreeSurface(image);
    if (texture->texture == nullptr) {
        delete texture;
        return nullptr;
    }
    return texture;
}

void ReleaseTexture(Texture* texture) { delete texture; }

}  // namespace plat

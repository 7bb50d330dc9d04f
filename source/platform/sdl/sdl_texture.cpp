// Textures from image files, in a 32-bit format whatever the file holds.
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/portable/texels.h"
#include "platform/psystem.h"
#include "platform/pvideo.h"
#include "sdl_backend.h"

namespace plat {
namespace {

// The image in a 32-bit layout the renderer takes as it is. The OpenGL
// renderer takes the byte order PNG files decode to, which spares a
// converted copy of every picture at start-up; the software renderer
// blends ARGB far faster than anything else, so it gets that.
constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// Signature, then the IHDR chunk: length, type, width, height (big-endian).
constexpr size_t PNG_HEAD_BYTES = 24;
// Room for the spans of a texture that the game draws (the digit strip has
// the most), made at load so that play allocates nothing.
constexpr size_t TEXTURE_LOOKS_KEPT = 16;

uint32_t BigEndian32(const uint8_t* bytes) {
    return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 |
           uint32_t(bytes[2]) << 8 | uint32_t(bytes[3]);
}

bool IsPngOfUsableSize(SDL_RWops* file) {
    uint8_t head[PNG_HEAD_BYTES];
    const bool read = SDL_RWread(file, head, 1, sizeof head) == sizeof head;
    SDL_RWseek(file, 0, RW_SEEK_SET);
    if (!read || std::memcmp(head, kPngSignature, sizeof kPngSignature) != 0 ||
        std::memcmp(head + 12, "IHDR", 4) != 0)
        return false;
    const uint32_t width = BigEndian32(head + 16);
    const uint32_t height = BigEndian32(head + 20);
    return ImageSizeUsable(width, height);
}

SDL_Surface* LoadDrawable(const char* path, bool argbOnly) {
    // Regular files only: a pipe in a picture's place would hold up the game.
    std::FILE* opened = OpenFileForReading(path);
    if (opened == nullptr) return nullptr;
    SDL_RWops* stream = SDL_RWFromFP(opened, SDL_TRUE);
    if (stream == nullptr) {
        std::fclose(opened);
        return nullptr;
    }
    SDL_Surface* file = IsPngOfUsableSize(stream)
                            ? IMG_LoadTyped_RW(stream, 0, "PNG")
                            : nullptr;
    SDL_RWclose(stream);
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

// The colour key as it reads in the surface's layout.
uint32_t KeyIn(Uint32 format, uint32_t argbKey) {
    return format == SDL_PIXELFORMAT_ABGR8888 ? AbgrOf(argbKey) : argbKey;
}

// Keys the top-left imageWidth x imageHeight of the surface in place and
// maps what shows of it.
void KeyImage(SDL_Surface* surface, int32_t imageWidth, int32_t imageHeight,
              uint32_t colourKey, AlphaMap* alpha) {
    const uint32_t key = KeyIn(surface->format->format, colourKey);
    alpha->Start(imageWidth, imageHeight);
    SDL_LockSurface(surface);
    for (int32_t y = 0; y < imageHeight; ++y) {
        auto* row =
            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) +
                                        size_t(y) * size_t(surface->pitch));
        ClearKeyedTexels(row, imageWidth, key);
        alpha->AddRow(y, row);
    }
    SDL_UnlockSurface(surface);
}

// The file decoded and keyed as if it had no colour key, with the map of
// its alpha: the work that needs no renderer, done ahead where it can be.
DecodedPicture Decode(const char* path, bool argbOnly) {
    DecodedPicture picture;
    picture.surface = LoadDrawable(path, argbOnly);
    if (picture.surface != nullptr) {
        KeyImage(picture.surface, picture.surface->w, picture.surface->h, 0,
                 &picture.alpha);
    }
    return picture;
}

// Straight-alpha blending and linear filtering, as every sprite expects;
// each draw may change both where that gives the same pixels. The image is
// taken from the surface's top-left corner, row by row.
SDL_Texture* MakeTexture(SDL_Renderer* renderer, SDL_Surface* surface,
                         int32_t width, int32_t height, SDL_BlendMode blend,
                         SDL_ScaleMode scale) {
    SDL_Texture* texture =
        SDL_CreateTexture(renderer, surface->format->format,
                          SDL_TEXTUREACCESS_STATIC, width, height);
    if (texture == nullptr) return nullptr;
    SDL_UpdateTexture(texture, nullptr, surface->pixels, surface->pitch);
    SDL_SetTextureBlendMode(texture, blend);
    SDL_SetTextureScaleMode(texture, scale);
    return texture;
}

// The file into the texture's SDL texture, by the texture's request; false
// when there is nothing to show.
bool Fill(Texture& texture) {
    DecodedPicture picture =
        TakeDecodedPicture(texture.path, texture.argbOnly, Decode);
    SDL_Surface* image = picture.surface;
    if (image == nullptr) return false;
    // Unscaled: an image larger than the texture asked for is cut off.
    texture.imageWidth = std::max(
        0, std::min(image->w, TextureSideFor(texture.requestedWidth, image->w)));
    texture.imageHeight = std::max(
        0, std::min(image->h, TextureSideFor(texture.requestedHeight, image->h)));
    if (texture.imageWidth > 0 && texture.imageHeight > 0) {
        // A key with alpha 0 matches only texels that are already
        // transparent black; any other key, or a cut image, is keyed and
        // mapped again.
        if ((texture.colourKey >> 24) != 0 || texture.imageWidth != image->w ||
            texture.imageHeight != image->h) {
            KeyImage(image, texture.imageWidth, texture.imageHeight,
                     texture.colourKey, &picture.alpha);
        }
        texture.texels.alpha = std::move(picture.alpha);
        texture.texels.looks.clear();
        texture.texels.looks.reserve(TEXTURE_LOOKS_KEPT);
        texture.blend = SDL_BLENDMODE_BLEND;
        texture.scale = SDL_ScaleModeLinear;
        texture.texture =
            MakeTexture(texture.renderer->Get(), image, texture.imageWidth,
                        texture.imageHeight, texture.blend, texture.scale);
    }
    SDL_FreeSurface(image);
    return texture.texture != nullptr;
}

// Every texture loaded and not yet released.
std::vector<Texture*>& LiveTextures() {
    static std::vector<Texture*> live;
    return live;
}

}  // namespace

Texture* LoadTexture(Device* device, const char* path, int32_t width,
                     int32_t height, uint32_t colourKey) {
    if (device == nullptr || path == nullptr) return nullptr;
    auto* texture = new Texture;
    texture->renderer = device->renderer;
    texture->path = path;
    texture->requestedWidth = width;
    texture->requestedHeight = height;
    texture->colourKey = colourKey;
    texture->argbOnly = device->software;
    if (!Fill(*texture)) {
        delete texture;
        return nullptr;
    }
    LiveTextures().push_back(texture);
    return texture;
}

void ExpectPictures(const char* folder) {
    // No renderer exists yet: its layout is guessed from the driver asked
    // for. A wrong guess costs only the loads decoding for themselves.
    const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    const bool software =
        driver != nullptr && SDL_strcasecmp(driver, "software") == 0;
    DecodePicturesAhead(folder, software, Decode);
}

void ReleaseTexture(Texture* texture) {
    std::vector<Texture*>& live = LiveTextures();
    live.erase(std::remove(live.begin(), live.end(), texture), live.end());
    delete texture;
}

void ReloadTexturesAfterReset() {
    for (Texture* texture : LiveTextures()) {
        SDL_DestroyTexture(texture->texture);
        texture->texture = nullptr;
        texture->modulation = 0xFFFFFFFF;  // a new texture starts unmodulated
        if (!Fill(*texture)) texture->imageWidth = texture->imageHeight = 0;
    }
}

}  // namespace plat

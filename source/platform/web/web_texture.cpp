// Textures from PNG files, decoded with stb_image: the browser's own
// decoder rounds semi-transparent texels differently and starts later.
#include <GLES2/gl2.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdio>

#include "platform/portable/texels.h"
#include "platform/psystem.h"
#include "platform/pvideo.h"
#include "web_backend.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO_WRITE
#include <stb_image.h>

namespace plat {
namespace {

constexpr int RGBA = 4;

// Decoded RGBA bytes, freed with the object.
class Decoded {
public:
    explicit Decoded(const char* path) {
        std::FILE* file = OpenFileForReading(path);
        if (file == nullptr) return;
        int channels = 0;
        const bool usable =
            stbi_info_from_file(file, &mWidth, &mHeight, &channels) == 1 &&
            ImageSizeUsable(mWidth, mHeight);
        if (usable) {
            mpPixels = stbi_load_from_file(file, &mWidth, &mHeight, &channels,
                                           RGBA);
        }
        std::fclose(file);
    }
    ~Decoded() { stbi_image_free(mpPixels); }
    Decoded(const Decoded&) = delete;
    Decoded& operator=(const Decoded&) = delete;

    uint8_t* Pixels() const { return mpPixels; }
    int Width() const { return mWidth; }
    int Height() const { return mHeight; }

private:
    uint8_t* mpPixels = nullptr;
    int mWidth = 0;
    int mHeight = 0;
};

// Keys the top-left width x height of the image in place and maps what
// shows of it.
void KeyImage(const Decoded& image, int32_t width, int32_t height,
              uint32_t colourKey, AlphaMap* alpha) {
    // RGBA bytes read as little-endian words are ABGR.
    const uint32_t key = colourKey == 0 ? 0 : AbgrOf(colourKey);
    alpha->Start(width, height);
    for (int32_t y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(image.Pixels()) +
                    size_t(y) * size_t(image.Width());
        ClearKeyedTexels(row, width, key);
        alpha->AddRow(y, row);
    }
}

// Decodes the texture's file and gives it to the current context as a new
// GL texture; false when the file is unusable.
bool Upload(Texture& texture) {
    const Decoded image(texture.path.c_str());
    if (image.Pixels() == nullptr) return false;
    // Unscaled: an image larger than the texture asked for is cut off.
    const int32_t imageWidth = std::max(
        0, std::min(image.Width(), TextureSideFor(texture.width, image.Width())));
    const int32_t imageHeight = std::max(
        0,
        std::min(image.Height(), TextureSideFor(texture.height, image.Height())));
    if (imageWidth == 0 || imageHeight == 0) return false;

    texture.imageWidth = imageWidth;
    texture.imageHeight = imageHeight;
    KeyImage(image, imageWidth, imageHeight, texture.colourKey,
             &texture.texels.alpha);
    texture.texels.looks.clear();
    texture.filter = 0;
    glGenTextures(1, &texture.id);
    glBindTexture(GL_TEXTURE_2D, texture.id);
    // Any size, as WebGL 1 allows it for textures that neither repeat nor
    // have mipmaps.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    if (imageWidth == image.Width()) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, imageWidth, imageHeight, 0,
                     GL_RGBA, GL_UNSIGNED_BYTE, image.Pixels());
    } else {
        // Only the image's left part is kept: row by row.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, imageWidth, imageHeight, 0,
                     GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        for (int32_t y = 0; y < imageHeight; ++y) {
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y, imageWidth, 1, GL_RGBA,
                            GL_UNSIGNED_BYTE,
                            image.Pixels() + size_t(y) * image.Width() * RGBA);
        }
    }
    return true;
}

}  // namespace

Texture* LoadTexture(Device* device, const char* path, int32_t width,
                     int32_t height, uint32_t colourKey) {
    if (device == nullptr || path == nullptr) return nullptr;
    auto* texture = new Texture;
    texture->path = path;
    texture->width = width;
    texture->height = height;
    texture->colourKey = colourKey;
    FlushBatch(*device);  // the batch may have this unit's texture bound
    if (!Upload(*texture)) {
        delete texture;
        return nullptr;
    }
    device->boundTexture = 0;  // the upload bound it
    texture->device = device;
    device->textures.push_back(texture);
    return texture;
}

// The names of the lost context's textures are left behind: deleting them
// would ask the new context about objects it never made.
void RemakeTextures(Device& device) {
    for (Texture* texture : device.textures) {
        texture->id = 0;
        Upload(*texture);
    }
    device.boundTexture = 0;
}

// The pictures are decoded as they load; there is nothing to start early.
void ExpectPictures(const char*) {}

void ReleaseTexture(Texture* texture) {
    if (texture == nullptr) return;
    // A texture released after its device went with the device's context.
    Device* device = texture->device;
    if (device != nullptr) {
        FlushBatch(*device);
        glDeleteTextures(1, &texture->id);
        device->boundTexture = 0;  // its name may come back for another
        auto& list = device->textures;
        list.erase(std::remove(list.begin(), list.end(), texture), list.end());
    }
    delete texture;
}

}  // namespace plat

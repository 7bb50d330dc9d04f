// Textures from PNG files through the Windows Imaging Component, which every
// Windows has; Direct3D alone cannot read a picture file.
#include "windows_texture.h"

#include <wincodec.h>

#include <algorithm>
#include <vector>

#include "platform/portable/texels.h"
#include "platform/pvideo.h"
#include "windows_backend.h"

namespace {

// Releases a COM object when it goes out of scope.
template <typename T>
class ComHeld {
public:
    ComHeld() = default;
    ComHeld(const ComHeld&) = delete;
    ComHeld& operator=(const ComHeld&) = delete;
    ~ComHeld() {
        if (mpObject != nullptr) mpObject->Release();
    }
    T** Out() { return &mpObject; }
    T* operator->() const { return mpObject; }
    T* Get() const { return mpObject; }

private:
    T* mpObject = nullptr;
};

struct Picture {
    int32_t width = 0, height = 0;
    std::vector<uint32_t> argb;  // straight alpha, rows top-down
};

// The first frame of the file as 32-bit straight-alpha BGRA, which is ARGB
// in a little-endian word.
bool DecodePicture(const char* path, Picture* out) {
    // The caller may already have COM in either mode; both serve.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    bool decoded = false;
    {
        ComHeld<IWICImagingFactory> factory;
        ComHeld<IWICBitmapDecoder> decoder;
        ComHeld<IWICBitmapFrameDecode> frame;
        ComHeld<IWICFormatConverter> converter;
        UINT width = 0, height = 0;
        decoded =
            SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr,
                                       CLSCTX_INPROC_SERVER,
                                       IID_IWICImagingFactory,
                                       reinterpret_cast<void**>(
                                           factory.Out()))) &&
            SUCCEEDED(factory->CreateDecoderFromFilename(
                winplat::Utf16(path).c_str(), nullptr, GENERIC_READ,
                WICDecodeMetadataCacheOnDemand, decoder.Out())) &&
            SUCCEEDED(decoder->GetFrame(0, frame.Out())) &&
            SUCCEEDED(factory->CreateFormatConverter(converter.Out())) &&
            SUCCEEDED(converter->Initialize(
                frame.Get(), GUID_WICPixelFormat32bppBGRA,
                WICBitmapDitherTypeNone, nullptr, 0.0,
                WICBitmapPaletteTypeCustom)) &&
            SUCCEEDED(converter->GetSize(&width, &height)) &&
            plat::ImageSizeUsable(width, height);
        if (decoded) {
            out->width = static_cast<int32_t>(width);
            out->height = static_cast<int32_t>(height);
            out->argb.resize(size_t{width} * height);
            decoded = SUCCEEDED(converter->CopyPixels(
                nullptr, width * 4, width * height * 4,
                reinterpret_cast<BYTE*>(out->argb.data())));
        }
    }
    if (SUCCEEDED(com)) CoUninitialize();
    return decoded;
}

// Copies the picture to the texture's top-left, keyed, and clears the rest
// to transparent black; notes which texels show and which are opaque.
bool FillTexture(plat::Texture& texture, const Picture& picture,
                 uint32_t colourKey) {
    D3DLOCKED_RECT locked = {};
    if (FAILED(texture.texture->LockRect(0, &locked, nullptr, 0))) {
        return false;
    }
    texture.imageWidth = std::min(texture.width, picture.width);
    texture.imageHeight = std::min(texture.height, picture.height);
    // Filtering at the picture's edge reads the transparent margin beside
    // it, not the edge repeated.
    texture.texels.storedWidth = texture.width;
    texture.texels.storedHeight = texture.height;
    texture.texels.looks.clear();
    texture.texels.alpha.Start(texture.imageWidth, texture.imageHeight);
    for (int32_t y = 0; y < texture.height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(
            static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch);
        std::fill(row, row + texture.width, 0u);
        if (y >= texture.imageHeight) continue;
        const uint32_t* from = &picture.argb[size_t(y) * picture.width];
        std::copy(from, from + texture.imageWidth, row);
        plat::ClearKeyedTexels(row, texture.imageWidth, colourKey);
        texture.texels.alpha.AddRow(y, row);
    }
    texture.texture->UnlockRect(0);
    return true;
}

}  // namespace

namespace plat {

Texture* LoadTexture(Device* device, const char* path, int32_t width,
                     int32_t height, uint32_t colourKey) {
    if (device == nullptr || path == nullptr) return nullptr;
    Picture picture;
    if (!DecodePicture(path, &picture)) return nullptr;
    width = TextureSideFor(width, picture.width);
    height = TextureSideFor(height, picture.height);
    if (width <= 0 || height <= 0) return nullptr;

    // The managed pool keeps a copy in system memory, so a device reset
    // leaves the texture as it was.
    IDirect3DTexture9* texture = nullptr;
    if (FAILED(winplat::Direct3DDevice(device)->CreateTexture(
            static_cast<UINT>(width), static_cast<UINT>(height), 1, 0,
            D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr))) {
        return nullptr;
    }
    auto* loaded = new Texture{texture, width, height, 0, 0, {}};
    if (!FillTexture(*loaded, picture, colourKey)) {
        ReleaseTexture(loaded);
        return nullptr;
    }
    return loaded;
}

// The pictures are decoded as they load; there is nothing to start early.
void ExpectPictures(const char*) {}

void ReleaseTexture(Texture* texture) {
    if (texture == nullptr) return;
    texture->texture->Release();
    delete texture;
}

}  // namespace plat

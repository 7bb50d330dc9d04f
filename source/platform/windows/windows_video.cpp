// Drawing through Direct3D 9 and one D3DX sprite batch.
#include <d3d9.h>
#include <d3dx9.h>

#include <memory>

#include "platform/pvideo.h"
#include "windows_backend.h"
#include "windows_sleeper.h"

namespace plat {

struct Graphics {
    IDirect3D9* direct3d;
};

struct Device {
    IDirect3DDevice9* device = nullptr;
    Graphics* graphics = nullptr;
    D3DPRESENT_PARAMETERS presentParams = {};
    Sprite* sprite = nullptr;  // told when the device is lost and reset
    bool lost = false;
    winplat::Sleeper sleeper;
};

struct Sprite {
    ID3DXSprite* sprite;
    Device* device;
};

}  // namespace plat

namespace {

struct DeviceAttempt {
    D3DDEVTYPE type;
    DWORD behaviour;
};

// By plat::DeviceKind.
constexpr DeviceAttempt kDeviceAttempts[] = {
    {D3DDEVTYPE_HAL, D3DCREATE_HARDWARE_VERTEXPROCESSING},
    {D3DDEVTYPE_HAL, D3DCREATE_SOFTWARE_VERTEXPROCESSING},
    {D3DDEVTYPE_REF, D3DCREATE_SOFTWARE_VERTEXPROCESSING},
};

struct RenderState {
    D3DRENDERSTATETYPE state;
    DWORD value;
};
struct StageState {
    D3DTEXTURESTAGESTATETYPE state;
    DWORD value;
};
struct SamplerState {
    D3DSAMPLERSTATETYPE state;
    DWORD value;
};

// The states the sprites rely on, set in this order.
constexpr RenderState kBlendStates[] = {
    {D3DRS_ZENABLE, D3DZB_TRUE},
    {D3DRS_ZWRITEENABLE, TRUE},
    {D3DRS_ALPHABLENDENABLE, TRUE},
    {D3DRS_SRCBLEND, D3DBLEND_SRCALPHA},
    {D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA},
};
constexpr StageState kStageStates[] = {
    {D3DTSS_ALPHAOP, D3DTOP_MODULATE},
    {D3DTSS_ALPHAARG1, D3DTA_TEXTURE},
    {D3DTSS_ALPHAARG2, D3DTA_DIFFUSE},
    {D3DTSS_COLOROP, D3DTOP_MODULATE},
};
constexpr RenderState kCullState = {D3DRS_CULLMODE, D3DCULL_NONE};
constexpr SamplerState kSamplerStates[] = {
    {D3DSAMP_MIPFILTER, D3DTEXF_LINEAR},
    {D3DSAMP_MINFILTER, D3DTEXF_LINEAR},
    {D3DSAMP_MAGFILTER, D3DTEXF_LINEAR},
};
constexpr RenderState kLightStates[] = {
    {D3DRS_LIGHTING, FALSE},
    {D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_MATERIAL},
};
// Position, diffuse colour, one texture coordinate pair.
constexpr DWORD VERTEX_FORMAT = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;

D3DPRESENT_PARAMETERS PresentParams(IDirect3D9* direct3d,
                                    const plat::DeviceParams& params) {
    D3DPRESENT_PARAMETERS present = {};
    present.BackBufferWidth = static_cast<UINT>(params.width);
    present.BackBufferHeight = static_cast<UINT>(params.height);
    present.BackBufferFormat = D3DFMT_X8R8G8B8;
    if (!params.fullScreen) {
        D3DDISPLAYMODE mode = {};
        direct3d->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode);
        present.BackBufferFormat = mode.Format;
    }
    present.BackBufferCount = 0;
    present.MultiSampleType = D3DMULTISAMPLE_NONE;
    present.SwapEffect = D3DSWAPEFFECT_FLIP;
    present.hDeviceWindow = nullptr;
    present.Windowed = params.fullScreen ? FALSE : TRUE;
    present.EnableAutoDepthStencil = TRUE;
    present.AutoDepthStencilFormat = D3DFMT_D16;
    present.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
    present.FullScreen_RefreshRateInHz = 0;
    present.PresentationInterval = D3DPRESENT_INTERVAL_DEFAULT;
    return present;
}

void ApplyDeviceStates(IDirect3DDevice9* device) {
    for (const RenderState& row : kBlendStates) {
        device->SetRenderState(row.state, row.value);
    }
    for (const StageState& row : kStageStates) {
        device->SetTextureStageState(0, row.state, row.value);
    }
    device->SetRenderState(kCullState.state, kCullState.value);
    for (const SamplerState& row : kSamplerStates) {
        device->SetSamplerState(0, row.state, row.value);
    }
    for (const RenderState& row : kLightStates) {
        device->SetRenderState(row.state, row.value);
    }
    device->SetFVF(VERTEX_FORMAT);
}

}  // namespace

namespace winplat {

bool ResetLostDevice(plat::Device* device) {
    IDirect3DDevice9* d3d = device->device;
    ID3DXSprite* sprite =
        device->sprite != nullptr ? device->sprite->sprite : nullptr;
    if (sprite != nullptr) sprite->OnLostDevice();
    if (device->presentParams.Windowed) {
        // The desktop may have changed its format meanwhile.
        D3DDISPLAYMODE mode = {};
        device->graphics->direct3d->GetAdapterDisplayMode(D3DADAPTER_DEFAULT,
                                                          &mode);
        device->presentParams.BackBufferFormat = mode.Format;
    }
    D3DPRESENT_PARAMETERS params = device->presentParams;
    if (FAILED(d3d->Reset(&params))) return false;
    ApplyDeviceStates(d3d);
    if (sprite != nullptr) sprite->OnResetDevice();
    device->lost = false;
    return true;
}

IDirect3DDevice9* Direct3DDevice(plat::Device* device) {
    return device->device;
}

}  // namespace winplat

namespace {

// A device lost to another program (full screen left with Alt+Tab) comes
// back once the system lets it; until then, and when the reset fails, the
// next frame tries again.
void TryToRecover(plat::Device* device) {
    if (device->device->TestCooperativeLevel() != D3DERR_DEVICENOTRESET) {
        return;
    }
    winplat::ResetLostDevice(device);
}

}  // namespace

namespace plat {

Graphics* CreateGraphics() {
    IDirect3D9* direct3d = Direct3DCreate9(D3D_SDK_VERSION);
    if (direct3d == nullptr) return nullptr;
    return new Graphics{direct3d};
}

Device* CreateDevice(Graphics* graphics, Window* window, DeviceKind kind,
                     const DeviceParams& params) {
    if (graphics == nullptr) return nullptr;
    auto device = std::make_unique<Device>();
    device->graphics = graphics;
    device->presentParams = PresentParams(graphics->direct3d, params);
    D3DPRESENT_PARAMETERS present = device->presentParams;
    const DeviceAttempt& attempt = kDeviceAttempts[kind];
    if (FAILED(graphics->direct3d->CreateDevice(
            D3DADAPTER_DEFAULT, attempt.type, reinterpret_cast<HWND>(window),
            attempt.behaviour, &present, &device->device))) {
        return nullptr;
    }
    return device.release();
}

void SetDeviceStates(Device* device) {
    if (device != nullptr) ApplyDeviceStates(device->device);
}

void ReleaseDevice(Device* device) {
    if (device == nullptr) return;
    device->device->Release();
    delete device;
}

void ReleaseGraphics(Graphics* graphics) {
    if (graphics == nullptr) return;
    graphics->direct3d->Release();
    delete graphics;
}

void DeviceClear(Device* device, uint32_t argb) {
    if (device == nullptr) return;
    device->device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, argb,
                          1.0f, 0);
}

void DeviceBeginScene(Device* device) {
    if (device != nullptr) device->device->BeginScene();
}

void DeviceEndScene(Device* device) {
    if (device != nullptr) device->device->EndScene();
}

void DevicePresent(Device* device) {
    if (device == nullptr) return;
    if (device->lost) TryToRecover(device);
    if (device->device->Present(nullptr, nullptr, nullptr, nullptr) ==
        D3DERR_DEVICELOST) {
        device->lost = true;
    }
}

void DeviceWaitUntil(Device* device, int64_t deadline) {
    if (device != nullptr) device->sleeper.SleepUntil(deadline);
}

Sprite* CreateSprite(Device* device) {
    if (device == nullptr) return nullptr;
    ID3DXSprite* sprite = nullptr;
    if (FAILED(D3DXCreateSprite(device->device, &sprite))) return nullptr;
    sprite->OnResetDevice();
    device->sprite = new Sprite{sprite, device};
    return device->sprite;
}

void ReleaseSprite(Sprite* sprite) {
    if (sprite == nullptr) return;
    sprite->device->sprite = nullptr;
    sprite->sprite->Release();
    delete sprite;
}

void SpriteBegin(Sprite* sprite) {
    if (sprite != nullptr) sprite->sprite->Begin(D3DXSPRITE_ALPHABLEND);
}

void SpriteSetTransform(Sprite* sprite, const Matrix& transform) {
    if (sprite == nullptr) return;
    sprite->sprite->SetTransform(
        reinterpret_cast<const D3DXMATRIX*>(&transform));
}

void SpriteDraw(Sprite* sprite, Texture* texture, const Rect& source,
                const Vector3& centre, uint32_t argb) {
    if (sprite == nullptr || texture == nullptr) return;
    const RECT rect = {source.left, source.top, source.right, source.bottom};
    const D3DXVECTOR3 centre3 = {centre.x, centre.y, centre.z};
    sprite->sprite->Draw(reinterpret_cast<IDirect3DTexture9*>(texture), &rect,
                         &centre3, nullptr, argb);
}

void SpriteEnd(Sprite* sprite) {
    if (sprite != nullptr) sprite->sprite->End();
}

Texture* LoadTexture(Device* device, const char* path, int32_t width,
                     int32_t height, uint32_t colourKey) {
    if (device == nullptr) return nullptr;
    auto size = [](int32_t pixels) {
        return pixels == TEXTURE_SIZE_OF_FILE ? D3DX_DEFAULT
                                              : static_cast<UINT>(pixels);
    };
    IDirect3DTexture9* texture = nullptr;
    if (FAILED(D3DXCreateTextureFromFileExW(
            device->device, winplat::Utf16(path).c_str(), size(width),
            size(height), 1, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED,
            D3DX_FILTER_NONE, D3DX_DEFAULT, colourKey, nullptr, nullptr,
            &texture))) {
        return nullptr;
    }
    return reinterpret_cast<Texture*>(texture);
}

void ReleaseTexture(Texture* texture) {
    if (texture != nullptr) {
        reinterpret_cast<IDirect3DTexture9*>(texture)->Release();
    }
}

}  // namespace plat

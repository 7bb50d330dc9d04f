// The Direct3D 9 device: created for the window or for full screen, cleared,
// presented, and brought back when lost.
#include <d3d9.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/portable/window_fit.h"
#include "platform/pvideo.h"
#include "windows_backend.h"
#include "windows_sleeper.h"
#include "windows_states.h"

namespace plat {

// Owns one reference to the Direct3D object, given back in ReleaseGraphics. A Device keeps a plain
// pointer to this struct and reads it again on a windowed reset, so it must outlive its devices.
struct Graphics {
    IDirect3D9* direct3d;
};

struct Device {
    IDirect3DDevice9* device = nullptr;
    Graphics* graphics = nullptr;
    D3DPRESENT_PARAMETERS presentParams = {};
    winplat::PictureArea area = {};
    bool lost = false;
    plat::DrawPlan plan;
    winplat::Sleeper sleeper;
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

// A full-screen device sizes the game window to the display mode itself.
bool gFullScreenDevice = false;

using winplat::RenderState;
using winplat::SamplerState;
using winplat::StageState;

// The states the sprites rely on, set in this order.
constexpr RenderState kBlendStates[] = {
    {D3DRS_ZENABLE, D3DZB_TRUE},
    {D3DRS_ZWRITEENABLE, TRUE},
    {D3DRS_ALPHABLENDENABLE, TRUE},
    {D3DRS_SRCBLEND, D3DBLEND_SRCALPHA},
    {D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA},
};
// The texture's alpha is multiplied by the vertex's. The colour arguments keep Direct3D's
// defaults, which at stage 0 are also texture and diffuse.
constexpr StageState kStageStates[] = {
    {D3DTSS_ALPHAOP, D3DTOP_MODULATE},
    {D3DTSS_ALPHAARG1, D3DTA_TEXTURE},
    {D3DTSS_ALPHAARG2, D3DTA_DIFFUSE},
    {D3DTSS_COLOROP, D3DTOP_MODULATE},
};
// Without culling a quad shows whichever way its corners wind, so a transform that mirrors it does
// not make it vanish.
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
    // A window presents into a part of its client area (the picture at its
    // shape), which only a copying swap chain can.
    present.SwapEffect =
        params.fullScreen ? D3DSWAPEFFECT_FLIP : D3DSWAPEFFECT_COPY;
    present.hDeviceWindow = nullptr;
    present.Windowed = params.fullScreen ? FALSE : TRUE;
    present.EnableAutoDepthStencil = TRUE;
    present.AutoDepthStencilFormat = D3DFMT_D16;
    present.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
    present.FullScreen_RefreshRateInHz = 0;
    present.PresentationInterval = D3DPRESENT_INTERVAL_DEFAULT;
    return present;
}

// Full screen at the desktop's own mode, which the display certainly has:
// for a display without the game's mode, or one that refuses to switch.
bool DesktopPresentParams(IDirect3D9* direct3d,
                          D3DPRESENT_PARAMETERS* present) {
    D3DDISPLAYMODE mode = {};
    // On failure nothing has been written to present, and CreateDevice leaves the second attempt
    // out.
    if (FAILED(direct3d->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode)) ||
        mode.Width == 0 || mode.Height == 0) {
        return false;
    }
    present->BackBufferWidth = mode.Width;
    present->BackBufferHeight = mode.Height;
    present->BackBufferFormat = mode.Format;
    present->FullScreen_RefreshRateInHz = mode.RefreshRate;
    return true;
}

// The picture scaled as large as the back buffer lets it, centred.
winplat::PictureArea FitPicture(const plat::DeviceParams& params,
                                const D3DPRESENT_PARAMETERS& present) {
    winplat::PictureArea area = {params.width, params.height, 1.0f, 0.0f,
                                 0.0f, false};
    const float screenWidth = float(present.BackBufferWidth);
    const float screenHeight = float(present.BackBufferHeight);
    if (screenWidth == float(params.width) &&
        screenHeight == float(params.height)) {
        return area;
    }
    area.scale = std::min(screenWidth / float(params.width),
                          screenHeight / float(params.height));
    const plat::ScreenRect picture = plat::LetterboxPicture(
        int32_t(present.BackBufferWidth), int32_t(present.BackBufferHeight),
        params.width, params.height);
    area.left = float(picture.x);
    area.top = float(picture.y);
    area.letterboxed = true;
    return area;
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

// Reset fails while default-pool resources are still held. On failure this returns false with the
// lost flag untouched, so DevicePresent tries again at the next frame.
bool ResetLostDevice(plat::Device* device) {
    IDirect3DDevice9* d3d = device->device;
    if (device->presentParams.Windowed) {
        // The desktop may have changed its format meanwhile.
        D3DDISPLAYMODE mode = {};
        device->graphics->direct3d->GetAdapterDisplayMode(D3DADAPTER_DEFAULT,
                                                          &mode);
        device->presentParams.BackBufferFormat = mode.Format;
    }
    // Reset writes into the structure it is given, so it gets a copy.
    D3DPRESENT_PARAMETERS params = device->presentParams;
    if (FAILED(d3d->Reset(&params))) return false;
    // A reset puts every device state back to its default, so the sprites' states have to be set
    // again before anything is drawn.
    ApplyDeviceStates(d3d);
    device->lost = false;
    return true;
}

bool FullScreenDevice() { return gFullScreenDevice; }

IDirect3DDevice9* Direct3DDevice(plat::Device* device) {
    return device->device;
}

const PictureArea& PictureOn(plat::Device* device) { return device->area; }

// FitPicture has already floored left and top, so the casts drop nothing; the far edges are
// rounded. A 1280-wide picture scaled by 1.0667 on a 1366-wide screen runs from 0 to 1365, leaving
// one column as a bar.
RECT PictureRect(const PictureArea& area) {
    return RECT{
        static_cast<LONG>(area.left), static_cast<LONG>(area.top),
        static_cast<LONG>(std::lround(area.left + area.width * area.scale)),
        static_cast<LONG>(std::lround(area.top + area.height * area.scale))};
}

plat::DrawPlan& PlanOf(plat::Device* device) { return device->plan; }

// The bars are black whatever the clear's colour: they are the screen's,
// not the picture's.
void SendClear(plat::Device* device, const plat::PlannedDraw& clear) {
    const bool covered = clear.kind == plat::PlannedDraw::CLEAR_BARS;
    IDirect3DDevice9* d3d = device->device;
    const PictureArea& area = device->area;
    if (covered && !area.letterboxed) return;
    if (covered) {
        // Only the bars, black: the first draw writes the rest.
        const RECT p = PictureRect(area);
        const LONG w = LONG(device->presentParams.BackBufferWidth);
        const LONG h = LONG(device->presentParams.BackBufferHeight);
        const D3DRECT bars[] = {{0, 0, w, p.top},
                                {0, p.bottom, w, h},
                                {0, p.top, p.left, p.bottom},
                                {p.right, p.top, w, p.bottom}};
        d3d->Clear(4, bars, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        return;
    }
    if (!area.letterboxed) {
        d3d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER,
                   clear.colour, 1.0f, 0);
        return;
    }
    // The bars black, the game's colour only where its picture lies.
    d3d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000,
               1.0f, 0);
    const RECT picture = PictureRect(area);
    const D3DRECT rect = {picture.left, picture.top, picture.right,
                          picture.bottom};
    d3d->Clear(1, &rect, D3DCLEAR_TARGET, clear.colour, 1.0f, 0);
}

}  // namespace winplat

namespace {

// A clear no draw came after; the sprite batch sent everything before it.
void SendLastClear(plat::Device* device) {
    device->plan.Finish();
    for (const plat::PlannedDraw& clear : device->plan.Planned()) {
        winplat::SendClear(device, clear);
    }
    device->plan.Planned().clear();
}

// A device lost to another program (full screen left with Alt+Tab) comes
// back once the system lets it; until then, and when the reset fails, the
// next frame tries again.
void TryToRecover(plat::Device* device) {
    // D3DERR_DEVICELOST means the device cannot be reset yet; D3DERR_DEVICENOTRESET means that it
    // now can.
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
    // Full screen in the game's own mode first, then at the desktop's size
    // with the picture letterboxed.
    D3DPRESENT_PARAMETERS screens[2] = {
        PresentParams(graphics->direct3d, params),
        PresentParams(graphics->direct3d, params)};
    // A windowed device gets one attempt. The test of fullScreen comes first, so the desktop's
    // mode is looked up for full screen alone.
    const int screenCount =
        params.fullScreen &&
                DesktopPresentParams(graphics->direct3d, &screens[1])
            ? 2
            : 1;
    // The kind is used directly as an index, so the table must keep the order of DeviceKind and
    // have a row for each value passed.
    const DeviceAttempt& attempt = kDeviceAttempts[kind];
    for (int i = 0; i < screenCount; ++i) {
        // CreateDevice writes into its parameters as well; the untouched screens[i] is what gets
        // stored for later resets.
        D3DPRESENT_PARAMETERS present = screens[i];
        if (SUCCEEDED(graphics->direct3d->CreateDevice(
                D3DADAPTER_DEFAULT, attempt.type,
                reinterpret_cast<HWND>(window), attempt.behaviour, &present,
                &device->device))) {
            device->presentParams = screens[i];
            device->area = FitPicture(params, screens[i]);
            gFullScreenDevice = !screens[i].Windowed;
            // The caller now owns the device and ends it with ReleaseDevice; if every attempt
            // fails, the unique_ptr frees the struct.
            return device.release();
        }
    }
    return nullptr;
}

// CreateDevice does not set these states, so call this once after it and before drawing; after a
// reset ResetLostDevice does it.
void SetDeviceStates(Device* device) {
    if (device != nullptr) ApplyDeviceStates(device->device);
}

void ReleaseDevice(Device* device) {
    if (device == nullptr) return;
    if (!device->presentParams.Windowed) gFullScreenDevice = false;
    device->device->Release();
    delete device;
}

void ReleaseGraphics(Graphics* graphics) {
    if (graphics == nullptr) return;
    graphics->direct3d->Release();
    delete graphics;
}

void DeviceClear(Device* device, uint32_t argb) {
    if (device != nullptr) device->plan.Clear(argb);
}

void DeviceBeginScene(Device* device) {
    if (device != nullptr) device->device->BeginScene();
}

void DeviceEndScene(Device* device) {
    if (device == nullptr) return;
    SendLastClear(device);
    device->device->EndScene();
}

void DevicePresent(Device* device) {
    if (device == nullptr) return;
    SendLastClear(device);
    if (device->lost) TryToRecover(device);
    // A window of any size shows the whole picture at its shape, between
    // bars of the window's black background.
    RECT client = {};
    RECT into = {};
    const RECT* target = nullptr;
    if (device->presentParams.Windowed &&
        GetClientRect(winplat::GameWindow(), &client) && client.right > 0 &&
        client.bottom > 0) {
        const plat::ScreenRect picture = plat::LetterboxPicture(
            client.right, client.bottom,
            int32_t(device->presentParams.BackBufferWidth),
            int32_t(device->presentParams.BackBufferHeight));
        into = RECT{picture.x, picture.y, picture.x + picture.width,
                    picture.y + picture.height};
        target = &into;
    }
    if (device->device->Present(nullptr, target, nullptr, nullptr) ==
        D3DERR_DEVICELOST) {
        device->lost = true;
    }
}

void DeviceWaitUntil(Device* device, int64_t deadline) {
    if (device != nullptr) device->sleeper.SleepUntil(deadline);
}

}  // namespace plat

// The sprite batch on plain Direct3D 9: every draw becomes a quad placed on
// the CPU in back-buffer pixels, kept in call order and sent in runs that
// share a texture and the same draw states.
#include <d3d9.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/portable/test_switches.h"
#include "platform/portable/texels.h"
#include "platform/pvideo.h"
#include "windows_backend.h"
#include "windows_states.h"
#include "windows_texture.h"

namespace {

// Already in back-buffer pixels: no view, projection or viewport applies.
struct Vertex {
    float x, y, z, rhw;
    D3DCOLOR colour;
    float u, v;
};
constexpr DWORD SPRITE_VERTEX_FORMAT =
    D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;
constexpr size_t VERTICES_PER_QUAD = 6;  // two triangles
// A run longer than this is sent in parts; the order stays the same.
constexpr size_t MAX_RUN_VERTICES = 1024 * VERTICES_PER_QUAD;

// What may change from one draw to the next: the texture, blending (off
// where nothing beneath could show through) and sampling (by the nearest
// texel where texels land on pixels one to one).
struct DrawStates {
    IDirect3DTexture9* texture;
    bool blend;
    bool nearest;
    bool operator!=(const DrawStates& other) const {
        return texture != other.texture || blend != other.blend ||
               nearest != other.nearest;
    }
};

}  // namespace

namespace plat {

struct Sprite {
    Device* device;
    Matrix transform;
    std::vector<Vertex> run;  // quads not sent yet, all drawn with runStates
    DrawStates runStates;
    DrawStates applied;  // what the device has now
    bool appliedKnown;
    bool plain;  // every sprite whole, filtered and blended
};

}  // namespace plat

namespace {

using winplat::RenderState;
using winplat::StageState;

// Everything the batch relies on, set at each Begin: the draw order is the
// only depth, and a texel's colour and alpha are multiplied by the draw's.
constexpr RenderState kBatchStates[] = {
    {D3DRS_ZENABLE, D3DZB_FALSE},
    {D3DRS_ZWRITEENABLE, FALSE},
    {D3DRS_ALPHATESTENABLE, FALSE},
    {D3DRS_SRCBLEND, D3DBLEND_SRCALPHA},
    {D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA},
    {D3DRS_BLENDOP, D3DBLENDOP_ADD},
    {D3DRS_CULLMODE, D3DCULL_NONE},
    {D3DRS_FOGENABLE, FALSE},
    {D3DRS_STENCILENABLE, FALSE},
};
constexpr StageState kModulateStates[] = {
    {D3DTSS_COLOROP, D3DTOP_MODULATE},
    {D3DTSS_COLORARG1, D3DTA_TEXTURE},
    {D3DTSS_COLORARG2, D3DTA_DIFFUSE},
    {D3DTSS_ALPHAOP, D3DTOP_MODULATE},
    {D3DTSS_ALPHAARG1, D3DTA_TEXTURE},
    {D3DTSS_ALPHAARG2, D3DTA_DIFFUSE},
};

void ApplyBatchStates(IDirect3DDevice9* device,
                      const winplat::PictureArea& area) {
    for (const RenderState& row : kBatchStates) {
        device->SetRenderState(row.state, row.value);
    }
    for (const StageState& row : kModulateStates) {
        device->SetTextureStageState(0, row.state, row.value);
    }
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    // Texels past the texture's edge are not the opposite edge's.
    device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
    device->SetFVF(SPRITE_VERTEX_FORMAT);
    // Between black bars nothing may spill out of the picture.
    device->SetRenderState(D3DRS_SCISSORTESTENABLE,
                           area.letterboxed ? TRUE : FALSE);
    if (area.letterboxed) {
        const RECT picture = winplat::PictureRect(area);
        device->SetScissorRect(&picture);
    }
}

void ApplyDrawStates(plat::Sprite& sprite, IDirect3DDevice9* device) {
    const DrawStates& wanted = sprite.runStates;
    const DrawStates& had = sprite.applied;
    const bool known = sprite.appliedKnown;
    if (!known || wanted.texture != had.texture) {
        device->SetTexture(0, wanted.texture);
    }
    if (!known || wanted.blend != had.blend) {
        device->SetRenderState(D3DRS_ALPHABLENDENABLE,
                               wanted.blend ? TRUE : FALSE);
    }
    if (!known || wanted.nearest != had.nearest) {
        const DWORD filter = wanted.nearest ? D3DTEXF_POINT : D3DTEXF_LINEAR;
        device->SetSamplerState(0, D3DSAMP_MINFILTER, filter);
        device->SetSamplerState(0, D3DSAMP_MAGFILTER, filter);
    }
    sprite.applied = wanted;
    sprite.appliedKnown = true;
}

void SendRun(plat::Sprite& sprite) {
    if (sprite.run.empty()) return;
    IDirect3DDevice9* device = winplat::Direct3DDevice(sprite.device);
    ApplyDrawStates(sprite, device);
    device->DrawPrimitiveUP(
        D3DPT_TRIANGLELIST,
        static_cast<UINT>(sprite.run.size() / 3), sprite.run.data(),
        sizeof(Vertex));
    sprite.run.clear();
}

}  // namespace

namespace winplat {

bool PlainSprites() {
    return plat::CurrentTestSwitches().sprites == plat::SPRITES_PLAIN;
}

}  // namespace winplat

namespace plat {

Sprite* CreateSprite(Device* device) {
    if (device == nullptr) return nullptr;
    auto* sprite =
        new Sprite{device, {}, {}, {}, {}, false, winplat::PlainSprites()};
    MatrixTranslation(&sprite->transform, 0, 0, 0);
    sprite->run.reserve(MAX_RUN_VERTICES);
    return sprite;
}

void ReleaseSprite(Sprite* sprite) { delete sprite; }

void SpriteBegin(Sprite* sprite) {
    if (sprite == nullptr) return;
    ApplyBatchStates(winplat::Direct3DDevice(sprite->device),
                     winplat::PictureOn(sprite->device));
    // Someone else (a reset, another frame's end) may have set them since.
    sprite->appliedKnown = false;
}

void SpriteSetTransform(Sprite* sprite, const Matrix& transform) {
    if (sprite != nullptr) sprite->transform = transform;
}

void SpriteDraw(Sprite* sprite, Texture* texture, const Rect& source,
                const Vector3& centre, uint32_t argb) {
    if (sprite == nullptr || texture == nullptr) return;
    const uint32_t alpha = argb >> 24;
    if (alpha == 0) return;  // leaves the picture as it was
    // Texels outside the picture on the texture are transparent black.
    const TexelSpan span =
        ClipToImage(source.left, source.top, source.right, source.bottom,
                    texture->imageWidth, texture->imageHeight);
    if (span.Empty()) return;

    const TexelPlacer placer(sprite->transform, source, centre);
    const winplat::PictureArea& area = winplat::PictureOn(sprite->device);
    const float width = float(area.width), height = float(area.height);
    if (placer.Outside(span, width, height)) return;  // wholly off the picture

    // The least the device must fill for the same pixels. Where every texel
    // covers one pixel exactly, point sampling gives what linear filtering
    // gives and only the texels that show need drawing; elsewhere filtering
    // reaches one texel beyond what shows, and the rest of the span adds
    // nothing. Blending is off where every texel sampled is opaque at full
    // alpha: nothing beneath shows through.
    TexelSpan drawn = span;
    bool nearest = false, opaque = false;
    if (!sprite->plain) {
        const TexelSpan showing = texture->alpha.Showing(span);
        if (showing.Empty()) return;
        nearest = area.scale == 1 && placer.OnWholePixels(span);
        drawn = nearest ? showing : FilterReach(showing, span);
        if (placer.Outside(drawn, width, height)) return;
        opaque = alpha == 0xFF && (nearest ? texture->alpha.Opaque(drawn)
                                           : FilteredOpaque(
                                                 *texture, drawn));
    }
    const PlacedQuad corners = placer.Corners(drawn);
    // A first draw that writes every pixel of the picture makes the frame's
    // clear needless.
    winplat::SettleClear(sprite->device,
                         opaque && placer.AxisAligned() &&
                             corners.at[0].x <= 0 && corners.at[0].y <= 0 &&
                             corners.at[3].x >= width &&
                             corners.at[3].y >= height);

    const DrawStates states = {texture->texture, !opaque, nearest};
    if (!sprite->run.empty() &&
        (states != sprite->runStates ||
         sprite->run.size() + VERTICES_PER_QUAD > MAX_RUN_VERTICES)) {
        SendRun(*sprite);
    }
    sprite->runStates = states;

    // Direct3D 9 puts pixel centres on whole coordinates, the picture on
    // half ones: half a pixel back, so each texel covers its own pixel.
    Vertex quad[4];
    for (int i = 0; i < 4; ++i) {
        quad[i] = {corners.at[i].x * area.scale + area.left - 0.5f,
                   corners.at[i].y * area.scale + area.top - 0.5f,
                   0.0f,
                   1.0f,
                   argb,
                   float(corners.us[i]) / float(texture->width),
                   float(corners.vs[i]) / float(texture->height)};
    }
    for (int corner : {0, 1, 2, 2, 1, 3}) sprite->run.push_back(quad[corner]);
}

void SpriteEnd(Sprite* sprite) {
    if (sprite != nullptr) SendRun(*sprite);
}

}  // namespace plat

// The sprite batch on plain Direct3D 9: every draw becomes a quad placed on
// the CPU in back-buffer pixels, kept in call order and sent in runs that
// share a texture and the same draw states.
#include <d3d9.h>

#include <vector>

#include "platform/portable/draw_plan.h"
#include "platform/portable/test_switches.h"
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

void AddQuad(plat::Sprite& sprite, const plat::PlannedDraw& draw) {
    const plat::Texture& texture = *draw.texture;
    const DrawStates states = {texture.texture, draw.blended, draw.nearest};
    if (!sprite.run.empty() &&
        (states != sprite.runStates ||
         sprite.run.size() + VERTICES_PER_QUAD > MAX_RUN_VERTICES)) {
        SendRun(sprite);
    }
    sprite.runStates = states;

    // Direct3D 9 puts pixel centres on whole coordinates, the picture on
    // half ones: half a pixel back, so each texel covers its own pixel.
    const winplat::PictureArea& area = winplat::PictureOn(sprite.device);
    const plat::PlacedQuad& corners = draw.quad;
    Vertex quad[4];
    for (int i = 0; i < 4; ++i) {
        quad[i] = {corners.at[i].x * area.scale + area.left - 0.5f,
                   corners.at[i].y * area.scale + area.top - 0.5f,
                   0.0f,
                   1.0f,
                   draw.colour,
                   float(corners.us[i]) / float(texture.width),
                   float(corners.vs[i]) / float(texture.height)};
    }
    for (int corner : {0, 1, 2, 2, 1, 3}) sprite.run.push_back(quad[corner]);
}

}  // namespace

namespace plat {

Sprite* CreateSprite(Device* device) {
    if (device == nullptr) return nullptr;
    auto* sprite = new Sprite{device, {}, {}, {}, {}, false};
    MatrixTranslation(&sprite->transform, 0, 0, 0);
    sprite->run.reserve(MAX_RUN_VERTICES);
    return sprite;
}

void ReleaseSprite(Sprite* sprite) { delete sprite; }

void SpriteBegin(Sprite* sprite) {
    if (sprite == nullptr) return;
    const winplat::PictureArea& area = winplat::PictureOn(sprite->device);
    ApplyBatchStates(winplat::Direct3DDevice(sprite->device), area);
    // Someone else (a reset, another frame's end) may have set them since.
    sprite->appliedKnown = false;
    plat::PlanTarget target;
    target.width = float(area.width);
    target.height = float(area.height);
    target.unscaled = area.scale == 1;
    target.plain = plat::CurrentTestSwitches().sprites == plat::SPRITES_PLAIN;
    winplat::PlanOf(sprite->device).Target(target);
}

void SpriteSetTransform(Sprite* sprite, const Matrix& transform) {
    if (sprite != nullptr) sprite->transform = transform;
}

void SpriteDraw(Sprite* sprite, Texture* texture, const Rect& source,
                const Vector3& centre, uint32_t argb) {
    if (sprite == nullptr || texture == nullptr) return;
    DrawPlan& plan = winplat::PlanOf(sprite->device);
    plan.Draw({texture, &texture->texels, texture->imageWidth,
               texture->imageHeight, sprite->transform, source, centre, argb});
    for (const PlannedDraw& draw : plan.Planned()) {
        if (draw.kind == PlannedDraw::QUAD) {
            AddQuad(*sprite, draw);
        } else {
            SendRun(*sprite);  // the quads before it go first
            winplat::SendClear(sprite->device, draw);
        }
    }
    plan.Planned().clear();
}

void SpriteEnd(Sprite* sprite) {
    if (sprite != nullptr) SendRun(*sprite);
}

}  // namespace plat

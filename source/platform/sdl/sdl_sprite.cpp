// The sprite batch: every draw is a textured quad whose corners are placed
// on the CPU, so any plane transform the game builds is honoured.
#include <algorithm>

#include "platform/portable/draw_plan.h"
#include "platform/pvideo.h"
#include "sdl_backend.h"

namespace plat {
namespace {

// SDL 2.26's software renderer crashes on geometry that samples about
// 1024 x 1024 texels; pieces this size are safe.
constexpr int32_t SOFTWARE_PIECE_TEXELS = 256;

SDL_Color VertexColour(uint32_t argb) {
    return SDL_Color{Uint8(argb >> 16), Uint8(argb >> 8), Uint8(argb),
                     Uint8(argb >> 24)};
}

void Modulate(Texture& texture, uint32_t argb) {
    if (texture.modulation == argb) return;
    SDL_SetTextureColorMod(texture.texture, Uint8(argb >> 16),
                           Uint8(argb >> 8), Uint8(argb));
    SDL_SetTextureAlphaMod(texture.texture, Uint8(argb >> 24));
    texture.modulation = argb;
}

// Where an axis-aligned span lands, as an SDL copy takes it.
SDL_FRect Destination(const TexelPlacer& placer, const TexelSpan& span) {
    const PicturePoint topLeft = placer.At(span.left, span.top);
    const PicturePoint bottomRight = placer.At(span.right, span.bottom);
    return SDL_FRect{topLeft.x, topLeft.y, bottomRight.x - topLeft.x,
                     bottomRight.y - topLeft.y};
}

// The quad's corners as SDL takes them, the colour on each.
void PlaceCorners(const Texture& texture, const PlacedQuad& quad,
                  uint32_t argb, SDL_Vertex* corners) {
    const SDL_Color colour = VertexColour(argb);
    const float width = float(texture.imageWidth);
    const float height = float(texture.imageHeight);
    for (int i = 0; i < 4; ++i) {
        corners[i] = SDL_Vertex{SDL_FPoint{quad.at[i].x, quad.at[i].y},
                                colour,
                                SDL_FPoint{float(quad.us[i]) / width,
                                           float(quad.vs[i]) / height}};
    }
}

const int kTriangles[] = {0, 1, 2, 2, 1, 3};

// SDL 2.26's software renderer takes a two-triangle quad that is a turned
// rectangle for a blit, and mirrors it; single triangles it maps the right
// way round.
void DrawTriangles(SDL_Renderer* renderer, Texture& texture,
                   const TexelPlacer& placer, const TexelSpan& span,
                   uint32_t argb) {
    Modulate(texture, 0xFFFFFFFF);
    SDL_Vertex corners[4];
    PlaceCorners(texture, placer.Corners(span), argb, corners);
    for (int first = 0; first < 6; first += 3) {
        SDL_RenderGeometry(renderer, texture.texture, corners, 4,
                           kTriangles + first, 3);
    }
}

// The software renderer: exact copies where it can, small pieces where not.
void DrawSoftware(SDL_Renderer* renderer, Texture& texture,
                  const TexelPlacer& placer, const TexelSpan& span,
                  uint32_t argb) {
    if (placer.AxisAligned()) {
        Modulate(texture, argb);
        const SDL_Rect source = {span.left, span.top, span.right - span.left,
                                 span.bottom - span.top};
        const SDL_FRect destination = Destination(placer, span);
        SDL_RenderCopyF(renderer, texture.texture, &source, &destination);
        return;
    }
    for (int32_t top = span.top; top < span.bottom;
         top += SOFTWARE_PIECE_TEXELS) {
        for (int32_t left = span.left; left < span.right;
             left += SOFTWARE_PIECE_TEXELS) {
            const TexelSpan piece = {
                left, top, std::min(left + SOFTWARE_PIECE_TEXELS, span.right),
                std::min(top + SOFTWARE_PIECE_TEXELS, span.bottom)};
            DrawTriangles(renderer, texture, placer, piece, argb);
        }
    }
}

// SDL hands a texture's scale mode to the driver at once, not in its queue
// of draws: draws of the texture still queued would take the new mode too,
// so the queue goes out first.
void SetScale(Device& device, Texture& texture, SDL_ScaleMode scale) {
    if (texture.scale == scale) return;
    if (texture.lastBatch == device.batch) {
        SDL_RenderFlush(device.renderer->Get());
        ++device.batch;
    }
    SDL_SetTextureScaleMode(texture.texture, scale);
    texture.scale = scale;
}

void SetBlend(Texture& texture, SDL_BlendMode blend) {
    if (texture.blend == blend) return;
    SDL_SetTextureBlendMode(texture.texture, blend);
    texture.blend = blend;
}

}  // namespace

void Send(Device& device, const PlannedDraw& draw) {
    if (draw.kind != PlannedDraw::QUAD) {
        SendClear(device, draw);
        return;
    }
    Texture& texture = *draw.texture;
    SDL_Renderer* renderer = device.renderer->Get();
    if (device.software) {
        DrawSoftware(renderer, texture, draw.placer, draw.Span(), draw.colour);
        return;
    }
    SetScale(device, texture,
             draw.nearest ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    SetBlend(texture, draw.blended ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    Modulate(texture, 0xFFFFFFFF);
    texture.lastBatch = device.batch;
    SDL_Vertex corners[4];
    PlaceCorners(texture, draw.quad, draw.colour, corners);
    SDL_RenderGeometry(renderer, texture.texture, corners, 4, kTriangles, 6);
}

Sprite* CreateSprite(Device* device) {
    if (device == nullptr) return nullptr;
    auto* sprite = new Sprite;
    sprite->device = device;
    return sprite;
}

void ReleaseSprite(Sprite* sprite) { delete sprite; }

// The software renderer draws every sprite whole: it copies axis-aligned
// quads exactly, and cutting them saves it nothing.
void SpriteBegin(Sprite* sprite) {
    if (sprite == nullptr) return;
    Device& device = *sprite->device;
    float scaleX = 0, scaleY = 0;
    SDL_RenderGetScale(device.renderer->Get(), &scaleX, &scaleY);
    PlanTarget target;
    target.width = float(device.width);
    target.height = float(device.height);
    target.unscaled = scaleX == 1 && scaleY == 1;
    target.plain = device.software ||
                   CurrentTestSwitches().sprites == SPRITES_PLAIN;
    device.plan.Target(target);
}

void SpriteSetTransform(Sprite* sprite, const Matrix& transform) {
    if (sprite != nullptr) sprite->transform = transform;
}

void SpriteDraw(Sprite* sprite, Texture* texture, const Rect& source,
                const Vector3& centre, uint32_t argb) {
    if (sprite == nullptr || texture == nullptr) return;
    Device& device = *sprite->device;
    device.plan.Draw({texture, &texture->texels, texture->imageWidth,
                      texture->imageHeight, sprite->transform, source, centre,
                      argb});
    if (device.software) SendFrame(device);  // it draws at once
}

// The frame's draws go out in call order at the end of its scene
// (SendFrame); there is nothing to flush here.
void SpriteEnd(Sprite*) {}

}  // namespace plat

// The sprite batch: every draw is a textured quad whose corners are placed
// on the CPU, so any plane transform the game builds is honoured.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/portable/texels.h"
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
void PlaceCorners(const Texture& texture, const TexelPlacer& placer,
                  const TexelSpan& span, uint32_t argb, SDL_Vertex* corners) {
    const SDL_Color colour = VertexColour(argb);
    const float width = float(texture.imageWidth);
    const float height = float(texture.imageHeight);
    const PlacedQuad quad = placer.Corners(span);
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
    PlaceCorners(texture, placer, span, argb, corners);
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

// The least the renderer must fill for the same pixels. Where every texel
// covers one pixel exactly, nearest sampling gives what linear filtering
// gives and only the texels that show need drawing. Anywhere else filtering
// reaches one texel beyond what shows; the rest of the span adds nothing.
// Either way a draw at full alpha that reads only opaque texels writes what
// blending would, so it is not blended.
void DrawHardware(Device& device, const Sprite& sprite, Texture& texture,
                  const TexelPlacer& placer, const TexelSpan& span,
                  uint32_t argb) {
    QueuedDraw draw;
    draw.texture = &texture;
    if (sprite.plain) {
        SettleClear(device, false);
        draw.scale = SDL_ScaleModeLinear;
        draw.blend = SDL_BLENDMODE_BLEND;
        PlaceCorners(texture, placer, span, argb, draw.corners);
        Queue(device, draw);
        return;
    }
    const SpanLook look = LookAt(texture.alpha, texture.looks, span,
                                 texture.imageWidth, texture.imageHeight);
    const TexelSpan& showing = look.showing;
    if (showing.Empty()) return;
    const bool exact = sprite.unscaled && placer.OnWholePixels(showing);
    const TexelSpan drawn = exact ? showing : Grown(showing, 1, span);
    if (placer.Outside(drawn, float(device.width), float(device.height))) {
        return;  // what shows lies off the picture, the rest of it on
    }
    const bool unblended = (argb >> 24) == 255 &&
                           (exact ? look.opaque : look.filteredOpaque);
    if (device.clearPending) {
        const SDL_FRect at = Destination(placer, drawn);
        SettleClear(device, unblended && placer.AxisAligned() && at.x <= 0 &&
                                at.y <= 0 &&
                                at.x + at.w >= float(device.width) &&
                                at.y + at.h >= float(device.height));
    }
    draw.scale = exact ? SDL_ScaleModeNearest : SDL_ScaleModeLinear;
    draw.blend = unblended ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    PlaceCorners(texture, placer, drawn, argb, draw.corners);
    Queue(device, draw);
}

}  // namespace

void Send(Device& device, const QueuedDraw& draw) {
    if (draw.kind != QueuedDraw::QUAD) {
        SendClear(device, draw);
        return;
    }
    Texture& texture = *draw.texture;
    SetScale(device, texture, draw.scale);
    SetBlend(texture, draw.blend);
    Modulate(texture, 0xFFFFFFFF);
    texture.lastBatch = device.batch;
    SDL_RenderGeometry(device.renderer->Get(), texture.texture, draw.corners,
                       4, kTriangles, 6);
}

Sprite* CreateSprite(Device* device) {
    if (device == nullptr) return nullptr;
    auto* sprite = new Sprite;
    sprite->device = device;
    sprite->plain = CurrentTestSwitches().sprites == SPRITES_PLAIN;
    return sprite;
}

void ReleaseSprite(Sprite* sprite) { delete sprite; }

void SpriteBegin(Sprite* sprite) {
    if (sprite == nullptr) return;
    float scaleX = 0, scaleY = 0;
    SDL_RenderGetScale(sprite->device->renderer->Get(), &scaleX, &scaleY);
    sprite->unscaled = scaleX == 1 && scaleY == 1;
}

void SpriteSetTransform(Sprite* sprite, const Matrix& transform) {
    if (sprite != nullptr) sprite->transform = transform;
}

void SpriteDraw(Sprite* sprite, Texture* texture, const Rect& source,
                const Vector3& centre, uint32_t argb) {
    if (sprite == nullptr || texture == nullptr) return;
    // Fully transparent draws leave the picture as it was.
    if ((argb >> 24) == 0) return;
    const TexelSpan span =
        ClipToImage(source.left, source.top, source.right, source.bottom,
                    texture->imageWidth, texture->imageHeight);
    if (span.Empty()) return;

    Device& device = *sprite->device;
    const TexelPlacer placer(sprite->transform, source, centre);
    if (placer.Outside(span, float(device.width), float(device.height))) {
        return;
    }
    if (device.software) {
        SettleClear(device, false);
        DrawSoftware(device.renderer->Get(), *texture, placer, span, argb);
    } else {
        DrawHardware(device, *sprite, *texture, placer, span, argb);
    }
}

// The frame's draws go out in call order at the end of its scene
// (SendFrame); there is nothing to flush here.
void SpriteEnd(Sprite*) {}

}  // namespace plat

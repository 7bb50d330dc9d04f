// The sprite batch: every draw is a textured quad whose corners are placed
// on the CPU, so any plane transform the game builds is honoured.
#include <algorithm>

#include "platform/portable/texels.h"
#include "platform/pvideo.h"
#include "sdl_backend.h"

namespace plat {
namespace {

// SDL 2.26's software renderer crashes on geometry that samples about
// 1024 x 1024 texels; pieces this size are safe.
constexpr int32_t SOFTWARE_PIECE_TEXELS = 256;

struct Point {
    float x, y;
};

Point Place(const Matrix& m, float x, float y) {
    return Point{x * m.m[0][0] + y * m.m[1][0] + m.m[3][0],
                 x * m.m[0][1] + y * m.m[1][1] + m.m[3][1]};
}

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

// Where the sprite's texel (u, v) lands, for one draw.
class QuadPlacer {
public:
    QuadPlacer(const Matrix& transform, const Rect& source,
               const Vector3& centre)
        : mTransform(transform),
          mOriginX(float(source.left) + centre.x),
          mOriginY(float(source.top) + centre.y) {}

    Point At(int32_t u, int32_t v) const {
        return Place(mTransform, float(u) - mOriginX, float(v) - mOriginY);
    }

    // Wholly outside the picture: drawing it would change nothing.
    bool Outside(const TexelSpan& span, float width, float height) const {
        const Point corners[] = {At(span.left, span.top),
                                 At(span.right, span.top),
                                 At(span.left, span.bottom),
                                 At(span.right, span.bottom)};
        float left = corners[0].x, right = left;
        float top = corners[0].y, bottom = top;
        for (const Point& p : corners) {
            left = std::min(left, p.x);
            right = std::max(right, p.x);
            top = std::min(top, p.y);
            bottom = std::max(bottom, p.y);
        }
        return right <= 0 || bottom <= 0 || left >= width || top >= height;
    }

    // No turn, shear or mirror: an SDL copy draws it exactly.
    bool AxisAligned() const {
        return mTransform.m[0][1] == 0 && mTransform.m[1][0] == 0 &&
               mTransform.m[0][0] > 0 && mTransform.m[1][1] > 0;
    }

    SDL_FRect Destination(const TexelSpan& span) const {
        const Point topLeft = At(span.left, span.top);
        const Point bottomRight = At(span.right, span.bottom);
        return SDL_FRect{topLeft.x, topLeft.y, bottomRight.x - topLeft.x,
                         bottomRight.y - topLeft.y};
    }

private:
    const Matrix& mTransform;
    float mOriginX, mOriginY;
};

void DrawGeometry(SDL_Renderer* renderer, Texture& texture,
                  const QuadPlacer& placer, const TexelSpan& span,
                  uint32_t argb, bool oneTriangleAtATime) {
    Modulate(texture, 0xFFFFFFFF);
    const SDL_Color colour = VertexColour(argb);
    const float width = float(texture.imageWidth);
    const float height = float(texture.imageHeight);
    const int32_t us[] = {span.left, span.right, span.left, span.right};
    const int32_t vs[] = {span.top, span.top, span.bottom, span.bottom};
    SDL_Vertex corners[4];
    for (int i = 0; i < 4; ++i) {
        const Point p = placer.At(us[i], vs[i]);
        corners[i] = SDL_Vertex{SDL_FPoint{p.x, p.y}, colour,
                                SDL_FPoint{float(us[i]) / width,
                                           float(vs[i]) / height}};
    }
    static const int kTriangles[] = {0, 1, 2, 2, 1, 3};
    // SDL 2.26's software renderer takes a two-triangle quad that is a
    // turned rectangle for a blit, and mirrors it; single triangles it maps
    // the right way round.
    if (!oneTriangleAtATime) {
        SDL_RenderGeometry(renderer, texture.texture, corners, 4, kTriangles,
                           6);
        return;
    }
    for (int first = 0; first < 6; first += 3) {
        SDL_RenderGeometry(renderer, texture.texture, corners, 4,
                           kTriangles + first, 3);
    }
}

// The software renderer: exact copies where it can, small pieces where not.
void DrawSoftware(SDL_Renderer* renderer, Texture& texture,
                  const QuadPlacer& placer, const TexelSpan& span,
                  uint32_t argb) {
    if (placer.AxisAligned()) {
        Modulate(texture, argb);
        const SDL_Rect source = {span.left, span.top, span.right - span.left,
                                 span.bottom - span.top};
        const SDL_FRect destination = placer.Destination(span);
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
            DrawGeometry(renderer, texture, placer, piece, argb, true);
        }
    }
}

}  // namespace

Sprite* CreateSprite(Device* device) {
    if (device == nullptr) return nullptr;
    auto* sprite = new Sprite;
    sprite->device = device;
    return sprite;
}

void ReleaseSprite(Sprite* sprite) { delete sprite; }

void SpriteBegin(Sprite*) {}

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

    const Device& device = *sprite->device;
    const QuadPlacer placer(sprite->transform, source, centre);
    if (placer.Outside(span, float(device.width), float(device.height))) {
        return;
    }
    SDL_Renderer* renderer = device.renderer->Get();
    if (device.software) {
        DrawSoftware(renderer, *texture, placer, span, argb);
    } else {
        DrawGeometry(renderer, *texture, placer, span, argb, false);
    }
}

// SDL keeps the draws in call order and puts them on the back buffer by the
// present; there is nothing to flush.
void SpriteEnd(Sprite*) {}

}  // namespace plat

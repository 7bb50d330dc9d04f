// What the full-screen scenes share: the picture that fills the window and
// the banner strip of the title and the result screen; and the one way every
// uncentred sprite is drawn (the source's top-left corner at the transform's
// origin), which the field and its hints use too.
#pragma once

#include <cstdint>

#include "platform/pmatrix.h"
#include "platform/pvideo.h"

constexpr plat::Rect SCREEN_PICTURE_SOURCE = {0, 0, 1280, 720};

// The 490-pixel banner sits centred across the 1280-pixel width.
constexpr plat::Rect BANNER_SOURCE = {0, 0, 490, 64};
constexpr float BANNER_X = 395.0f;
constexpr float BANNER_Y = 600.0f;

// The banner fades by one per call from opaque to 100, then starts over.
constexpr int32_t BANNER_ALPHA_LOWEST = 100;
constexpr int32_t NextBannerAlpha(int32_t alpha) {
    return alpha - 1 < BANNER_ALPHA_LOWEST ? 255 : alpha - 1;
}

// A sprite drawn with this centre has its top-left corner at the origin of
// its transform.
constexpr plat::Vector3 SPRITE_NO_CENTRE = {0.0f, 0.0f, 0.0f};

inline void DrawScreenSprite(plat::Sprite* sprite, const plat::Matrix& transform,
                             plat::Texture* texture, const plat::Rect& source,
                             uint32_t colour) {
    plat::SpriteSetTransform(sprite, transform);
    plat::SpriteDraw(sprite, texture, source, SPRITE_NO_CENTRE, colour);
}

// A loaded picture as the sprite batch needs it.
#pragma once

#include <d3d9.h>

#include <cstdint>

#include "platform/portable/texels.h"

namespace plat {

struct Texture {
    IDirect3DTexture9* texture;
    int32_t width, height;            // of the texture
    int32_t imageWidth, imageHeight;  // of the picture on it, top-left
    AlphaMap alpha;  // which texels of the picture show, which are opaque
};

// The texels a linearly filtered draw of the texels that show must cover:
// one more round them, within the drawn span.
TexelSpan FilterReach(const TexelSpan& showing, const TexelSpan& span);

// Every texel linear filtering reads for a span drawn of the texture is
// opaque: one more round it too, the texture's edge repeated (its addressing
// is clamped) and the transparent margin beside the picture counted.
bool FilteredOpaque(const Texture& texture, const TexelSpan& span);

}  // namespace plat

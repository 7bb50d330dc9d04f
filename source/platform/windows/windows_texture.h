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
    SpriteTexels texels;  // what shows of the picture, for the drawing plan
};

}  // namespace plat

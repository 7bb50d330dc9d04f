#include "texels.h"

#include <algorithm>

#include "platform/pvideo.h"

namespace plat {

int32_t TextureSideFor(int32_t requested, int32_t fileSide) {
    if (requested != TEXTURE_SIZE_OF_FILE) return requested;
    int32_t side = 1;
    while (side < fileSide) side *= 2;
    return side;
}

void ClearKeyedTexels(uint32_t* row, int32_t count, uint32_t colourKey) {
    for (int32_t i = 0; i < count; ++i) {
        const bool keyed = colourKey != 0 && row[i] == colourKey;
        if (keyed || (row[i] >> 24) == 0) row[i] = 0;
    }
}

TexelSpan ClipToImage(int32_t left, int32_t top, int32_t right,
                      int32_t bottom, int32_t imageWidth,
                      int32_t imageHeight) {
    return TexelSpan{std::max(left, 0), std::max(top, 0),
                     std::min(right, imageWidth),
                     std::min(bottom, imageHeight)};
}

}  // namespace plat

#include "texels.h"

#include <algorithm>
#include <iterator>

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

bool QuadOutsidePicture(const float (&xs)[4], const float (&ys)[4],
                        float width, float height) {
    const auto [left, right] = std::minmax_element(std::begin(xs), std::end(xs));
    const auto [top, bottom] = std::minmax_element(std::begin(ys), std::end(ys));
    return *right <= 0 || *bottom <= 0 || *left >= width || *top >= height;
}

TexelSpan ClipToImage(int32_t left, int32_t top, int32_t right,
                      int32_t bottom, int32_t imageWidth,
                      int32_t imageHeight) {
    return TexelSpan{std::max(left, 0), std::max(top, 0),
                     std::min(right, imageWidth),
                     std::min(bottom, imageHeight)};
}

}  // namespace plat

// Teardown of what a sub-object owns: released once, then forgotten, so a
// second teardown finds nothing to release.
#pragma once

#include "platform/pvideo.h"

inline void ReleaseOwned(plat::Texture*& texture) {
    plat::ReleaseTexture(texture);
    texture = nullptr;
}

// Rows of Direct3D states, so that each set of them is a table.
#pragma once

#include <d3d9.h>

namespace winplat {

struct RenderState {
    D3DRENDERSTATETYPE state;
    DWORD value;
};

struct StageState {
    D3DTEXTURESTAGESTATETYPE state;
    DWORD value;
};

struct SamplerState {
    D3DSAMPLERSTATETYPE state;
    DWORD value;
};

}  // namespace winplat

// The sprite transforms, through D3DX's own matrix functions.
#include <d3dx9math.h>

#include "platform/pmatrix.h"

static_assert(sizeof(plat::Matrix) == sizeof(D3DXMATRIX),
              "the game's matrices are D3DX matrices");

namespace {

D3DXMATRIX* AsD3dx(plat::Matrix* matrix) {
    return reinterpret_cast<D3DXMATRIX*>(matrix);
}
const D3DXMATRIX* AsD3dx(const plat::Matrix* matrix) {
    return reinterpret_cast<const D3DXMATRIX*>(matrix);
}

}  // namespace

namespace plat {

void MatrixTranslation(Matrix* out, float x, float y, float z) {
    D3DXMatrixTranslation(AsD3dx(out), x, y, z);
}

void MatrixScaling(Matrix* out, float sx, float sy, float sz) {
    D3DXMatrixScaling(AsD3dx(out), sx, sy, sz);
}

void MatrixRotationZ(Matrix* out, float radians) {
    D3DXMatrixRotationZ(AsD3dx(out), radians);
}

void MatrixMultiply(Matrix* out, const Matrix* a, const Matrix* b) {
    // Through a copy, so out may be a or b on any D3DX.
    D3DXMATRIX product;
    D3DXMatrixMultiply(&product, AsD3dx(a), AsD3dx(b));
    *AsD3dx(out) = product;
}

}  // namespace plat

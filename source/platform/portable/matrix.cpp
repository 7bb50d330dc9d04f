// Matrix helpers for backends without a maths library of their own.
#include <cmath>

#include "platform/pmatrix.h"

namespace plat {

namespace {

void Identity(Matrix* out) {
    *out = Matrix{};
    for (int i = 0; i < 4; ++i) out->m[i][i] = 1.0f;
}

}  // namespace

void MatrixTranslation(Matrix* out, float x, float y, float z) {
    Identity(out);
    // The translation sits in the last row, which a point's fourth component of 1 adds in: (5, 7,
    // 0) moves (1, 2, 0) to (6, 9, 0).
    out->m[3][0] = x;
    out->m[3][1] = y;
    out->m[3][2] = z;
}

void MatrixScaling(Matrix* out, float sx, float sy, float sz) {
    *out = Matrix{};
    out->m[0][0] = sx;
    out->m[1][1] = sy;
    out->m[2][2] = sz;
    out->m[3][3] = 1.0f;
}

void MatrixRotationZ(Matrix* out, float radians) {
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    Identity(out);
    out->m[0][0] = c;
    // Row 0 is where +x lands: at a quarter turn c is 0 and s is 1, so (1, 0) goes to (0, 1).
    out->m[0][1] = s;
    out->m[1][0] = -s;
    out->m[1][1] = c;
}

void MatrixMultiply(Matrix* out, const Matrix* a, const Matrix* b) {
    // Built apart from *out, which may be a or b: writing there directly would overwrite entries
    // that later sums still read.
    Matrix product;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum += a->m[r][k] * b->m[k][c];
            product.m[r][c] = sum;
        }
    *out = product;
}

}  // namespace plat

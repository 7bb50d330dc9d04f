// 4 x 4 float matrices in the row-vector convention: a point p lands at p x M,
// so in A x B the transform A acts first. Every sprite is placed through one.
#pragma once

namespace plat {

struct Matrix {
    float m[4][4];
};

struct Vector2 {
    float x, y;
};

struct Vector3 {
    float x, y, z;
};

// Called by every sub-object that places a sprite; out may be any matrix.
void MatrixTranslation(Matrix* out, float x, float y, float z);
// Called by the footprints to grow their picture about its centre.
void MatrixScaling(Matrix* out, float sx, float sy, float sz);
// Called by the player for its facing; a positive angle turns +x towards +y
// (clockwise on screen, since y points down).
void MatrixRotationZ(Matrix* out, float radians);
// out = a x b (a applied first); out may alias a or b.
void MatrixMultiply(Matrix* out, const Matrix* a, const Matrix* b);

}  // namespace plat

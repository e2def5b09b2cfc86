/*
 * Builds, compares, multiplies, transposes and inverts the matrices. Each result starts as the
 * identity, so a builder writes only the entries that differ. Elements are mostly reached by (row,
 * column), which hides that the two types are stored in opposite orders.
 */
#include "geometry/Matrices.h"

#include <cmath>
#include <utility>

// Exact comparison without tolerance; a matrix holding a NaN differs even from itself.
bool operator==(const Matrix3& a, const Matrix3& b) {
  for (int i = 0; i < 9; ++i)
    if (a.m[i] != b.m[i]) return false;
  return true;
}

bool operator==(const Matrix4& a, const Matrix4& b) {
  for (int i = 0; i < 16; ++i)
    if (a.m[i] != b.m[i]) return false;
  return true;
}

// For axis 2 and a quarter turn c = 0 and s = 1, so (1, 0, 0) goes to (0, -1, 0).
Matrix3 axisRotation(int axis, double angle) {
  double c = std::cos(angle), s = std::sin(angle);
  Matrix3 r;
  switch (axis) {
    case 0:  // rows (1, 0, 0), (0, c, s), (0, -s, c)
      r(1, 1) = c, r(1, 2) = s, r(2, 1) = -s, r(2, 2) = c;
      break;
    case 1:  // rows (c, 0, -s), (0, 1, 0), (s, 0, c)
      r(0, 0) = c, r(0, 2) = -s, r(2, 0) = s, r(2, 2) = c;
      break;
    case 2:  // rows (c, s, 0), (-s, c, 0), (0, 0, 1)
      r(0, 0) = c, r(0, 1) = s, r(1, 0) = -s, r(1, 1) = c;
      break;
    default:
      break;
  }
  return r;
}

Matrix3 operator*(const Matrix3& a, const Matrix3& b) {
  Matrix3 r;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r(i, j) = a(i, 0) * b(0, j) + a(i, 1) * b(1, j) + a(i, 2) * b(2, j);
  return r;
}

Matrix3 transpose(const Matrix3& a) {
  Matrix3 r;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r(i, j) = a(j, i);
  return r;
}

Matrix4 Matrix4::translation(const Vector3& t) {
  Matrix4 r;
  r.m[12] = t.x, r.m[13] = t.y, r.m[14] = t.z;
  return r;
}

// Copying by index would transpose the block: a(0, 1) sits at m[1] there but at m[4] here.
Matrix4 fromMatrix3(const Matrix3& a) {
  Matrix4 r;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r(i, j) = a(i, j);
  return r;
}

Matrix4 operator*(const Matrix4& a, const Matrix4& b) {
  Matrix4 r;
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col)
      r(row, col) = a(row, 0) * b(0, col) + a(row, 1) * b(1, col) + a(row, 2) * b(2, col) +
                    a(row, 3) * b(3, col);
  return r;
}

Matrix4 transpose(const Matrix4& a) {
  Matrix4 r;
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col) r(row, col) = a(col, row);
  return r;
}

Matrix4 inverse(const Matrix4& a) {
  // Working rows: the four entries of a, then the four of the identity.
  double w[4][8];
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      w[i][j] = a(i, j);
      w[i][4 + j] = i == j ? 1 : 0;
    }
  for (int i = 0; i < 4; ++i) {
    if (i < 3) {
      int best = i;
      for (int r = i + 1; r < 4; ++r)
        if (std::fabs(w[r][i]) > std::fabs(w[best][i])) best = r;
      // Without the swap an invertible matrix with a(0, 0) = 0 would stop at the zero pivot below.
      // All eight entries move, so the right half records the exchange.
      if (best != i) std::swap(w[best], w[i]);
    }
    // Only an exact zero stops here; a nearly singular matrix goes on and gives huge entries.
    if (w[i][i] == 0) return Matrix4::identity();
    // Rows above i are cleared with the pivot row before it is scaled, rows
    // below with the scaled one; both are exact elimination steps.
    for (int r = 0; r < 4; ++r) {
      if (r == i) {
        // Taken before the loop, which overwrites w[i][i].
        double scale = 1 / w[i][i];
        for (double& e : w[i]) e *= scale;
      } else {
        double factor = w[r][i] / w[i][i];
        for (int j = 0; j < 8; ++j) w[r][j] -= factor * w[i][j];
      }
    }
  }
  // The left half is now the identity and the right half the inverse.
  Matrix4 r;
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col) r(row, col) = w[row][4 + col];
  return r;
}

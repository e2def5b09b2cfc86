#pragma once
// 3x3 and 4x4 double matrices acting on column vectors. Matrix3 is stored row
// by row; Matrix4 column by column, exactly as OpenGL takes it, so data() goes
// straight to glLoadMatrixd. Both start as the identity.

#include "geometry/Vectors.h"

struct Matrix3 {
  // Element (row i, column j) at index 3*i + j.
  double m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

  static Matrix3 identity() { return Matrix3(); }

  double& operator()(int row, int col) { return m[3 * row + col]; }
  double operator()(int row, int col) const { return m[3 * row + col]; }
  double& operator[](int i) { return m[i]; }
  double operator[](int i) const { return m[i]; }
};

struct Matrix4 {
  // Element (row r, column c) at index r + 4*c; indices 12, 13, 14 hold the
  // translation and 3, 7, 11, 15 the bottom row.
  double m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  static Matrix4 identity() { return Matrix4(); }
  // The translation by t.
  static Matrix4 translation(const Vector3& t);

  double& operator()(int row, int col) { return m[row + 4 * col]; }
  double operator()(int row, int col) const { return m[row + 4 * col]; }
  double& operator[](int i) { return m[i]; }
  double operator[](int i) const { return m[i]; }
  const double* data() const { return m; }
};

bool operator==(const Matrix3& a, const Matrix3& b);
bool operator==(const Matrix4& a, const Matrix4& b);
inline bool operator!=(const Matrix3& a, const Matrix3& b) { return !(a == b); }
inline bool operator!=(const Matrix4& a, const Matrix4& b) { return !(a == b); }

// The rotation about the x (0), y (1) or z (2) axis that turns column vectors
// by -angle (right-hand rule), i.e. maps coordinates into a frame turned by
// +angle. Every interactive rotation takes its sign from here. Any other axis
// value gives the identity.
Matrix3 axisRotation(int axis, double angle);

Matrix3 operator*(const Matrix3& a, const Matrix3& b);
Matrix3 transpose(const Matrix3& a);
inline Vector3 operator*(const Matrix3& a, const Vector3& v) {
  return {a.m[0] * v.x + a.m[1] * v.y + a.m[2] * v.z, a.m[3] * v.x + a.m[4] * v.y + a.m[5] * v.z,
          a.m[6] * v.x + a.m[7] * v.y + a.m[8] * v.z};
}

// The 4x4 matrix with the same linear map in its upper-left block, no
// translation and bottom row (0, 0, 0, 1).
Matrix4 fromMatrix3(const Matrix3& a);

// (a*b)*x = a*(b*x).
Matrix4 operator*(const Matrix4& a, const Matrix4& b);
Matrix4 transpose(const Matrix4& a);

// The projective image of p, divided by its w.
inline Point3 transformPoint(const Matrix4& a, const Point3& p) {
  const double* m = a.m;
  double w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
  return {(m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12]) / w,
          (m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13]) / w,
          (m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]) / w};
}

// The upper-left 3x3 block applied to v: no translation, no division.
inline Vector3 transformVector(const Matrix4& a, const Vector3& v) {
  const double* m = a.m;
  return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
          m[2] * v.x + m[6] * v.y + m[10] * v.z};
}

// Gauss-Jordan inverse with row pivoting on the first three columns; the
// identity when a pivot is exactly zero (a singular matrix gives no error).
Matrix4 inverse(const Matrix4& a);

#pragma once
// Rotation quaternions (x, y, z, w): vector part first, scalar part last. The
// type keeps no invariant; a quaternion is unit only when built as one.

#include <cmath>

#include "geometry/Vectors.h"

struct Quaternion {
  double x = 0, y = 0, z = 0, w = 1;

  constexpr Quaternion() = default;
  constexpr Quaternion(double x_, double y_, double z_, double w_) : x(x_), y(y_), z(z_), w(w_) {}

  Vector3 vectorPart() const { return {x, y, z}; }
};

inline bool operator==(const Quaternion& a, const Quaternion& b) {
  return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}
inline bool operator!=(const Quaternion& a, const Quaternion& b) { return !(a == b); }

// s * (sin(angle/2) * axis, cos(angle/2)); the axis is used as given, not
// normalised. s is a scale, 1 for a rotation.
inline Quaternion fromAxisAngle(double s, const Vector3& axis, double angle) {
  double k = s * std::sin(angle / 2);
  return {k * axis.x, k * axis.y, k * axis.z, s * std::cos(angle / 2)};
}

// The Hamilton product.
inline Quaternion operator*(const Quaternion& a, const Quaternion& b) {
  Vector3 av = a.vectorPart(), bv = b.vectorPart();
  Vector3 v = a.w * bv + b.w * av + cross(av, bv);
  return {v.x, v.y, v.z, a.w * b.w - dot(av, bv)};
}

inline Quaternion conjugate(const Quaternion& q) { return {-q.x, -q.y, -q.z, q.w}; }

// The vector part of conjugate(q) * (v, 0) * q. For q = fromAxisAngle(1, n,
// angle) with a unit n this turns v by -angle about n: it expresses a world
// vector in the frame that q turned by +angle.
inline Vector3 rotateInverse(const Quaternion& q, const Vector3& v) {
  return (conjugate(q) * Quaternion(v.x, v.y, v.z, 0) * q).vectorPart();
}

/*
 * Lets a failed check show the values behind it: the stream operators print vectors and points,
 * and the assertion results put them in their message. The Point3 overloads convert to Vector3 and
 * pass on, so both share one format and one tolerance rule.
 */
#pragma once
// Tolerant comparisons and printing of the geometry types for the camera tests.

#include <gtest/gtest.h>

#include <ostream>

#include "geometry/Geometry.h"

inline std::ostream& operator<<(std::ostream& os, const Vector3& v) {
  return os << '(' << v.x << ", " << v.y << ", " << v.z << ')';
}
inline std::ostream& operator<<(std::ostream& os, const Point3& p) { return os << Vector3(p); }
inline std::ostream& operator<<(std::ostream& os, const Point2& p) {
  return os << '(' << p.x << ", " << p.y << ')';
}

inline ::testing::AssertionResult near3(const Vector3& actual, const Vector3& expected, double tol = 1e-12) {
  // The bound is inclusive and holds per component, not for the distance.
  if (std::fabs(actual.x - expected.x) <= tol && std::fabs(actual.y - expected.y) <= tol &&
      std::fabs(actual.z - expected.z) <= tol)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << actual << " is not within " << tol << " of " << expected;
}
inline ::testing::AssertionResult near3(const Point3& actual, const Point3& expected, double tol = 1e-12) {
  return near3(Vector3(actual), Vector3(expected), tol);
}

inline ::testing::AssertionResult nearMatrix(const Matrix4& actual, const Matrix4& expected, double tol = 1e-12) {
  // The negated <= also reports a NaN difference, which a plain > would let through.
  for (int i = 0; i < 16; ++i)
    if (!(std::fabs(actual[i] - expected[i]) <= tol))
      return ::testing::AssertionFailure()
             << "element " << i << " is " << actual[i] << ", expected " << expected[i];
  return ::testing::AssertionSuccess();
}

#include "scene/RecordMotion.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

void expectNear(const Vector3& a, const Vector3& b, double tol = 1e-12) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

TEST(RotationAboutAxis, CoordinateAxesAgreeWithAxisRotation) {
  const double angle = 0.7;
  for (int axis = 0; axis < 3; ++axis) {
    Vector3 a;
    a[axis] = 2.5;  // not unit: the axis is normalised first
    Matrix3 r = rotationAboutAxis(a, angle), expected = axisRotation(axis, angle);
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(r[i], expected[i], 1e-12) << "axis " << axis << " element " << i;
  }
}

TEST(RotationAboutAxis, KeepsTheAxisAndTurnsPerpendicularVectorsByTheAngle) {
  Vector3 a = normalize(Vector3(1, 2, -3));
  const double angle = 1.1;
  Matrix3 r = rotationAboutAxis(a, angle);
  expectNear(r * a, a);
  Vector3 p = normalize(cross(a, Vector3(0, 0, 1)));
  Vector3 q = r * p;
  EXPECT_NEAR(length(q), 1, 1e-12);
  EXPECT_NEAR(dot(q, p), std::cos(angle), 1e-12);
  // The sign of axisRotation: column vectors turn by -angle about a.
  EXPECT_NEAR(dot(cross(p, q), a), -std::sin(angle), 1e-12);
}

TEST(RotationAboutAxis, ZeroAxisGivesTheRotationAboutX) {
  Matrix3 r = rotationAboutAxis(Vector3(0, 0, 0), 0.4), expected = axisRotation(0, 0.4);
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(r[i], expected[i], 1e-15);
}

TEST(DragScaleFactor, LeftShrinksRightAndUpGrowsRightAndDownKeeps) {
  struct Case {
    Vector2 delta;
    double factor;
  } cases[] = {
      {{0.3, 0.4}, 1.5},    // right and up
      {{0, 0.5}, 1.5},      // straight up
      {{0.3, -0.4}, 1},     // right and down
      {{0.3, 0}, 1},        // straight right
      {{-0.3, 0.4}, 0.5},   // left and up
      {{-0.3, -0.4}, 0.5},  // left and down
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(dragScaleFactor(c.delta), c.factor) << c.delta.x << ", " << c.delta.y;
}

TEST(PlacedBox, CornersAreTransformedWithTheHomogeneousDivision) {
  Matrix4 m = Matrix4::translation(Vector3(10, 0, 0));
  m[15] = 2;  // every point is halved after the translation
  Box3 box;
  widenByPlacedBox(m, Point3(0, 0, 0), Vector3(2, 4, 6), box);
  EXPECT_EQ(box.lo, Point3(4, -2, -3));
  EXPECT_EQ(box.hi, Point3(6, 2, 3));
}

}  // namespace

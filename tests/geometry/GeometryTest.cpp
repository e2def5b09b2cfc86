/*
 * Pins down conventions that the geometry types do not show in their signatures: storage order,
 * turning sense, order of composition, thresholds, and what degenerate input gives. Results that
 * come out exact are compared with EXPECT_EQ, while those that pass through sines, cosines or
 * elimination use near3 or nearMatrix with a small tolerance. Matrix and quaternion rotations are
 * checked against each other, so a change of sign in one has to be made in the other too.
 */
#include "geometry/Geometry.h"

#include <gtest/gtest.h>

#include <cmath>

#include "geometry/Box3.h"
#include "geometry/GeometryExpect.h"

namespace {

const double kPi = std::acos(-1.0);

// The limit itself is normalized: a length of 1e-12 becomes 1, while 1e-13 stays as it is. The
// tolerance of 1e-15 is small enough to tell 1e-13 from zero.
TEST(Vector3Test, NormalizeLeavesVectorsShorterThan1e12Unchanged) {
  struct Case {
    Vector3 in, out;
  } cases[] = {
      {{0, 0, 0}, {0, 0, 0}},
      {{1e-13, 0, 0}, {1e-13, 0, 0}},
      {{0, -1e-12, 0}, {0, -1, 0}},
      {{3, 0, 4}, {0.6, 0, 0.8}},
  };
  for (const Case& c : cases) EXPECT_TRUE(near3(normalize(c.in), c.out, 1e-15)) << c.in;
}

TEST(Vector3Test, CrossIsRightHandedAndApproxEqualUses1e15) {
  EXPECT_EQ(cross(Vector3(1, 0, 0), Vector3(0, 1, 0)), Vector3(0, 0, 1));
  EXPECT_FALSE(approxEqual(Point3(1, 2, 3), Point3(1, 2, 3 + 1e-14)));
  // Doubles near 3 lie about 4.4e-16 apart, so 3 + 1e-16 rounds to 3 and the points are identical;
  // 1e-14 above survives the rounding.
  EXPECT_TRUE(approxEqual(Point3(1, 2, 3), Point3(1, 2, 3 + 1e-16)));
  EXPECT_EQ(lerp(Point3(0, 0, 0), Point3(2, 4, 6), 0.25), Point3(0.5, 1, 1.5));
}

TEST(Vector2Test, LengthsAndComponentwiseDivision) {
  Vector2 v = Point2(4, 6) - Point2(1, 2);
  EXPECT_EQ(lengthSquared(v), 25);
  EXPECT_EQ(length(v), 5);
  EXPECT_EQ(v / 3, Vector2(1, 4.0 / 3));
  EXPECT_EQ(dot(v, Vector2(1, -1)), -1);
}

TEST(MatrixTest, StorageOrderIsRowMajorFor3AndColumnMajorFor4) {
  Matrix3 a;
  a(0, 1) = 7;
  EXPECT_EQ(a[1], 7);
  Matrix4 t = Matrix4::translation(Vector3(1, 2, 3));
  EXPECT_EQ(t[12], 1);
  EXPECT_EQ(t[13], 2);
  EXPECT_EQ(t[14], 3);
  EXPECT_EQ(t(2, 3), 3);
  // fromMatrix3 keeps the map, not the memory image.
  Matrix4 b = fromMatrix3(a);
  EXPECT_EQ(b(0, 1), 7);
  // Row 0, column 1 is element 4 * 1 + 0 = 4 here, but 3 * 0 + 1 = 1 in the Matrix3.
  EXPECT_EQ(b[4], 7);
  EXPECT_EQ(transformVector(b, Vector3(0, 1, 0)), a * Vector3(0, 1, 0));
}

// Each rotation turns vectors by -angle about its axis, which is also what
// rotateInverse does with the quaternion of +angle about that axis.
TEST(MatrixTest, AxisRotationTurnsByMinusAngleAndAgreesWithRotateInverse) {
  const double theta = 0.3, c = std::cos(theta), s = std::sin(theta);
  struct Case {
    int axis;
    Vector3 in, out;
  } cases[] = {
      {0, {0, 1, 0}, {0, c, -s}},
      {1, {1, 0, 0}, {c, 0, s}},
      {2, {1, 0, 0}, {c, -s, 0}},
      {3, {1, 2, 3}, {1, 2, 3}},
  };
  const Vector3 probe(0.2, -0.7, 1.3);
  for (const Case& k : cases) {
    Matrix3 r = axisRotation(k.axis, theta);
    EXPECT_TRUE(near3(r * k.in, k.out, 1e-15)) << "axis " << k.axis;
    EXPECT_TRUE(near3(transformVector(fromMatrix3(r), k.in), k.out, 1e-15)) << "axis " << k.axis;
    // Axis 3 has no quaternion to compare with, and axis[3] would index past the three components.
    if (k.axis > 2) continue;
    Vector3 axis;
    axis[k.axis] = 1;
    EXPECT_TRUE(near3(r * probe, rotateInverse(fromAxisAngle(1, axis, theta), probe), 1e-15)) << "axis " << k.axis;
  }
}

TEST(MatrixTest, ProductsComposeRightToLeft) {
  Matrix4 t = Matrix4::translation(Vector3(1, 0, 0));
  Matrix4 r = fromMatrix3(axisRotation(2, kPi / 2));  // (1, 0, 0) -> (0, -1, 0)
  Point3 p(1, 0, 0);
  EXPECT_TRUE(near3(transformPoint(r * t, p), transformPoint(r, transformPoint(t, p))));
  // The translation acts first: (1, 0, 0) goes to (2, 0, 0), then to (0, -2, 0). The other order
  // would give (1, -1, 0).
  EXPECT_TRUE(near3(transformPoint(r * t, p), Point3(0, -2, 0)));
  Matrix3 a = axisRotation(0, 0.4), b = axisRotation(1, 0.9);
  Vector3 v(1, 2, 3);
  EXPECT_TRUE(near3((a * b) * v, a * (b * v)));
  // The transpose of a rotation is its inverse, so it brings v back.
  EXPECT_TRUE(near3(transpose(a) * (a * v), v));
}

TEST(MatrixTest, TransformPointDividesByWAndTransformVectorIgnoresTranslation) {
  Matrix4 m = Matrix4::translation(Vector3(2, 4, 6));
  m[15] = 2;
  EXPECT_EQ(transformPoint(m, Point3(0, 0, 0)), Point3(1, 2, 3));
  // (2, 2, 2) moves to (4, 6, 8) and is halved by w = 2. The vector below is neither moved nor
  // divided.
  EXPECT_EQ(transformPoint(m, Point3(2, 2, 2)), Point3(2, 3, 4));
  EXPECT_EQ(transformVector(m, Vector3(1, 2, 3)), Vector3(1, 2, 3));
}

TEST(MatrixTest, InverseWithPivotingAndIdentityFallback) {
  Matrix4 zeroColumn;
  zeroColumn(0, 0) = zeroColumn(1, 0) = zeroColumn(2, 0) = zeroColumn(3, 0) = 0;
  zeroColumn(0, 3) = 5;
  // Column 0 offers no pivot. The identity comes back without an error, so a caller cannot tell a
  // singular matrix from the identity by the result.
  EXPECT_EQ(inverse(zeroColumn), Matrix4::identity());

  EXPECT_TRUE(nearMatrix(inverse(Matrix4::translation(Vector3(1, -2, 3))), Matrix4::translation(Vector3(-1, 2, -3))));

  // A zero at (0, 0) with non-zero entries below needs a row swap.
  Matrix4 swapped;
  swapped(0, 0) = 0, swapped(0, 1) = 2, swapped(1, 0) = 3, swapped(1, 1) = 1;
  swapped(2, 3) = 4, swapped(3, 2) = -1;
  EXPECT_TRUE(nearMatrix(inverse(swapped) * swapped, Matrix4::identity(), 1e-15));

  Matrix4 general = fromMatrix3(axisRotation(1, 0.7) * axisRotation(0, -0.2));
  // The 0.5 in the bottom row makes the matrix projective, so a shortcut for rotation plus
  // translation would fail here.
  general(0, 3) = 3, general(3, 0) = 0.5, general(2, 2) = 4;
  EXPECT_TRUE(nearMatrix(general * inverse(general), Matrix4::identity()));
}

TEST(QuaternionTest, HamiltonProductAndRotateInverse) {
  EXPECT_EQ(Quaternion(1, 0, 0, 0) * Quaternion(0, 1, 0, 0), Quaternion(0, 0, 1, 0));
  EXPECT_EQ(Quaternion(0, 1, 0, 0) * Quaternion(1, 0, 0, 0), Quaternion(0, 0, -1, 0));
  Quaternion q = fromAxisAngle(1, Vector3(0, 1, 0), kPi / 2);
  // A turn of +90 degrees about y takes z to x; the inverse takes it to -x.
  EXPECT_TRUE(near3(rotateInverse(q, Vector3(0, 0, 1)), Vector3(-1, 0, 0), 1e-15));
  // The axis is not normalised: its length scales the vector part.
  EXPECT_NEAR(fromAxisAngle(1, Vector3(0, 0, 2), kPi).z, 2, 1e-15);
}

TEST(Box3Test, AnEmptyBoxStaysInvertedAndPointsWidenIt) {
  Box3 box;
  EXPECT_TRUE(box.isEmpty());
  // The inverted bounds cancel to the origin, which looks like a real centre, so isEmpty has to be
  // asked first.
  EXPECT_EQ(box.centre(), Point3(0, 0, 0));
  EXPECT_EQ(box.size(), Vector3(-2e30, -2e30, -2e30));
  box.add(Box3());  // an empty box adds nothing
  EXPECT_TRUE(box.isEmpty());
  box.add(Point3(1, -2, 3));
  EXPECT_FALSE(box.isEmpty());
  EXPECT_EQ(box.lo, Point3(1, -2, 3));
  EXPECT_EQ(box.hi, Point3(1, -2, 3));
  // The other two components still count: y raises hi.y to 5 and z lowers lo.z to -1.
  box.add(Point3(std::nan(""), 5, -1));  // the NaN widens nothing
  Box3 other;
  other.add(Point3(-3, 0, 0));
  box.add(other);
  EXPECT_EQ(box.lo, Point3(-3, -2, -1));
  EXPECT_EQ(box.hi, Point3(1, 5, 3));
  EXPECT_EQ(box.centre(), Point3(-1, 1.5, 1));
  EXPECT_EQ(box.size(), Vector3(4, 7, 4));
}

}  // namespace

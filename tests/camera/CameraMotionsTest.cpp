#include "camera/Camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "camera/CameraExpect.h"
#include "geometry/GeometryExpect.h"

namespace {

const double kPi = std::acos(-1.0);

// Eye, orientation axes and both points of interest agree.
::testing::AssertionResult samePose(const Camera& a, const Camera& b, double tol = 1e-12) {
  for (auto check : {near3(a.position(), b.position(), tol), near3(a.viewDirection(), b.viewDirection(), tol),
                     near3(a.up(), b.up(), tol), near3(a.lookPoint(), b.lookPoint(), tol),
                     near3(a.focusPoint, b.focusPoint, tol)})
    if (!check) return check;
  if (std::fabs(a.focusDistance - b.focusDistance) > tol)
    return ::testing::AssertionFailure() << "focus distance " << a.focusDistance << " vs " << b.focusDistance;
  return ::testing::AssertionSuccess();
}

// A square, shifted camera, turned away from the axes, with its focus point
// off the line of sight.
Camera shiftedCamera() {
  Camera c;
  c.setSize(300, 300);
  c.lookAt(Point3(2, 1, 4), Point3(-1, 0.5, 0), Vector3(0, 1, 0.3));
  c.setCenterShift(0.3, -0.2);
  c.focusPoint = Point3(0.5, -1, 1);
  return c;
}

TEST(CameraOrbitTest, QuarterOrbitAboutUpGoesToMinusXAndFourReturn) {
  Camera c;
  c.orbit(1, kPi / 2);
  EXPECT_TRUE(near3(c.position(), Point3(-5, 0, 0)));
  EXPECT_TRUE(near3(c.viewDirection(), Vector3(1, 0, 0)));
  EXPECT_TRUE(near3(c.up(), Vector3(0, 1, 0)));
  EXPECT_TRUE(near3(c.right(), Vector3(0, 0, 1)));
  for (int i = 0; i < 3; ++i) c.orbit(1, kPi / 2);
  EXPECT_TRUE(samePose(c, Camera()));
}

TEST(CameraOrbitTest, SmallOrbitsTiltAndRollTheRightWay) {
  const double theta = 0.1;
  Camera tilted;
  tilted.orbit(0, theta);
  EXPECT_GT(tilted.position().y, 0);
  EXPECT_LT(tilted.viewDirection().y, 0);
  EXPECT_TRUE(near3(tilted.lookPoint(), Point3(0, 0, 0)));

  Camera rolled;
  rolled.orbit(2, theta);
  EXPECT_TRUE(near3(rolled.position(), Point3(0, 0, 5)));
  EXPECT_TRUE(near3(rolled.lookPoint(), Point3(0, 0, 0)));
  EXPECT_TRUE(near3(rolled.up(), Vector3(std::sin(theta), std::cos(theta), 0)));
}

// Orbiting there and back restores the camera, for every axis and both
// pivots, also with a centre shift (where the offsets along the old and the
// turned axes must cancel).
TEST(CameraOrbitTest, OrbitThereAndBackRestoresTheCamera) {
  for (int axis = 0; axis < 3; ++axis) {
    Camera c = shiftedCamera();
    c.orbit(axis, 0.7);
    c.orbit(axis, -0.7);
    EXPECT_TRUE(samePose(c, shiftedCamera(), 1e-10)) << "orbit axis " << axis;
    c.orbitAboutFocusPoint(axis, 0.7);
    c.orbitAboutFocusPoint(axis, -0.7);
    EXPECT_TRUE(samePose(c, shiftedCamera(), 1e-10)) << "orbitAboutFocusPoint axis " << axis;
  }
}

// The orbit pivot, offset from the look point by the shift with the aspect
// ratio on the y term, keeps its place on the screen; on a square view it is
// what the shifted image centre shows at the focus distance.
TEST(CameraOrbitTest, OrbitKeepsItsPivotInPlaceOnTheScreen) {
  for (int width : {300, 600}) {
    for (int axis = 0; axis < 3; ++axis) {
      Camera c = shiftedCamera();
      c.setSize(width, 300);
      const double td = std::tan(c.fieldOfView / 2) * c.focusDistance, aspect = width / 300.0;
      const Point3 pivot =
          c.lookPoint() + (td * c.centerShift().x) * c.right() + (aspect * td * c.centerShift().y) * c.up();
      const Point3 before = clipOf(c, pivot);
      if (width == 300) {
        EXPECT_TRUE(near3(before, clipOf(c, c.lookPoint() + c.centerOffset())));
        EXPECT_TRUE(near3(Point3(before.x, before.y, 0), Point3(0, 0, 0)));
      }
      c.orbit(axis, 0.4);
      EXPECT_TRUE(near3(clipOf(c, pivot), before, 1e-12)) << "width " << width << ", axis " << axis;
      EXPECT_NEAR(c.focusDistance, shiftedCamera().focusDistance, 1e-12);
      EXPECT_EQ(c.focusPoint, shiftedCamera().focusPoint);
    }
  }
}

// Without a shift the camera circles the stored point, which keeps its place
// on the screen.
TEST(CameraOrbitTest, OrbitAboutFocusPointCirclesTheStoredPoint) {
  for (int axis = 0; axis < 3; ++axis) {
    Camera c = shiftedCamera();
    c.setCenterShift(0, 0);
    const Point3 focus = c.focusPoint;
    const Point3 before = clipOf(c, focus);
    const double radius = length(c.position() - focus);
    c.orbitAboutFocusPoint(axis, 0.6);
    EXPECT_TRUE(near3(c.focusPoint, focus, 1e-12)) << "axis " << axis;
    EXPECT_NEAR(length(c.position() - focus), radius, 1e-12) << "axis " << axis;
    EXPECT_TRUE(near3(clipOf(c, focus), before, 1e-12)) << "axis " << axis;
  }
}

TEST(CameraOrbitTest, ZeroHeightLeavesTheCameraAlone) {
  Camera c = shiftedCamera();
  c.setSize(300, 0);
  const Camera before = c;
  c.orbit(1, 0.5);
  c.orbitAboutFocusPoint(0, 0.5);
  EXPECT_EQ(recordOf(c), recordOf(before));
  EXPECT_EQ(c.focusPoint, before.focusPoint);
  EXPECT_EQ(c.complete, before.complete);
}

TEST(CameraTurnTest, TurnSwingsTheViewAboutAWorldAxisInPlace) {
  Camera c;
  c.turn(1, kPi / 2);
  EXPECT_TRUE(near3(c.position(), Point3(0, 0, 5)));
  EXPECT_TRUE(near3(c.viewDirection(), Vector3(-1, 0, 0)));
  EXPECT_TRUE(near3(c.lookPoint(), Point3(-5, 0, 5)));
  EXPECT_EQ(c.focusPoint, Point3(0, 0, 0));

  // About the world axis, not the camera's: a tilted view keeps its height.
  Camera tilted;
  tilted.orbit(0, 0.3);
  const Vector3 view = tilted.viewDirection();
  tilted.turn(1, 0.8);
  EXPECT_NEAR(tilted.viewDirection().y, view.y, 1e-15);
  EXPECT_TRUE(nearMatrix(tilted.complete, tilted.projection * tilted.scale * tilted.rotation * tilted.translation));
}

TEST(CameraFrameTest, FrameBoxLooksAtTheBoxFromTheFrontAfterAReset) {
  Camera c = shiftedCamera();
  c.setNearFar(3, 30);
  c.setFieldOfView(0.4);
  c.frameBox(Point3(1, 2, 3), Vector3(2, 4, 1));
  // The bounding sphere (radius half the diagonal) fills the 90-degree view.
  const double radius = std::sqrt(21.0) / 2;
  const double d = radius / std::sin(kPi / 4);
  EXPECT_NEAR(c.focusDistance, d, 1e-12);
  EXPECT_TRUE(near3(c.position(), Point3(1, 2, 3 + d)));
  EXPECT_TRUE(near3(c.focusPoint, Point3(1, 2, 3)));
  EXPECT_EQ(c.viewDirection(), Vector3(0, 0, -1));
  EXPECT_EQ(c.centerShift(), Vector2(0, 0));
  EXPECT_NEAR(c.nearPlane, (d - radius) / 2, 1e-12);
  EXPECT_NEAR(c.farPlane, (d + radius) * 2, 1e-12);
  EXPECT_EQ(c.width, 300);
  EXPECT_TRUE(nearMatrix(c.complete, c.projection * c.scale * c.rotation * c.translation));
}

// Every corner of the framed box lies inside the picture and between the clip
// planes, whatever the box's size, place, depth and the viewport's shape, and
// the clip planes stay close enough for the depth buffer to tell them apart.
TEST(CameraFrameTest, FrameBoxShowsAllCornersBetweenNearAndFar) {
  struct Case {
    const char* what;
    Point3 centre;
    Vector3 size;
    int width, height;
  } cases[] = {
      {"unit cube", {0, 0, 0}, {1, 1, 1}, 300, 300},
      {"tiny part", {0, 0, 0}, {1e-4, 1e-4, 1e-4}, 300, 300},
      {"tiny part far away", {1e6, -1e6, 1e6}, {1e-4, 2e-4, 1e-4}, 640, 480},
      {"millimetre CAD part", {2000, 500, 100}, {4000, 1000, 200}, 640, 480},
      {"huge box", {0, 0, 0}, {1e6, 1e6, 1e6}, 300, 300},
      {"huge box far away", {-1e6, 1e6, -1e6}, {1e6, 5e5, 1e6}, 480, 640},
      {"deep box", {0, 0, 0}, {1, 1, 50}, 300, 300},
      {"flat box", {3, 4, 5}, {10, 10, 0}, 300, 300},
      {"tall view", {1, 2, 3}, {2, 4, 1}, 200, 800},
      {"wide view", {1, 2, 3}, {4, 2, 1}, 1600, 200},
      {"a point", {7, 8, 9}, {0, 0, 0}, 300, 300},
  };
  for (const Case& k : cases) {
    Camera c;
    c.setSize(k.width, k.height);
    c.frameBox(k.centre, k.size);
    ASSERT_GT(c.nearPlane, 0) << k.what;
    EXPECT_LT(c.farPlane / c.nearPlane, 1e4) << k.what;
    for (int corner = 0; corner < 8; ++corner) {
      const Vector3 half = k.size / 2;
      const Point3 p = k.centre + Vector3(corner & 1 ? half.x : -half.x, corner & 2 ? half.y : -half.y,
                                          corner & 4 ? half.z : -half.z);
      const double depth = dot(p - c.position(), c.viewDirection());
      EXPECT_GE(depth, c.nearPlane) << k.what << " corner " << corner;
      EXPECT_LE(depth, c.farPlane) << k.what << " corner " << corner;
      const Point3 ndc = transformPoint(c.complete, p);
      EXPECT_LE(std::fabs(ndc.x), 1) << k.what << " corner " << corner;
      EXPECT_LE(std::fabs(ndc.y), 1) << k.what << " corner " << corner;
    }
  }
}

TEST(CameraFrameTest, ResetKeepsTheFixedClipPlanes) {
  Camera c;
  c.frameBox(Point3(0, 0, 0), Vector3(4000, 4000, 4000));
  c.reset();
  EXPECT_EQ(c.nearPlane, 0.01);
  EXPECT_EQ(c.farPlane, 1000);
}

TEST(CameraSlideTest, SlidesFromTheResetCamera) {
  struct Case {
    const char* what;
    std::function<void(Camera&)> move;
    Point3 eye, focusPoint;
    double focusDistance;
  } cases[] = {
      {"up", [](Camera& c) { c.moveUp(2); }, {0, 2, 5}, {0, 2, 0}, 5},
      {"down", [](Camera& c) { c.moveDown(2); }, {0, -2, 5}, {0, -2, 0}, 5},
      {"right", [](Camera& c) { c.moveRight(2); }, {2, 0, 5}, {2, 0, 0}, 5},
      {"left", [](Camera& c) { c.moveLeft(2); }, {-2, 0, 5}, {-2, 0, 0}, 5},
      {"negative left", [](Camera& c) { c.moveLeft(-2); }, {2, 0, 5}, {2, 0, 0}, 5},
      {"back", [](Camera& c) { c.moveBack(2); }, {0, 0, 7}, {0, 0, 0}, 7},
      {"forward", [](Camera& c) { c.moveForward(2); }, {0, 0, 3}, {0, 0, 0}, 3},
      {"past the look point", [](Camera& c) { c.moveForward(10); }, {0, 0, -5}, {0, 0, 0}, -5},
      {"right and left", [](Camera& c) { c.moveRight(1), c.moveLeft(1); }, {0, 0, 5}, {0, 0, 0}, 5},
  };
  for (const Case& k : cases) {
    Camera c;
    k.move(c);
    EXPECT_EQ(c.position(), k.eye) << k.what;
    EXPECT_EQ(c.focusPoint, k.focusPoint) << k.what;
    EXPECT_EQ(c.focusDistance, k.focusDistance) << k.what;
    EXPECT_TRUE(nearMatrix(c.complete, c.projection * c.scale * c.rotation * c.translation)) << k.what;
  }
}

TEST(CameraSlideTest, SlidesFollowTheTurnedAxes) {
  Camera c = shiftedCamera();
  const Camera start = c;
  c.moveRight(1.5);
  EXPECT_TRUE(near3(c.position(), start.position() + 1.5 * start.right()));
  EXPECT_TRUE(near3(c.focusPoint, start.focusPoint + 1.5 * start.right()));
  c.moveBack(2);
  EXPECT_TRUE(near3(c.lookPoint(), start.lookPoint() + 1.5 * start.right()));
  EXPECT_NEAR(c.focusDistance, start.focusDistance + 2, 1e-12);
}

// Past the look point the focus distance is negative; an orbit then aims the
// camera back at the look point behind it.
TEST(CameraSlideTest, OrbitAfterMovingPastTheLookPointReversesTheView) {
  Camera c;
  c.moveForward(10);
  c.orbit(1, 0);
  EXPECT_TRUE(near3(c.position(), Point3(0, 0, -5)));
  EXPECT_NEAR(c.focusDistance, 5, 1e-12);
  EXPECT_TRUE(near3(c.viewDirection(), Vector3(0, 0, 1)));
}

}  // namespace

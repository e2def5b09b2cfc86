/*
 * Checks that pointer drags, given as steps in normalised view coordinates, move a camera by the
 * right amount. Each test builds a camera, applies panByDrag, orbitByDrag or zoomByDrag, and
 * compares the result with a projected point, a keyed orbit or a focus distance. The drags change
 * the camera in place and leave its matrices current, since clipOf projects straight afterwards
 * without an update call.
 */
#include "camera/CameraDrags.h"

#include <gtest/gtest.h>

#include <cmath>

#include "camera/CameraExpect.h"
#include "geometry/GeometryExpect.h"

namespace {

// A wide view, turned, shifted and skewed, so that every term of the
// projection counts.
Camera awkwardCamera(bool perspective) {
  Camera c;
  c.setSize(640, 360);
  c.lookAt(Point3(2, 1, 4), Point3(-1, 0.5, 0), Vector3(0, 1, 0.3));
  c.setCenterShift(0.2, -0.1);
  c.skew = 0.3;
  c.xScale = 1.2;
  if (!perspective) c.setOrthographic(Vector3(6, 4, 4));
  // Assigning skew and xScale directly refreshes no matrix, so the projection would miss them
  // without this.
  c.updateAll();
  return c;
}

TEST(CameraDragsTest, APanKeepsThePointAtTheFocusDistanceUnderThePointer) {
  for (bool perspective : {true, false}) {
    for (const Vector2 step : {Vector2(0.3, 0), Vector2(0, -0.25), Vector2(-0.4, 0.6)}) {
      SCOPED_TRACE(::testing::Message() << (perspective ? "perspective" : "parallel") << " step " << step.x << ", "
                                        << step.y);
      Camera c = awkwardCamera(perspective);
      // The world point under normalised (0.1, 0.2) at the focus distance.
      const Point3 ahead = c.lookPoint() + 0.1 * c.right() + 0.05 * c.up();
      const Point3 before = clipOf(c, ahead);
      const Point3 focus = c.focusPoint;
      panByDrag(c, step);
      const Point3 after = clipOf(c, ahead);
      EXPECT_NEAR(after.x - before.x, step.x, 1e-9);
      EXPECT_NEAR(after.y - before.y, step.y, 1e-9);
      EXPECT_NEAR(after.z, before.z, 1e-9) << "no change of depth";
      // The focus point slides with the camera.
      EXPECT_NEAR(length((c.focusPoint - focus) - (c.position() - awkwardCamera(perspective).position())), 0, 1e-9);
    }
  }
}

TEST(CameraDragsTest, AnOrbitTurnsTheSceneWithThePointerAboutTheImageCentre) {
  // A step of 1, half the view, is a quarter turn: 0.5 across gives 0.5 * pi/2 = pi/4. Upward
  // steps turn axis 0 the negative way.
  const struct {
    Vector2 step;
    int axis;
    double angle;  // the orbit keys' turn it equals
  } cases[] = {
      {{0.5, 0}, 1, M_PI / 4},
      {{-1, 0}, 1, -M_PI / 2},
      {{0, 0.5}, 0, -M_PI / 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "step " << c.step.x << ", " << c.step.y);
    Camera dragged, keyed;
    dragged.setSize(450, 495);
    keyed.setSize(450, 495);
    orbitByDrag(dragged, c.step);
    keyed.orbit(c.axis, c.angle);
    EXPECT_TRUE(near3(dragged.position(), keyed.position(), 1e-12));
    EXPECT_TRUE(near3(dragged.viewDirection(), keyed.viewDirection(), 1e-12));
    EXPECT_TRUE(near3(dragged.up(), keyed.up(), 1e-12));
  }
  // A point in front of the centre moves the way the pointer went.
  Camera c;
  c.setSize(450, 495);
  // This point lies between the eye at z = 5 and the pivot at the origin; one beyond the pivot
  // would move against the pointer.
  const Point3 front(0, 0, 1);
  orbitByDrag(c, Vector2(0.2, 0));
  EXPECT_GT(clipOf(c, front).x, 0.01);
  c.reset();
  orbitByDrag(c, Vector2(0, 0.2));
  EXPECT_GT(clipOf(c, front).y, 0.01);
}

TEST(CameraDragsTest, AZoomDolliesTowardsTheLookPointAndBack) {
  Camera c = awkwardCamera(true);
  const Point3 look = c.lookPoint();
  const double distance = c.focusDistance;
  // The distance is scaled by exp(-step.y), so opposite steps multiply to 1. Here about 5.025
  // becomes 1.849, and the 0.7 sideways plays no part.
  zoomByDrag(c, Vector2(0.7, 1));
  EXPECT_NEAR(c.focusDistance, distance * std::exp(-1.0), 1e-9);
  EXPECT_TRUE(near3(c.lookPoint(), look, 1e-9));
  zoomByDrag(c, Vector2(0, -1));
  EXPECT_NEAR(c.focusDistance, distance, 1e-9) << "down as far undoes it";
  zoomByDrag(c, Vector2(0.5, 0));
  EXPECT_NEAR(c.focusDistance, distance, 1e-9) << "sideways does nothing";
  EXPECT_TRUE(near3(c.lookPoint(), look, 1e-9));
}

}  // namespace

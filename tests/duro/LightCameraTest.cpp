/*
 * Projects hand-computed world points through the matrices that shadowCameraMatrix builds and
 * checks where they land. In the projected result x and y reach 1 at the edges of the view, and
 * depth goes from 0 at the near plane to 1 at the far plane. The expected planes lie 1.5 R before
 * and behind the scene's centre, with R taken from the scene size. The perpendicular function is
 * checked as well, because it supplies the up direction of the spot light's view.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "camera/Camera.h"
#include "duro/Light.h"

namespace {

const double kPi = 3.14159265358979323846;

struct Ndc {
  double x, y, depth;
};

Ndc project(const Matrix4& m, const Point3& p) {
  Point3 q = transformPoint(m, p);
  return {q.x, q.y, q.z};
}

void expectNdc(const Matrix4& m, const Point3& p, double x, double y, double depth, const char* what) {
  Ndc n = project(m, p);
  EXPECT_NEAR(n.x, x, 1e-9) << what;
  EXPECT_NEAR(n.y, y, 1e-9) << what;
  EXPECT_NEAR(n.depth, depth, 1e-9) << what;
}

Light pointLight(const Point3& at) {
  Light l;
  l.type = Light::kPoint;
  l.position = at;
  return l;
}

}  // namespace

TEST(LightCameraTest, PerpendicularIsOrthogonal) {
  EXPECT_EQ(perpendicular(Vector3(0, 1, 0)), Vector3(0, 0, 1));
  EXPECT_EQ(perpendicular(Vector3(1, 0, 0)), Vector3(0, 0, 1));
  EXPECT_EQ(perpendicular(Vector3(0, 0, 1)), Vector3(1, 0, 0));
  EXPECT_EQ(perpendicular(Vector3(0, 0, 0)), Vector3(0, 0, 0));
  // The first six hold the sizes 1, 2 and 3 in every order; the rest add signs, ties and zeros.
  // The zero vector stays out, because its result has length 0.
  const Vector3 samples[] = {{3, 2, 1}, {3, 1, 2}, {1, 3, 2}, {2, 3, 1}, {1, 2, 3}, {2, 1, 3},
                             {-1, 1, 1}, {1, -1, 1}, {0.5, -0.5, -2}, {0, 0, -1}, {1, 1, 1}};
  for (const Vector3& v : samples) {
    Vector3 p = perpendicular(v);
    EXPECT_EQ(dot(p, v), 0) << v.x << " " << v.y << " " << v.z;
    EXPECT_GT(length(p), 0);
  }
}

// Scene of size 3 at the origin, point light 10 above it on z: R = 3, near
// 10 - 4.5 = 5.5, far 14.5, 135 degrees wide.
TEST(LightCameraTest, PointLightSeesTheSceneBoxFromItsPlace) {
  const Matrix4 m = shadowCameraMatrix(pointLight(Point3(0, 0, 10)), Point3(0, 0, 0), Vector3(3, 3, 3));
  expectNdc(m, Point3(0, 0, 4.5), 0, 0, 0, "near plane");
  expectNdc(m, Point3(0, 0, -4.5), 0, 0, 1, "far plane");
  // Half of 135 degrees is 67.5, or 0.375 pi, so at distance 10 the view reaches about 24.14 to
  // each side.
  const double halfWidth = 10 * std::tan(0.375 * kPi);
  // Perspective depth is not linear in distance, so the expected depth is read from the centre,
  // which lies in the same plane across the view axis. It is 0.725 here, although the centre is
  // halfway between near and far.
  expectNdc(m, Point3(halfWidth, 0, 0), 1, 0, project(m, Point3()).depth, "edge of the view");
  expectNdc(m, Point3(0, halfWidth, 0), 0, 1, project(m, Point3()).depth, "world up is up");

  // Straight above the scene the world's up cannot serve; the view still works.
  const Matrix4 above = shadowCameraMatrix(pointLight(Point3(0, 10, 0)), Point3(0, 0, 0), Vector3(3, 3, 3));
  expectNdc(above, Point3(0, 4.5, 0), 0, 0, 0, "vertical point light");
  for (double v : above.m) EXPECT_TRUE(std::isfinite(v));
}

TEST(LightCameraTest, SpotLightLooksAlongItsDirection) {
  Light spot;
  spot.initSpot(Point3(0, 5, 0), Vector3(0, -1, 0), Rgb(), Rgb(), 1, 30, 1, 0, 0);
  // R = 2: near 5 - 3 = 2, far 8; 60 degrees wide; up is perpendicular((0, -1, 0)) = -z.
  const Matrix4 m = shadowCameraMatrix(spot, Point3(0, 0, 0), Vector3(2, 2, 2));
  expectNdc(m, Point3(0, 3, 0), 0, 0, 0, "near plane");
  expectNdc(m, Point3(0, -3, 0), 0, 0, 1, "far plane");
  const double half = 5 * std::tan(kPi / 6);
  const double centreDepth = project(m, Point3()).depth;
  expectNdc(m, Point3(0, 0, -half), 0, 1, centreDepth, "up along -z");
  Ndc side = project(m, Point3(half, 0, 0));
  EXPECT_NEAR(std::fabs(side.x), 1, 1e-9);
  EXPECT_NEAR(side.y, 0, 1e-9);
}

TEST(LightCameraTest, DirectionalLightViewsInParallelFromOutside) {
  const Point3 centre(1, 2, 3);
  const double r = 4;  // size (4, 4, 4)
  const Vector3 size(4, 4, 4);
  struct Case {
    const char* name;
    Vector3 direction;
    double eyeDistance;   // from the centre, in units of R
    Vector3 screenUp;     // a world direction that shows straight up
  };
  const Case cases[] = {
      {"sideways", Vector3(1, 0, 0), 2.5, Vector3(0, 1, 0)},
      {"slanted", Vector3(1, 1, -0.5), 2.5, Vector3(0, 1, 0)},
      {"straight down", Vector3(0, 1, 0), 1.5, Vector3(0, 0, 1)},
      {"straight up", Vector3(0, -1, 0), 1.5, Vector3(0, 0, -1)},
  };
  for (const Case& c : cases) {
    Light l;
    l.initDirectional(c.direction, Rgb(), Rgb(), 1, 0, 0);
    const Matrix4 m = shadowCameraMatrix(l, centre, size);
    const Vector3 d = normalize(c.direction);
    const double dist = c.eyeDistance * r;
    // With r = 4, a distance of 2.5 R is 10, so near is 4, far is 16 and the centre has depth 0.5.
    // At 1.5 R the distance is 6 and near would be 0, so the floor of 0.1 applies and the centre's
    // depth is 5.9 / 11.9.
    const double nearDistance = std::max(dist - 1.5 * r, 0.1), farDistance = dist + 1.5 * r;
    // Parallel depth is linear between near and far.
    expectNdc(m, centre, 0, 0, (dist - nearDistance) / (farDistance - nearDistance), c.name);
    // The light's direction points from the scene towards the light, so this step from the centre
    // goes towards the eye and ends on the near plane.
    expectNdc(m, centre + (dist - nearDistance) * d, 0, 0, 0, c.name);
    // The view is 1.25 R wide: half of it reaches the top edge.
    Vector3 up = normalize(c.screenUp - dot(c.screenUp, d) * d);
    Ndc top = project(m, centre + 0.625 * r * up);
    EXPECT_NEAR(top.x, 0, 1e-9) << c.name;
    EXPECT_NEAR(top.y, 1, 1e-9) << c.name;
  }
}

TEST(LightCameraTest, UnknownTypeUsesTheResetCamera) {
  // A type that matches no known kind gets a default Camera with only its near and far planes
  // fitted to the scene, here 3.5 and 6.5.
  Light odd;
  odd.type = 7;
  Camera expected;
  expected.setNearFar(5 - 1.5, 5 + 1.5);  // the reset eye is 5 from the origin; R = 1
  const Matrix4 m = shadowCameraMatrix(odd, Point3(0, 0, 0), Vector3(1, 1, 1));
  for (int i = 0; i < 16; ++i) EXPECT_DOUBLE_EQ(m[i], expected.complete[i]) << i;
}

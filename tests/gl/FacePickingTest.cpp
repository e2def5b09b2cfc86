#include "gl/FacePicking.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Mesh coordinates are device coordinates: x and y on the screen, z the depth.
const Matrix4 kFlat;

// A perspective view from the origin down -z, near 1 and far 10, depth 0 to 1.
Matrix4 perspective() {
  const double n = 1, f = 10;
  Matrix4 m;
  m[10] = -f / (f - n);
  m[11] = -1;
  m[14] = -f * n / (f - n);
  m[15] = 0;
  return m;
}

struct PickCase {
  const char* name;
  std::vector<Point3> corners;
  Point2 mouse;
  bool hit;
  std::vector<double> weights;  // expected when hit
};

}  // namespace

TEST(FacePickingTest, FacesThroughTheirTriangles) {
  const double z = 0.5;
  const std::vector<Point3> square = {{0, 0, z}, {1, 0, z}, {1, 1, z}, {0, 1, z}};
  // A regular-ish pentagon and hexagon, counter-clockwise on the screen.
  const std::vector<Point3> pentagon = {{0, -1, z}, {1, -0.3, z}, {0.6, 1, z}, {-0.6, 1, z}, {-1, -0.3, z}};
  const std::vector<Point3> hexagon = {{1, 0, z}, {0.5, 0.9, z}, {-0.5, 0.9, z}, {-1, 0, z}, {-0.5, -0.9, z},
                                       {0.5, -0.9, z}};
  const std::vector<Point3> heptagon = {{1, 0, z},  {0.6, 0.8, z},  {-0.2, 1, z},  {-0.9, 0.4, z},
                                        {-0.9, -0.4, z}, {-0.2, -1, z}, {0.6, -0.8, z}};
  const PickCase cases[] = {
      {"triangle", {{0, 0, z}, {1, 0, z}, {0, 1, z}}, {0.25, 0.25}, true, {0.5, 0.25, 0.25}},
      {"triangle seen from behind", {{0, 0, z}, {0, 1, z}, {1, 0, z}}, {0.25, 0.25}, false, {}},
      {"triangle missed", {{0, 0, z}, {1, 0, z}, {0, 1, z}}, {0.75, 0.75}, false, {}},
      {"quad, first triangle", square, {0.75, 0.25}, true, {0.25, 0.5, 0.25, 0}},
      {"quad, second triangle", square, {0.25, 0.75}, true, {0.25, 0, 0.25, 0.5}},
      // The centre of the pentagon's (1, 2, 3) lies there only.
      {"pentagon, middle triangle", pentagon, {1.0 / 3, 1.7 / 3}, true,
       {0, 1.0 / 3, 1.0 / 3, 1.0 / 3, 0}},
      {"hexagon, last triangle", hexagon, {0.1, -0.75}, true, {}},
      {"heptagon is never hit", heptagon, {0, 0}, false, {}},
      {"beyond the far plane", {{0, 0, 1.5}, {1, 0, 1.5}, {0, 1, 1.5}}, {0.25, 0.25}, false, {}},
      {"before the near plane", {{0, 0, -0.1}, {1, 0, 0.5}, {0, 1, 0.5}}, {0.25, 0.25}, false, {}},
  };
  for (const PickCase& c : cases) {
    FacePicker picker(kFlat, c.mouse);
    EXPECT_EQ(picker.consider(c.corners.data(), static_cast<int>(c.corners.size())), c.hit) << c.name;
    EXPECT_EQ(picker.found(), c.hit) << c.name;
    if (!c.hit) {
      EXPECT_EQ(picker.weightCount(), 0) << c.name;
      continue;
    }
    ASSERT_EQ(picker.weightCount(), static_cast<int>(c.corners.size())) << c.name;
    double sum = 0;
    Point3 expectedHit;
    for (int i = 0; i < picker.weightCount(); ++i) {
      if (!c.weights.empty()) {
        EXPECT_NEAR(picker.weight(i), c.weights[i], 1e-12) << c.name << " corner " << i;
      }
      sum += picker.weight(i);
      expectedHit = expectedHit + Vector3(c.corners[i]) * picker.weight(i);
    }
    EXPECT_NEAR(sum, 1, 1e-12) << c.name;
    EXPECT_NEAR(picker.hit().x, c.mouse.x, 1e-12) << c.name;
    EXPECT_NEAR(picker.hit().y, c.mouse.y, 1e-12) << c.name;
    EXPECT_NEAR(picker.hit().z, expectedHit.z, 1e-12) << c.name;
    EXPECT_DOUBLE_EQ(picker.depth(), z) << c.name;
  }
  // The hexagon's point lies in its fan triangle (4, 5, 0): corners 1 to 3 get nothing.
  FacePicker picker(kFlat, {0.1, -0.75});
  picker.consider(hexagon.data(), 6);
  EXPECT_EQ(picker.weight(1) + picker.weight(2) + picker.weight(3), 0);
  EXPECT_GT(picker.weight(4), 0);
}

TEST(FacePickingTest, NearestFaceWinsAndLaterFacesWinTies) {
  const Point2 mouse(0.2, 0.2);
  const Point3 nearFace[] = {{0, 0, 0.3}, {1, 0, 0.3}, {0, 1, 0.3}};
  const Point3 farFace[] = {{0, 0, 0.6}, {1, 0, 0.6}, {0, 1, 0.6}};
  const Point3 sameDepth[] = {{-1, -1, 0.3}, {2, -1, 0.3}, {-1, 2, 0.3}};

  FacePicker picker(kFlat, mouse);
  EXPECT_TRUE(picker.consider(nearFace, 3));
  EXPECT_FALSE(picker.consider(farFace, 3));
  EXPECT_DOUBLE_EQ(picker.depth(), 0.3);
  EXPECT_TRUE(picker.consider(sameDepth, 3));  // a tie goes to the later face
  EXPECT_NEAR(picker.weight(0), 0.2, 1e-12);
  EXPECT_NEAR(picker.weight(1), 0.4, 1e-12);
  EXPECT_NEAR(picker.weight(2), 0.4, 1e-12);

  // The depth of a triangle is that of its farthest corner.
  FacePicker tilted(kFlat, mouse);
  const Point3 slope[] = {{0, 0, 0.1}, {1, 0, 0.1}, {0, 1, 0.7}};
  EXPECT_TRUE(tilted.consider(slope, 3));
  EXPECT_DOUBLE_EQ(tilted.depth(), 0.7);
  EXPECT_TRUE(tilted.consider(farFace, 3));
}

TEST(FacePickingTest, ZeroAreaTriangleKeepsTheEarlierHitPoint) {
  const Point2 mouse(0.25, 0.25);
  FacePicker picker(kFlat, mouse);
  const Point3 face[] = {{0, 0, 0.5}, {1, 0, 0.5}, {0, 1, 0.5}};
  ASSERT_TRUE(picker.consider(face, 3));
  const Point3 before = picker.hit();
  // All three corners on the mouse's diagonal, in front of the first face.
  const Point3 sliver[] = {{0, 0, 0.2}, {0.5, 0.5, 0.2}, {1, 1, 0.2}};
  EXPECT_TRUE(picker.consider(sliver, 3));
  EXPECT_EQ(picker.weight(0) + picker.weight(1) + picker.weight(2), 0);
  EXPECT_EQ(picker.hit(), before);

  FacePicker fresh(kFlat, mouse);
  EXPECT_TRUE(fresh.consider(sliver, 3));
  EXPECT_EQ(fresh.hit(), Point3(0, 0, 0));
}

// A triangle seen end-on projects to a point or a segment: its signed areas
// are zero, or nearly, wherever the mouse is. It is hit only on that point or
// segment, with all weights 0; thin triangles of some area are not affected.
TEST(FacePickingTest, TriangleSeenEndOnIsHitOnlyWhereItProjects) {
  const double z = 0.5;
  const std::vector<Point3> point = {{0.3, 0.3, 0.3}, {0.3, 0.3, 0.4}, {0.3, 0.3, z}};
  const std::vector<Point3> segment = {{0, 0, z}, {0.5, 0.5, z}, {1, 1, z}};
  const std::vector<Point3> doubled = {{0, 0, z}, {0, 0, z}, {1, 1, z}};
  const std::vector<Point3> folded = {{-0.5, 0.2, z}, {0.5, 0.2, z}, {0.1, 0.2, z}};
  const std::vector<Point3> thin = {{0, 0, z}, {1, 0, z}, {0.5, 1e-9, z}};
  // Through the perspective view: corners on one ray from the eye, and in a
  // plane through the eye.
  const std::vector<Point3> alongRay = {{0.1, 0.1, -2}, {0.2, 0.2, -4}, {0.3, 0.3, -6}};
  const std::vector<Point3> edgeOn = {{0, -1, -5}, {0, 1, -5}, {0, 0, -3}};
  const struct {
    const char* name;
    const std::vector<Point3>& corners;
    bool throughPerspective;
    Point2 mouse;
    bool hit;
  } cases[] = {
      {"point, far away", point, false, {0.9, -0.9}, false},
      {"point, next to it", point, false, {0.3 + 1e-9, 0.3}, false},
      {"point, on it", point, false, {0.3, 0.3}, true},
      {"segment, far away", segment, false, {0.9, -0.9}, false},
      {"segment, on its line beyond the end", segment, false, {2, 2}, false},
      {"segment, next to it", segment, false, {0.25, 0.25 + 1e-9}, false},
      {"segment, on it", segment, false, {0.25, 0.25}, true},
      {"segment, at an end", segment, false, {1, 1}, true},
      {"two corners in one, beyond", doubled, false, {-0.5, -0.5}, false},
      {"two corners in one, on it", doubled, false, {0.5, 0.5}, true},
      {"folded, beyond", folded, false, {0.7, 0.2}, false},
      {"folded, on it", folded, false, {-0.4, 0.2}, true},
      {"thin, inside", thin, false, {0.5, 1e-10}, true},
      {"thin, just outside", thin, false, {0.5, 2e-9}, false},
      {"along a ray, far away", alongRay, true, {0.9, -0.9}, false},
      {"along a ray, on it", alongRay, true, {0.05, 0.05}, true},
      {"edge-on, on its line beyond the end", edgeOn, true, {0, 0.5}, false},
      {"edge-on, far away", edgeOn, true, {0.9, -0.9}, false},
      {"edge-on, on it", edgeOn, true, {0, 0.1}, true},
  };
  for (const auto& c : cases) {
    FacePicker picker(c.throughPerspective ? perspective() : kFlat, c.mouse);
    EXPECT_EQ(picker.consider(c.corners.data(), 3), c.hit) << c.name;
    if (!c.hit) continue;
    const double weights = picker.weight(0) + picker.weight(1) + picker.weight(2);
    EXPECT_NEAR(weights, c.corners == thin ? 1 : 0, 1e-12) << c.name;
  }
}

TEST(FacePickingTest, FacesReachingBehindTheEyeCannotBePicked) {
  const Matrix4 view = perspective();
  const Point2 centre(0, 0);
  // In front of the eye, between near and far: picked at the right point.
  const Point3 ahead[] = {{-1, -1, -5}, {1, -1, -5}, {0, 1, -5}};
  FacePicker picker(view, centre);
  ASSERT_TRUE(picker.consider(ahead, 3));
  EXPECT_NEAR(picker.hit().x, 0, 1e-12);
  EXPECT_NEAR(picker.hit().z, -5, 1e-12);
  EXPECT_NEAR(picker.depth(), 10.0 / 9 * (1 - 1.0 / 5), 1e-12);

  // One corner behind the eye, one on the eye plane (w = 0).
  const Point3 behind[] = {{-1, -1, -5}, {1, -1, -5}, {0, 1, 3}};
  const Point3 onEyePlane[] = {{-1, -1, -5}, {1, -1, -5}, {0, 1, 0}};
  FacePicker other(view, centre);
  EXPECT_FALSE(other.consider(behind, 3));
  EXPECT_FALSE(other.consider(onEyePlane, 3));
  EXPECT_FALSE(other.found());
}

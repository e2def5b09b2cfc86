/*
 * Checks picking over a whole mesh: which face is reported, with which corner weights and hit
 * point, for a nearest hit, a miss, a tie and a face seen end-on. With the identity matrix,
 * expected results can be worked out by hand from the corners.
 */
#include "gl/PickFace.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

// Each face gets vertices of its own, even where corners coincide, and ring order follows the
// list, so weight i belongs to corner i.
Face* addFace(Mesh& mesh, std::initializer_list<Point3> corners) {
  Array<Vertex*> ring;
  for (const Point3& p : corners) {
    Vertex* v = mesh.createVertex();
    v->point = p;
    ring.push(v);
  }
  return mesh.createFace(ring);
}

}  // namespace

// Mesh coordinates are device coordinates here (identity matrix).
TEST(PickFaceTest, WalksTheMeshFacesAndReportsTheNearest) {
  Mesh mesh;
  Face* far = addFace(mesh, {{-1, -1, 0.8}, {1, -1, 0.8}, {1, 1, 0.8}, {-1, 1, 0.8}});
  // Nearer, but a heptagon: never hit.
  addFace(mesh, {{1, 0, 0.1}, {0.6, 0.8, 0.1}, {-0.2, 1, 0.1}, {-0.9, 0.4, 0.1}, {-0.9, -0.4, 0.1},
                 {-0.2, -1, 0.1}, {0.6, -0.8, 0.1}});
  Face* face = nullptr;
  Array<double> weights;
  Point3 hit(9, 9, 9);
  ASSERT_TRUE(pickFace(Matrix4(), mesh, Point2(-0.5, 0.5), face, weights, hit));
  EXPECT_EQ(face, far);
  ASSERT_EQ(weights.num(), 4);
  // 0.25 * (1, 1) + 0.5 * (-1, 1) + 0.25 * (-1, -1) = (-0.5, 0.5), the mouse position.
  EXPECT_NEAR(weights[0], 0.25, 1e-12);  // in the triangle (2, 3, 0)
  EXPECT_EQ(weights[1], 0);
  EXPECT_NEAR(weights[2], 0.25, 1e-12);
  EXPECT_NEAR(weights[3], 0.5, 1e-12);
  EXPECT_NEAR(hit.x, -0.5, 1e-12);
  EXPECT_NEAR(hit.y, 0.5, 1e-12);
  EXPECT_NEAR(hit.z, 0.8, 1e-12);

  // x = 1.5 lies beyond the quad's edge at 1. A miss must overwrite the earlier answer with a null
  // face and the origin.
  EXPECT_FALSE(pickFace(Matrix4(), mesh, Point2(1.5, 0), face, weights, hit));
  EXPECT_EQ(face, nullptr);
  EXPECT_EQ(hit, Point3(0, 0, 0));
}

TEST(PickFaceTest, TieGoesToTheLaterFaceOfTheWalk) {
  Mesh mesh;
  for (int i = 0; i < 5; ++i) addFace(mesh, {{-1, -1, 0.5}, {1, -1, 0.5}, {0, 1, 0.5}});
  // The expected face is found by walking the mesh, so the test does not rely on faces being
  // visited in the order of creation.
  Face* last = nullptr;
  for (Face* f : mesh.faces()) last = f;
  Face* face = nullptr;
  Array<double> weights;
  Point3 hit;
  ASSERT_TRUE(pickFace(Matrix4(), mesh, Point2(0, 0), face, weights, hit));
  EXPECT_EQ(face, last);
}

// A face seen end-on in front of another takes the click only where it
// projects, here to one point.
TEST(PickFaceTest, FaceSeenEndOnTakesOnlyClicksOnIt) {
  Mesh mesh;
  Face* back = addFace(mesh, {{-1, -1, 0.8}, {1, -1, 0.8}, {1, 1, 0.8}, {-1, 1, 0.8}});
  Face* endOn = addFace(mesh, {{0.3, 0.3, 0.2}, {0.3, 0.3, 0.3}, {0.3, 0.3, 0.4}});
  Face* face = nullptr;
  Array<double> weights;
  Point3 hit;
  ASSERT_TRUE(pickFace(Matrix4(), mesh, Point2(-0.5, 0.5), face, weights, hit));
  EXPECT_EQ(face, back);
  EXPECT_NEAR(hit.x, -0.5, 1e-12);
  ASSERT_TRUE(pickFace(Matrix4(), mesh, Point2(0.3, 0.3), face, weights, hit));
  EXPECT_EQ(face, endOn);
}

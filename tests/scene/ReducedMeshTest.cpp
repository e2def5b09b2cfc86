#include "scene/ReducedMesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "bench/TorusMesh.h"
#include "utils/Mesh_Mesh.h"

namespace {

// The largest distance from a reduced vertex to the torus surface (tube
// radius 0.25 about a circle of radius 0.6 in the z = 0 plane).
double farthestFromTorus(const ReducedMesh& r) {
  double worst = 0;
  for (std::size_t i = 0; i < r.vertexCount(); ++i) {
    const double x = r.positions[3 * i], y = r.positions[3 * i + 1], z = r.positions[3 * i + 2];
    const double ring = std::hypot(x, y) - 0.6;
    worst = std::max(worst, std::fabs(std::hypot(ring, z) - 0.25));
  }
  return worst;
}

TEST(ReducedMeshTest, ATorusKeepsItsShapeAtTheTargetsAndItsIndicesInRange) {
  Mesh torus;
  buildTorus(torus, 200, 100);  // 40 000 triangles
  for (const std::size_t target : {std::size_t(20000), std::size_t(4000), std::size_t(500)}) {
    SCOPED_TRACE(target);
    ReducedMesh r;
    ASSERT_TRUE(r.build(torus, target));
    EXPECT_LE(r.triangleCount(), target);
    EXPECT_GE(r.triangleCount(), target / 4) << "not reduced far beyond the target";
    EXPECT_EQ(r.normals.size(), r.positions.size());
    EXPECT_EQ(r.colors.size(), r.positions.size());
    for (std::uint32_t i : r.indices) ASSERT_LT(i, r.vertexCount());
    // Every vertex kept is one of the torus's, so it lies on the surface;
    // and every vertex is used.
    EXPECT_LT(farthestFromTorus(r), 1e-5);
    std::vector<bool> used(r.vertexCount());
    for (std::uint32_t i : r.indices) used[i] = true;
    EXPECT_EQ(std::count(used.begin(), used.end(), false), 0);
  }
}

TEST(ReducedMeshTest, SmallMeshesStayWholeAndMeshesWithoutFacesGiveNothing) {
  Mesh quads;
  Array<Vertex*> ring;
  for (int i = 0; i < 5; ++i) {
    Vertex* v = quads.createVertex();
    v->point = Point3(std::cos(i * 1.2566), std::sin(i * 1.2566), 0);
    ring.push(v);
  }
  quads.createFace(ring);  // a pentagon: three triangles of a fan
  ReducedMesh r;
  ASSERT_TRUE(r.build(quads, 1000));
  EXPECT_EQ(r.triangleCount(), 3u);
  EXPECT_EQ(r.vertexCount(), 5u);

  Mesh points;
  points.createVertex();
  EXPECT_FALSE(r.build(points, 1000));
  EXPECT_EQ(r.triangleCount(), 0u);
  EXPECT_EQ(r.vertexCount(), 0u) << "the earlier build is gone";
  Mesh empty;
  EXPECT_FALSE(r.build(empty, 1000));
}

}  // namespace

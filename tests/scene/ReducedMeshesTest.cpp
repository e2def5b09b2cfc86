#include "scene/ReducedMeshes.h"

#include <gtest/gtest.h>

#include "bench/TorusMesh.h"
#include "utils/Mesh_ViewerMesh.h"

namespace {

TEST(ReducedMeshesTest, ACopyServesOnlyItsMeshGenerationAndGoesWithItsMesh) {
  ViewerMesh large, small;
  buildTorus(large, 100, 50);  // 10 000 triangles
  buildTorus(small, 10, 10);   // 200
  const std::size_t savedLarge = ReducedMeshes::largeFaces, savedTarget = ReducedMeshes::targetTriangles;
  ReducedMeshes::largeFaces = 1000;
  ReducedMeshes::targetTriangles = 500;
  ReducedMeshes copies;
  copies.build(large);
  copies.build(small);
  ASSERT_NE(copies.find(large), nullptr);
  EXPECT_LE(copies.find(large)->triangleCount(), 500u);
  EXPECT_EQ(copies.find(small), nullptr) << "a small mesh is drawn whole";

  large.touch();  // an edit: the copy no longer shows the mesh
  EXPECT_EQ(copies.find(large), nullptr);
  copies.build(large);
  ASSERT_NE(copies.find(large), nullptr);

  copies.keepOnly({&small});
  EXPECT_EQ(copies.find(large), nullptr);
  EXPECT_TRUE(copies.empty());
  ReducedMeshes::largeFaces = savedLarge;
  ReducedMeshes::targetTriangles = savedTarget;
}

}  // namespace

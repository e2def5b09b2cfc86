// The scene's readers take the exchange formats as they take .m files: by
// "Read mesh", "Read adtl. mesh" and as the records of a scene file.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "SceneFixture.h"
#include "utils/Mesh_ViewerMesh.h"

namespace {

// The same quad as separate triangles with their face normals.
const char* kAsciiStl =
    "solid two\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 1 1 0\nendloop\nendfacet\n"
    "facet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 1 0\nvertex 0 1 0\nendloop\nendfacet\nendsolid two\n";

// A closed tetrahedron.
const char* kOff = "OFF\n4 4 6\n0 0 0\n1 0 0\n0 1 0\n0 0 1\n3 0 2 1\n3 0 1 3\n3 0 3 2\n3 1 2 3\n";

class SceneImport : public SceneFolder {};

TEST_F(SceneImport, TheScenesReadersTakeImportedFilesAsTheyTakeMeshFiles) {
  writeFile("quad.stl", kAsciiStl);
  writeFile("tetra.off", kOff);
  SceneView scene;
  scene.readMesh("quad.stl", false);
  scene.readMesh("tetra.off", true);
  ASSERT_EQ(scene.records.num(), 2);
  EXPECT_STREQ(scene.records[0].name, "quad.stl");
  EXPECT_EQ(scene.records[0].mesh->numFaces(), 2);
  EXPECT_EQ(scene.records[0].color, Rgb(0.5, 0.51, 0.52));
  EXPECT_EQ(scene.records[1].mesh->numFaces(), 4);
  EXPECT_EQ(scene.currentIndex, 1);
  EXPECT_NEAR(scene.records[1].bboxExtent.z, 1, 1e-9);

  // A scene naming an imported file reads it under its own name, not NAME.m.
  std::ostringstream sc;
  sc << sceneHeader() << "1\ntetra.off\n1 0 0 0   0 1 0 0   0 0 1 0   0 0 0 1   \n0.5 0.5 0.5  ";
  writeFile("s.sc", sc.str());
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  scene.readScene("s.sc");
  testing::internal::GetCapturedStdout();
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(said.find("Bad file"), std::string::npos) << said;
  ASSERT_EQ(scene.records.num(), 1);
  EXPECT_EQ(scene.records[0].mesh->numFaces(), 4);
}

}  // namespace

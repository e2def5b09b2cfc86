// Picking, centring and placing meshes, the scene box and clearing.
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>

#include "scene/CameraSteps.h"
#include "scene/MeshAppearance.h"
#include "scene/SceneView.h"
#include "gl/HeadlessGL.h"
#include "tests/scene/SceneFixture.h"
#include "tests/support/AddressSpaceLimit.h"
#include "tests/support/GridMesh.h"
#include "utils/Mesh_ViewerMesh.h"

namespace {

class SceneModel : public SceneFolder {
 protected:
  void SetUp() override {
    SceneFolder::SetUp();
    scene.setSize(100, 100);
  }
  // Reads a mesh file holding `text` as an additional record.
  void addMesh(const std::string& text, const char* name = "m.m") {
    writeFile(name, text);
    scene.readMesh(name, true);
  }
  static constexpr double kCentrePixel = 49.5;  // the middle of a 100-pixel view
  SceneView scene;
};

TEST_F(SceneModel, PickTakesTheNearestMeshAndTheEarlierOneOnATie) {
  addMesh(triangle(0));
  addMesh(triangle(0));  // the same distance: the earlier record stays current
  ASSERT_TRUE(scene.pick(Point2(kCentrePixel, kCentrePixel)));
  EXPECT_EQ(scene.currentIndex, 0);
  EXPECT_NEAR(scene.pickedPoint.z, 0, 1e-12);
  addMesh(triangle(1));  // nearer to the eye at (0, 0, 5)
  scene.records[2].visible = false;  // hidden meshes are still picked
  ASSERT_TRUE(scene.pick(Point2(kCentrePixel, kCentrePixel)));
  EXPECT_EQ(scene.currentIndex, 2);
  EXPECT_NE(scene.pickedFace, nullptr);
  EXPECT_EQ(scene.pickWeights.num(), 3);
  EXPECT_NEAR(scene.pickedPoint.z, 1, 1e-12);
}

TEST_F(SceneModel, PickUsesTheRecordTransformAndAMissLeavesNoCurrentMesh) {
  addMesh(triangle(0));
  scene.records[0].transform = Matrix4::translation(Vector3(0, 0, 2));
  ASSERT_TRUE(scene.pick(Point2(kCentrePixel, kCentrePixel)));
  EXPECT_NEAR(scene.pickedPoint.z, 2, 1e-12);
  // The pixel row is counted from the top: the top-left corner misses.
  EXPECT_FALSE(scene.pick(Point2(0, 0)));
  EXPECT_EQ(scene.currentIndex, -1);
  EXPECT_EQ(scene.pickedFace, nullptr);
  EXPECT_EQ(scene.pickWeights.num(), 0);
  // Without a current mesh the drags change nothing.
  Matrix4 before = scene.records[0].transform;
  scene.moveCurrentMesh(Vector2(0.5, 0.5));
  scene.rotateCurrentMesh(Vector2(0.5, 0.5));
  scene.scaleCurrentMesh(Vector2(0.5, 0.5));
  EXPECT_EQ(scene.records[0].transform, before);
}

TEST_F(SceneModel, CenterMeshFramesTheLargestAndNeverAFlatMesh) {
  // Extent sums 3, 5 and 4, after a flat one (a single point).
  addMesh("Vertex 1 7 7 7\n");
  const Vector3 extents[] = {{1, 1, 1}, {2, 2, 1}, {2, 1, 1}};
  for (int i = 0; i < 3; ++i) {
    addMesh(triangle(0));
    scene.records[i + 1].bboxCentre = Point3(10.0 * i, 0, 0);
    scene.records[i + 1].bboxExtent = extents[i];
  }
  EXPECT_DOUBLE_EQ(scene.centerOnLargestMesh(), 5.0 / 3);
  EXPECT_DOUBLE_EQ(keyTranslationStep, 5.0 / 30);
  Point3 eye = scene.position();
  EXPECT_NEAR(eye.x, 10, 1e-12);  // the second mesh, framed from the front
  // Its bounding sphere, of radius 1.5, fills the 90-degree view.
  EXPECT_NEAR(eye.z, 1.5 * std::sqrt(2.0), 1e-12);
  EXPECT_NEAR(scene.focusDistance, 1.5 * std::sqrt(2.0), 1e-12);

  SceneView flat;
  flat.readMesh("m.m", false);
  flat.records[0].bboxExtent = Vector3(0.0004, 0.0003, 0.0002);
  Point3 before = flat.position();
  EXPECT_DOUBLE_EQ(flat.centerOnLargestMesh(), 0.001 / 3);
  EXPECT_DOUBLE_EQ(keyTranslationStep, 0.001 / 30);
  EXPECT_EQ(flat.position(), before);
}

TEST_F(SceneModel, ScalingAndMovingChangeTheTransformAndTheSceneBox) {
  addMesh(triangle(0));
  ASSERT_TRUE(scene.pick(Point2(kCentrePixel, kCentrePixel)));
  scene.scaleCurrentMesh(Vector2(0.3, 0.4));  // right and up: grows by 1.5
  EXPECT_DOUBLE_EQ(scene.records[0].transform[0], 1.5);
  // The box takes the full extent 2 on each side of the centre.
  EXPECT_DOUBLE_EQ(scene.sceneExtent.x, 3);
  scene.scaleCurrentMesh(Vector2(0.3, -0.4));  // right and down: unchanged
  EXPECT_DOUBLE_EQ(scene.records[0].transform[0], 1.5);
  // The mesh follows the mouse at the depth of the picked point: the eye is
  // about 5 away and the view 90 degrees wide, so half a view is 5 units.
  scene.moveCurrentMesh(Vector2(0.1, -0.2));
  EXPECT_NEAR(scene.records[0].transform[12], 0.5, 1e-3);
  EXPECT_NEAR(scene.records[0].transform[13], -1, 1e-3);
  EXPECT_NEAR(scene.sceneCentre.x, scene.records[0].transform[12], 1e-12);
}

TEST_F(SceneModel, RotatingTurnsAboutTheMeshOriginAndKeepsTheSceneBox) {
  addMesh(triangle(0));
  ASSERT_TRUE(scene.pick(Point2(kCentrePixel, kCentrePixel)));
  scene.records[0].transform = Matrix4::translation(Vector3(3, 0, 0));
  Vector3 boxBefore = scene.sceneExtent;
  scene.rotateCurrentMesh(Vector2(M_PI / 2, 0));  // about the camera's up axis
  const Matrix4& m = scene.records[0].transform;
  EXPECT_NEAR(m[12], 3, 1e-12);  // the origin stays where it was
  Vector3 x = transformVector(m, Vector3(1, 0, 0));
  EXPECT_NEAR(x.x, 0, 1e-12);
  EXPECT_NEAR(std::fabs(x.z), 1, 1e-12);
  EXPECT_EQ(scene.sceneExtent, boxBefore);
}

TEST_F(SceneModel, CentringOnTheCurrentMeshUsesItsWorldCentre) {
  addMesh(triangle(0));
  scene.records[0].transform = Matrix4::translation(Vector3(4, 0, 0));
  scene.currentIndex = 0;
  scene.centerOnCurrentMesh();
  EXPECT_EQ(scene.focusPoint, Point3(4, 0, 0));
  EXPECT_TRUE(scene.objectCentered);
  scene.focusOnCurrentMesh();
  EXPECT_NEAR(scene.focusDistance, length(Point3(4, 0, 0) - scene.position()), 1e-12);
  EXPECT_FALSE(scene.objectCentered);
}

TEST_F(SceneModel, ClearingASharedRecordDeletesItsObjectsOnce) {
  addMesh(triangle(0));
  MeshRecord copy = scene.records[0];
  copy.shared = true;
  scene.records.push(copy);
  scene.clear();  // a second delete would be caught by the sanitizers
  EXPECT_EQ(scene.records.num(), 0);
  EXPECT_EQ(scene.records.capacity(), 0);
}

TEST_F(SceneModel, ReadMeshThreeTimesRefillsOneRecordInPlace) {
  addMesh(triangle(0));
  ASSERT_TRUE(scene.pick(Point2(kCentrePixel, kCentrePixel)));
  scene.records[0].transform = Matrix4::translation(Vector3(1, 2, 3));
  writeFile("two.m", triangle(0) + "Vertex 4 0 -3 0\nFace 2 2 1 4\n");
  scene.readMesh("two.m", false);
  writeFile("three.m", "Vertex 1 0 0 0\nVertex 2 4 0 0\nVertex 3 0 4 0\nFace 1 1 2 3\n");
  scene.readMesh("three.m", false);
  ASSERT_EQ(scene.records.num(), 1);
  EXPECT_STREQ(scene.records[0].name, "three.m");
  EXPECT_EQ(scene.records[0].mesh->numFaces(), 1);
  EXPECT_EQ(scene.records[0].bboxExtent, Vector3(4, 4, 0));
  EXPECT_EQ(scene.records[0].transform, Matrix4::translation(Vector3(1, 2, 3)));
  EXPECT_EQ(scene.records[0].color, Rgb(0.5, 0.51, 0.52));
  EXPECT_EQ(scene.currentIndex, 0);
  EXPECT_EQ(scene.pickedFace, nullptr);  // the picked face went with the old mesh
  // The scene box is that of the placed mesh.
  EXPECT_EQ(scene.sceneCentre, Point3(3, 4, 3));
}

TEST_F(SceneModel, RefillingASharedRecordLeavesTheEarlierRecordsMesh) {
  addMesh(triangle(0));
  MeshRecord copy = scene.records[0];
  copy.shared = true;
  scene.records.push(copy);
  writeFile("other.m", square());
  scene.readMesh("other.m", false);
  EXPECT_FALSE(scene.records[1].shared);
  EXPECT_NE(scene.records[1].mesh, scene.records[0].mesh);
  EXPECT_EQ(scene.records[0].mesh->numVertices(), 3);
  EXPECT_EQ(scene.records[1].mesh->numVertices(), 4);
}

// FIFOs without a writer, as the mesh or as its texture file, end the read
// instead of waiting in open for ever.
TEST_F(SceneModel, FifosWithoutAWriterDoNotHangARead) {
  HeadlessGL gl(8, 8);
  ASSERT_TRUE(gl.ok()) << gl.error();
  ASSERT_EQ(mkdir("a", 0755), 0);
  writeFile("a/b.m", triangle(0));
  ASSERT_EQ(mkfifo("a/b.tc", 0644), 0);
  ASSERT_EQ(mkfifo("a/pipe.m", 0644), 0);
  SceneView s;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  EXPECT_TRUE(s.readMeshTexture("a/b.m", false).usable);
  const ReadResult pipe = s.readMesh("a/pipe.m", true);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "No texture!\n");
  EXPECT_FALSE(pipe.usable);
  EXPECT_EQ(pipe.reason, "no writer");
  EXPECT_EQ(s.records.num(), 1);
}

TEST_F(SceneModel, MeshTextureNamesAllReadTheSameTwoFiles) {
  HeadlessGL gl(8, 8);  // reading a texture file uploads its textures
  ASSERT_TRUE(gl.ok()) << gl.error();
  ASSERT_EQ(mkdir("a", 0755), 0);
  writeFile("a/b.m", triangle(0));
  writeFile("a/b.tc", "1 f\n3 0 0 0 1  1 0 1  1 1 1\n0\n");  // flat normals, no textures
  for (const char* name : {"a/b.m", "a/b", "a/b.tc"}) {
    SceneView s;
    testing::internal::CaptureStdout();
    s.readMeshTexture(name, false);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << name;
    ASSERT_EQ(s.records.num(), 1) << name;
    EXPECT_EQ(s.records[0].mesh->numFaces(), 1) << name;
    EXPECT_TRUE(s.records[0].appearance->flatNormals) << name;
    EXPECT_EQ(s.records[0].color, Rgb(0.8, 0.2, 0.5)) << name;  // no colour preset
    // Named by the mesh file, so that "Write scene" can name it.
    EXPECT_STREQ(s.records[0].name, "a/b.m") << name;
  }
}

// An OBJ file is read as the mesh, with the texture file of its name without
// the extension.
TEST_F(SceneModel, MeshTextureOfAnObjReadsTheObjAndItsTcFile) {
  HeadlessGL gl(8, 8);
  ASSERT_TRUE(gl.ok()) << gl.error();
  writeFile("bunny.obj", "v -1 -1 0\nv 1 -1 0\nv 0 1 0\nf 1 2 3\n");
  writeFile("bunny.tc", "1 f\n3 0 0 0 1  1 0 1  1 1 1\n0\n");
  testing::internal::CaptureStdout();
  const ReadResult result = scene.readMeshTexture("bunny.obj", false);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_TRUE(result.usable);
  ASSERT_EQ(scene.records.num(), 1);
  EXPECT_EQ(scene.records[0].mesh->numFaces(), 1);
  EXPECT_TRUE(scene.records[0].appearance->flatNormals);
}

// A texture file that is a device or a folder is not read: the mesh comes
// untextured, as without a texture file.
TEST_F(SceneModel, ADeviceOrFolderAsTextureFileIsRefused) {
  HeadlessGL gl(8, 8);
  ASSERT_TRUE(gl.ok()) << gl.error();
  writeFile("zero.m", triangle(0));
  ASSERT_EQ(symlink("/dev/zero", "zero.tc"), 0);
  writeFile("folder.m", triangle(0));
  ASSERT_EQ(mkdir("folder.tc", 0755), 0);
  for (const char* name : {"zero", "folder"}) {
    SCOPED_TRACE(name);
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    EXPECT_TRUE(scene.readMeshTexture(name, true).usable);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "No texture!\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string("Bad file ") + name + ".tc\n");
    EXPECT_EQ(scene.records.last().appearance->textureCount(), 0);
    EXPECT_EQ(scene.records.last().mesh->numFaces(), 1);
  }
}

// A read that gives nothing to show leaves every record, the current mesh and
// the scene box as they were, says why on standard error and in its result.
TEST_F(SceneModel, AFailedMeshReadLeavesTheSceneAsItWas) {
  HeadlessGL gl(8, 8);
  ASSERT_TRUE(gl.ok()) << gl.error();
  addMesh(triangle(0), "first.m");
  addMesh(square(), "last.m");
  ASSERT_EQ(mkdir("folder.m", 0755), 0);
  writeFile("empty.m", "");
  writeFile("garbage.m", "\x01\x02 not a mesh at all\n");
  writeFile("empty.obj", "# nothing\n");
  ASSERT_EQ(symlink("/dev/zero", "zero.m"), 0);
  const std::string tooLong(1021, 'n');
  struct Case {
    std::string name;
    std::string error;   // on standard error
    std::string reason;  // in the result
  } cases[] = {
      {"missing.m", "Bad file missing.m\n", "No such file or directory"},
      {"folder.m", "Bad file folder.m\n", "it is a folder"},
      {"zero.m", "Bad file zero.m\n", "it is a device"},  // a link to /dev/zero
      {"empty.m", "Cannot read empty.m: it holds no vertex and no face\n", "it holds no vertex and no face"},
      {"garbage.m", "", "it holds no vertex and no face"},  // the mesh reader's warning comes first
      {"empty.obj", "Cannot read empty.obj: it holds no vertex and no face\n", "it holds no vertex and no face"},
  };
  const ViewerMesh* lastMesh = scene.records[1].mesh;
  const MeshAppearance* lastAppearance = scene.records[1].appearance;
  const Point3 centre = scene.sceneCentre;
  using Reader = ReadResult (SceneView::*)(const char*, bool);
  for (Reader read : {&SceneView::readMesh, &SceneView::readMeshTexture}) {
    for (bool additional : {false, true}) {
      for (const Case& c : cases) {
        SCOPED_TRACE(c.name + (additional ? " additional" : " refill"));
        scene.currentIndex = 0;
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        const ReadResult result = (scene.*read)(c.name.c_str(), additional);
        const std::string out = testing::internal::GetCapturedStdout();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(result.usable);
        EXPECT_EQ(result.reason, c.reason);
        EXPECT_EQ(result.file, c.name);
        if (c.error.empty())
          EXPECT_NE(err.find("Cannot read " + c.name + ": it holds no vertex and no face\n"), std::string::npos) << err;
        else
          EXPECT_EQ(err, c.error);
        EXPECT_EQ(out.find("No texture!"), std::string::npos) << "no texture file is looked for";
        ASSERT_EQ(scene.records.num(), 2);
        EXPECT_EQ(scene.records[1].mesh, lastMesh);
        EXPECT_EQ(scene.records[1].appearance, lastAppearance);
        EXPECT_EQ(scene.records[1].mesh->numVertices(), 4);
        EXPECT_EQ(scene.currentIndex, 0);
        EXPECT_EQ(scene.sceneCentre, centre);
      }
    }
  }
  testing::internal::CaptureStderr();
  EXPECT_EQ(scene.readMeshTexture(tooLong.c_str(), false).reason, "the name is too long");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Mesh name too long (at most 1020 characters): " + tooLong + "\n");
  EXPECT_EQ(scene.records.num(), 2);
}


// A mesh too large for the memory left stops as out of memory, whether it
// would refill the last record or add one: the records, the mesh shown and
// the scene box stay as they were (in a child under an address-space limit).
TEST_F(SceneModel, AMeshTooLargeForTheMemoryLeavesTheSceneAsItWas) {
  if (!kAddressSpaceLimitFits) GTEST_SKIP() << "an address-space limit does not fit the sanitizers";
  addMesh(triangle(0), "first.m");
  writeGridMesh("grid.m", 700);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (!limitAddressSpace(rlim_t(120) << 20)) _exit(11);
    const ViewerMesh* shown = scene.records[0].mesh;
    const Point3 centre = scene.sceneCentre;
    for (bool additional : {false, true}) {
      const ReadResult result = scene.readMesh("grid.m", additional);
      if (result.usable || result.reason.rfind("out of memory after ", 0) != 0) _exit(12);
      if (scene.records.num() != 1 || scene.records[0].mesh != shown || scene.records[0].mesh->numFaces() != 1)
        _exit(13);
      if (!(scene.sceneCentre == centre)) _exit(14);
    }
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "12: not an out-of-memory stop, 13: the records changed, 14: the box moved";
}

}  // namespace

// The default scene as the viewer reads it at start-up: no warning, every
// record a valid mesh facing the right way, a textured floor, lights that
// reach the floor, and a camera that stands in the room and sees the objects.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <memory>
#include <string>

#include "camera/Camera.h"
#include "gl/HeadlessGL.h"
#include "scene/MeshAppearance.h"
#include "scene/SceneView.h"
#include "tools/content/RoomContent.h"
#include "utils/Mesh_ViewerMesh.h"

namespace {

// What each placed mesh is, for the direction its faces must face.
enum class Side { intoRoom, outward, outwardOfTube };

struct Placed {
  const char* name;
  Side side;
  bool shared, textured;
};

const Placed kRecords[] = {
    {"floor.m", Side::intoRoom, false, true},
    {"walls.m", Side::intoRoom, false, false},
    {"crate.m", Side::outward, false, false},
    {"crate.m", Side::outward, true, false},
    {"pedestal.m", Side::outward, false, false},
    {"ball.m", Side::outward, false, false},
    {"ring.m", Side::outwardOfTube, false, false},
    {"dodecahedron.m", Side::outward, false, false},
};
const int kRecordCount = sizeof kRecords / sizeof kRecords[0];

// The room spans x and z from -3 to 3 and y from 0 to the walls' top, 3.
const Point3 kRoomMiddle{0, 1.5, 0};

// Reads the default scene once, as the first draw of the viewer does, but from
// another working folder, in a view of 450 x 495 pixels, with a context for
// the texture uploads.
class RoomScene : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    gl = new HeadlessGL(8, 8);
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir("/"), 0);  // the scene opens from any folder
    scene = new SceneView;
    scene->setSize(450, 495);
    scene->setNearFar(0.001, 1000);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    scene->readScene(MESHVIEW_SOURCE_DIR "/meshes/room.sc");
    errors = new std::string(testing::internal::GetCapturedStderr());
    output = new std::string(testing::internal::GetCapturedStdout());
    ASSERT_EQ(chdir(cwd), 0);
  }
  static void TearDownTestSuite() {
    delete scene;
    delete gl;
    delete errors;
    delete output;
  }
  void SetUp() override { ASSERT_TRUE(gl->ok()) << gl->error(); }

  static Vector3 toVector(Point3 p) { return {p.x, p.y, p.z}; }

  static HeadlessGL* gl;
  static SceneView* scene;
  static std::string* errors;
  static std::string* output;
};

HeadlessGL* RoomScene::gl = nullptr;
SceneView* RoomScene::scene = nullptr;
std::string* RoomScene::errors = nullptr;
std::string* RoomScene::output = nullptr;

TEST_F(RoomScene, ReadsWithoutAWarning) {
  std::string expected;
  for (int i = 0; i < kRecordCount; ++i) {
    expected += std::string(kRecords[i].name) + "\n";
    if (!kRecords[i].shared && !kRecords[i].textured) expected += "No texture!\n";
  }
  EXPECT_EQ(*output, expected);
  EXPECT_EQ(*errors, "");
}

TEST_F(RoomScene, EveryRecordIsAValidMeshWithItsAppearance) {
  ASSERT_EQ(scene->records.num(), kRecordCount);
  for (int i = 0; i < kRecordCount; ++i) {
    const MeshRecord& r = scene->records[i];
    SCOPED_TRACE(r.name);
    EXPECT_STREQ(r.name, kRecords[i].name);
    EXPECT_EQ(r.shared, kRecords[i].shared);
    ASSERT_NE(r.mesh, nullptr);
    EXPECT_GT(r.mesh->numFaces(), 0);
    EXPECT_TRUE(r.mesh->validate());
    EXPECT_EQ(r.appearance->specular.num(), r.mesh->numVertices());
    EXPECT_EQ(r.appearance->textureCount(), kRecords[i].textured ? 1 : 0);
    if (kRecords[i].textured) {
      EXPECT_TRUE(r.appearance->fitsMesh());
    }
  }
  EXPECT_EQ(scene->records[3].mesh, scene->records[2].mesh);
}

TEST_F(RoomScene, FloorTextureIsAPowerOfTwoImageWithItsSheen) {
  const MeshAppearance& floor = *scene->records[0].appearance;
  ASSERT_EQ(floor.textureCount(), 1);
  EXPECT_EQ(floor.components[0], 3);
  EXPECT_EQ(floor.sizes[0].width, 128);
  EXPECT_EQ(floor.sizes[0].height, 128);
  EXPECT_EQ(floor.pixels[0].size(), 128u * 128 * 3);
  EXPECT_FALSE(floor.flatNormals);
  // The texture repeats over the floor, so the coordinates go past 0 ... 1.
  EXPECT_LT(floor.texCoords[0][0].u, -1);
  const int vertices = scene->records[0].mesh->numVertices();
  ASSERT_EQ(floor.shininess.num(), vertices);
  for (int v = 0; v < vertices; ++v) {
    EXPECT_EQ(floor.shininess[v], 24);
    EXPECT_EQ(floor.specular[v].r, 0.25);
  }
}

TEST_F(RoomScene, FacesFaceTheirSide) {
  for (int i = 0; i < kRecordCount; ++i) {
    const MeshRecord& r = scene->records[i];
    SCOPED_TRACE(r.name);
    const Side side = kRecords[i].side;
    // The ring lies on the floor around the y axis: its tube runs at radius
    // (outer width - tube width) / 2, at the height of its middle.
    const double tubeRadius = (r.bboxExtent.x - r.bboxExtent.y) / 2;
    int wrong = 0;
    for (Face* f : r.mesh->faces()) {
      Vector3 middle{0, 0, 0};
      int corners = 0;
      for (Vertex* v : r.mesh->vertices(f)) {
        middle = middle + toVector(v->point);
        ++corners;
      }
      const Point3 c{middle.x / corners, middle.y / corners, middle.z / corners};
      Vector3 away;
      if (side == Side::intoRoom) {
        away = kRoomMiddle - c;
      } else if (side == Side::outward) {
        away = c - r.bboxCentre;
      } else {
        Vector3 radial = normalize(Vector3{c.x, 0, c.z}) * tubeRadius;
        away = c - Point3{radial.x, r.bboxCentre.y, radial.z};
      }
      if (dot(f->normal, away) <= 0) ++wrong;
    }
    EXPECT_EQ(wrong, 0);
  }
}

TEST_F(RoomScene, LightsAreOnAndReachTheFloor) {
  ASSERT_EQ(scene->lights.count(), 3);
  for (int i = 0; i < 3; ++i) {
    const Light& l = scene->lights.lights[i];
    SCOPED_TRACE(i);
    EXPECT_TRUE(l.on);
    EXPECT_FALSE(l.cameraRelative);
    if (l.type == Light::kDirectional) {
      EXPECT_GT(l.direction.y, 0);  // toward the light is up
    } else {
      ASSERT_EQ(l.type, Light::kSpot);
      EXPECT_LE(l.spotCutoff, 90);
      // The spot stands inside the room above the objects and the floor's
      // middle lies in its cone.
      EXPECT_LT(std::fabs(l.position.x), 3);
      EXPECT_LT(std::fabs(l.position.z), 3);
      EXPECT_GT(l.position.y, 2);
      Vector3 toFloor = normalize(Point3{0, 0, -1} - l.position);
      EXPECT_GT(dot(toFloor, normalize(l.direction)), std::cos(l.spotCutoff * M_PI / 180));
    }
  }
}

TEST_F(RoomScene, CameraStandsInTheRoomAndLooksAtTheObjects) {
  const RoomViewpoint view = roomViewpoint();
  const Point3 eye{view.eye.x, view.eye.y, view.eye.z}, look{view.lookPoint.x, view.lookPoint.y, view.lookPoint.z};
  EXPECT_EQ(scene->width, 450);
  EXPECT_EQ(scene->height, 495);
  Point3 p = scene->position();
  EXPECT_NEAR(p.x, eye.x, 1e-9);
  EXPECT_NEAR(p.y, eye.y, 1e-9);
  EXPECT_NEAR(p.z, eye.z, 1e-9);
  EXPECT_LT(std::fabs(p.x), 3);
  EXPECT_LT(std::fabs(p.z), 3);
  EXPECT_GT(p.y, 1.5);  // a standing person's eyes

  // The stored orientation is the viewer's own look-at, to the six digits
  // written; it looks at the look point, with no roll.
  Camera reference;
  reference.lookAt(eye, look, {0, 1, 0});
  EXPECT_NEAR(scene->orientation.x, reference.orientation.x, 1e-5);
  EXPECT_NEAR(scene->orientation.y, reference.orientation.y, 1e-5);
  EXPECT_NEAR(scene->orientation.z, reference.orientation.z, 1e-5);
  EXPECT_NEAR(scene->orientation.w, reference.orientation.w, 1e-5);
  Vector3 toLook = normalize(look - eye), viewDir = scene->viewDirection();
  EXPECT_NEAR(dot(viewDir, toLook), 1, 1e-9);
  EXPECT_NEAR(scene->right().y, 0, 1e-5);
  EXPECT_GT(scene->up().y, 0.9);

  // Every corner of every object's box is in view, between near and far.
  for (int i = 2; i < kRecordCount; ++i) {
    const MeshRecord& r = scene->records[i];
    for (int corner = 0; corner < 8; ++corner) {
      Vector3 half = r.bboxExtent * 0.5;
      Point3 local{r.bboxCentre.x + (corner & 1 ? half.x : -half.x), r.bboxCentre.y + (corner & 2 ? half.y : -half.y),
                   r.bboxCentre.z + (corner & 4 ? half.z : -half.z)};
      Point3 ndc = transformPoint(scene->complete, transformPoint(r.transform, local));
      SCOPED_TRACE(std::string(r.name) + " corner " + std::to_string(corner));
      EXPECT_LT(std::fabs(ndc.x), 1);
      EXPECT_LT(std::fabs(ndc.y), 1);
      EXPECT_GT(ndc.z, 0);
      EXPECT_LT(ndc.z, 1);
    }
  }
}

}  // namespace

// How placed records are lit: a record's normals are turned by its transform
// once, when it is drawn, so every face gets the colour the lighting equation
// gives for its world normal, under smooth and flat shading alike, for shared
// records, and before and after the edges have been shown.
#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>

#include "gl/HeadlessGL.h"
#include "gl/MeshDrawing.h"
#include "scene/SceneFileFormat.h"
#include "scene/SceneView.h"
#include "tests/scene/SceneFixture.h"
#include "utils/Mesh_ViewerMesh.h"

namespace {

constexpr int kSize = 200;
const Rgb kAmbient(0.1, 0.1, 0.1);
const Rgb kRecordColor(0.9, 0.8, 0.7);

// A 2 x 2 quad facing +z, centred at the origin.
const char* const kQuad = "Vertex 1 -1 -1 0\nVertex 2 1 -1 0\nVertex 3 1 1 0\nVertex 4 -1 1 0\nFace 1 1 2 3 4\n";

// A turn of angle degrees about y, then a move along x.
Matrix4 turnedAndMoved(double degrees, double x) {
  const double a = degrees * M_PI / 180;
  Matrix4 m = Matrix4::translation(Vector3(x, 0, 0));
  m(0, 0) = std::cos(a);
  m(0, 2) = std::sin(a);
  m(2, 0) = -std::sin(a);
  m(2, 2) = std::cos(a);
  return m;
}

class SceneLighting : public SceneFolder {
 protected:
  struct Placed {
    const char* name;
    Matrix4 transform;
  };

  void SetUp() override {
    SceneFolder::SetUp();
    ASSERT_TRUE(gl.ok()) << gl.error();
    flags.specularLight = false;  // diffuse and ambient light only
    flags.showDUro = false;
  }
  void TearDown() override {
    meshDrawOptions.flatShading = false;
    SceneFolder::TearDown();
  }

  // A scene of the given records, lit by the global ambient light and one
  // white directional light from the upper left front; the camera looks down
  // -z at the origin from 5 away.
  void readScene(std::initializer_list<Placed> placed) {
    SceneView source;
    source.lights.clear();
    source.lights.setAmbient(kAmbient);
    source.lights.addDirectional(Vector3(-0.5, 0.3, 1), Rgb(1, 1, 1), Rgb(0, 0, 0), 1, 0, 0);
    std::ostringstream os;
    source.lights.write(os);
    source.write(os);
    os << placed.size() << '\n';
    for (const Placed& p : placed) {
      writeFile(p.name, kQuad);
      // A white texture over the quad: textured, the face keeps its lit colour.
      std::string texture(p.name);
      texture.replace(texture.size() - 1, 1, "tc");
      writeFile(texture, "1 s\n4 0  0 0 1  1 0 1  1 1 1  0 1 1\n1\n4 4 3\n" + std::string(48, '\xff'));
      os << p.name << '\n';
      writeTransformRows(os, p.transform);
      os << kRecordColor;
    }
    writeFile("lit.sc", os.str());
    testing::internal::CaptureStdout();
    scene.readScene("lit.sc");
    testing::internal::GetCapturedStdout();
    scene.setSize(kSize, kSize);
  }

  void drawFrame() {
    scene.beginFrame(Rgb(1, 1, 1), false);
    scene.drawMeshes(flags);
    glFinish();
  }

  // Ambient plus diffuse light on a face of material m whose normal is n in
  // mesh coordinates, for the record with transform t; in eye coordinates,
  // where OpenGL keeps the light's position.
  Rgb expectedColor(const Matrix4& t, const Vector3& n, const Rgb& m) const {
    GLfloat position[4];
    glGetLightfv(GL_LIGHT0, GL_POSITION, position);
    const Vector3 toLight = normalize(Vector3(position[0], position[1], position[2]));
    const Vector3 eyeNormal = normalize(transformVector(scene.rotation, transformVector(t, n)));
    const double diffuse = std::max(0.0, dot(eyeNormal, toLight));
    auto lit = [&](double material, double ambient) { return std::min(1.0, material * (ambient + diffuse)); };
    return Rgb(lit(m.r, kAmbient.r), lit(m.g, kAmbient.g), lit(m.b, kAmbient.b));
  }

  // Draws the scene with one colour and with the vertex colours (all the mesh
  // colour), plain and textured, each under smooth and flat shading, and
  // compares the pixel at every record's centre with the colour the lighting
  // equation gives.
  void expectEveryRecordLitByItsOwnTransform(const char* when) {
    for (int mode = 0; mode < 8; ++mode) {
      const bool vertexColor = mode & 1, flat = mode & 2, textured = mode & 4;
      flags.perVertexColor = vertexColor;
      flags.showTexture = textured;
      meshDrawOptions.flatShading = flat;
      drawFrame();
      for (int i = 0; i < scene.records.num(); ++i) {
        const MeshRecord& r = scene.records[i];
        const Rgb material = vertexColor ? r.mesh->meshColor : r.color;
        const Rgb want = expectedColor(r.transform, Vector3(0, 0, 1), material);
        const Point3 ndc = transformPoint(scene.complete, transformPoint(r.transform, Point3(0, 0, 0)));
        const HeadlessGL::Rgba got = gl.pixel(int((ndc.x + 1) / 2 * kSize), int((ndc.y + 1) / 2 * kSize));
        const std::string what = std::string(when) + ", record " + std::to_string(i) +
                                 (vertexColor ? ", vertex colours" : ", one colour") +
                                 (flat ? ", flat" : ", smooth") + (textured ? ", textured" : "");
        EXPECT_NEAR(got.r, want.r * 255, 3) << what;
        EXPECT_NEAR(got.g, want.g * 255, 3) << what;
        EXPECT_NEAR(got.b, want.b * 255, 3) << what;
      }
    }
  }

  HeadlessGL gl{kSize, kSize};
  SceneView scene;
  RenderFlags flags;
};

TEST_F(SceneLighting, ATurnedRecordIsLitByItsNormalsTurnedOnceInEveryShadingMode) {
  readScene({{"plain.m", turnedAndMoved(0, -2.5)}, {"turned.m", turnedAndMoved(30, 2.5)}});
  ASSERT_EQ(scene.records.num(), 2);
  expectEveryRecordLitByItsOwnTransform("before edges");
  // Showing the edges recomputes stale normals; the lighting stays.
  flags.showEdges = true;
  drawFrame();
  flags.showEdges = false;
  expectEveryRecordLitByItsOwnTransform("after edges");
}

TEST_F(SceneLighting, ASharedRecordIsLitByItsOwnTransformOnly) {
  readScene({{"quad.m", turnedAndMoved(30, 2.5)}, {"quad.m", turnedAndMoved(0, -2.5)}});
  ASSERT_EQ(scene.records.num(), 2);
  ASSERT_TRUE(scene.records[1].shared);
  expectEveryRecordLitByItsOwnTransform("shared");
}

}  // namespace

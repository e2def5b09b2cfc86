// Drawn frames in an offscreen context: where a lit mesh lands, the specular
// switch, textures, and records whose texture arrays no longer fit.
#include <string>

#include "scene/MeshAppearance.h"
#include "scene/SceneView.h"
#include "gl/HeadlessGL.h"
#include "tests/scene/SceneFixture.h"
#include "utils/Mesh_ViewerMesh.h"

namespace {

constexpr int kSize = 100;

class SceneDrawing : public SceneFolder {
 protected:
  void SetUp() override {
    SceneFolder::SetUp();
    ASSERT_TRUE(gl.ok()) << gl.error();
    scene.setSize(kSize, kSize);
  }
  void drawFrame() {
    scene.beginFrame(Rgb(1, 1, 1), false);
    scene.drawMeshes(flags);
    glFinish();
  }
  static bool isWhite(const HeadlessGL::Rgba& p) { return p.r == 255 && p.g == 255 && p.b == 255; }
  static int brightness(const HeadlessGL::Rgba& p) { return p.r + p.g + p.b; }

  HeadlessGL gl{kSize, kSize};
  SceneView scene;
  RenderFlags flags;
};

TEST_F(SceneDrawing, ALitCubeLandsWhereTheProjectionPutsIt) {
  scene.readMesh(MESHVIEW_TESTDATA "/meshes/cube_quad.m", true);
  drawFrame();
  // The front face z = 1 is 4 from the eye; with 90 degrees a half view is 4
  // there, so x and y in -1..1 cover the middle quarter of each axis.
  Point3 corner = transformPoint(scene.complete, Point3(1, 1, 1));
  EXPECT_NEAR(corner.x, 0.25, 1e-12);
  const int lo = kSize * 3 / 8, hi = kSize * 5 / 8;
  for (int x : {lo + 2, kSize / 2, hi - 2}) {
    HeadlessGL::Rgba p = gl.pixel(x, kSize / 2);
    EXPECT_FALSE(isWhite(p)) << "x " << x;
    EXPECT_GT(brightness(p), 0) << "x " << x;  // lit, not black
  }
  for (int x : {lo - 3, hi + 3}) EXPECT_TRUE(isWhite(gl.pixel(x, kSize / 2))) << "x " << x;
  for (int y : {lo - 3, hi + 3}) EXPECT_TRUE(isWhite(gl.pixel(kSize / 2, y))) << "y " << y;
  EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
}

TEST_F(SceneDrawing, SpecularOffRemovesTheHighlight) {
  scene.readMesh(MESHVIEW_TESTDATA "/meshes/cube_quad.m", true);
  drawFrame();
  int lit = brightness(gl.pixel(kSize / 2, kSize / 2));
  flags.specularLight = false;
  drawFrame();
  int matte = brightness(gl.pixel(kSize / 2, kSize / 2));
  EXPECT_GT(lit, matte + 10);
  GLfloat specular[4];
  glGetMaterialfv(GL_FRONT, GL_SPECULAR, specular);
  EXPECT_EQ(specular[0], 0);
}

// A square facing the eye with one 4 x 4 texture of pure red.
std::string redSquareTexture() {
  std::string text = "1 s\n4 0  0 0 1  1 0 1  1 1 1  0 1 1\n1\n4 4 3\n";
  for (int i = 0; i < 16; ++i) text += std::string("\xff\x00\x00", 3);
  return text;
}

TEST_F(SceneDrawing, ATextureShowsOnlyWithShowTexture) {
  writeFile("sq.m", square());
  writeFile("sq.tc", redSquareTexture());
  scene.readMeshTexture("sq", true);
  scene.records[0].transform = Matrix4::translation(Vector3(-0.5, -0.5, 0));
  drawFrame();
  HeadlessGL::Rgba plain = gl.pixel(kSize / 2, kSize / 2);
  EXPECT_FALSE(isWhite(plain));
  EXPECT_GT(plain.g, 0);
  flags.showTexture = true;
  drawFrame();
  HeadlessGL::Rgba textured = gl.pixel(kSize / 2, kSize / 2);
  EXPECT_GT(textured.r, 100);
  EXPECT_EQ(textured.g, 0);
  EXPECT_EQ(textured.b, 0);
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
}

TEST_F(SceneDrawing, VertexColoursWithoutLightingAreDrawnInTheirOwnColour) {
  // The square with every vertex in (0.2, 0.6, 0.9), and a white texture.
  writeFile("blue.m", "colours 4  0.2 0.6 0.9  0.2 0.6 0.9  0.2 0.6 0.9  0.2 0.6 0.9  end\n" + square());
  std::string tc = "1 s\n4 0  0 0 1  1 0 1  1 1 1  0 1 1\n1\n4 4 3\n" + std::string(48, '\xff');
  writeFile("blue.tc", tc);
  scene.readMeshTexture("blue", true);
  scene.records[0].transform = Matrix4::translation(Vector3(-0.5, -0.5, 0));
  flags.useLighting = false;
  for (bool textured : {false, true}) {
    flags.showTexture = textured;
    glColor4f(1, 1, 1, 1);  // a fresh context's current colour
    drawFrame();
    HeadlessGL::Rgba p = gl.pixel(kSize / 2, kSize / 2);
    EXPECT_NEAR(p.r, 0.2 * 255, 2) << textured;
    EXPECT_NEAR(p.g, 0.6 * 255, 2) << textured;
    EXPECT_NEAR(p.b, 0.9 * 255, 2) << textured;
  }
}

TEST_F(SceneDrawing, BlendingUsesTheCornerAlphasAndFacesOfNoTextureAreLeftOut) {
  // The square split along its diagonal; the upper-left triangle names a
  // texture the file does not have.
  writeFile("two.m", "Vertex 1 0 0 0\nVertex 2 1 0 0\nVertex 3 1 1 0\nVertex 4 0 1 0\n"
                     "Face 1 1 2 3\nFace 2 1 3 4\n");
  std::string tc = "1 s\n3 0  0 0 0.5  1 0 0.5  1 1 0.5\n3 7  0 0 1  1 1 1  0 1 1\n1\n4 4 3\n";
  for (int i = 0; i < 16; ++i) tc += std::string("\xff\x00\x00", 3);
  writeFile("two.tc", tc);
  scene.readMeshTexture("two.m", true);
  scene.records[0].transform = Matrix4::translation(Vector3(-0.5, -0.5, 0));
  flags.showTexture = true;
  flags.alphaBlend = true;
  flags.useLighting = false;
  drawFrame();
  // Lower right: half of the red texture over the white background.
  HeadlessGL::Rgba half = gl.pixel(kSize / 2 + 3, kSize / 2 - 3);
  EXPECT_NEAR(half.g, 128, 3);
  EXPECT_NEAR(half.b, 128, 3);
  EXPECT_GT(half.r, half.g);
  EXPECT_TRUE(glIsEnabled(GL_BLEND));
  // Upper left: not drawn at all.
  EXPECT_TRUE(isWhite(gl.pixel(kSize / 2 - 3, kSize / 2 + 3)));
}

TEST_F(SceneDrawing, ARefilledRecordWhoseTextureArraysNoLongerFitIsDrawnUntextured) {
  writeFile("sq.m", square());
  writeFile("sq.tc", redSquareTexture());
  scene.readMeshTexture("sq", true);
  // The same record refilled with a mesh of more faces and vertices: the
  // per-face arrays of the square do not cover it.
  writeFile("strip.m",
            "Vertex 1 0 0 0\nVertex 2 1 0 0\nVertex 3 1 1 0\nVertex 4 0 1 0\nVertex 5 -1 0 0\n"
            "Face 1 1 2 3\nFace 2 1 3 4\nFace 3 5 1 4\n");
  scene.readMesh("strip.m", false);
  ASSERT_EQ(scene.records[0].appearance->textureCount(), 1);
  EXPECT_FALSE(scene.records[0].appearance->fitsMesh());
  flags.showTexture = true;
  drawFrame();
  HeadlessGL::Rgba p = gl.pixel(kSize / 2 + 2, kSize / 2 + 2);
  EXPECT_FALSE(isWhite(p));
  EXPECT_GT(p.g, 0);  // the vertex colours, not the red texture
  // Called directly, as the shadow pass does, the textured variants draw nothing.
  scene.beginFrame(Rgb(1, 1, 1), false);
  MeshAppearance& a = *scene.records[0].appearance;
  a.drawTexturedVertexColors();
  a.drawTexturedColor(Rgb(1, 1, 1));
  a.drawTexturedUnit(GL_TEXTURE0, Rgb(1, 1, 1));
  glFinish();
  EXPECT_TRUE(isWhite(gl.pixel(kSize / 2 + 2, kSize / 2 + 2)));
}

TEST_F(SceneDrawing, TheShadowPassVariantGivesTheCoordinatesToItsTextureUnit) {
  writeFile("sq.m", square());
  writeFile("sq.tc", redSquareTexture());
  scene.readMeshTexture("sq", true);
  scene.beginFrame(Rgb(1, 1, 1), false);
  scene.records[0].appearance->drawTexturedUnit(GL_TEXTURE0, Rgb(1, 1, 1));
  glFinish();
  // The square spans 0..1, a tenth of the half view at distance 5.
  HeadlessGL::Rgba p = gl.pixel(kSize / 2 + 5, kSize / 2 + 5);
  EXPECT_EQ(p.r, 255);
  EXPECT_EQ(p.g, 0);
  EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
}

TEST_F(SceneDrawing, HiddenRecordsAreNotDrawnAndEdgesAloneNeedNoShading) {
  scene.readMesh(MESHVIEW_TESTDATA "/meshes/cube_quad.m", true);
  scene.records[0].visible = false;
  drawFrame();
  EXPECT_TRUE(isWhite(gl.pixel(kSize / 2, kSize / 2)));
  scene.records[0].visible = true;
  flags.useShading = false;
  flags.showEdges = true;
  drawFrame();
  EXPECT_TRUE(isWhite(gl.pixel(kSize / 2, kSize / 2)));  // no faces
  // The front face's left edge at x = -1 lands a quarter view left of centre.
  bool edgeSeen = false;
  for (int x = kSize * 3 / 8 - 1; x <= kSize * 3 / 8 + 1; ++x) edgeSeen |= !isWhite(gl.pixel(x, kSize / 2));
  EXPECT_TRUE(edgeSeen);
}

}  // namespace

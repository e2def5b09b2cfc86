// Shadowed frames in an offscreen context: a box above a floor lit by one
// directional light, looked at from above.
#include "scene/ShadowMap.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "gl/GLCaps.h"
#include "gl/HeadlessGL.h"
#include "scene/SceneView.h"

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

constexpr int kView = 200;

// The light shines from above and a little from +x, so the box (x and y in
// -0.5..0.5, z in 1..2) shadows the floor (z = 0) over x in -1.5..0.
const Vector3 kFromPlusX(0.5, 0, 1);
const Vector3 kFromMinusX(-0.5, 0, 1);

// Floor points hidden from a light kFromPlusX by the box, and points that it
// lights: beside the shadow inside the light's depth image, and beyond the
// image (x = 1.1 lies outside it).
const Point3 kShadowed[] = {{-1.1, 0, 0}, {-1.4, 0.3, 0}};
const Point3 kLit[] = {{0.3, 0.8, 0}, {-1.0, 0.8, 0}, {1.1, 0, 0}};

class ShadowMapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gl.ok()) << gl.error();
    probe();
    scene.setSize(kView, kView);
    scene.setNearFar(0.1, 100);
    scene.setFieldOfView(0.8);
    scene.lookAt(Point3(0, 0, 6), Point3(0, 0, 0), Vector3(0, 1, 0));
    flags.showDUro = false;
  }
  void TearDown() override {
    std::remove(floorFile.c_str());
    std::remove(textureFile.c_str());
  }

  static void probe() {
    CaptureStdout();
    glCaps = GLCaps();
    glCaps.probe();
    glCaps.configure(false);
    GetCapturedStdout();
  }

  // A 4 x 4 floor at z = 0 (record 0), textured all over with (1, 0.5, 0.25)
  // when asked, and the cube of side 1 centred at (0, 0, 1.5) (record 1).
  void addFloorAndBox(bool texturedFloor = false) {
    std::ofstream(floorFile) << "Vertex 1 -2 -2 0\nVertex 2 2 -2 0\nVertex 3 2 2 0\nVertex 4 -2 2 0\nFace 1 1 2 3 4\n";
    if (texturedFloor) {
      std::string tc = "1 s\n4 0  0 0 1  1 0 1  1 1 1  0 1 1\n1\n4 4 3\n";
      for (int i = 0; i < 16; ++i) tc += std::string("\xff\x80\x40", 3);
      std::ofstream(textureFile, std::ios::binary) << tc;
      scene.readMeshTexture(floorFile.c_str(), true);
    } else {
      scene.readMesh(floorFile.c_str(), true);
    }
    scene.readMesh(MESHVIEW_TESTDATA "/meshes/cube_quad.m", true);
    Matrix4 box = Matrix4::translation(Vector3(0, 0, 1.5));
    box(0, 0) = box(1, 1) = box(2, 2) = 0.5;
    scene.records[1].transform = box;
    scene.computeSceneBox();
  }
  // Directional lights toward the given directions, white diffuse and the
  // given specular colour, all on.
  void setLights(std::initializer_list<Vector3> directions, const Rgb& specular = Rgb(1, 1, 1)) {
    scene.lights.clear();
    for (const Vector3& d : directions) scene.lights.addDirectional(d, Rgb(1, 1, 1), specular, 1, 0, 0);
  }
  // Draws a shadowed frame and returns the colour at each world point.
  std::vector<HeadlessGL::Rgba> drawRgbAt(ShadowMap& shadows, const std::vector<Point3>& points) {
    shadows.drawWithShadows(flags);
    glFinish();
    std::vector<HeadlessGL::Rgba> colors;
    for (const Point3& p : points) {
      const Point3 ndc = transformPoint(scene.complete, p);
      colors.push_back(gl.pixel(int((ndc.x + 1) / 2 * kView), int((ndc.y + 1) / 2 * kView)));
    }
    return colors;
  }
  // The red values only.
  std::vector<int> drawAt(ShadowMap& shadows, const std::vector<Point3>& points) {
    std::vector<int> red;
    for (const HeadlessGL::Rgba& c : drawRgbAt(shadows, points)) red.push_back(c.r);
    return red;
  }
  static int channel(const HeadlessGL::Rgba& c, int i) { return i == 0 ? c.r : i == 1 ? c.g : c.b; }
  // The first size and build, with the shadow path's line kept off the output.
  static void quietBuild(ShadowMap& shadows) {
    CaptureStdout();
    shadows.computeSize();
    shadows.build();
    GetCapturedStdout();
  }
  // A fresh shadow map of the scene as it is now.
  std::vector<HeadlessGL::Rgba> buildAndDrawRgbAt(const std::vector<Point3>& points) {
    ShadowMap shadows(scene);
    quietBuild(shadows);
    std::vector<HeadlessGL::Rgba> colors = drawRgbAt(shadows, points);
    shadows.releaseTextures();
    return colors;
  }
  std::vector<int> buildAndDrawAt(const std::vector<Point3>& points) {
    std::vector<int> red;
    for (const HeadlessGL::Rgba& c : buildAndDrawRgbAt(points)) red.push_back(c.r);
    return red;
  }
  static std::vector<Point3> allPoints() {
    std::vector<Point3> points(std::begin(kShadowed), std::end(kShadowed));
    points.insert(points.end(), std::begin(kLit), std::end(kLit));
    return points;
  }
  // The frame without shadows, as the view draws it.
  std::vector<std::uint8_t> plainFrame() {
    scene.beginFrame(Rgb(1, 1, 1), false);
    scene.drawMeshes(flags);
    glFinish();
    return gl.readPixels();
  }
  static int maxDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    int worst = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) worst = std::max(worst, std::abs(int(a[i]) - int(b[i])));
    return worst;
  }
  // Counts the texture objects among the first names OpenGL hands out.
  static int liveTextures() {
    int n = 0;
    for (GLuint name = 1; name < 64; ++name) n += glIsTexture(name) ? 1 : 0;
    return n;
  }

  HeadlessGL gl{kView, kView};
  SceneView scene;
  RenderFlags flags;
  std::string floorFile = testing::TempDir() + "shadow_floor_" + std::to_string(getpid()) + ".m";
  std::string textureFile = floorFile.substr(0, floorFile.size() - 2) + ".tc";
};

TEST(ShadowMapSize, PowersOfTwoAboveTheViewOrTheViewItself) {
  struct Case {
    int width, height;
    bool rectangle;
    int maxSide;
    int mapWidth, mapHeight;
  };
  const Case cases[] = {
      {450, 495, false, 512, 512, 512},    {512, 100, false, 512, 512, 128},  // 1024 is cut to the limit
      {511, 1, false, 4096, 512, 2},       {450, 495, true, 4096, 450, 495},
      {5000, 10, true, 4096, 4096, 10},
  };
  for (const Case& c : cases) {
    const ShadowMapSize size = shadowMapSize(c.width, c.height, c.rectangle, c.maxSide);
    EXPECT_EQ(size.width, c.mapWidth) << c.width << " x " << c.height;
    EXPECT_EQ(size.height, c.mapHeight) << c.width << " x " << c.height;
  }
}

TEST_F(ShadowMapTest, TheBoxShadowsTheFloorKeepingFourTenthsOfTheDiffuseLightAndNoHighlight) {
  // A parallel light camera, and a perspective one: a point light above the
  // box at (0.8, 0, 4), whose shadow spans x -1.8..0.4 and |y| up to 1.
  Light parallel;
  parallel.initDirectional(kFromPlusX, Rgb(1, 1, 1), Rgb(1, 1, 1), 1, 0, 0);
  Light point = parallel;
  point.type = Light::kPoint;
  point.position = Point3(0.8, 0, 4);
  struct Case {
    const char* name;
    Light light;
    std::vector<Point3> hidden, lit;
  };
  const Case cases[] = {
      {"directional", parallel, {std::begin(kShadowed), std::end(kShadowed)}, {std::begin(kLit), std::end(kLit)}},
      {"point", point, {{-1.1, 0, 0}, {-1.4, 0.6, 0}}, {{1.1, 0, 0}, {1.0, 1.2, 0}, {-1.7, -1.3, 0}}},
  };
  addFloorAndBox();
  // The view size as map, and a power-of-two map with the view in a part.
  for (bool rectangle : {true, false}) {
    glCaps.hasTextureRectangle = rectangle;
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (rectangle ? ", map of the view size" : ", 256 x 256 map"));
      scene.records[1].visible = true;
      scene.lights.clear();
      scene.lights.lights.push(c.light);
      std::vector<Point3> points = c.hidden;
      points.insert(points.end(), c.lit.begin(), c.lit.end());
      const std::vector<int> shadowed = buildAndDrawAt(points);

      // The same floor without the box: ambient, diffuse and specular; without
      // the specular light; without any light.
      scene.records[1].visible = false;
      const std::vector<int> full = buildAndDrawAt(points);
      scene.lights.lights[0].specular = Rgb(0, 0, 0);
      const std::vector<int> matte = buildAndDrawAt(points);
      scene.lights.lights[0].on = false;
      const std::vector<int> ambient = buildAndDrawAt(points);

      for (size_t i = 0; i < points.size(); ++i) {
        const Point3& p = points[i];
        SCOPED_TRACE("point " + std::to_string(p.x) + ", " + std::to_string(p.y));
        ASSERT_GT(full[i] - matte[i], 10);     // a highlight to lose
        ASSERT_GT(matte[i] - ambient[i], 40);  // and diffuse light
        if (i < c.hidden.size()) {
          const double expected = ambient[i] + ShadowMap::kKeptDiffuse * (matte[i] - ambient[i]);
          EXPECT_NEAR(shadowed[i], expected, 3);
        } else {
          EXPECT_NEAR(shadowed[i], full[i], 2);
        }
      }
    }
  }
}

TEST_F(ShadowMapTest, WhatNothingHidesLooksAsInThePlainFrame) {
  // The default lights (two directional, one spot) on the floor alone: the
  // passes add up to the plain frame, so no surface shadows itself.
  addFloorAndBox();
  scene.records[1].visible = false;
  scene.lights.clear();
  scene.lights.addDefaultLights();
  ShadowMap shadows(scene);
  quietBuild(shadows);
  ASSERT_EQ(shadows.depthTextures.num(), 3);
  shadows.drawWithShadows(flags);
  glFinish();
  const std::vector<std::uint8_t> shadowed = gl.readPixels();
  EXPECT_LE(maxDifference(shadowed, plainFrame()), 2);
  shadows.releaseTextures();
}

TEST_F(ShadowMapTest, ATexturedFloorMultipliesItsDiffuseLightByTheTexture) {
  addFloorAndBox(true);
  scene.records[0].color = Rgb(0.6, 0.6, 0.6);
  flags.showTexture = true;
  setLights({kFromPlusX}, Rgb(0, 0, 0));
  const std::vector<Point3> points = {kShadowed[0], kLit[0]};
  const std::vector<HeadlessGL::Rgba> lit = buildAndDrawRgbAt(points);
  scene.lights.lights[0].on = false;
  const std::vector<HeadlessGL::Rgba> ambient = buildAndDrawRgbAt(points);

  // The light pass adds the light, modulated by the record's colour, times
  // the texture and the cosine to the light; a hidden point keeps the
  // diffuse fraction of that.
  const double texture[3] = {1, 128 / 255.0, 64 / 255.0};
  const double cosine = normalize(kFromPlusX).z;
  for (int c = 0; c < 3; ++c) {
    SCOPED_TRACE("channel " + std::to_string(c));
    const double pass = 0.6 * cosine * texture[c] * 255;
    EXPECT_NEAR(channel(lit[1], c) - channel(ambient[1], c), pass, 3);
    EXPECT_NEAR(channel(lit[0], c) - channel(ambient[0], c), ShadowMap::kKeptDiffuse * pass, 3);
  }

  // The untextured box drawn after the floor adds its passes as usual: its
  // top looks as in the plain frame.
  scene.lights.lights[0].on = true;
  const Point3 boxTop(0, 0, 2);
  const int shadowed = buildAndDrawAt({boxTop})[0];
  plainFrame();
  const Point3 ndc = transformPoint(scene.complete, boxTop);
  EXPECT_NEAR(shadowed, gl.pixel(int((ndc.x + 1) / 2 * kView), int((ndc.y + 1) / 2 * kView)).r, 2);
}

TEST_F(ShadowMapTest, WithoutMultitextureTheLightsShineUnshadowed) {
  addFloorAndBox();
  setLights({kFromPlusX});
  glCaps.loadEntryPoints();
  glCaps.entry.glActiveTextureARB = nullptr;  // as a driver without it
  ShadowMap shadows(scene);
  shadows.computeSize();
  CaptureStdout();
  shadows.build();
  EXPECT_EQ(GetCapturedStdout(), "Shadows: not supported, lights are drawn without shadows.\n");
  EXPECT_EQ(shadows.path(), ShadowPath::kUnshadowed);
  EXPECT_EQ(shadows.depthTextures.num(), 0);
  shadows.drawWithShadows(flags);
  glFinish();
  const std::vector<std::uint8_t> unshadowed = gl.readPixels();
  EXPECT_LE(maxDifference(unshadowed, plainFrame()), 2);
}

TEST_F(ShadowMapTest, WithNoLightOnTheFrameIsTheAmbientPassWithoutDepthTextures) {
  addFloorAndBox();
  setLights({kFromPlusX});
  scene.lights.lights[0].on = false;
  ShadowMap shadows(scene);
  quietBuild(shadows);
  EXPECT_EQ(shadows.depthTextures.num(), 0);
  EXPECT_EQ(liveTextures(), 0);
  // Ambient 0.2 on the mesh colour 0.5 everywhere, shadowed or not.
  for (int red : drawAt(shadows, allPoints())) EXPECT_NEAR(red, 0.2 * 0.5 * 255, 1.5);
}

TEST_F(ShadowMapTest, OnlyTheSecondOfTwoLightsIsOnAndCastsTheShadow) {
  addFloorAndBox();
  setLights({kFromMinusX, kFromPlusX});
  scene.lights.lights[0].on = false;
  ShadowMap shadows(scene);
  quietBuild(shadows);
  ASSERT_EQ(shadows.depthTextures.num(), 1);
  // The first light's shadow would cover (1.1, 0, 0), inside its image.
  const std::vector<int> red = drawAt(shadows, {Point3(-1.1, 0, 0), Point3(1.1, 0, 0)});
  EXPECT_LT(red[0] + 30, red[1]);
  shadows.releaseTextures();
}

// OpenGL lights at most GL_MAX_LIGHTS lights: only the first that many of
// the lights that are on get a depth image and a light pass, and the others
// add nothing to the frame.
TEST_F(ShadowMapTest, OnlyTheFirstMaxLightsLightsThatAreOnAreDrawn) {
  addFloorAndBox();
  const int limit = ShadowMap::lightLimit();
  ASSERT_GE(limit, 8);
  auto dimLights = [this](int n) {
    scene.lights.clear();
    scene.lights.addDirectional(kFromPlusX, Rgb(1, 1, 1), Rgb(0, 0, 0), 1, 0, 0);
    scene.lights.lights[0].on = false;  // off lights do not count
    for (int i = 0; i < n; ++i) scene.lights.addDirectional(kFromPlusX, Rgb(0.05, 0.05, 0.05), Rgb(0, 0, 0), 1, 0, 0);
  };
  dimLights(limit);
  const std::vector<int> atLimit = buildAndDrawAt(allPoints());
  dimLights(limit + 4);
  ShadowMap shadows(scene);
  CaptureStdout();
  shadows.computeSize();
  shadows.build();
  const std::string told = GetCapturedStdout();
  EXPECT_EQ(shadows.depthTextures.num(), limit);
  EXPECT_NE(told.find("Shadows: " + std::to_string(limit + 4) + " lights are on, OpenGL lights at most " +
                      std::to_string(limit) + ": the first " + std::to_string(limit) +
                      " cast shadows, the other 4 give no light.\n"),
            std::string::npos)
      << told;
  EXPECT_EQ(drawAt(shadows, allPoints()), atLimit);
  shadows.releaseTextures();
}

TEST_F(ShadowMapTest, DepthImagesHaveTheMapSize) {
  HeadlessGL view(450, 495);
  ASSERT_TRUE(view.ok()) << view.error();
  probe();
  scene.setSize(450, 495);
  addFloorAndBox();
  setLights({kFromPlusX});
  ASSERT_TRUE(glCaps.hasTextureRectangle);
  for (bool rectangle : {false, true}) {
    glCaps.hasTextureRectangle = rectangle;
    ShadowMap shadows(scene);
    quietBuild(shadows);
    ASSERT_EQ(shadows.depthTextures.num(), 1);
    glBindTexture(GL_TEXTURE_2D, shadows.depthTextures[0]);
    GLint width = 0, height = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    EXPECT_EQ(width, rectangle ? 450 : 512);
    EXPECT_EQ(height, rectangle ? 495 : 512);
    EXPECT_EQ(shadows.mapWidth, width);
    EXPECT_EQ(shadows.mapHeight, height);
    shadows.releaseTextures();
  }
}

TEST_F(ShadowMapTest, RebuildingReplacesTheTexturesAndFollowsTheLights) {
  addFloorAndBox();
  setLights({kFromPlusX});
  ShadowMap shadows(scene);
  CaptureStdout();
  shadows.computeSize();
  shadows.build();
  const std::string firstBuild = GetCapturedStdout();
  EXPECT_EQ(firstBuild, "Shadows: depth textures with a fragment program.\n");
  EXPECT_EQ(shadows.path(), ShadowPath::kPortable);
  const std::vector<Point3> sides = {Point3(-1.1, 0, 0), Point3(1.1, 0, 0)};
  std::vector<int> red = drawAt(shadows, sides);
  EXPECT_LT(red[0] + 30, red[1]);

  // "shadows" off, the light turned to the other side, "shadows" on.
  scene.lights.lights[0].initDirectional(kFromMinusX, Rgb(1, 1, 1), Rgb(1, 1, 1), 1, 0, 0);
  CaptureStdout();
  shadows.build();
  EXPECT_EQ(GetCapturedStdout(), "");  // the path is told once
  EXPECT_EQ(shadows.depthTextures.num(), 1);
  EXPECT_EQ(liveTextures(), 1);  // the old image was deleted
  red = drawAt(shadows, sides);
  EXPECT_GT(red[0], red[1] + 30);
  shadows.releaseTextures();
  EXPECT_EQ(liveTextures(), 0);
}

}  // namespace

/*
 * Checks how lights are initialised, loaded into OpenGL and drawn as markers. The init methods are
 * checked through the light's fields, the rest by reading state or pixels back from a HeadlessGL
 * context, which has to exist before the first GL call. A frame resets the lights, loads the
 * camera lights, applies the camera transform and then loads the world lights. OpenGL transforms a
 * light's position by the modelview matrix current at loading, so this order decides which lights
 * move with the camera.
 */
#include "duro/Light.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "duro/LightSet.h"
#include "gl/HeadlessGL.h"

namespace {

const Rgb kWhite(1, 1, 1);

// Positions and spot directions come back in eye coordinates, as transformed when they were
// loaded. A spot direction has only three components, so w is ignored for it.
void expectLight(GLenum light, GLenum pname, float x, float y, float z, float w, const char* what) {
  GLfloat v[4] = {};
  glGetLightfv(light, pname, v);
  EXPECT_NEAR(v[0], x, 1e-6) << what;
  EXPECT_NEAR(v[1], y, 1e-6) << what;
  EXPECT_NEAR(v[2], z, 1e-6) << what;
  if (pname != GL_SPOT_DIRECTION) {
    EXPECT_NEAR(v[3], w, 1e-6) << what;
  }
}

// Only for parameters with a single value: OpenGL writes as many floats as the parameter has, and
// v holds one.
float lightValue(GLenum light, GLenum pname) {
  GLfloat v = 0;
  glGetLightfv(light, pname, &v);
  return v;
}

}  // namespace

TEST(LightTest, InitClampsTheSpotAndKeepsTheFlags) {
  struct Case {
    double exponent, cutoff;
    double storedExponent, storedCutoff;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The exponent is limited to 0..128 and the cutoff to 0..90, so 200 and 120 become 128 and 90.
  // NaN has to be stored as 0, since it passes no range comparison.
  const Case cases[] = {{1, 45, 1, 45},   {200, 120, 128, 90}, {-3, -5, 0, 0},
                        {nan, nan, 0, 0}, {128, 90, 128, 90},  {0, 0, 0, 0}};
  for (const Case& c : cases) {
    Light l;
    l.on = false;
    l.cameraRelative = true;
    l.index = 5;
    l.initSpot(Point3(1, 2, 3), Vector3(0, 0, -2), kWhite, kWhite, c.exponent, c.cutoff, 1, 0, 0);
    EXPECT_EQ(l.spotExponent, c.storedExponent) << c.exponent;
    EXPECT_EQ(l.spotCutoff, c.storedCutoff) << c.cutoff;
    EXPECT_EQ(l.type, Light::kSpot);
    EXPECT_EQ(l.direction, Vector3(0, 0, -1));
    EXPECT_FALSE(l.on);
    EXPECT_TRUE(l.cameraRelative);
    EXPECT_EQ(l.index, 5);
  }
  Light d;
  // Starts as a spot with 7 and 30, so that initDirectional has to put back the exponent 1 and
  // cutoff 180.
  d.initSpot(Point3(), Vector3(1, 0, 0), kWhite, kWhite, 7, 30, 1, 0, 0);
  d.initDirectional(Vector3(0, 3, 4), Rgb(0.5, 0.5, 0.5), Rgb(0, 0, 0), 2, 0.5, 0.25);
  EXPECT_EQ(d.type, Light::kDirectional);
  // The position is the negated direction at its given length, while the direction itself is
  // normalised: (0, 3, 4) has length 5 and gives (0, 0.6, 0.8).
  EXPECT_EQ(d.position, Point3(0, -3, -4));
  EXPECT_NEAR(d.direction.y, 0.6, 1e-15);
  EXPECT_NEAR(d.direction.z, 0.8, 1e-15);
  EXPECT_EQ(d.spotExponent, 1);
  EXPECT_EQ(d.spotCutoff, 180);
  EXPECT_EQ(d.linearAttenuation, 0.5);
}

TEST(LightTest, ApplyLoadsEachTypeIntoOpenGL) {
  HeadlessGL gl(4, 4);
  ASSERT_TRUE(gl.ok()) << gl.error();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();

  Light point;
  point.type = Light::kPoint;
  point.position = Point3(1, 2, 3);
  point.spotCutoff = 30;  // a point light shines everywhere whatever its fields say
  point.diffuse = Rgb(0.25, 0.5, 0.75);
  point.constantAttenuation = 2;
  point.applyGL(GL_LIGHT1);
  EXPECT_TRUE(glIsEnabled(GL_LIGHT1));
  expectLight(GL_LIGHT1, GL_POSITION, 1, 2, 3, 1, "point position");
  // A point light's spot direction is its negated position, whatever its direction field holds.
  expectLight(GL_LIGHT1, GL_SPOT_DIRECTION, -1, -2, -3, 0, "point spot direction");
  expectLight(GL_LIGHT1, GL_AMBIENT, 0, 0, 0, 1, "point ambient");
  expectLight(GL_LIGHT1, GL_DIFFUSE, 0.25f, 0.5f, 0.75f, 1, "point diffuse");
  EXPECT_EQ(lightValue(GL_LIGHT1, GL_SPOT_CUTOFF), 180);
  EXPECT_EQ(lightValue(GL_LIGHT1, GL_CONSTANT_ATTENUATION), 2);

  Light directional;
  directional.initDirectional(Vector3(0, 0, 2), kWhite, kWhite, 1, 0, 0);
  directional.applyGL(GL_LIGHT2);
  // A w of 0 marks a light at infinity, and x, y, z then point towards it. They come from the unit
  // direction, not from the position field, which is (0, 0, -2) here.
  expectLight(GL_LIGHT2, GL_POSITION, 0, 0, 1, 0, "directional position");
  EXPECT_EQ(lightValue(GL_LIGHT2, GL_SPOT_EXPONENT), 1);

  Light spot;
  spot.initSpot(Point3(0, 1, 0), Vector3(0, -1, 0), kWhite, kWhite, 5, 40, 1, 0.5, 0);
  spot.applyGL(GL_LIGHT3);
  expectLight(GL_LIGHT3, GL_POSITION, 0, 1, 0, 1, "spot position");
  expectLight(GL_LIGHT3, GL_SPOT_DIRECTION, 0, -1, 0, 0, "spot direction");
  EXPECT_EQ(lightValue(GL_LIGHT3, GL_SPOT_CUTOFF), 40);
  EXPECT_EQ(lightValue(GL_LIGHT3, GL_SPOT_EXPONENT), 5);
  EXPECT_EQ(lightValue(GL_LIGHT3, GL_LINEAR_ATTENUATION), 0.5);

  spot.on = false;
  spot.applyGL(GL_LIGHT3);
  EXPECT_FALSE(glIsEnabled(GL_LIGHT3));
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST(LightTest, CameraRelativeLightsKeepTheirPlaceBeforeTheEye) {
  HeadlessGL gl(4, 4);
  ASSERT_TRUE(gl.ok()) << gl.error();
  LightSet set;
  // Both lights are identical, so a difference in their eye positions can only come from
  // cameraRelative.
  for (int i = 0; i < 2; ++i) {
    set.addSpot(Point3(0, 0, 1), Vector3(0, 0, -1), kWhite, kWhite, 1, 45, 1, 0, 0);
    set.lights[i].type = Light::kPoint;
  }
  set.lights[0].cameraRelative = true;
  set.lights[1].on = false;
  EXPECT_EQ(set.countOn(), 1);

  // Two different cameras; the frame start loads the groups around them.
  for (double angle : {0.0, 70.0}) {
    // Turns the world light on for the first pass and off for the second, so a light enabled in
    // one frame must be disabled in the next.
    set.lights[1].on = !set.lights[1].on;
    set.resetGLLights();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Must run while the modelview matrix is still the identity; after the camera transform below,
    // these lights would be placed in the world instead.
    set.enableCameraLights();
    glTranslated(0, 0, -5);
    glRotated(angle, 0, 1, 0);
    set.enableWorldLights();

    expectLight(GL_LIGHT0, GL_POSITION, 0, 0, 1, 1, "camera light");
    if (set.lights[1].on) {
      // The world light went through the camera: rotated about y, moved back.
      const double a = angle * M_PI / 180;
      // In the first pass the angle is 0, so (0, 0, 1) ends up at (0, 0, -4).
      expectLight(GL_LIGHT1, GL_POSITION, float(std::sin(a)), 0, float(std::cos(a) - 5), 1, "world light");
    }
    EXPECT_TRUE(glIsEnabled(GL_LIGHT0));
    EXPECT_EQ(glIsEnabled(GL_LIGHT1), GLboolean(set.lights[1].on));
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_NORMALIZE));
    GLfloat ambient[4] = {};
    glGetFloatv(GL_LIGHT_MODEL_AMBIENT, ambient);
    EXPECT_FLOAT_EQ(ambient[0], 0.2f);
    GLint localViewer = 0;
    glGetIntegerv(GL_LIGHT_MODEL_LOCAL_VIEWER, &localViewer);
    EXPECT_EQ(localViewer, 1);
  }

  set.resetGLLights();
  // OpenGL starts GL_LIGHT0 with white diffuse and specular, so black here shows that the reset
  // sets the colours and does not just disable the lights.
  for (GLenum light = GL_LIGHT0; light <= GL_LIGHT7; ++light) {
    EXPECT_FALSE(glIsEnabled(light));
    expectLight(light, GL_DIFFUSE, 0, 0, 0, 1, "reset diffuse");
    expectLight(light, GL_SPECULAR, 0, 0, 0, 1, "reset specular");
  }
  // Starts at 1 so that a query that wrote nothing could not pass for black.
  GLfloat ambient[4] = {1, 1, 1, 1};
  glGetFloatv(GL_LIGHT_MODEL_AMBIENT, ambient);
  EXPECT_EQ(ambient[0] + ambient[1] + ambient[2], 0);
}

TEST(LightTest, MarkersShowOnlyLightsThatAreOn) {
  HeadlessGL gl(64, 64);
  ASSERT_TRUE(gl.ok()) << gl.error();
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  // Lit by a white global ambient alone, a marker shows its material colour.
  const GLfloat white[4] = {1, 1, 1, 1};
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, white);
  glEnable(GL_LIGHTING);

  LightSet set;
  // A blue directional marker along the x axis from -0.8 to 0.8 (tip red).
  set.addDirectional(Vector3(0.8, 0, 0), Rgb(0, 0, 1), kWhite, 1, 0, 0);
  // A unit direction would carry the marker out of view. It runs ten times the direction from the
  // light's position, so 0.16 takes it from -0.8 to 0.8.
  set.lights[0].direction = Vector3(0.16, 0, 0);
  // A green point and a switched-off point.
  set.addSpot(Point3(0, 0.5, 0), Vector3(0, 0, -1), Rgb(0, 1, 0), kWhite, 1, 45, 1, 0, 0);
  set.lights[1].type = Light::kPoint;
  set.addSpot(Point3(0, -0.5, 0), Vector3(0, 0, -1), Rgb(1, 1, 1), kWhite, 1, 45, 1, 0, 0);
  set.lights[2].type = Light::kPoint;
  set.lights[2].on = false;
  set.drawLights();

  // With identity matrices a coordinate c falls on pixel (c + 1) * 32, counted from the bottom
  // left: the point at y = 0.5 is in row 48 and the switched-off one at -0.5 in row 16. Columns 8
  // and 55 lie just inside the ends of the directional marker.
  auto left = gl.pixel(8, 32), right = gl.pixel(55, 32), point = gl.pixel(32, 48), off = gl.pixel(32, 16);
  EXPECT_GT(left.b, 200);
  EXPECT_LT(left.r, 60);
  EXPECT_GT(right.r, 200);
  EXPECT_LT(right.b, 60);
  EXPECT_GT(point.g, 200);
  EXPECT_EQ(off.r + off.g + off.b, 0);
  GLfloat width = 0, size = 0;
  // drawLights leaves its line width and point size set in the context, so later drawing inherits
  // them.
  glGetFloatv(GL_LINE_WIDTH, &width);
  glGetFloatv(GL_POINT_SIZE, &size);
  EXPECT_EQ(width, 4);
  EXPECT_EQ(size, 8);
}

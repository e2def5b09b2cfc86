/*
 * Sets material, current and light colours through the helpers, then reads each back from a live
 * OpenGL context, so the checks cover what the context stored and not just the arguments passed.
 */
#include "gl/ColorSetters.h"

#include <gtest/gtest.h>

#include "gl/HeadlessGL.h"

namespace {

void expectFloats(const GLfloat* got, float r, float g, float b, float a) {
  EXPECT_FLOAT_EQ(got[0], r);
  EXPECT_FLOAT_EQ(got[1], g);
  EXPECT_FLOAT_EQ(got[2], b);
  EXPECT_FLOAT_EQ(got[3], a);
}

}  // namespace

// Values reach OpenGL rounded to float and unclamped; the light colour's
// alpha is 1.
TEST(ColorSettersTest, PassTheFourValuesToOpenGL) {
  HeadlessGL gl(4, 4);
  ASSERT_TRUE(gl.ok()) << gl.error();
  GLfloat got[4] = {};

  setMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, Rgb(0.1, 1.5, -0.25), 0.3);
  // The call above covers two faces and two colours at once; reading back-diffuse and then
  // front-ambient touches each of them once.
  glGetMaterialfv(GL_BACK, GL_DIFFUSE, got);
  expectFloats(got, 0.1f, 1.5f, -0.25f, 0.3f);
  glGetMaterialfv(GL_FRONT, GL_AMBIENT, got);
  expectFloats(got, 0.1f, 1.5f, -0.25f, 0.3f);

  setMaterial(GL_FRONT, GL_SPECULAR, Rgb(0, 0, 0), 1);
  glGetMaterialfv(GL_FRONT, GL_SPECULAR, got);
  expectFloats(got, 0, 0, 0, 1);

  setColor(Rgb(0.2, 0.4, 0.6), 0.8);
  glGetFloatv(GL_CURRENT_COLOR, got);
  expectFloats(got, 0.2f, 0.4f, 0.6f, 0.8f);

  setLightColor(GL_LIGHT3, GL_SPECULAR, Rgb(2, 0.5, 0));
  glGetLightfv(GL_LIGHT3, GL_SPECULAR, got);
  expectFloats(got, 2, 0.5f, 0, 1);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

/*
 * Draws one frame in an offscreen context, then checks it through single-pixel reads and a
 * whole-frame read.
 */
#include "gl/HeadlessGL.h"

#include <gtest/gtest.h>

// A red triangle over the lower-left half of a 64 x 64 view on white.
TEST(HeadlessGL, DrawsATriangleThatCanBeReadBack) {
  HeadlessGL gl(64, 64);
  ASSERT_TRUE(gl.ok()) << gl.error();

  glClearColor(1, 1, 1, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // With both matrices identity, -1..1 spans the view on each axis.
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glColor3f(1, 0, 0);
  glBegin(GL_TRIANGLES);
  glVertex2f(-1, -1);
  glVertex2f(1, -1);
  glVertex2f(-1, 1);
  glEnd();
  glFinish();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

  HeadlessGL::Rgba inside = gl.pixel(10, 10);
  EXPECT_EQ(inside.r, 255);
  EXPECT_EQ(inside.g, 0);
  EXPECT_EQ(inside.b, 0);
  // 54 + 54 lies beyond the diagonal x + y = 64, so the clear colour remains.
  HeadlessGL::Rgba outside = gl.pixel(54, 54);
  EXPECT_EQ(outside.r, 255);
  EXPECT_EQ(outside.g, 255);
  EXPECT_EQ(outside.b, 255);

  std::vector<std::uint8_t> all = gl.readPixels();
  ASSERT_EQ(all.size(), 64u * 64u * 4u);
  // Green tells red (0) from white (255); red is 255 in both.
  EXPECT_EQ(all[(10 * 64 + 10) * 4 + 1], 0);  // bottom row first
}

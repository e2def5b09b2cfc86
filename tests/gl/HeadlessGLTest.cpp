#include <gtest/gtest.h>

#include <memory>

#include "gl/HeadlessGL.h"

// Contexts share the process's one EGL display: closing one must leave the
// others drawing.
TEST(HeadlessGLTest, ClosingOneContextLeavesAnotherDrawing) {
  auto first = std::make_unique<HeadlessGL>(8, 8);
  HeadlessGL second(8, 8);
  ASSERT_TRUE(first->ok()) << first->error();
  ASSERT_TRUE(second.ok()) << second.error();
  first.reset();
  ASSERT_TRUE(second.makeCurrent());
  glClearColor(0, 1, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glFinish();
  const HeadlessGL::Rgba p = second.pixel(4, 4);
  EXPECT_EQ(p.g, 255);
  EXPECT_EQ(p.r, 0);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

/*
 * Checks in a headless GL context that applyCameraViewport hands a camera's size and matrices to
 * OpenGL, by reading the GL state back and comparing it with the products of the camera's own
 * matrices.
 */
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cmath>

#include "camera/Camera.h"
#include "gl/CameraGL.h"
#include "gl/HeadlessGL.h"

namespace {

// OpenGL keeps its matrices in single precision, so "exactly the camera's"
// means equal up to float rounding of the product it formed.
::testing::AssertionResult sameAsFloat(const double* gl, const Matrix4& expected) {
  // The tolerance is absolute up to magnitude 1 and relative above it: 1e-6 for an expected 0.5,
  // 1e-5 for an expected 10.
  for (int i = 0; i < 16; ++i)
    if (std::fabs(gl[i] - expected[i]) > 1e-6 * std::fmax(1, std::fabs(expected[i])))
      return ::testing::AssertionFailure() << "element " << i << " is " << gl[i] << ", expected " << expected[i];
  return ::testing::AssertionSuccess();
}

TEST(CameraGLTest, ApplyViewportLoadsTheViewportAndBothMatrices) {
  HeadlessGL gl(64, 48);
  ASSERT_TRUE(gl.ok()) << gl.error();
  Camera c;
  // Smaller than the 64 by 48 context, so a viewport left at its initial full size fails the
  // checks below.
  c.setSize(40, 30);
  c.lookAt(Point3(1, 2, 3), Point3(-1, 0, 0.5), Vector3(0, 1, 0));
  c.setCenterShift(0.1, -0.05);
  applyCameraViewport(c);

  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[0], 0);
  EXPECT_EQ(viewport[1], 0);
  EXPECT_EQ(viewport[2], 40);
  EXPECT_EQ(viewport[3], 30);
  GLdouble m[16];
  glGetDoublev(GL_PROJECTION_MATRIX, m);
  EXPECT_TRUE(sameAsFloat(m, c.projection * c.scale));
  glGetDoublev(GL_MODELVIEW_MATRIX, m);
  EXPECT_TRUE(sameAsFloat(m, c.rotation * c.translation));
  GLint mode = 0;
  glGetIntegerv(GL_MATRIX_MODE, &mode);
  EXPECT_EQ(mode, GL_MODELVIEW);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

}  // namespace

// Drawing the DUro into an offscreen context: colours where the projected
// outline lies, the overlay only with the highlight, and the GL state kept.

#include "duro/DUroWidget.h"

#include "gl/HeadlessGL.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace {

constexpr int kSize = 400;

// The order of the members matters: the context is created first, and the widget keeps referring
// to cam, which therefore has to be constructed before it and destroyed after it.
struct DUroDrawFixture : ::testing::Test {
  HeadlessGL gl{kSize, kSize};
  Camera cam;
  DUroWidget duro{cam};

  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so no test draws without a
    // context.
    ASSERT_TRUE(gl.ok()) << gl.error();
    cam.setSize(kSize, kSize);
    glViewport(0, 0, kSize, kSize);
    // The white background leaves the drawing as the only possible source of dark pixels, which
    // anyBlack relies on.
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }

  // Whether a pixel within one of (x, y) has roughly the colour c.
  bool colourNear(int x, int y, const Rgb& c) const {
    // The 3 x 3 block absorbs the rounding of a position to a pixel, and the margin of 60 out of
    // 255 allows for blended line edges.
    for (int j = y - 1; j <= y + 1; ++j)
      for (int i = x - 1; i <= x + 1; ++i) {
        HeadlessGL::Rgba p = gl.pixel(i, j);
        if (std::abs(p.r - 255 * c.r) < 60 && std::abs(p.g - 255 * c.g) < 60 &&
            std::abs(p.b - 255 * c.b) < 60)
          return true;
      }
    return false;
  }

  // The pixel of a normalized device position, y from the bottom.
  static int pixel(double ndc) { return static_cast<int>(std::floor((ndc + 1) * kSize / 2)); }

  bool anyBlack() const {
    std::vector<std::uint8_t> rgba = gl.readPixels();
    // All three channels must be dark, so the pure blue of the bar does not count as black. Alpha
    // is ignored.
    for (size_t i = 0; i + 3 < rgba.size(); i += 4)
      if (rgba[i] < 60 && rgba[i + 1] < 60 && rgba[i + 2] < 60) return true;
    return false;
  }
};

}  // namespace

TEST_F(DUroDrawFixture, OutlineColoursLieOnTheProjectedSegments) {
  duro.drawDUro(false);
  // GL keeps an error flag until it is read, so this also catches an error raised by the calls in
  // SetUp.
  ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  for (const DUroSegment& s : duro.outlineSegments()) {
    if (s.colour == Rgb(0, 0, 1)) continue;  // the centre pieces cross each other
    // The midpoint is taken in space and then projected. It still falls on the drawn line, and it
    // stays clear of the ends, where segments of other colours may meet.
    const Point2 mid = duro.project(lerp(s.from, s.to, 0.5));
    EXPECT_TRUE(colourNear(pixel(mid.x), pixel(mid.y), s.colour))
        << "segment at " << mid.x << ", " << mid.y;
  }
  // The bar, halfway between the top and the tick.
  const Point2 bar = duro.project(lerp(duro.handlePoints[3], duro.handlePoints[13], 0.1));
  // With this camera the bar runs from 0.5 down to -0.5 in normalized y, so the point is at 0.4,
  // about pixel (0.4 + 1) * 400 / 2 = 280 from the bottom.
  EXPECT_TRUE(colourNear(pixel(bar.x), pixel(bar.y), Rgb(0, 0, 1)));
  EXPECT_FALSE(anyBlack()) << "no overlay without the highlight";
}

TEST_F(DUroDrawFixture, HighlightDrawsTheSelectionCircle) {
  duro.computeHandles();
  // The handle is set directly, in place of a hover or press that would pick it.
  duro.selectedHandle = 7;
  duro.drawDUro(true);
  ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  Point2 centre;
  ASSERT_TRUE(duro.selectionCircleCentre(centre));
  // The circle's radius is 0.025 in normalized units, which is 0.025 * 400 / 2 = 5 pixels. Its top
  // and leftmost points are probed.
  EXPECT_TRUE(colourNear(pixel(centre.x), pixel(centre.y + 0.025), Rgb(0, 0, 0)));
  EXPECT_TRUE(colourNear(pixel(centre.x - 0.025), pixel(centre.y), Rgb(0, 0, 0)));
}

TEST_F(DUroDrawFixture, StateIsRestored) {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // The values set from here on differ from GL's defaults, so a draw that merely reset the state
  // to defaults would be caught.
  glOrtho(-1, 2, -3, 4, -5, 6);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glTranslated(1, 2, 3);
  glViewport(10, 20, 30, 40);
  glEnable(GL_LIGHTING);
  glEnable(GL_DEPTH_TEST);
  glLineWidth(1.5f);
  glColor4d(0.25, 0.5, 0.75, 1);
  // With the texture stack current, a draw that leaves the projection or modelview mode selected
  // shows up in the comparison.
  glMatrixMode(GL_TEXTURE);

  auto snapshot = [] {
    struct State {
      GLdouble projection[16], modelView[16];
      GLint viewport[4], projectionDepth, modelViewDepth, matrixMode, attribDepth;
      GLfloat lineWidth, colour[4];
      GLboolean lighting, depthTest, blend, lineSmooth;
    } s;
    glGetDoublev(GL_PROJECTION_MATRIX, s.projection);
    glGetDoublev(GL_MODELVIEW_MATRIX, s.modelView);
    glGetIntegerv(GL_VIEWPORT, s.viewport);
    // The stack depths reveal a push without its pop, which equal matrices on top of the stack
    // would hide.
    glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &s.projectionDepth);
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &s.modelViewDepth);
    glGetIntegerv(GL_MATRIX_MODE, &s.matrixMode);
    glGetIntegerv(GL_ATTRIB_STACK_DEPTH, &s.attribDepth);
    glGetFloatv(GL_LINE_WIDTH, &s.lineWidth);
    glGetFloatv(GL_CURRENT_COLOR, s.colour);
    s.lighting = glIsEnabled(GL_LIGHTING);
    s.depthTest = glIsEnabled(GL_DEPTH_TEST);
    s.blend = glIsEnabled(GL_BLEND);
    s.lineSmooth = glIsEnabled(GL_LINE_SMOOTH);
    return s;
  };
  const auto before = snapshot();
  duro.computeHandles();
  duro.selectedHandle = 8;
  // The highlight is on so that the overlay's state changes are covered along with those of the
  // outline.
  duro.drawDUro(true);
  ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  const auto after = snapshot();

  for (int i = 0; i < 16; ++i) {
    // The comparison is exact: the matrices have to come back bit for bit, not recomputed with
    // rounding.
    EXPECT_EQ(after.projection[i], before.projection[i]) << i;
    EXPECT_EQ(after.modelView[i], before.modelView[i]) << i;
  }
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(after.viewport[i], before.viewport[i]) << i;
    EXPECT_EQ(after.colour[i], before.colour[i]) << i;
  }
  EXPECT_EQ(after.projectionDepth, before.projectionDepth);
  EXPECT_EQ(after.modelViewDepth, before.modelViewDepth);
  EXPECT_EQ(after.matrixMode, before.matrixMode);
  EXPECT_EQ(after.attribDepth, before.attribDepth);
  EXPECT_EQ(after.lineWidth, before.lineWidth);
  EXPECT_EQ(after.lighting, before.lighting);
  EXPECT_EQ(after.depthTest, before.depthTest);
  EXPECT_EQ(after.blend, before.blend);
  EXPECT_EQ(after.lineSmooth, before.lineSmooth);
}

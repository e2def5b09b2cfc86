// The overlays: reading curve files (including short and damaged ones), the
// curve drawing counts and colours seen through OpenGL feedback, and the dots
// drawn as octahedra with their offset lines.

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <vector>

#include "app/CurveOverlay.h"
#include "app/DotDrawing.h"
#include "gl/HeadlessGL.h"

// Last: Xlib's macros (None, Bool) clash with the test framework.
#include <FL/x.H>

// The toolkit's own: releases its GL context and forgets it, so that it makes
// it current again for the next draw of a view.
void fl_no_gl_context();

namespace {

// A view drawn earlier in this process leaves its GLX context current, and an
// offscreen context cannot be made current on top of it.
void releaseViewContext() {
  if (fl_display) fl_no_gl_context();
}

// A curve file of order parameter k with `knots` uniform knots and `points`
// control points (i, i * i / 10, 0).
std::string curveFile(int k, int knots, int points) {
  std::ostringstream os;
  os << k << " " << knots << "\n";
  for (int i = 0; i < knots; ++i) os << i << " ";
  os << "\n";
  for (int i = 0; i < points; ++i) os << i << " " << i * i / 10.0 << " 0\n";
  return os.str();
}

TEST(CurveFile, ReadsOneControlPointPerBasisFunctionAndKeepsOnlyCompletePoints) {
  const struct {
    const char* what;
    std::string text;
    CurveRead got;
    int functions;
    int points;
  } cases[] = {
      {"complete", curveFile(3, 12, 7), CurveRead::kComplete, 7, 7},
      {"extra points are left in the stream", curveFile(3, 12, 9), CurveRead::kComplete, 7, 7},
      {"three points of seven", curveFile(3, 12, 3), CurveRead::kSomePoints, 7, 3},
      {"a point cut after x y", curveFile(3, 12, 2) + "5 6", CurveRead::kSomePoints, 7, 2},
      {"a damaged number", curveFile(3, 12, 1) + "1 x 3 4 5 6", CurveRead::kSomePoints, 7, 1},
      {"no basis functions", curveFile(1, 3, 2), CurveRead::kComplete, 0, 0},
      {"k below -1", "-2 5 0 1 2 3 4", CurveRead::kNoCurve, 0, 0},
      {"empty file", "", CurveRead::kNoCurve, 0, 0},
      // A header asking for far more than the file holds allocates no points.
      {"huge count, no points", "-1 2000 0 1 2", CurveRead::kSomePoints, 1999, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    BSplineCurve curve;
    std::istringstream is(c.text);
    EXPECT_EQ(readCurveFile(curve, is), c.got);
    EXPECT_EQ(curve.numFunctions(), c.functions);
    ASSERT_EQ(curve.controlPoints.num(), c.points);
    EXPECT_LE(curve.controlPoints.capacity(), c.points + c.points / 2 + 3);
    for (int i = 0; i < c.points; ++i) EXPECT_EQ(curve.controlPoints[i], Point3(i, i * i / 10.0, 0));
    EXPECT_EQ(drawnControlPointCount(curve), c.points);
  }
}

TEST(CurveFile, RefillingReplacesThePointsOfTheEarlierCurve) {
  BSplineCurve curve;
  std::istringstream first(curveFile(3, 12, 7)), second(curveFile(0, 4, 2));
  ASSERT_EQ(readCurveFile(curve, first), CurveRead::kComplete);
  EXPECT_EQ(readCurveFile(curve, second), CurveRead::kComplete);
  EXPECT_EQ(curve.controlPoints.num(), 2);
  EXPECT_EQ(curve.knots.num(), 4);
}

// The vertices OpenGL receives, collected in feedback mode: lines and points
// with their colours.
struct Feedback {
  int lines = 0, points = 0;
  std::vector<std::vector<float>> pointColors;
  std::vector<std::vector<float>> lineColors;
};

Feedback drawInFeedback(const Array<BSplineCurve*>& curves) {
  static std::vector<GLfloat> buffer(1 << 20);
  glFeedbackBuffer(GLsizei(buffer.size()), GL_3D_COLOR, buffer.data());
  glRenderMode(GL_FEEDBACK);
  drawCurves(curves);
  const int n = glRenderMode(GL_RENDER);
  Feedback f;
  // Each vertex is x y z plus an RGBA colour.
  constexpr int kVertex = 7;
  for (int i = 0; i < n;) {
    const GLenum token = GLenum(buffer[i++]);
    if (token == GL_POINT_TOKEN) {
      ++f.points;
      f.pointColors.emplace_back(&buffer[i + 3], &buffer[i + 6]);
      i += kVertex;
    } else if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
      ++f.lines;
      f.lineColors.emplace_back(&buffer[i + 3], &buffer[i + 6]);
      i += 2 * kVertex;
    } else {
      ADD_FAILURE() << "unexpected token " << token;
      break;
    }
  }
  return f;
}

class CurveDrawing : public ::testing::Test {
 protected:
  CurveDrawing() { releaseViewContext(); }
  void SetUp() override {
    gl = std::make_unique<HeadlessGL>(16, 16);
    ASSERT_TRUE(gl->ok()) << gl->error();
    // Everything from -20 to 20 is inside the view, so nothing is clipped.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-20, 20, -20, 20, -20, 20);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
  }
  void TearDown() override {
    for (BSplineCurve* c : curves) delete c;
  }
  BSplineCurve* add(int k, int knots, int points) {
    curves.push(new BSplineCurve);
    std::istringstream is(curveFile(k, knots, points));
    readCurveFile(*curves.last(), is);
    return curves.last();
  }
  std::unique_ptr<HeadlessGL> gl;
  Array<BSplineCurve*> curves;
};

TEST_F(CurveDrawing, DrawsElevenSamplesPerSpanAndEveryControlPoint) {
  const struct {
    int knots, strip, points;
  } cases[] = {{12, 33, 7}, {8, 0, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.knots);
    BSplineCurve* curve = add(3, c.knots, c.knots - 5);
    Array<Point3> strip;
    curveStripPoints(*curve, strip);
    EXPECT_EQ(strip.num(), c.strip);
    const Feedback f = drawInFeedback(curves);
    EXPECT_EQ(f.lines, c.strip > 0 ? c.strip - 1 : 0);
    EXPECT_EQ(f.points, c.points);
    for (BSplineCurve* done : curves) delete done;
    curves.clear();
  }
}

TEST_F(CurveDrawing, ColoursAreRedGreenBlackAndLaterCurvesKeepBlack) {
  for (int i = 0; i < 4; ++i) add(3, 8, 3);
  glEnable(GL_LIGHTING);
  const Feedback f = drawInFeedback(curves);
  ASSERT_EQ(f.points, 12);
  const std::vector<float> expected[4] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 0}, {0, 0, 0}};
  for (int p = 0; p < 12; ++p) EXPECT_EQ(f.pointColors[p], expected[p / 3]) << "point " << p;
  EXPECT_FALSE(glIsEnabled(GL_LIGHTING)) << "lighting stays off after the curves";
  GLfloat size = 0;
  glGetFloatv(GL_POINT_SIZE, &size);
  EXPECT_EQ(size, 5);
}

TEST(DotDrawing, OctahedraInTheirColoursWithOffsetLinesAndLightingLeftOn) {
  releaseViewContext();
  HeadlessGL gl(64, 64);
  ASSERT_TRUE(gl.ok()) << gl.error();
  glClearColor(1, 1, 1, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glEnable(GL_CULL_FACE);  // as in the frame: every face must point outwards
  DotSet set;
  set.add(Point3(-0.5, 0, 0), Rgb(1, 0, 0));
  // Half a pixel right of x = 0.5, so the offset line fills pixel column 48.
  Dot& withOffset = set.add(Point3(33 / 64.0, 0.5, 0), Rgb(0, 0, 1));
  withOffset.offset = Vector3(0, -1, 0);

  drawDots(set, 0.25);
  EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
  const auto red = gl.pixel(16, 32);  // centre of the first dot
  EXPECT_EQ(red.r, 255);
  EXPECT_EQ(red.g, 0);
  const auto blue = gl.pixel(48, 48);
  EXPECT_EQ(blue.b, 255);
  EXPECT_EQ(blue.r, 0);
  const auto clear = gl.pixel(16, 48);
  EXPECT_EQ(clear.r + clear.g + clear.b, 3 * 255) << "outside the octahedra";
  // Pixel (48, 24) lies on the offset line only.
  EXPECT_EQ(gl.pixel(48, 24).r, 255);

  drawDotsWithOffsets(set, 0.25);
  EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
  const auto line = gl.pixel(48, 24);
  EXPECT_EQ(line.b, 255);
  EXPECT_EQ(line.r, 0);
}

}  // namespace

/*
 * Reads a curve from a stream, samples it into a line strip and draws curves with their control
 * points in immediate mode. A short file leaves fewer points than basis functions, so the drawing
 * takes its count from drawnControlPointCount. Drawing needs a current GL context.
 */
#include "app/CurveOverlay.h"

#include <GL/gl.h>

#include <algorithm>
#include <istream>

CurveRead readCurveFile(BSplineCurve& curve, std::istream& is) {
  const bool headerRead = curve.read(is);
  const int count = curve.numFunctions();
  Array<Point3>& points = curve.controlPoints;
  // Emptied before the header check, so a failed read does not leave the points of an earlier
  // curve behind.
  points.releaseAll();
  if (!headerRead) return CurveRead::kNoCurve;
  Point3 p;
  while (points.num() < count && is >> p.x >> p.y >> p.z) points.push(p);
  return points.num() == count ? CurveRead::kComplete : CurveRead::kSomePoints;
}

void curveStripPoints(const BSplineCurve& curve, Array<Point3>& points) {
  points.clear();
  // With k = 2, 8 knots give 8 - 4 - 3 = 1 span; with too few knots the clamp to 0 yields an empty
  // strip.
  const int spans = std::max(0, curve.knots.num() - 2 * curve.k - 3);
  Array<int> indices;
  Array<double> values;
  for (int i = 0; i < spans; ++i) {
    const double a = curve.spanStart(i);
    const double b = curve.spanEnd(i);
    // The sum of tenths stays just below 1 after ten steps: eleven samples.
    for (double t = 0; t < 1; t += 0.1) points.push(curve.evaluate(a + (b - a) * t, indices, values));
  }
}

int drawnControlPointCount(const BSplineCurve& curve) {
  return std::min(curve.numFunctions(), curve.controlPoints.num());
}

void drawCurves(const Array<BSplineCurve*>& curves) {
  static const GLfloat kColors[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 0}};
  // One buffer serves all curves, as curveStripPoints clears it first.
  Array<Point3> strip;
  for (int c = 0; c < curves.num(); ++c) {
    const BSplineCurve& curve = *curves[c];
    glDisable(GL_LIGHTING);
    if (c < 3) glColor3fv(kColors[c]);
    curveStripPoints(curve, strip);
    glBegin(GL_LINE_STRIP);
    for (const Point3& p : strip) glVertex3dv(p.data());
    glEnd();
    glPointSize(5);
    glBegin(GL_POINTS);
    for (int i = 0; i < drawnControlPointCount(curve); ++i) glVertex3dv(curve.controlPoints[i].data());
    glEnd();
  }
}

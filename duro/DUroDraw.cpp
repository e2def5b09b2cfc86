// Drawing the DUro: a thin OpenGL layer over the handle geometry.

#include "duro/DUroWidget.h"

#include <GL/gl.h>

#include <cmath>

#include "gl/CameraGL.h"

namespace {

void drawPoint(const Point3& p) { glVertex3d(p.x, p.y, p.z); }

}  // namespace

void DUroWidget::beginOverlay() {
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  // This saves the lighting switch but not the current colour, so a colour set inside the overlay
  // outlasts endOverlay().
  glPushAttrib(GL_LIGHTING_BIT);
  glDisable(GL_LIGHTING);
}

void DUroWidget::endOverlay() {
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  glPopAttrib();
}

void DUroWidget::drawCircle(const Point2& centre, double radius) {
  if (std::fabs(radius) < 1e-15) return;
  // Radius 0.02 gives 0.00035, above the limit of 0.000314, hence the fine step and about 20000
  // vertices; radius 0.01 falls below it and gives an octagon.
  const double step = circleStep(radius);
  glPushMatrix();
  glTranslated(centre.x, centre.y, 0);
  glBegin(GL_LINE_LOOP);
  for (double a = 0; a < 2 * M_PI; a += step) glVertex2d(radius * std::cos(a), radius * std::sin(a));
  glEnd();
  glPopMatrix();
}

void DUroWidget::setupSceneCamera() { applyCameraViewport(sceneCamera()); }

void DUroWidget::drawDUro(bool highlight) {
  // Comes first because everything below reads handlePoints; hover() and press() also refuse to
  // work until this has filled them.
  computeHandles();

  // Covers the viewport, matrix mode, colour and line width, all of which change below.
  glPushAttrib(GL_ALL_ATTRIB_BITS);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glDisable(GL_LIGHTING);
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_LINE_SMOOTH);

  if (highlight) {
    beginOverlay();
    // Five copies of the crossbars, 0.003 apart vertically, make them bold;
    // they keep the line width the caller had set.
    const std::array<Point2, 10> bars = crossbarPoints();
    glColor3d(0, 0, 0);
    for (int k = -2; k <= 2; ++k) {
      glBegin(GL_LINES);
      for (const Point2& p : bars) glVertex3d(p.x, p.y + 0.003 * k, 0);
      glEnd();
    }
    glColor3d(0, 0, 1);
    glLineWidth(1);
    drawCircle(horizonPoint, 0.02);
    glColor3d(0, 0, 0);
    glLineWidth(1);
    Point2 centre;
    if (selectionCircleCentre(centre)) drawCircle(centre, 0.025);
    endOverlay();
  }

  // The outline is in world space and needs the live camera's matrices. Those on the stack may
  // belong to savedCamera, which the scene uses during a deferred drag.
  applyCameraViewport(live);
  glLineWidth(dragMode == 1 ? 3 : 2);  // bolder while panning
  glBegin(GL_LINES);
  for (const DUroSegment& s : outlineSegments()) {
    glColor3d(s.colour.r, s.colour.g, s.colour.b);
    drawPoint(s.from);
    drawPoint(s.to);
  }
  glEnd();

  // A translucent square, 0.2 world units wide, at the centre of the view;
  // nearer geometry hides it.
  const Vector3 r = live.right() * 0.1;
  const Vector3 u = live.up() * 0.1;
  // Taken from the live camera even during a drag, when the handle points come from savedCamera,
  // so the square and the bars can part until release.
  const Point3 x = (live.objectCentered ? live.focusPoint : live.lookPoint()) + live.centerOffset();
  glColor4d(0.5, 0.5, 0.5, 0.5);
  // Depth testing was off for the outline, which therefore shows through the scene.
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glBegin(GL_QUADS);
  drawPoint(x - r - u);
  drawPoint(x + r - u);
  drawPoint(x + r + u);
  drawPoint(x - r + u);
  glEnd();

  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  // Popped last, so that it also puts back the caller's matrix mode after the switches above.
  glPopAttrib();
}

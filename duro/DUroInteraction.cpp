// Mouse interaction with the DUro: hovering, grabbing a handle, turning the
// drag into a camera change, and the framing operations. No OpenGL here.

#include "duro/DUroWidget.h"

#include <algorithm>
#include <cmath>

namespace {

// The drag modes, as grabbed handles select them.
enum DragMode {
  kIdle = 0,
  kPan = 1,
  kFieldOfView = 2,
  kRoll = 3,
  kTurnLeft = 4,
  kTurnRight = 8,
  kTiltUp = 16,
  kTiltDown = 32,
  kAspect = 64,
  kSkew = 128,
  kZoom = 256,
};

// Mouse axes that drive a drag.
enum AxisLock { kUndecided = 0, kHorizontal = 1, kVertical = 2, kBoth = 3 };

// Motions up to this distance do not yet decide the axis lock.
constexpr double kLockThreshold = 0.02;

// The most one aspect drag stretches or squeezes the view sideways.
constexpr double kMostStretch = 4;

// The sideways stretch of an aspect drag: k1 over k2, the distances of the
// grab and of the pointer from the DUro centre along the bar. Near the centre
// the ratio grows without bound (the view, and the widget with it, end up
// off screen or not finite) and past it the view would be mirrored; with the
// grab next to the centre the ratio shrinks towards 0, and a zero xScale
// divides the centre offset by zero. So one drag changes xScale by at most
// kMostStretch either way, and the pointer on or past the centre stretches
// the most.
double stretchRatio(double k1, double k2) {
  if (k1 == 0) return 1;  // grabbed on the centre: nothing to measure by
  if (k2 == 0 || (k2 > 0) != (k1 > 0)) return kMostStretch;
  return std::clamp(k1 / k2, 1 / kMostStretch, kMostStretch);
}

}  // namespace

Point2 DUroWidget::normalizedPointer(int x, int y) const {
  return live.toNormalized(Point2(x, live.height - y - 1));
}

Camera& DUroWidget::sceneCamera() {
  return dragMode != kIdle && deferred ? savedCamera : live;
}

bool DUroWidget::hover(int x, int y, bool& changed) {
  if (handlePoints.empty()) return false;  // not drawn yet
  computeHandles();
  const Point2 m = normalizedPointer(x, y);
  const int previous = selectedHandle;
  selectedHandle = -1;
  const double best = pickHandle(m);
  changed = selectedHandle != previous && best < pickTolerance;
  if (best < pickTolerance) return true;
  selectedHandle = -1;
  return false;
}

bool DUroWidget::press(int x, int y, bool shift) {
  if (handlePoints.empty()) return false;  // not drawn yet
  computeHandles();
  savedCamera.copyFrom(live);
  grabPoint = normalizedPointer(x, y);
  axisLock = kUndecided;
  deferred = false;
  selectedHandle = -1;
  if (pickHandle(grabPoint) > pickTolerance) selectedHandle = -1;

  switch (selectedHandle) {
    case 8: dragMode = kPan; break;
    case 18: dragMode = kPan; deferred = true; break;
    case 17: dragMode = shift ? kSkew : kPan; break;
    case 9: dragMode = kFieldOfView; break;
    case 7: dragMode = kFieldOfView; deferred = true; break;
    case 3: dragMode = kRoll; break;
    case 13: dragMode = kRoll; deferred = true; break;
    case 0: case 10: dragMode = kTurnLeft; break;
    case 6: case 16: dragMode = kTurnRight; break;
    case 1: case 5: dragMode = kTiltUp; break;
    case 11: case 15: dragMode = kTiltDown; break;
    case 2: case 4: case 12: case 14: dragMode = kZoom; break;
    default: dragMode = kIdle; break;
  }
  return selectedHandle != -1;
}

void DUroWidget::drag(int x, int y, bool shift) {
  dragPoint = normalizedPointer(x, y);
  if (selectedHandle == -1) return;
  const double dx = dragPoint.x - grabPoint.x;
  const double dy = dragPoint.y - grabPoint.y;

  // The first clear motion decides which mouse axes drive the drag; Shift
  // frees both axes of the turn and tilt handles and pins pan and zoom to one.
  [&] {
    if ((dragMode == kTurnLeft || dragMode == kTurnRight) && shift) axisLock = kBoth;
    if ((dragMode == kTiltUp || dragMode == kTiltDown) && shift) {
      axisLock = kBoth;
      return;
    }
    if (axisLock == kUndecided) {
      if (std::sqrt(dx * dx + dy * dy) <= kLockThreshold) return;
      axisLock = std::fabs(dy) + 0.002 < std::fabs(dx) ? kHorizontal : kVertical;
      if ((dragMode == kZoom || dragMode == kPan) && !shift) {
        axisLock = kBoth;
        return;
      }
    }
    // Shift on handle 17: a vertical start changes the aspect, a horizontal one skews.
    if (shift && dragMode == kSkew && axisLock == kVertical) dragMode = kAspect;
  }();
  applyDrag();
}

void DUroWidget::release(int x, int y, bool /*shift*/) {
  dragPoint = normalizedPointer(x, y);
  if (deferred && dragMode > kIdle) {
    if (dragMode == kPan || dragMode == kFieldOfView) {
      // Apply the opposite motion, so the view ends where the widget was dragged.
      dragPoint = grabPoint;
      grabPoint = normalizedPointer(x, y);
    } else if (dragMode == kRoll) {
      dragPoint.x = -dragPoint.x;
    }
  }
  applyDrag();
  selectedHandle = -1;
  dragMode = kIdle;
  axisLock = kUndecided;
}

void DUroWidget::applyDrag() {
  const double dx = dragPoint.x - grabPoint.x;
  const double dy = dragPoint.y - grabPoint.y;
  Camera& cam = live;
  cam.copyFrom(savedCamera);

  // t: the grab's distance from the anchor over the current one, along the
  // handle. On the perpendicular through the anchor it has no finite value:
  // the field-of-view drags clamp the angle that results, the aspect drag
  // bounds the ratio itself (stretchRatio).
  Vector2 w = handleDirection();
  const double len = length(w);
  if (len >= 1e-12) w = w / len;
  const Point2 anchor = handleAnchor();
  const double k1 = dot(grabPoint - anchor, w);
  const double k2 = dot(dragPoint - anchor, w);
  const double t = k1 / k2;

  const double phi = cam.fieldOfView;
  const double f = cam.focusDistance;
  const double h = std::tan(phi / 2) * f;
  const double aspect = static_cast<double>(cam.width) / cam.height;

  switch (dragMode) {
    case kPan:
      if (axisLock == kHorizontal || axisLock == kBoth) cam.moveRight(-dx * h);
      if (axisLock == kVertical || axisLock == kBoth) cam.moveDown(dy * h);
      break;
    case kFieldOfView: {
      const double height = cam.height;
      double angle = 2 * std::atan2(height / (height / std::tan(phi / 2) / t), 1);
      if (angle > M_PI - 1e-4) angle = M_PI - 1e-4;
      if (!(angle >= 1e-4)) angle = 1e-4;  // also catches NaN
      cam.setFieldOfView(angle);
      break;
    }
    case kRoll:
      cam.orbitAboutFocusPoint(2, std::atan2(dragPoint.y, dragPoint.x) +
                                      (selectedHandle == 3 ? -M_PI / 2 : M_PI / 2));
      break;
    case kTurnLeft:
    case kTurnRight:
      if (axisLock == kVertical || axisLock == kBoth) {
        cam.moveRight(-h * dy);
        const Vector2 shift = cam.centerShift();
        cam.setCenterShift(shift.x + dy, shift.y);
      }
      if (axisLock == kHorizontal || axisLock == kBoth) cam.orbitAboutFocusPoint(1, -dx * M_PI / 2);
      break;
    case kTiltUp:
    case kTiltDown:
      if (axisLock == kHorizontal || axisLock == kBoth) {
        cam.orbitAboutFocusPoint(0, (dragMode == kTiltUp ? 1 : -1) * dx * M_PI / 2);
      } else if (axisLock == kVertical) {
        cam.moveDown(-h * aspect * dy);
        const Vector2 shift = cam.centerShift();
        cam.setCenterShift(shift.x, shift.y - dy);
      }
      break;
    case kAspect:
      cam.xScale = cam.xScale * stretchRatio(k1, k2);
      cam.updateProjection();
      break;
    case kSkew:
      cam.skew = cam.skew + dx;
      cam.updateProjection();
      break;
    case kZoom: {
      // Pulling up moves back, pulling down moves in. g is a factor on the
      // focus distance that depends on the drag alone; pulling down never
      // takes the camera nearer than a hundredth of the distance.
      const double g = grabPoint.y <= dragPoint.y ? 1 + 4 * std::fabs(dy)
                                                  : std::max(1 - std::fabs(dy), 0.01);
      const double f2 = g * f;
      if (axisLock == kHorizontal) {
        double angle = phi * t;
        if (angle > M_PI - 1e-3) angle = M_PI - 1e-3;
        if (!(angle >= 1e-4)) angle = 1e-4;  // also catches NaN
        cam.setFieldOfView(angle);
      } else if (axisLock == kVertical) {
        cam.moveBack(f2 - f);
      } else if (axisLock == kBoth) {
        // Dolly zoom: the plane at the focus keeps its size on screen.
        // (With a zero focus distance there is no plane to keep: f / f2 is 0 / 0.)
        const double angle = 2 * std::atan(std::tan(phi / 2) * f / f2);
        if (std::isfinite(angle)) cam.setFieldOfView(angle);
        cam.moveBack(f2 - f);
      }
      break;
    }
    default:
      break;
  }
  cam.updateAll();
}

void DUroWidget::setFocusDistance(double d) {
  live.focusDistance = d;
  live.focusPoint = live.lookPoint();
  barScale = armScale = 0.5;
  live.objectCentered = false;
}

void DUroWidget::frameObject(const Point3& centre, const Vector3& size) {
  const double m = 0.75 * std::max({size.x, size.y, size.z});
  const Point3 c1 = centre - live.right() * m - live.up() * m;
  const Point3 c2 = centre + live.right() * m + live.up() * m;
  // Half the projected side of the square around the object, at most 90 % of
  // the half view.
  const double t = length(project(c2) - project(c1)) * 0.5 / std::sqrt(2.0);
  barScale = armScale = std::min(t, 0.9);
  live.focusDistance = length(centre - live.position());
  live.focusPoint = centre;
  live.objectCentered = true;
}

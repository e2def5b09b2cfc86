// Camera motions: framing a box, orbiting, turning in place and sliding.

#include <algorithm>
#include <cmath>

#include "camera/Camera.h"

void Camera::frameBox(const Point3& center, const Vector3& size) {
  reset();
  // The box's bounding sphere must fit in the narrower of the two fields of
  // view; the horizontal one is fieldOfView, the vertical one follows from the
  // aspect ratio of the viewport.
  double radius = length(size) / 2;
  if (!std::isfinite(radius) || !std::isfinite(center.x + center.y + center.z)) return;
  radius = std::max(radius, 1e-9 * std::max(1.0, length(Vector3(center))));
  const double aspect = height <= 0 || width <= 0 ? 1 : double(width) / double(height);
  const double halfWide = fieldOfView / 2;
  const double halfHigh = std::atan(std::tan(halfWide) / aspect);
  focusDistance = radius / std::sin(std::min(halfWide, halfHigh));
  setPosition(center + Vector3(0, 0, focusDistance));
  // Clip planes hug the sphere, with a margin, so that a box of any size is
  // inside them and the depth buffer's precision is spent on the box.
  nearPlane = std::max(focusDistance - radius, radius / 1000) * 0.5;
  farPlane = (focusDistance + radius) * 2;
  updateScale();
  updateProjection();
  updateComposite();
  focusPoint = lookPoint();
}

// Both orbits turn the camera by -angle about its own axis (W) around a pivot
// offset from their centre point by the image-centre shift: A along the
// current axes, G along the turned ones. This offset carries the aspect ratio
// on the y term and ignores xScale and skew, unlike centerOffset(); with no
// shift the two agree.
Camera::OrbitTurn Camera::orbitTurn(int axis, double angle) const {
  OrbitTurn o;
  o.turn = inverseRotation * fromMatrix3(axisRotation(axis, angle)) * rotation;
  const double td = std::tan(fieldOfView / 2) * focusDistance;
  const double aspect = double(width) / double(height);
  o.offset = (td * shift.x) * right() + (aspect * td * shift.y) * up();
  o.newUp = normalize(transformVector(o.turn, up()));
  const Vector3 newRight = normalize(transformVector(o.turn, right()));
  o.newOffset = (aspect * td * shift.y) * o.newUp + (td * shift.x) * newRight;
  return o;
}

void Camera::orbit(int axis, double angle) {
  if (height == 0) return;  // the aspect ratio would divide by zero
  const OrbitTurn o = orbitTurn(axis, angle);
  const Vector3 newView = normalize(transformVector(o.turn, viewDirection()));
  const Point3 pivot = lookPoint() + o.offset;
  lookAt(pivot - focusDistance * newView - o.newOffset, pivot - o.newOffset, o.newUp);
}

void Camera::orbitAboutFocusPoint(int axis, double angle) {
  if (height == 0) return;  // the aspect ratio would divide by zero
  const OrbitTurn o = orbitTurn(axis, angle);
  const Point3 pivot = focusPoint;
  const Vector3 eyeArm = transformVector(o.turn, position() - pivot);
  const Vector3 lookArm = transformVector(o.turn, lookPoint() - pivot);
  const Point3 newEye = pivot + o.offset + eyeArm - o.newOffset;
  const Point3 newTarget = pivot + o.offset + lookArm - o.newOffset;
  focusPoint = pivot + o.offset - o.newOffset;
  lookAt(newEye, newTarget, o.newUp);
}

void Camera::turn(int axis, double angle) {
  const double s = std::sin(angle / 2);
  const Quaternion q(axis == 0 ? s : 0, axis == 1 ? s : 0, axis == 2 ? s : 0, std::cos(angle / 2));
  orientation = q * orientation;
  updateRotation();
  updateComposite();
}

// A sideways slide moves the eye and focusPoint together.
void Camera::slide(const Vector3& step) {
  setPosition(position() + step);
  focusPoint += step;
  updateComposite();
}

// A slide along the line of sight by d towards the view keeps lookPoint().
void Camera::dolly(double d) {
  const Vector3 view = viewDirection();
  setPosition(position() + d * view);
  focusDistance -= d * length(view);
  updateComposite();
}

void Camera::moveUp(double d) { slide(d * up()); }
void Camera::moveDown(double d) { slide(-d * up()); }
void Camera::moveRight(double d) { slide(d * right()); }
void Camera::moveLeft(double d) { slide(-d * right()); }
void Camera::moveBack(double d) { dolly(-d); }
void Camera::moveForward(double d) { dolly(d); }

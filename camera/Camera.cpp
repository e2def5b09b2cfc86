/*
 * Derives the camera's matrices from its plain fields and answers questions about the eye and its
 * axes from them. Setters store a field, rebuild the stages that depend on it and finish with
 * updateComposite, which multiplies whatever the stages hold at that moment. setPosition and
 * setRotation refresh only their own stage, so a caller such as reset or lookAt rebuilds the
 * composites afterwards. position, up, right and viewDirection read the inverse matrices, not the
 * fields, and so are current only once those have been rebuilt.
 */
#include "camera/Camera.h"

#include <algorithm>
#include <cmath>

namespace {

const double kPi = 3.14159265358979323846;

Matrix4 diagonal(double a, double b, double c, double d) {
  Matrix4 m;
  m(0, 0) = a, m(1, 1) = b, m(2, 2) = c, m(3, 3) = d;
  return m;
}

}  // namespace

// reset leaves the viewport size alone, so it is set first for updateScale to use. The virtual
// updates called from here run Camera's own versions, even when a derived object is being built.
Camera::Camera() {
  perspective = true;
  objectCentered = false;
  projection = Matrix4::identity();
  width = height = 1;
  reset();
}

Camera::~Camera() = default;

void Camera::setPosition(const Point3& eye) {
  translation = Matrix4::translation(-Vector3(eye));
  inverseTranslation = Matrix4::translation(Vector3(eye));
}

void Camera::setRotation(double angle, const Vector3& axis) {
  orientation = fromAxisAngle(1, axis, angle);
  updateRotation();
}

void Camera::updateRotation() {
  // The matrix of v -> rotateInverse(orientation, v), divided through by the
  // squared norm s so that a non-unit quaternion still gives a rotation.
  const double x = orientation.x, y = orientation.y, z = orientation.z, w = orientation.w;
  const double s = x * x + y * y + z * z + w * w;
  Matrix4& r = rotation;
  r = Matrix4::identity();
  r[0] = (s - 2 * y * y - 2 * z * z) / s;
  r[1] = 2 * (x * y - z * w) / s;
  r[2] = 2 * (x * z + y * w) / s;
  r[4] = 2 * (x * y + z * w) / s;
  r[5] = (s - 2 * x * x - 2 * z * z) / s;
  r[6] = 2 * (y * z - x * w) / s;
  r[8] = 2 * (x * z - y * w) / s;
  r[9] = 2 * (y * z + x * w) / s;
  r[10] = (s - 2 * x * x - 2 * y * y) / s;
  r[15] = s;
  inverseRotation = transpose(rotation);
}

void Camera::updateScale() {
  if (!perspective) {
    scale = inverseScale = Matrix4::identity();
    return;
  }
  const double aspect = height == 0 ? 1 : double(width) / double(height);
  // tf is half the view's width at the far plane. With 90 degrees, far 1000 and a 200 x 100
  // viewport, tf is 1000 and the scale is (0.001, 0.002, 0.001), which takes the far corner (1000,
  // 500, -1000) to (1, 1, -1).
  const double tf = std::tan(fieldOfView / 2) * farPlane;
  scale = diagonal(1 / tf, aspect / tf, 1 / farPlane, 1);
  inverseScale = diagonal(tf, tf / aspect, farPlane, 1);
}

void Camera::updateProjection() {
  Matrix4& p = projection;
  p = Matrix4::identity();
  if (perspective) {
    // After the scale, the near plane lies at z = r and the far plane at z = -1. The third row
    // gives 0 at the first and 1 at the second, where w = -z is also 1. Near and far must differ,
    // or 1 + r is zero.
    const double r = -nearPlane / farPlane;
    p(0, 0) = xScale, p(0, 1) = skew, p(0, 2) = shift.x;
    p(1, 2) = shift.y;
    p(2, 2) = -1 / (1 + r), p(2, 3) = r / (1 + r);
    p(3, 2) = -1, p(3, 3) = 0;
  } else {
    // The scale stage is the identity here, so the widths enter directly: with a width of 10, x =
    // 5 lands on 1. The shift is negated because no division by w = -z follows to turn its sign,
    // as it does in perspective.
    p(0, 0) = 2 / orthoExtents.x, p(0, 3) = -shift.x;
    p(1, 1) = 2 / orthoExtents.y, p(1, 3) = -shift.y;
    p(2, 2) = 1 / (nearPlane - farPlane), p(2, 3) = nearPlane / (nearPlane - farPlane);
  }
}

void Camera::updateComposite() {
  normalizing = scale * rotation * translation;
  inverseNormalizing = inverseTranslation * inverseRotation * inverseScale;
  complete = projection * normalizing;
}

void Camera::updateAll() {
  updateRotation();
  updateScale();
  updateProjection();
  updateComposite();
}

Point3 Camera::position() const {
  const Matrix4& t = inverseTranslation;
  return Point3(t[12], t[13], t[14]) / t[15];
}

Point3 Camera::lookPoint() const { return position() + focusDistance * viewDirection(); }

Vector3 Camera::up() const { return {inverseRotation[4], inverseRotation[5], inverseRotation[6]}; }

Vector3 Camera::right() const { return {inverseRotation[0], inverseRotation[1], inverseRotation[2]}; }

// The columns of the inverse rotation are the camera axes in world coordinates; the third points
// backwards, hence the minus.
Vector3 Camera::viewDirection() const {
  return -Vector3(inverseRotation[8], inverseRotation[9], inverseRotation[10]);
}

void Camera::reset() {
  projection = Matrix4::identity();
  setPosition(Point3(0, 0, 5));
  setRotation(0, Vector3(0, 1, 0));
  focusDistance = 5;
  nearPlane = 0.01;
  farPlane = 1000;
  fieldOfView = kPi / 2;
  perspective = true;
  shift = Vector2(0, 0);
  skew = 0;
  xScale = 1;
  updateAll();
  // Must follow updateAll and the new focusDistance, since lookPoint reads both: (0, 0, 5) plus 5
  // along -z gives the origin.
  focusPoint = lookPoint();
}

void Camera::setNearFar(double nearDistance, double farDistance) {
  // Each limit is applied on its own and the two are never compared, so the caller must pass near
  // below far.
  nearPlane = std::max(nearDistance, 1e-6);
  farPlane = std::max(farDistance, 1.0);
  updateScale();
  updateProjection();
  updateComposite();
}

void Camera::setFieldOfView(double angle) {
  // The limits keep tan(fieldOfView / 2) away from zero and from its pole at pi / 2; updateScale
  // divides by it. The projection does not contain the angle and needs no rebuild.
  fieldOfView = std::min(std::max(angle, 0.01), kPi - 0.01);
  updateScale();
  updateComposite();
}

void Camera::moveTo(const Point3& eye) {
  setPosition(eye);
  updateComposite();
}

void Camera::setSize(int w, int h) {
  width = w;
  height = h;
  updateScale();
  updateComposite();
}

void Camera::setCenterShift(double cx, double cy) {
  shift = Vector2(cx, cy);
  updateProjection();
  updateComposite();
}

// Both widths must be nonzero, as the projection divides by them. The scale is rebuilt too,
// because it turns into the identity once perspective is off.
void Camera::setOrthographic(const Vector3& extents) {
  perspective = false;
  orthoExtents = extents;
  updateProjection();
  updateScale();
  updateComposite();
}

void Camera::lookAt(const Point3& eye, const Point3& target, const Vector3& upHint) {
  // Builds the orientation from three elementary turns: about y to bring the
  // back axis into the y-z plane, about x to align it with +z, about z to
  // bring up to +y. Degenerate vectors stay unnormalised and give angle 0.
  setPosition(eye);
  const Vector3 k = normalize(eye - target);
  // Removes the part of upHint along k, leaving the up direction square to the line of sight. For
  // an eye at (5, 0, 0) aimed at the origin, k is (1, 0, 0), q1 turns by 90 degrees about y, and
  // k1 becomes (0, 0, 1).
  const Vector3 u = normalize(upHint - dot(k, upHint) * k);
  const Quaternion q1 = fromAxisAngle(1, Vector3(0, 1, 0), std::atan2(k.x, k.z));
  const Vector3 k1 = rotateInverse(q1, k);
  const Vector3 u1 = rotateInverse(q1, u);
  const Quaternion q2 = fromAxisAngle(1, Vector3(1, 0, 0), std::atan2(-k1.y, k1.z));
  const Vector3 u2 = rotateInverse(q2, u1);
  const Quaternion q3 = fromAxisAngle(1, Vector3(0, 0, 1), std::atan2(-u2.x, u2.y));
  focusDistance = length(eye - target);
  orientation = (q1 * q2) * q3;
  updateRotation();
  updateComposite();
}

Vector3 Camera::centerOffset() const {
  // td is half the view's width at the focus distance. At 90 degrees, distance 5, xScale 1, no
  // skew and shift (0.1, 0), the offset is 0.5 along right().
  const double td = std::tan(fieldOfView / 2) * focusDistance;
  return (td * shift.x / xScale - skew * shift.y) * right() + (td * shift.y) * up();
}

void Camera::copyFrom(const Camera& other) {
  orientation = other.orientation;
  translation = other.translation;
  inverseTranslation = other.inverseTranslation;
  focusDistance = other.focusDistance;
  focusPoint = other.focusPoint;
  fieldOfView = other.fieldOfView;
  nearPlane = other.nearPlane;
  farPlane = other.farPlane;
  perspective = other.perspective;
  xScale = other.xScale;
  skew = other.skew;
  shift = other.shift;
  width = other.width;
  height = other.height;
  orthoExtents = other.orthoExtents;
  // Composites made here still use the old rotation; the closing updateAll replaces them. It does
  // not rebuild the translation pair, which is why both were copied above.
  setCenterShift(other.shift.x, other.shift.y);
  updateRotation();
  updateAll();
}

Point2 Camera::toNormalized(const Point2& pixel) const {
  if (width == 0 || height == 0) return Point2(0, 0);
  // A 200-pixel width maps 0, 100 and 200 to -1, 0 and 1. Pixels outside the viewport are not
  // clamped.
  return Point2(2 * pixel.x / width - 1, 2 * pixel.y / height - 1);
}

/*
 * Builds the matrix through which a light sees the scene box. The light's type decides eye, up
 * vector and projection, then the near and far planes are fitted around the box from the eye's
 * distance to its centre. An up vector parallel to the view would leave the sideways axis
 * undefined, which is what perpendicular and vertical are there to prevent.
 */
#include <cmath>

#include "camera/Camera.h"
#include "duro/Light.h"

// Swaps the two components of largest size, negates one and zeroes the third, which keeps the
// result well away from zero length. (3, 2, 1) gives (-2, 3, 0), and the dot product is -6 + 6 =
// 0.
Vector3 perpendicular(const Vector3& v) {
  const double a = std::fabs(v.x), b = std::fabs(v.y), c = std::fabs(v.z);
  if (a >= b && a >= c) return b > c ? Vector3(-v.y, v.x, 0) : Vector3(-v.z, 0, v.x);
  if (b >= c) return a > c ? Vector3(-v.y, v.x, 0) : Vector3(0, -v.z, v.y);
  return b <= a ? Vector3(v.z, 0, -v.x) : Vector3(0, v.z, -v.y);
}

namespace {

const double kPi = 3.14159265358979323846;

// True when the unit-length d is within rounding of the world's y axis.
bool vertical(const Vector3& d) { return std::fabs(std::fabs(dot(d, Vector3(0, 1, 0))) - 1) <= 1e-15; }

}  // namespace

Matrix4 shadowCameraMatrix(const Light& light, const Point3& centre, const Vector3& size) {
  Camera camera;
  const double radius = (size.x + size.y + size.z) / 3;
  const Vector3 toCentre = centre - light.position;
  // Twice the cutoff angle, 135 degrees for lights that shine everywhere.
  const double fieldOfView = light.spotCutoff > 90 ? 0.75 * kPi : light.spotCutoff * kPi / 90;
  switch (light.type) {
    case Light::kSpot:
      camera.lookAt(light.position, light.position + light.direction, perpendicular(light.direction));
      camera.setFieldOfView(fieldOfView);
      break;
    case Light::kPoint: {
      const Vector3 up = vertical(normalize(toCentre)) ? perpendicular(toCentre) : Vector3(0, 1, 0);
      camera.lookAt(light.position, light.position + toCentre, up);
      camera.setFieldOfView(fieldOfView);
      break;
    }
    case Light::kDirectional: {
      const Vector3 d = normalize(light.direction);
      const bool straightDown = vertical(d);
      // The light's direction points from the scene towards the light, so the eye lies on that
      // side of the centre.
      const Point3 eye = centre + (straightDown ? 1.5 : 2.5) * radius * d;
      camera.lookAt(eye, centre, straightDown ? perpendicular(d) : Vector3(0, 1, 0));
      camera.setOrthographic(Vector3(1.25 * radius, 1.25 * radius, 1.25 * radius));
      break;
    }
    default:
      break;
  }
  const double distance = length(centre - camera.position());
  // 1.5 * radius is half the sum of the box's sides, never less than half its diagonal, so the box
  // fits between the planes. A 2 x 2 x 2 box seen from 5 away gets 2 and 8.
  double nearDistance = distance - 1.5 * radius;
  double farDistance = distance + 1.5 * radius;
  // A perspective projection needs a near plane in front of the eye, also when the eye is inside
  // or close to the box.
  if (nearDistance <= 0.1) nearDistance = 0.1;
  if (farDistance >= 100000) farDistance = 100000;
  camera.setNearFar(nearDistance, farDistance);
  return camera.complete;
}

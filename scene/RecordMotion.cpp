/*
 * Composes rotations and scalings for placing a mesh and measures its placed box, keeping no state
 * between calls.
 */
#include "scene/RecordMotion.h"

#include <cmath>

Matrix3 rotationAboutAxis(const Vector3& a, double angle) {
  Vector3 axis = normalize(a);
  // Turning about y first brings the axis into the xy plane, so that one turn about z can finish
  // the job.
  Matrix3 b1 = axisRotation(1, std::atan2(-axis.z, axis.x));
  Vector3 t = b1 * axis;
  Matrix3 b2 = axisRotation(2, std::atan2(t.y, t.x));
  Matrix3 toX = b2 * b1;
  return transpose(toX) * axisRotation(0, angle) * toX;
}

double dragScaleFactor(const Vector2& delta) {
  double r = std::sqrt(delta.x * delta.x + delta.y * delta.y);
  // A delta of (-0.3, 0.4) gives 0.5 and (0.3, 0.4) gives 1.5.
  if (delta.x < 0) return 1 - r;
  if (delta.y > 0) return 1 + r;
  return 1;
}

Matrix4 scaledInMeshCoordinates(const Matrix4& m, double c) {
  Matrix4 s;
  s[0] = s[5] = s[10] = c;
  return m * s;
}

void widenByPlacedBox(const Matrix4& m, const Point3& centre, const Vector3& extent, Box3& box) {
  for (int corner = 0; corner < 8; ++corner) {
    // Each bit picks one axis's sign: corner 5 is +x, -y, +z.
    Vector3 offset((corner & 1) ? extent.x : -extent.x, (corner & 2) ? extent.y : -extent.y,
                   (corner & 4) ? extent.z : -extent.z);
    box.add(transformPoint(m, centre + offset));
  }
}

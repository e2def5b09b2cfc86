#include "camera/CameraDrags.h"

#include <cmath>

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kOrbitPerUnit = kPi / 2;  // the view is two units wide
constexpr double kZoomPerUnit = 1;

}  // namespace

void orbitByDrag(Camera& camera, const Vector2& step) {
  if (step.x != 0) camera.orbit(1, kOrbitPerUnit * step.x);
  if (step.y != 0) camera.orbit(0, -kOrbitPerUnit * step.y);
}

void panByDrag(Camera& camera, const Vector2& step) {
  // World distance at the focus distance per normalised unit, from the
  // projection: x = xScale * x_cam / (tan(fov / 2) * d), y = aspect * y_cam / (...).
  double perUnitX, perUnitY, skew = 0;
  if (camera.perspective) {
    const double half = std::tan(camera.fieldOfView / 2) * camera.focusDistance;
    const double aspect = camera.height == 0 ? 1 : double(camera.width) / camera.height;
    perUnitX = half / camera.xScale;
    perUnitY = half / aspect;
    skew = camera.skew;
  } else {
    perUnitX = camera.orthoExtents.x / 2;
    perUnitY = camera.orthoExtents.y / 2;
  }
  // The perspective skew adds skew * y to the normalised x: taken off, the
  // point follows the pointer exactly.
  camera.moveLeft((step.x - skew * step.y) * perUnitX);
  camera.moveDown(step.y * perUnitY);
}

void zoomByDrag(Camera& camera, const Vector2& step) {
  if (step.y == 0) return;
  camera.moveForward(camera.focusDistance * (1 - std::exp(-kZoomPerUnit * step.y)));
}

#pragma once
// Small helpers for the camera tests: where a point lands on screen, the
// record line, and a check that no matrix went non-finite.

#include <cmath>
#include <sstream>
#include <string>

#include "camera/Camera.h"

// x and y of a world point in normalized device coordinates, z its depth.
inline Point3 clipOf(const Camera& c, const Point3& world) { return transformPoint(c.complete, world); }

// A point given in camera coordinates, expressed in world coordinates.
inline Point3 worldFromCamera(const Camera& c, const Point3& cameraPoint) {
  return transformPoint(c.inverseTranslation * c.inverseRotation, cameraPoint);
}

inline std::string recordOf(const Camera& c) {
  std::ostringstream os;
  c.write(os);
  return os.str();
}

inline bool matricesFinite(const Camera& c) {
  for (const Matrix4* m : {&c.translation, &c.rotation, &c.scale, &c.projection, &c.inverseTranslation,
                           &c.inverseRotation, &c.inverseScale, &c.normalizing, &c.inverseNormalizing, &c.complete})
    for (double e : m->m)
      if (!std::isfinite(e)) return false;
  return true;
}

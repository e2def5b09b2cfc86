#pragma once
// One point of a dot set: a 3D position with an identifier, a colour, a group
// number from its file and an offset drawn as a line from the position.

#include <cstdint>

#include "geometry/Geometry.h"
#include "geometry/Rgb.h"

struct Dot {
  // Takes the next value of the process-wide running counter as its id;
  // copies keep the id of their original.
  Dot();

  std::int32_t id;
  Rgb color;
  std::int32_t group = -1;
  Point3 position;
  Vector3 offset;
};

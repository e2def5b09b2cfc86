#pragma once
// An axis-aligned box that grows by the points and boxes added to it.

#include "geometry/Vectors.h"

// A fresh box is empty and inverted: lo is (1e30, 1e30, 1e30) and hi
// (-1e30, -1e30, -1e30), so the first point added becomes both corners. An
// empty box keeps those corners; its centre() is then the origin and its
// size() -2e30 on every axis, which the framing of an empty set relies on.
struct Box3 {
  Point3 lo{1e30, 1e30, 1e30};
  Point3 hi{-1e30, -1e30, -1e30};

  bool isEmpty() const { return lo.x > hi.x || lo.y > hi.y || lo.z > hi.z; }
  // A coordinate that is not a number widens nothing.
  void add(const Point3& p) {
    for (int axis = 0; axis < 3; ++axis) {
      if (p[axis] < lo[axis]) lo[axis] = p[axis];
      if (p[axis] > hi[axis]) hi[axis] = p[axis];
    }
  }
  void add(const Box3& other) {
    if (other.isEmpty()) return;
    add(other.lo);
    add(other.hi);
  }
  Point3 centre() const { return lo + (hi - lo) / 2; }
  Vector3 size() const { return hi - lo; }
};

#pragma once
// The geometry of picking a face under the mouse: faces of three to six
// corners are split into fixed triangles, projected to normalised device
// coordinates and tested against the mouse; the nearest hit wins, and a later
// face wins a tie. A triangle seen end-on (its projection a point or a
// segment, of no area) is hit only on that point or segment. Needs no OpenGL
// context.

#include "geometry/Geometry.h"

class FacePicker {
 public:
  static constexpr int kMaxCorners = 6;

  // toNdc maps mesh coordinates to clip coordinates; mouse is in normalised
  // device coordinates.
  FacePicker(const Matrix4& toNdc, const Point2& mouse) : toNdc_(toNdc), mouse_(mouse) {}

  // Tests one face given by its corners in ring order. Faces with more than
  // six corners are never hit. Returns true when this face is now the best.
  bool consider(const Point3* corners, int count);

  bool found() const { return found_; }
  // The depth of the best hit (1e30 while nothing was hit).
  double depth() const { return best_; }
  // One weight per corner of the best face: the barycentric weights of the
  // hit triangle's corners, 0 for the other corners (and all 0 for a
  // triangle of no area).
  int weightCount() const { return weightCount_; }
  double weight(int corner) const { return weights_[corner]; }
  // The hit point in mesh coordinates; (0, 0, 0) until a triangle of some
  // area was hit.
  const Point3& hit() const { return hit_; }

 private:
  Matrix4 toNdc_;
  Point2 mouse_;
  bool found_ = false;
  double best_ = 1e30;
  int weightCount_ = 0;
  double weights_[kMaxCorners] = {};
  Point3 hit_;
};

/*
 * Offers the corner points of each face to a FacePicker in map order, keeps the last face it
 * accepts, and copies weights and hit out once the walk is done.
 */
#include "gl/PickFace.h"

#include "gl/FacePicking.h"

bool pickFace(const Matrix4& toNdc, const Mesh& mesh, const Point2& mouse, Face*& face, Array<double>& weights,
              Point3& hit) {
  face = nullptr;
  hit = Point3(0, 0, 0);
  FacePicker picker(toNdc, mouse);
  Point3 corners[FacePicker::kMaxCorners];
  for (Face* f : mesh.faces()) {
    // The ring is walked in place (no array per face); a seventh corner ends it.
    int n = 0;
    for (const Vertex* v : mesh.vertices(f)) {
      if (n == FacePicker::kMaxCorners) {
        ++n;
        break;
      }
      corners[n++] = v->point;
    }
    // A ring cut short arrives with n one above the limit, so the test skips consider and the
    // partial corners never compete.
    if (n <= FacePicker::kMaxCorners && picker.consider(corners, n)) face = f;
  }
  if (!picker.found()) return false;
  weights.setSize(picker.weightCount());
  for (int i = 0; i < picker.weightCount(); ++i) weights[i] = picker.weight(i);
  hit = picker.hit();
  return true;
}

#include "gl/FacePicking.h"

#include <algorithm>
#include <cmath>

namespace {

struct Triangle {
  int a, b, c;
};

// Triangles of a face of n corners, by corner index; row n - 3.
const Triangle kTriangles[4][4] = {
    {{0, 1, 2}},
    {{0, 1, 2}, {2, 3, 0}},
    {{0, 1, 4}, {1, 2, 3}, {1, 3, 4}},
    {{0, 1, 3}, {1, 2, 3}, {3, 4, 0}, {4, 5, 0}},
};

struct Projected {
  double x, y, z;
  bool valid;  // in front of the eye and between the near and far planes
};

Projected project(const Matrix4& m, const Point3& p) {
  const double* e = m.m;
  double x = e[0] * p.x + e[4] * p.y + e[8] * p.z + e[12];
  double y = e[1] * p.x + e[5] * p.y + e[9] * p.z + e[13];
  double z = e[2] * p.x + e[6] * p.y + e[10] * p.z + e[14];
  double w = e[3] * p.x + e[7] * p.y + e[11] * p.z + e[15];
  if (std::fabs(w) < 1e-15) return {0, 0, 0, false};
  x /= w;
  y /= w;
  z /= w;
  return {x, y, z, z >= 0 && z <= 1};
}

// Half the 2D cross product of (q - p) and (m - p): positive when m lies to
// the left of the directed edge p -> q.
double halfArea(const Projected& p, const Projected& q, const Point2& m) {
  return 0.5 * ((q.x - p.x) * (m.y - p.y) - (q.y - p.y) * (m.x - p.x));
}

}  // namespace

bool FacePicker::consider(const Point3* corners, int count) {
  if (count < 3 || count > kMaxCorners) return false;
  Projected projected[kMaxCorners];
  for (int i = 0; i < count; ++i) projected[i] = project(toNdc_, corners[i]);

  bool chosen = false;
  for (int t = 0; t < count - 2; ++t) {
    const Triangle& tri = kTriangles[count - 3][t];
    const Projected& pa = projected[tri.a];
    const Projected& pb = projected[tri.b];
    const Projected& pc = projected[tri.c];
    if (!pa.valid || !pb.valid || !pc.valid) continue;
    double areaA = halfArea(pb, pc, mouse_);
    double areaB = halfArea(pc, pa, mouse_);
    double areaC = halfArea(pa, pb, mouse_);
    // Clockwise triangles (seen from behind) have no point inside.
    if (areaA < 0 || areaB < 0 || areaC < 0) continue;
    double depth = std::max({pa.z, pb.z, pc.z});
    if (depth > best_) continue;
    best_ = depth;
    found_ = true;
    chosen = true;
    weightCount_ = count;
    std::fill(weights_, weights_ + kMaxCorners, 0.0);
    double total = areaA + areaB + areaC;
    if (std::fabs(total) >= 1e-15) {
      weights_[tri.a] = areaA / total;
      weights_[tri.b] = areaB / total;
      weights_[tri.c] = areaC / total;
      hit_ = Point3(0, 0, 0);
      for (int corner : {tri.a, tri.b, tri.c})
        hit_ = hit_ + Vector3(corners[corner]) * weights_[corner];
    }
  }
  return chosen;
}

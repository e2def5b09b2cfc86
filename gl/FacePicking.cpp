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

// Projected areas and distances below this count as zero.
constexpr double kZero = 1e-15;

// Distance from m to the segment p-q (to p when the segment has no length).
double segmentDistance(const Projected& p, const Projected& q, const Point2& m) {
  const double ux = q.x - p.x, uy = q.y - p.y;
  const double length2 = ux * ux + uy * uy;
  const double v = length2 > 0 ? std::clamp(((m.x - p.x) * ux + (m.y - p.y) * uy) / length2, 0.0, 1.0) : 0.0;
  return std::hypot(p.x + ux * v - m.x, p.y + uy * v - m.y);
}

// Whether m is on a triangle whose projection has no area. Its signed areas
// are then zero, or nearly, wherever m is, so they cannot tell inside from
// outside; the projection is a point or a segment, covered by the longest of
// the three edges.
bool onFlatTriangle(const Projected& a, const Projected& b, const Projected& c, const Point2& m) {
  auto length2 = [](const Projected& p, const Projected& q) {
    return (q.x - p.x) * (q.x - p.x) + (q.y - p.y) * (q.y - p.y);
  };
  const double ab = length2(a, b), bc = length2(b, c), ca = length2(c, a);
  const double distance = ab >= bc && ab >= ca ? segmentDistance(a, b, m)
                          : bc >= ca           ? segmentDistance(b, c, m)
                                               : segmentDistance(c, a, m);
  return distance <= kZero;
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
    const double areaA = halfArea(pb, pc, mouse_);
    const double areaB = halfArea(pc, pa, mouse_);
    const double areaC = halfArea(pa, pb, mouse_);
    // The sum is the triangle's own signed area, wherever the mouse is.
    const double total = areaA + areaB + areaC;
    const bool flat = std::fabs(total) < kZero;
    if (flat) {
      // Seen end-on: hit only on its point or segment.
      if (!onFlatTriangle(pa, pb, pc, mouse_)) continue;
    } else if (areaA < 0 || areaB < 0 || areaC < 0) {
      continue;  // outside; clockwise triangles (seen from behind) have no point inside
    }
    double depth = std::max({pa.z, pb.z, pc.z});
    if (depth > best_) continue;
    best_ = depth;
    found_ = true;
    chosen = true;
    weightCount_ = count;
    std::fill(weights_, weights_ + kMaxCorners, 0.0);
    if (!flat) {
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

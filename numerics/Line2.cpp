/*
 * Intersects infinite lines and bounded segments in the plane. Lines are compared through their
 * unit directions and then solved as y = m * x + c, with vertical ones handled apart because they
 * have no finite slope. Segments are solved by cross products for the parameters s and t, and
 * parallel ones fall back to point-to-segment distances.
 */
#include "numerics/Line2.h"

#include <cmath>

Line2::Line2(const Point2& p, const Point2& q) : origin(p), direction(q - p) {
  const double len = length(direction);
  // Points closer than this keep their tiny difference as direction, which avoids dividing by a
  // length near zero.
  if (len >= 1e-12) direction = direction / len;
}

double Line2::slope() const {
  const Point2 p2 = origin + direction;
  const double den = origin.x - p2.x;
  if (std::fabs(den) < kLineEpsilon) return kVerticalSlope;
  return (origin.y - p2.y) / den;
}

double Line2::yAt(double x) const {
  const double m = slope();
  if (std::fabs(direction.y) < kLineEpsilon) return origin.y - m * origin.x;
  if (std::fabs(direction.x) < kLineEpsilon) return 0;
  return m * x + (origin.y - m * origin.x);
}

bool Line2::intersect(const Line2& other, Point2& out) const {
  out = Point2(kNoIntersection, kNoIntersection);
  // For unit directions the dot product is 1 or -1 exactly when the lines are parallel, so
  // coincident lines also return false, with out left at kNoIntersection.
  if (std::fabs(1 - std::fabs(dot(direction, other.direction))) < kLineEpsilon) return false;
  if (std::fabs(direction.x) < kLineEpsilon) {
    out.x = origin.x;
    out.y = other.yAt(out.x);
    return true;
  }
  if (std::fabs(other.direction.x) < kLineEpsilon) {
    out.x = other.origin.x;
    out.y = yAt(out.x);
    return true;
  }
  // Neither line is vertical here. For y = x and y = -x + 2, x = (2 - 0) / (1 + 1) = 1 and y = 1.
  const double m1 = slope(), m2 = other.slope();
  const double c1 = origin.y - m1 * origin.x;
  const double c2 = other.origin.y - m2 * other.origin.x;
  out.x = (c2 - c1) / (m1 - m2);
  out.y = m1 * out.x + c1;
  return true;
}

namespace {

// Projects p onto segment [a, b]; returns the distance from p to the foot,
// with s the foot's parameter and out the foot itself.
double distanceToSegment(const Point2& a, const Point2& b, const Point2& p, Point2& out, double& s) {
  const Vector2 u = b - a;
  const double len2 = lengthSquared(u);
  // A segment shrunk to a point would make the division below fail, so its start serves as the
  // foot.
  if (std::fabs(len2) < kLineEpsilon) {
    out = a;
    s = 0;
    return length(p - a);
  }
  s = dot(p - a, u) / len2;
  if (s < -kLineEpsilon) {
    s = 0;
    out = a;
    return length(p - a);
  }
  if (s > 1 + kLineEpsilon) {
    s = 1;
    out = b;
    return length(p - b);
  }
  out = a + u * s;
  return length(out - p);
}

}  // namespace

bool Segment2::intersect(const Segment2& other, Point2& out, double& s, double& t) const {
  const Vector2 u = b - a;
  const Vector2 v = other.b - other.a;
  const double den = u.x * v.y - u.y * v.x;
  if (std::fabs(den) >= kLineEpsilon) {
    // For (0,0)-(2,2) and (0,2)-(2,0), den is -8, s = -4 / -8 = 0.5, t = 0.5 and out is (1,1).
    s = ((other.a.x - a.x) * v.y + (a.y - other.a.y) * v.x) / den;
    if (std::fabs(v.x) >= kLineEpsilon)
      t = (s * u.x + a.x - other.a.x) / v.x;
    else if (std::fabs(v.y) >= kLineEpsilon)
      t = (s * u.y + a.y - other.a.y) / v.y;
    else
      t = 0;
    out = a + u * s;
    // A crossing at the start of either segment is not reported, one at the end is; out, s and t
    // are filled in both cases.
    return kLineEpsilon < s && s < 1 + kLineEpsilon && kLineEpsilon < t && t < 1 + kLineEpsilon;
  }
  // Parallel: does either end of the other segment lie on this one?
  t = 0;
  if (distanceToSegment(a, b, other.a, out, s) < kLineEpsilon) return true;
  // t names the end being tried, so it is set before the test.
  t = 1;
  return distanceToSegment(a, b, other.b, out, s) < kLineEpsilon;
}

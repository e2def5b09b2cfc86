#pragma once
// Infinite 2D lines (a point and a direction) with slope form and
// intersection, and 2D segments whose intersection also reports the
// parameters along both; they build the DUro's horizon.

#include "geometry/Geometry.h"

// Zero tests of the 2D constructions.
constexpr double kLineEpsilon = 1e-15;
// The point coordinate reported for lines that do not meet: 1e30 rounded to
// single precision, slightly above 1e30.
constexpr double kNoIntersection = 1.0000000150474662e30;
// The slope of a vertical line.
constexpr double kVerticalSlope = 1e30;

class Line2 {
 public:
  // Through p toward q; the direction is unit length unless p and q (nearly)
  // coincide, when it is q - p unchanged.
  Line2(const Point2& p, const Point2& q);

  // dy/dx, or kVerticalSlope for a vertical line.
  double slope() const;
  // The line's y at x; a horizontal line ignores x, a vertical one gives 0.
  double yAt(double x) const;
  // The crossing of two lines; false (out = (S, S)) for parallel directions.
  bool intersect(const Line2& other, Point2& out) const;

  Point2 origin;
  Vector2 direction;
};

class Segment2 {
 public:
  Segment2(const Point2& a_, const Point2& b_) : a(a_), b(b_) {}

  // out = a + (b - a) s = other.a + (other.b - other.a) t. True only for a
  // crossing strictly inside both parameter ranges, taken as (eps, 1 + eps).
  // Parallel segments hit when an end of `other` lies on this segment.
  bool intersect(const Segment2& other, Point2& out, double& s, double& t) const;

  Point2 a;
  Point2 b;
};

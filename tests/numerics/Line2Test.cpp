/*
 * Checks 2D lines and segments: direction, slope, value at x, and intersections with their
 * parameters. Special situations are reported through fixed sentinels, one for a vertical slope
 * and one for the coordinates of a missing intersection. Lines are treated as infinite, whereas
 * segments also yield a position s on the first and t on the second, both 0 at the start and 1 at
 * the end.
 */
#include "numerics/Line2.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(Line2Test, SentinelsAreTheSinglePrecisionFarValues) {
  // 1e30 has no exact float form, so the widened 1e30f differs from the double 1e30 and the two
  // sentinels are not interchangeable.
  EXPECT_EQ(kNoIntersection, double(1e30f));
  EXPECT_EQ(kVerticalSlope, 1e30);
}

TEST(Line2Test, DirectionSlopeAndValue) {
  const Line2 coincident(Point2(3, 4), Point2(3, 4));
  EXPECT_EQ(coincident.direction, Vector2(0, 0));
  // A zero direction has no x part, so it is reported as vertical.
  EXPECT_EQ(coincident.slope(), kVerticalSlope);

  const Line2 tiny(Point2(0, 0), Point2(1e-13, 0));  // below 1e-12: kept unnormalised
  EXPECT_EQ(tiny.direction, Vector2(1e-13, 0));

  struct Case {
    Point2 p, q;
    double slope, x, y;
  };
  const Case cases[] = {
      {{0, 1}, {2, 5}, 2, 3, 7},
      {{1, 1}, {0, 2}, -1, 4, -2},
      {{0, 3}, {5, 3}, 0, 100, 3},          // horizontal: x is not used
      {{2, 0}, {2, 1}, kVerticalSlope, 9, 0},  // vertical: 0
  };
  for (const Case& c : cases) {
    const Line2 line(c.p, c.q);
    EXPECT_NEAR(length(line.direction), 1, 1e-15);
    // The tolerance grows with the slope, as the vertical sentinel of 1e30 could not meet an
    // absolute 1e-12 after any rounding.
    EXPECT_NEAR(line.slope(), c.slope, 1e-12 * std::fabs(c.slope) + 1e-12);
    EXPECT_NEAR(line.yAt(c.x), c.y, 1e-12);
  }
}

TEST(Line2Test, IntersectLines) {
  struct Case {
    Line2 first, second;
    bool meet;
    Point2 at;
  };
  const Point2 far(kNoIntersection, kNoIntersection);
  const Case cases[] = {
      {{{0, 0}, {1, 1}}, {{0, 1}, {1, 0}}, true, {0.5, 0.5}},
      {{{2, 0}, {2, 1}}, {{0, 0}, {1, 1}}, true, {2, 2}},   // this line vertical
      {{{0, 0}, {1, 1}}, {{2, 5}, {2, -1}}, true, {2, 2}},  // the other vertical
      {{{0, 0}, {1, 0}}, {{5, 1}, {4, 1}}, false, far},     // opposite directions
      {{{0, 0}, {1, 2}}, {{1, 0}, {2, 2}}, false, far},     // same direction
  };
  for (const Case& c : cases) {
    // Starting from -7 shows that out is written even without an intersection.
    Point2 out(-7, -7);
    EXPECT_EQ(c.first.intersect(c.second, out), c.meet);
    EXPECT_NEAR(out.x, c.at.x, 1e-12);
    EXPECT_NEAR(out.y, c.at.y, 1e-12);
  }
}

TEST(Line2Test, IntersectSegments) {
  struct Case {
    const char* what;
    Segment2 first, second;
    bool hit;
    Point2 at;
    double s, t;
  };
  // Crossing segments must meet strictly inside both, so s = 1, t = 0 is a miss. Collinear ones do
  // count at an end: the second segment's start is taken if it lies on the first, otherwise its
  // far end, as with s = 1.5 / 2 = 0.75 and t = 1. A crossing outside still fills the point and
  // both parameters, here s = 3 and t = -1.
  const Case cases[] = {
      {"crossing", {{0, 0}, {2, 0}}, {{1, -1}, {1, 1}}, true, {1, 0}, 0.5, 0.5},
      {"touching at an end", {{0, 0}, {1, 0}}, {{1, 0}, {1, 1}}, false, {1, 0}, 1, 0},
      {"crossing outside both", {{0, 0}, {1, 0}}, {{3, 1}, {3, 2}}, false, {3, 0}, 3, -1},
      {"parameter along a horizontal other", {{0, -1}, {0, 1}}, {{-1, 0.5}, {3, 0.5}}, true, {0, 0.5}, 0.75, 0.25},
      {"collinear overlap", {{0, 0}, {2, 0}}, {{1, 0}, {3, 0}}, true, {1, 0}, 0.5, 0},
      {"collinear, far end on it", {{0, 0}, {2, 0}}, {{-1, 0}, {1.5, 0}}, true, {1.5, 0}, 0.75, 1},
      {"parallel apart", {{0, 0}, {2, 0}}, {{0, 1}, {2, 1}}, false, {2, 0}, 1, 1},
      {"point on a point", {{1, 1}, {1, 1}}, {{1, 1}, {4, 4}}, true, {1, 1}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Point2 out;
    double s = -9, t = -9;
    EXPECT_EQ(c.first.intersect(c.second, out, s, t), c.hit);
    EXPECT_NEAR(out.x, c.at.x, 1e-12);
    EXPECT_NEAR(out.y, c.at.y, 1e-12);
    EXPECT_NEAR(s, c.s, 1e-12);
    EXPECT_NEAR(t, c.t, 1e-12);
  }
}

}  // namespace

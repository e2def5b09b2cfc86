/*
 * Computes curve points as control points weighted by basis values, and stores the curve in
 * binary. The base class supplies the weights, either after searching for the interval that holds
 * t or directly for a known span, and both paths sum through addWeighted. Knots and points are
 * emptied together, so a rejected read leaves no half-filled curve.
 */
#include "numerics/BSplineCurve.h"

#include <cmath>

#include "numerics/BinaryNumbers.h"

namespace {

// sum += v * points[j], unless v counts as zero or there is no point j.
void addWeighted(const Array<Point3>& points, int j, double v, Point3& sum) {
  // readBinary does not compare the point count with numFunctions(), so a basis function may have
  // no point; it then adds nothing.
  if (std::fabs(v) < kSplineEpsilon || j >= points.num()) return;
  sum.x += v * points[j].x;
  sum.y += v * points[j].y;
  sum.z += v * points[j].z;
}

}  // namespace

BSplineCurve::BSplineCurve(int k_, int n) : BSplineBasis(k_, n) {
  // The base constructor has settled the knots by now: k = 2, n = 10 gives 14 knots and 14 - 2 - 2
  // = 10 points, a rejected k gives none.
  controlPoints.setSizeExact(numFunctions());
  for (Point3& p : controlPoints) p = Point3(0, 0, 0);
}

Point3 BSplineCurve::evaluate(double t) const {
  Array<int> indices;
  Array<double> values;
  return evaluate(t, indices, values);
}

Point3 BSplineCurve::evaluate(double t, Array<int>& indices, Array<double>& values) const {
  evaluateBasis(t, indices, values);
  Point3 sum(0, 0, 0);
  for (int i = 0; i < indices.num(); ++i) addWeighted(controlPoints, indices[i], values[i], sum);
  return sum;
}

Point3 BSplineCurve::evaluateInSpan(int i, double t) const {
  // With k = 2, span 0 is interval 3 and uses points 0 to 3.
  const int interval = k + 1 + i;
  if (i < 0 || i >= numSpans() || !(knots[interval] < knots[interval + 1])) return evaluate(t);
  double values[kMaxK + 2];
  intervalValues(interval, t, values);
  // Span i is interval k + 1 + i, whose functions are i ... i + k + 1.
  Point3 sum(0, 0, 0);
  for (int r = 0; r <= k + 1; ++r) addWeighted(controlPoints, i + r, values[r], sum);
  return sum;
}

bool BSplineCurve::writeBinary(std::ostream& os) const {
  const bool basisWritten = BSplineBasis::writeBinary(os);
  Array<double> coordinates(3 * controlPoints.num());
  for (int i = 0; i < controlPoints.num(); ++i)
    for (int c = 0; c < 3; ++c) coordinates[3 * i + c] = controlPoints[i][c];
  return binio::writeDoubles(coordinates, os) && basisWritten;
}

bool BSplineCurve::readBinary(std::istream& is) {
  Array<double> coordinates;
  if (!BSplineBasis::readBinary(is) || !binio::readDoubles(coordinates, is) || coordinates.num() % 3 != 0) {
    makeEmpty();
    return false;
  }
  controlPoints.setSizeExact(coordinates.num() / 3);
  for (int i = 0; i < controlPoints.num(); ++i)
    controlPoints[i] = Point3(coordinates[3 * i], coordinates[3 * i + 1], coordinates[3 * i + 2]);
  return true;
}

// Being virtual, this also drops the points when a read is rejected inside BSplineBasis.
void BSplineCurve::makeEmpty() {
  BSplineBasis::makeEmpty();
  controlPoints.releaseAll();
}

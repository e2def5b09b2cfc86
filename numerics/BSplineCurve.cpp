#include "numerics/BSplineCurve.h"

#include <cmath>

#include "numerics/BinaryNumbers.h"

BSplineCurve::BSplineCurve(int k_, int n) : BSplineBasis(k_, n) {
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
  double x = 0, y = 0, z = 0;
  for (int i = 0; i < indices.num(); ++i) {
    const double v = values[i];
    const int j = indices[i];
    if (std::fabs(v) < kSplineEpsilon || j >= controlPoints.num()) continue;
    x += v * controlPoints[j].x;
    y += v * controlPoints[j].y;
    z += v * controlPoints[j].z;
  }
  return Point3(x, y, z);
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

void BSplineCurve::makeEmpty() {
  BSplineBasis::makeEmpty();
  controlPoints.releaseAll();
}

#pragma once
// A B-spline curve: a basis and one control point per basis function. The
// point at t is the sum of the control points weighted by the basis values.

#include "geometry/Geometry.h"
#include "numerics/BSplineBasis.h"

class BSplineCurve : public BSplineBasis {
 public:
  // By default the cubic curve on the knots -3 ... 10 with ten control points
  // at the origin.
  BSplineCurve(int k = 2, int n = 10);

  Point3 evaluate(double t) const;
  // The same, listing the basis in the caller's arrays: sampling many points
  // with the same arrays reuses their storage.
  Point3 evaluate(double t, Array<int>& indices, Array<double>& values) const;
  // The point at t from the k + 2 functions of span i, for t in that span, as
  // the drawing samples it: no search for the span. Where span i is empty or
  // out of range, evaluate(t).
  Point3 evaluateInSpan(int i, double t) const;
  // The basis, then the control points as one fixed-point array of x, y, z.
  bool readBinary(std::istream& is) override;
  bool writeBinary(std::ostream& os) const override;

  Array<Point3> controlPoints;

 protected:
  void makeEmpty() override;
};

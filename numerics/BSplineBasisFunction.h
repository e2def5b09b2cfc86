#pragma once
// One B-spline basis function of degree k + 1 on the k + 3 knots
// kn[0] ... kn[k + 2], kept as one polynomial piece per knot interval.

#include <iostream>
#include <vector>

#include "numerics/Polynomial.h"
#include "utils/Mesh_Array.h"

// Zero tests of knot differences and basis values.
constexpr double kSplineEpsilon = 1e-15;

// The values at t of the basis functions of degree `degree` that may be
// non-zero on the knot interval [kn[span], kn[span + 1]], functions
// span - degree ... span, into values[0 ... degree]; function j uses the knots
// kn[j] ... kn[j + degree + 1] of the `count` knots, and a function whose knots
// run past either end of them is 0. The triangular Cox-de Boor recurrence
// works on the differences t - kn[i], so the error does not grow with the
// magnitude of t. A term whose knot difference is below kSplineEpsilon is left
// out, as in the polynomial pieces, whose values on that interval these are.
void splineSpanValues(const double* kn, int count, int degree, int span, double t, double* values);

class BSplineBasisFunction {
 public:
  // Copies knots[offset] ... knots[offset + k + 2] (the caller guarantees they
  // exist and that k >= -1) and builds the pieces by the Cox-de Boor recursion.
  BSplineBasisFunction(int k, const Array<double>& knots, int offset);
  virtual ~BSplineBasisFunction() {}

  // The value at t in [0, 1]; 0 outside (kn[0], kn[k + 2]). The piece is
  // chosen from the first interval of non-zero length that holds t, and its
  // value computed from the knots (splineSpanValues) rather than from its
  // coefficients, which lose precision far from t = 0.
  double evaluate(double t) const;
  // "Knot dim", the knots, "Coef values" and the pieces.
  virtual void print(std::ostream& os = std::cout) const;

  int k;
  Array<double> knots;
  // k + 2 polynomials with k + 2 coefficients; piece m is valid on [kn[m], kn[m + 1]].
  std::vector<Polynomial> pieces;
};

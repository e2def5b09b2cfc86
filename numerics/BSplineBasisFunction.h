#pragma once
// One B-spline basis function of degree k + 1 on the k + 3 knots
// kn[0] ... kn[k + 2], kept as one polynomial piece per knot interval.

#include <iostream>
#include <vector>

#include "numerics/Polynomial.h"
#include "utils/Mesh_Array.h"

// Zero tests of knot differences and basis values.
constexpr double kSplineEpsilon = 1e-15;

class BSplineBasisFunction {
 public:
  // Copies knots[offset] ... knots[offset + k + 2] (the caller guarantees they
  // exist and that k >= -1) and builds the pieces by the Cox-de Boor recursion.
  BSplineBasisFunction(int k, const Array<double>& knots, int offset);
  virtual ~BSplineBasisFunction() {}

  // The value at t in [0, 1]; 0 outside (kn[0], kn[k + 2]). The piece is
  // chosen from the first interval of non-zero length that holds t.
  double evaluate(double t) const;
  // "Knot dim", the knots, "Coef values" and the pieces.
  virtual void print(std::ostream& os = std::cout) const;

  int k;
  Array<double> knots;
  // k + 2 polynomials with k + 2 coefficients; piece m is valid on [kn[m], kn[m + 1]].
  std::vector<Polynomial> pieces;
};

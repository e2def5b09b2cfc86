#include "numerics/BSplineBasisFunction.h"

#include <cmath>

namespace {

using Pieces = std::vector<Polynomial>;

// result += p * (t - a) / d, on the coefficient arrays.
void addRising(Polynomial& result, const Polynomial& p, double a, double d) {
  for (int j = 0; j < p.coefficients.num(); ++j) {
    const double c = p.coefficients[j] / d;
    result.coefficients[j + 1] += c;
    result.coefficients[j] += -a * c;
  }
}

// result += p * (b - t) / d, on the coefficient arrays.
void addFalling(Polynomial& result, const Polynomial& p, double b, double d) {
  for (int j = 0; j < p.coefficients.num(); ++j) {
    const double c = p.coefficients[j] / d;
    result.coefficients[j + 1] += -c;
    result.coefficients[j] += b * c;
  }
}

// The pieces of order parameter k on kn[0 ... k + 2] from those of k - 1 on
// kn[0 ... k + 1] (left) and on kn[1 ... k + 2] (right). A term whose knot
// difference is zero is left out.
Pieces combine(int k, const double* kn, const Pieces& left, const Pieces& right) {
  Pieces result(k + 2, Polynomial(k + 2));
  const double d1 = kn[k + 1] - kn[0];
  const double d2 = kn[k + 2] - kn[1];
  const bool leftTerm = std::fabs(d1) >= kSplineEpsilon;
  const bool rightTerm = std::fabs(d2) >= kSplineEpsilon;
  for (int m = 0; m <= k + 1; ++m) {
    if (leftTerm && m <= k) addRising(result[m], left[m], kn[0], d1);
    if (rightTerm && m >= 1) addFalling(result[m], right[m - 1], kn[k + 2], d2);
  }
  return result;
}

}  // namespace

BSplineBasisFunction::BSplineBasisFunction(int k_, const Array<double>& all, int offset) : k(k_) {
  knots.setSizeExact(k + 3);
  for (int i = 0; i < k + 3; ++i) knots[i] = all[offset + i];
  // The recursion's left and right branches share their sub-functions, so the
  // functions are built level by level: level[o] holds the pieces of the
  // function of the current order parameter on knots[o ...].
  Pieces constant(1, Polynomial(1));
  constant[0].coefficients[0] = 1;
  std::vector<Pieces> level(k + 3, constant);
  for (int l = 0; l <= k; ++l) {
    std::vector<Pieces> next;
    next.reserve(k + 2 - l);
    for (int o = 0; o + l + 2 <= k + 2; ++o) next.push_back(combine(l, &knots[o], level[o], level[o + 1]));
    level.swap(next);
  }
  pieces = level[0];
}

double BSplineBasisFunction::evaluate(double t) const {
  if (t <= knots[0] || t >= knots[k + 2]) return 0;
  int m = -1;
  for (int i = 0; i <= k + 1 && m < 0; ++i)
    if (knots[i] - kSplineEpsilon <= t && t <= knots[i + 1] + kSplineEpsilon &&
        std::fabs(knots[i + 1] - knots[i]) > kSplineEpsilon)
      m = i;
  if (m < 0) m = t < (knots[0] + knots[k + 2]) / 2 ? 0 : k + 1;
  const double v = pieces[m].evaluate(t);
  return v < 0 ? 0 : v > 1 ? 1 : v;
}

void BSplineBasisFunction::print(std::ostream& os) const {
  os << "Knot dim " << knots.num() << " knot values ";
  for (double kn : knots) os << kn << " ";
  os << "\n" << "Coef values \n";
  for (const Polynomial& p : pieces) p.print(os);
  os << "\n";
}

#include "numerics/BSplineBasisFunction.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// One level of the recursion: the pieces of every function of one order
// parameter, flat in a scratch buffer. A function has n pieces of n
// coefficients; coefficient j of piece m of function o is at (o * n + m) * n + j.
// Flat levels keep the build at a handful of allocations per function, which
// matters for curve files with thousands of control points.
struct Level {
  int n = 1;
  double* coefficients = nullptr;
  const double* piece(int o, int m) const { return coefficients + (size_t(o) * n + m) * n; }
  double* piece(int o, int m) { return coefficients + (size_t(o) * n + m) * n; }
};

// The most coefficients any level of order parameter k holds: level l has
// k + 1 - l functions of (l + 2)^2 coefficients, and the constants k + 2.
size_t largestLevel(int k) {
  size_t most = size_t(k + 2);
  for (int l = 0; l <= k; ++l) most = std::max(most, size_t(k + 1 - l) * (l + 2) * (l + 2));
  return most;
}

// result += p * (t - a) / d, for a p of n coefficients.
void addRising(double* result, const double* p, int n, double a, double d) {
  for (int j = 0; j < n; ++j) {
    const double c = p[j] / d;
    result[j + 1] += c;
    result[j] += -a * c;
  }
}

// result += p * (b - t) / d, for a p of n coefficients.
void addFalling(double* result, const double* p, int n, double b, double d) {
  for (int j = 0; j < n; ++j) {
    const double c = p[j] / d;
    result[j + 1] += -c;
    result[j] += b * c;
  }
}

// The functions of order parameter l on kn[o ... o + l + 2] from those of
// l - 1 in `below`: function o combines below's o (left) and o + 1 (right).
// A term whose knot difference is zero is left out.
void combine(int l, const double* kn, int functions, const Level& below, Level& result) {
  result.n = l + 2;
  std::fill_n(result.coefficients, size_t(functions) * result.n * result.n, 0.0);
  for (int o = 0; o < functions; ++o) {
    const double* k0 = kn + o;
    const double d1 = k0[l + 1] - k0[0];
    const double d2 = k0[l + 2] - k0[1];
    const bool leftTerm = std::fabs(d1) >= kSplineEpsilon;
    const bool rightTerm = std::fabs(d2) >= kSplineEpsilon;
    for (int m = 0; m <= l + 1; ++m) {
      double* piece = result.piece(o, m);
      if (leftTerm && m <= l) addRising(piece, below.piece(o, m), below.n, k0[0], d1);
      if (rightTerm && m >= 1) addFalling(piece, below.piece(o + 1, m - 1), below.n, k0[l + 2], d2);
    }
  }
}

}  // namespace

BSplineBasisFunction::BSplineBasisFunction(int k_, const Array<double>& all, int offset) : k(k_) {
  knots.setSizeExact(k + 3);
  for (int i = 0; i < k + 3; ++i) knots[i] = all[offset + i];
  // The recursion's left and right branches share their sub-functions, so the
  // functions are built level by level, from the k + 2 constants of order
  // parameter -1 up to the one function of order parameter k. The two levels
  // live on the stack for every order parameter a curve file may have.
  constexpr size_t kOnStack = 512;
  const size_t room = std::max(kOnStack, largestLevel(k));
  double onStack[2 * kOnStack];
  std::vector<double> onHeap(room > kOnStack ? 2 * room : 0);
  Level level, next;
  level.coefficients = room > kOnStack ? onHeap.data() : onStack;
  next.coefficients = level.coefficients + room;
  std::fill_n(level.coefficients, size_t(k + 2), 1.0);
  for (int l = 0; l <= k; ++l) {
    combine(l, &knots[0], k + 1 - l, level, next);
    std::swap(level, next);
  }
  pieces.reserve(k + 2);
  for (int m = 0; m < k + 2; ++m) {
    pieces.emplace_back(k + 2);
    const double* source = level.piece(0, m);
    for (int j = 0; j < k + 2; ++j) pieces.back().coefficients[j] = source[j];
  }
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

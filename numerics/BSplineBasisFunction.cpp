#include "numerics/BSplineBasisFunction.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// One level of the recursion: the pieces of every function of one order
// parameter, flat in a scratch buffer. A function has n pieces of n
// coefficients; coefficient j of piece m of function o is at (o * n + m) * n + j.
// Flat levels keep the build at a handful of allocations per function.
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

void splineSpanValues(const double* kn, int count, int degree, int span, double t, double* values) {
  std::fill_n(values, degree + 1, 0.0);
  if (span < 0 || span + 1 >= count) return;
  // values[r] holds function span - degree + r of the degree d reached so far;
  // of degree 0 only the function of the interval itself is non-zero. Going up
  // in r, values[r + 1] still holds degree d - 1 when values[r] is replaced.
  values[degree] = 1;
  for (int d = 1; d <= degree; ++d) {
    for (int r = degree - d; r <= degree; ++r) {
      const int j = span - degree + r;
      if (j < 0 || j + d + 1 >= count) {
        values[r] = 0;
        continue;
      }
      double v = 0;
      const double d1 = kn[j + d] - kn[j];
      if (std::fabs(d1) >= kSplineEpsilon) v += (t - kn[j]) / d1 * values[r];
      const double d2 = kn[j + d + 1] - kn[j + 1];
      if (r < degree && std::fabs(d2) >= kSplineEpsilon) v += (kn[j + d + 1] - t) / d2 * values[r + 1];
      values[r] = v;
    }
  }
}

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
  // This function is the one of index 0 among those of interval m, at
  // position k + 1 - m of the values.
  constexpr int kOnStack = 16;
  double onStack[kOnStack];
  std::vector<double> onHeap(k + 2 > kOnStack ? k + 2 : 0);
  double* values = onHeap.empty() ? onStack : onHeap.data();
  splineSpanValues(&knots[0], k + 3, k + 1, m, t, values);
  const double v = values[k + 1 - m];
  return v < 0 ? 0 : v > 1 ? 1 : v;
}

void BSplineBasisFunction::print(std::ostream& os) const {
  os << "Knot dim " << knots.num() << " knot values ";
  for (double kn : knots) os << kn << " ";
  os << "\n" << "Coef values \n";
  for (const Polynomial& p : pieces) p.print(os);
  os << "\n";
}

#include "numerics/BSplineBasis.h"

#include <cmath>

#include "numerics/BinaryNumbers.h"

BSplineBasis::BSplineBasis(int k_, int n) : k(k_) {
  if (!acceptable(k, long(k) + 2 + (n < 0 ? 0 : n))) {
    makeEmpty();
    return;
  }
  const int count = k + 2 + (n < 0 ? 0 : n);
  knots.setSizeExact(count);
  for (int i = 0; i < count; ++i) knots[i] = i - k - 1;
  rebuild();
}

bool BSplineBasis::acceptable(int k, long n) {
  if (k < -1 || k > kMaxK || n < 0) return false;
  const long functions = n - k - 2;
  const long cube = long(k + 3) * (k + 3) * (k + 3);
  return functions <= 0 || (functions <= kMaxFunctions && functions * cube <= kMaxWork);
}

void BSplineBasis::rebuild() {
  basisFunctions.clear();
  const int count = knots.num() - k - 2;
  if (count > 0) basisFunctions.reserve(count);
  for (int j = 0; j < count; ++j) basisFunctions.emplace_back(k, knots, j);
}

void BSplineBasis::makeEmpty() {
  k = -1;
  knots.releaseAll();
  basisFunctions.clear();
}

bool BSplineBasis::read(std::istream& is) {
  int newK = -1, n = 0;
  if (!(is >> newK) || !(is >> n) || !acceptable(newK, n)) {
    makeEmpty();
    return false;
  }
  k = newK;
  knots.setSizeExact(n);
  int i = 0;
  while (i < n && is >> knots[i]) ++i;
  for (; i < n; ++i) knots[i] = 0;
  rebuild();
  return validate();
}

bool BSplineBasis::write(std::ostream& os) const {
  const std::streamsize previous = os.precision(15);
  os << k << " " << knots.num() << "\n";
  for (double t : knots) os << t << " ";
  os << "\n";
  os.precision(previous);
  return bool(os);
}

void BSplineBasis::print(bool withFunctions, std::ostream& os) const {
  os << "Knots: ";
  for (double t : knots) os << t << " ";
  os << "\n";
  if (!withFunctions) return;
  for (const BSplineBasisFunction& f : basisFunctions) f.print(os);
}

bool BSplineBasis::writeBinary(std::ostream& os) const {
  const bool kWritten = binio::writeInt(k, os);
  return binio::writeDoubles(knots, os) && kWritten;
}

bool BSplineBasis::readBinary(std::istream& is) {
  int newK = -1;
  Array<double> newKnots;
  if (!binio::readInt(newK, is) || !binio::readDoubles(newKnots, is) || !acceptable(newK, newKnots.num())) {
    makeEmpty();
    return false;
  }
  k = newK;
  knots = newKnots;
  // The functions must match the knots before anything evaluates the basis.
  rebuild();
  return true;
}

double BSplineBasis::evaluateBasis(double t, Array<int>& indices, Array<double>& values) const {
  indices.clear();
  values.clear();
  const int n = knots.num();
  if (n == 0) return 0;
  // first: the knot interval that holds t, from below.
  int first = n - 1;
  if (t <= knots[0]) {
    first = 0;
  } else {
    for (int i = 0; i < n; ++i) {
      if (std::fabs(t - knots[i]) <= kSplineEpsilon) {
        first = i;
        break;
      }
      if (t < knots[i]) {
        first = i - 1;
        break;
      }
    }
  }
  // last: the same from above.
  int last = n - 1;
  if (t < knots[n - 1]) {
    last = 0;
    for (int i = n - 1; i >= 0; --i) {
      if (t > knots[i]) {
        last = i + 1;
        break;
      }
      if (std::fabs(t - knots[i]) <= kSplineEpsilon) {
        last = i;
        break;
      }
    }
  }
  int begin = first - k - 1;
  if (begin < 0) begin = 0;
  int end = last + 1;
  if (end > n - k - 2) end = n - k - 2;
  if (end > numFunctions()) end = numFunctions();
  double sum = 0;
  for (int j = begin; j < end; ++j) {
    const double v = basisFunctions[j].evaluate(t);
    indices.push(j);
    values.push(v);
    sum += v;
  }
  return sum;
}

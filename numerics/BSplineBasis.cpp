#include "numerics/BSplineBasis.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "numerics/BinaryNumbers.h"

namespace {

// Reports why a curve header is not read; always false.
bool refuse(const std::string& reason) {
  std::cerr << "Curve file: " << reason << "\n";
  return false;
}

}  // namespace

BSplineBasis::BSplineBasis(int k_, int n) : k(k_) {
  if (!acceptableK(k) || long(k) + 2 + n > kMaxKnots) {
    makeEmpty();
    return;
  }
  const int count = k + 2 + (n < 0 ? 0 : n);
  knots.setSizeExact(count);
  for (int i = 0; i < count; ++i) knots[i] = i - k - 1;
}

int BSplineBasis::numFunctions() const { return std::max(0, knots.num() - k - 2); }

int BSplineBasis::numSpans() const { return std::max(0, knots.num() - 2 * k - 3); }

void BSplineBasis::makeEmpty() {
  k = -1;
  knots.releaseAll();
}

bool BSplineBasis::read(std::istream& is) {
  // Read wide, so that a number beyond int is reported as out of range.
  long long newK = -1, n = 0;
  bool ok = false;
  if (!(is >> newK)) {
    ok = refuse("no order parameter k");
  } else if (newK < -1 || newK > kMaxK) {
    ok = refuse("order parameter k = " + std::to_string(newK) + " is outside -1 ... " + std::to_string(kMaxK));
  } else if (!(is >> n)) {
    ok = refuse("no knot count");
  } else if (n < 0 || n > kMaxKnots) {
    ok = refuse("knot count " + std::to_string(n) + " is outside 0 ... " + std::to_string(kMaxKnots));
  } else {
    // The knots grow as they arrive, so a count that the file does not back
    // with numbers allocates nothing.
    knots.clear();
    double t;
    while (knots.num() < n && is >> t) knots.push(t);
    ok = knots.num() == n ||
         refuse("only " + std::to_string(knots.num()) + " of " + std::to_string(n) + " knots follow the header");
  }
  if (!ok) {
    makeEmpty();
    return false;
  }
  k = int(newK);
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
  for (int j = 0; j < numFunctions(); ++j) function(j).print(os);
}

bool BSplineBasis::writeBinary(std::ostream& os) const {
  const bool kWritten = binio::writeInt(k, os);
  return binio::writeDoubles(knots, os) && kWritten;
}

bool BSplineBasis::readBinary(std::istream& is) {
  int newK = -1;
  Array<double> newKnots;
  if (!binio::readInt(newK, is) || !binio::readDoubles(newKnots, is) || !acceptableK(newK) ||
      newKnots.num() > kMaxKnots) {
    makeEmpty();
    return false;
  }
  k = newK;
  knots = newKnots;
  return true;
}

int BSplineBasis::intervalAt(double t) const {
  const int n = knots.num();
  if (n < 2 || !(t >= knots[0]) || t > knots[n - 1]) return -1;
  // last: the last knot at or below t.
  const int last = int(std::partition_point(knots.begin(), knots.end(), [t](double x) { return x <= t; }) -
                       knots.begin()) - 1;
  const int degree = k + 1;
  const int end = numFunctions();  // the valid range ends at knot `end`
  if (end > degree && t == knots[end]) {
    // The end of the valid range closes the last span of non-zero length.
    const int span = int(std::lower_bound(knots.begin(), knots.end(), t) - knots.begin()) - 1;
    return span >= degree ? span : -1;
  }
  return last < n - 1 ? last : -1;
}

void BSplineBasis::intervalValues(int interval, double t, double values[kMaxK + 2]) const {
  splineSpanValues(knots.begin(), knots.num(), k + 1, interval, t, values);
  for (int r = 0; r <= k + 1; ++r) values[r] = values[r] < 0 ? 0 : values[r] > 1 ? 1 : values[r];
}

double BSplineBasis::evaluateBasis(double t, Array<int>& indices, Array<double>& values) const {
  indices.clear();
  values.clear();
  const int n = knots.num();
  if (n == 0 || std::isnan(t)) return 0;
  // Which functions are listed: from k + 1 below the first knot at t (within
  // kSplineEpsilon), or below the last knot under t, up to the last knot at t
  // or the first knot above t.
  const double* begin = knots.begin();
  const double* end = knots.end();
  int first = 0;
  if (t > knots[0]) {
    first = int(std::partition_point(begin, end, [t](double x) { return t - x > kSplineEpsilon; }) - begin);
    if (first == n || knots[first] - t > kSplineEpsilon) --first;
  }
  int last = n - 1;
  if (t < knots[n - 1]) {
    last = int(std::partition_point(begin, end, [t](double x) { return x - t <= kSplineEpsilon; }) - begin) - 1;
    if (last < 0)
      last = 0;
    else if (t > knots[last])
      ++last;
  }
  const int from = std::max(0, first - k - 1);
  const int to = std::min(last + 1, numFunctions());
  if (from >= to) return 0;

  const int interval = intervalAt(t);
  double nonZero[kMaxK + 2];
  intervalValues(interval, t, nonZero);
  double sum = 0;
  for (int j = from; j < to; ++j) {
    const int r = j - (interval - k - 1);
    const double v = interval >= 0 && r >= 0 && r <= k + 1 ? nonZero[r] : 0;
    indices.push(j);
    values.push(v);
    sum += v;
  }
  return sum;
}

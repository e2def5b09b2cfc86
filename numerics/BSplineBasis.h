#pragma once
// A B-spline basis: the order parameter k (degree k + 1), the knot vector
// t0 ... t(N - 1) and one basis function per control point, function j on
// the knots t(j) ... t(j + k + 2). The curve file's header is its text form.

#include <iostream>

#include "numerics/BSplineBasisFunction.h"
#include "utils/Mesh_Array.h"

class BSplineBasis {
 public:
  // What a file may ask for: order parameters up to kMaxK (building one basis
  // function makes of the order of (k + 3)^3 / 6 polynomial terms) and at most
  // kMaxKnots knots, which keeps the eleven drawn samples of every span
  // countable in an Array.
  static constexpr int kMaxK = 10;
  static constexpr int kMaxKnots = 1 << 24;

  // N = k + n + 2 knots (k + 2 when n < 0), knot i = i - k - 1. A k outside
  // -1 ... kMaxK or more than kMaxKnots knots give an empty basis.
  BSplineBasis(int k = 2, int n = 10);
  virtual ~BSplineBasis() {}

  // "Knots: ..." and, with withFunctions, every basis function.
  virtual void print(bool withFunctions, std::ostream& os = std::cout) const;
  // Reads the header "k N knot ...". False, with the basis emptied and one
  // line on standard error naming the reason, when k or N cannot be read or
  // lies out of range or fewer than N knots follow.
  virtual bool read(std::istream& is);
  // Writes the header with 15 significant digits.
  virtual bool write(std::ostream& os) const;
  // k as a 4-byte integer and the knots as a fixed-point array.
  virtual bool readBinary(std::istream& is);
  virtual bool writeBinary(std::ostream& os) const;
  virtual bool validate() const { return true; }

  // N - k - 2 for N knots, at least 0: one function per control point.
  int numFunctions() const;
  // Basis function j, 0 <= j < numFunctions(), built with its polynomial
  // pieces. The basis keeps only the knots: its evaluation does not need the
  // pieces, and a curve of many control points would hold hundreds of bytes
  // of them per point.
  BSplineBasisFunction function(int j) const { return BSplineBasisFunction(k, knots, j); }

  // Lists the functions that may be non-zero at t with their values; returns
  // their sum, 1 inside the valid range [spanStart(0), spanEnd(last span)] of
  // a proper knot vector, ends included. Only the k + 2 functions of the span
  // that holds t are computed, from the knots; the spans are closed on the
  // left, and the last one also on the right, so that a curve with k + 2 equal
  // knots at an end starts or ends at its first or last control point.
  double evaluateBasis(double t, Array<int>& indices, Array<double>& values) const;
  // The spans of the valid range: N - 2k - 3 for N knots, at least 0.
  int numSpans() const;
  // The ends of span i, t(k + 1 + i) and t(k + 2 + i).
  double spanStart(int i) const { return knots[k + 1 + i]; }
  double spanEnd(int i) const { return knots[k + 2 + i]; }

  int k;
  Array<double> knots;

 protected:
  static bool acceptableK(int k) { return k >= -1 && k <= kMaxK; }
  // The values at t, clamped to [0, 1], of the k + 2 functions
  // interval - k - 1 ... interval that may be non-zero on the knot interval
  // [t(interval), t(interval + 1)]; all 0 for an interval of -1.
  void intervalValues(int interval, double t, double values[kMaxK + 2]) const;
  // No knots, k = -1: what a rejected read leaves.
  virtual void makeEmpty();

 private:
  // The knot interval whose functions give the values at t: the span that
  // holds t (the last span at the end of the valid range), or outside the
  // valid range the knot interval that holds t; -1 where every function is 0.
  int intervalAt(double t) const;
};

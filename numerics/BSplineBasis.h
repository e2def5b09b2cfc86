#pragma once
// A B-spline basis: the order parameter k (degree k + 1), the knot vector
// t0 ... t(N - 1) and one basis function per control point, function j on
// the knots t(j) ... t(j + k + 2). The curve file's header is its text form.

#include <iostream>
#include <vector>

#include "numerics/BSplineBasisFunction.h"
#include "utils/Mesh_Array.h"

class BSplineBasis {
 public:
  // What a file may ask for: order parameters up to kMaxK, at most
  // kMaxFunctions basis functions, and a basis whose construction work,
  // (functions) * (k + 3)^3, stays within kMaxWork (building one function
  // makes of the order of (k + 3)^3 / 6 polynomial terms). Headers beyond them
  // are rejected, so a few bytes of header cannot build a large basis: a cubic
  // curve may have 1048 control points. The view samples every span against
  // every knot, so a much larger curve would also make every redraw slow.
  static constexpr int kMaxK = 10;
  static constexpr long kMaxFunctions = 1L << 11;
  static constexpr long kMaxWork = 1L << 17;

  // N = k + n + 2 knots (k + 2 when n < 0), knot i = i - k - 1, and their
  // N - k - 2 basis functions. A k outside -1 ... kMaxK gives an empty basis.
  BSplineBasis(int k = 2, int n = 10);
  virtual ~BSplineBasis() {}

  // "Knots: ..." and, with withFunctions, every basis function.
  virtual void print(bool withFunctions, std::ostream& os = std::cout) const;
  // Reads the header "k N knot ..." and rebuilds the basis. Knots the stream
  // does not supply are 0. False, with the basis emptied, when k or N cannot be
  // read or lies out of range.
  virtual bool read(std::istream& is);
  // Writes the header with 15 significant digits.
  virtual bool write(std::ostream& os) const;
  // k as a 4-byte integer and the knots as a fixed-point array.
  virtual bool readBinary(std::istream& is);
  virtual bool writeBinary(std::ostream& os) const;
  virtual bool validate() const { return true; }

  int numFunctions() const { return int(basisFunctions.size()); }
  // Lists the functions that may be non-zero at t with their values; returns
  // their sum (1 inside the valid range of a proper knot vector).
  double evaluateBasis(double t, Array<int>& indices, Array<double>& values) const;
  // The ends of span i, t(k + 1 + i) and t(k + 2 + i).
  double spanStart(int i) const { return knots[k + 1 + i]; }
  double spanEnd(int i) const { return knots[k + 2 + i]; }

  int k;
  Array<double> knots;
  std::vector<BSplineBasisFunction> basisFunctions;

 protected:
  // Whether a basis of order parameter k on n knots may be built.
  static bool acceptable(int k, long n);
  // Rebuilds every basis function from the knots.
  void rebuild();
  // No knots, no functions, k = -1: what a rejected read leaves.
  virtual void makeEmpty();
};

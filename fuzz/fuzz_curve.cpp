// The curve file: the header and knots, then one control point per basis
// function read while the stream holds, as the view reads it; then a small
// curve is sampled span by span as the view draws it. (Sampling costs the knot
// count per point, so large curves are only read: drawing is not under test.)
#include "fuzz/FuzzInput.h"
#include "numerics/BSplineCurve.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::istringstream is = inputStream(data, size);
  BSplineCurve curve;
  bool ok = curve.read(is);  // a failed header reads no points
  curve.controlPoints.setSizeExact(curve.numFunctions());
  for (Point3& p : curve.controlPoints) {
    p = Point3(0, 0, 0);
    ok = ok && is >> p.x >> p.y >> p.z;
  }
  const int spans = curve.numFunctions() <= 64 ? curve.knots.num() - 2 * curve.k - 3 : 0;
  for (int i = 0; i < spans; ++i)
    for (double t = 0; t < 1; t += 0.1)
      curve.evaluate(curve.spanStart(i) + (curve.spanEnd(i) - curve.spanStart(i)) * t);
  return 0;
}

// The curve file as the view reads it (header, knots, control points), then
// the line strip of a small curve as the view draws it. Sampling costs the
// knot count per point, so larger curves are only read: the sampling code is
// the same for every size, and drawing them would only slow the fuzzer down.
#include "app/CurveOverlay.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::istringstream is = inputStream(data, size);
  BSplineCurve curve;
  readCurveFile(curve, is);
  if (curve.numFunctions() <= 16) {
    Array<Point3> strip;
    curveStripPoints(curve, strip);
  }
  return 0;
}

// The curve file as the view reads it (header, knots, control points), then
// the line strip of a small curve as the view draws it. Sampling costs the
// knot count per point, so large curves are only read: drawing them is slow
// but not unsafe.
#include "app/CurveOverlay.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::istringstream is = inputStream(data, size);
  BSplineCurve curve;
  readCurveFile(curve, is);
  if (curve.numFunctions() <= 64) {
    Array<Point3> strip;
    curveStripPoints(curve, strip);
  }
  return 0;
}

// The curve file as the view reads it (header, knots, control points), then
// the line strip as the view draws it. Sampling costs the same per span for
// every curve, so every curve the file holds is drawn.
#include "app/CurveOverlay.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::istringstream is = inputStream(data, size);
  BSplineCurve curve;
  readCurveFile(curve, is);
  Array<Point3> strip;
  curveStripPoints(curve, strip);
  return 0;
}

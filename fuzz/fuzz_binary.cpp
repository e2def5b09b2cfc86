// The binary numeric form: a fixed-point array, and a curve in binary form
// (k, the knots, the control points).
#include "fuzz/FuzzInput.h"
#include "numerics/BSplineCurve.h"
#include "numerics/BinaryNumbers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::istringstream arrayStream = inputStream(data, size);
  Array<double> values;
  binio::readDoubles(values, arrayStream);

  std::istringstream curveStream = inputStream(data, size);
  BSplineCurve curve;
  if (curve.readBinary(curveStream)) curve.evaluate(0.5);
  return 0;
}

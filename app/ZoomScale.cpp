/*
 * Converts linearly between slider value and field of view in radians, and caps wheel steps.
 */
#include "app/ZoomScale.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kWheelFactor = 1.1;

}  // namespace

double fieldOfViewOfZoom(double zoom) { return kPi - zoom * kPi; }

double zoomOfFieldOfView(double fieldOfView) { return 1 - fieldOfView / kPi; }

double zoomAfterWheel(double fieldOfView, int steps) {
  const double zoom = zoomOfFieldOfView(fieldOfView);
  const double most = std::abs(steps) * kZoomStep;
  const double wanted = zoomOfFieldOfView(fieldOfView * std::pow(kWheelFactor, steps));
  // At zoom 0.5 one notch up wants 0.545 but gets 0.51; at 0.95 it gets its full 0.9545.
  return std::clamp(std::clamp(wanted, zoom - most, zoom + most), kZoomMinimum, kZoomMaximum);
}

#pragma once
// The scale of the "Zoom" slider, which the wheel moves too: a value v gives
// the field of view pi - v * pi, from 0.0001 (widest) to 0.999 (narrowest).

constexpr double kZoomMinimum = 0.0001;
constexpr double kZoomMaximum = 0.999;
constexpr double kZoomStep = 0.01;

double fieldOfViewOfZoom(double zoom);
double zoomOfFieldOfView(double fieldOfView);
// The slider value after `steps` wheel notches (negative: up, zooming in) from
// the field of view: each notch narrows or widens the view by a tenth, but
// moves the slider by one step at most, and the value stays in range.
double zoomAfterWheel(double fieldOfView, int steps);

// The camera's one-line record in scene files, and its diagnostic dump.

#include <iostream>

#include "camera/Camera.h"
#include "geometry/StreamExtract.h"

// The record has no labels, so the order of the fields here is the format, and read() must take
// them in the same order. The eye position is stored rather than the translation matrix, and
// focusPoint is not among the fields. Numbers come out with whatever precision the stream is set
// to.
void Camera::write(std::ostream& os) const {
  const Point3 eye = position();
  os << eye.x << ' ' << eye.y << ' ' << eye.z << ' ';
  os << orientation.x << ' ' << orientation.y << ' ' << orientation.z << ' ' << orientation.w << ' ';
  os << focusDistance << ' ' << fieldOfView << ' ' << nearPlane << ' ' << farPlane;
  // The letter brings its own spaces on both sides, since the numbers before and after it write
  // none there.
  os << (perspective ? " t " : " f ");
  os << shift.x << ' ' << shift.y << ' ' << width << ' ' << height << ' ' << xScale << ' ' << skew << '\n';
}

void Camera::read(std::istream& is) {
  // The eye is taken only when all three numbers are there; every other field
  // keeps its value from the first one the stream cannot supply.
  Point3 eye = position();
  Point3 readEye;
  if (extractInto(is, readEye.x) && extractInto(is, readEye.y) && extractInto(is, readEye.z)) eye = readEye;
  extractInto(is, orientation.x);
  extractInto(is, orientation.y);
  extractInto(is, orientation.z);
  extractInto(is, orientation.w);
  extractInto(is, focusDistance);
  extractInto(is, fieldOfView);
  extractInto(is, nearPlane);
  extractInto(is, farPlane);
  char projectionLetter;
  // Any letter other than t selects the orthographic projection.
  if (extractInto(is, projectionLetter)) perspective = projectionLetter == 't';
  extractInto(is, shift.x);
  extractInto(is, shift.y);
  extractInto(is, width);
  extractInto(is, height);
  extractInto(is, xScale);
  extractInto(is, skew);
  // This runs for a short record too: the eye is then the one taken on entry. The matrices follow
  // from the fields, so they are rebuilt only after the last one is in.
  setPosition(eye);
  updateRotation();
  updateAll();
}

// Labelled text for people, always on standard output; read() cannot take it back. It leaves out
// the projection kind.
void Camera::print() const {
  const Point3 eye = position();
  std::cout << "Camera: position " << eye.x << ' ' << eye.y << ' ' << eye.z << ", orientation " << orientation.x
            << ' ' << orientation.y << ' ' << orientation.z << ' ' << orientation.w << ", focus distance "
            << focusDistance << ", field of view " << fieldOfView << ", near " << nearPlane << ", far "
            << farPlane << ", centre shift " << shift.x << ' ' << shift.y << ", size " << width << ' ' << height
            << ", x scale " << xScale << ", skew " << skew << '\n';
}

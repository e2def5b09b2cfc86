// The DUro's handle points, the horizon mark, picking and the 2D pieces the
// drawing uses. Nothing here calls OpenGL.

#include "duro/DUroWidget.h"

#include "numerics/Line2.h"

#include <algorithm>
#include <cmath>

DUroWidget::DUroWidget(Camera& liveCamera) : live(liveCamera) {}

Point2 DUroWidget::project(const Point3& p) const {
  Point3 q = transformPoint(live.complete, p);
  return Point2(q.x, q.y);
}

void DUroWidget::computeHandles() {
  handlePoints.setSize(kHandlePoints);
  Array<Point3>& P = handlePoints;

  // During a drag the widget stays attached to the view of the press.
  const Camera& K = dragMode != 0 ? savedCamera : live;
  const double f = K.focusDistance;
  const double h = std::tan(K.fieldOfView / 2) * f;
  const Vector3 R = K.right();
  const Vector3 U = K.up();
  const Vector3 D = K.viewDirection();
  const Vector3 O = K.centerOffset();

  const double d = h * barScale;
  const double r = h * armScale;
  const Point3 c = live.objectCentered ? K.focusPoint + O : K.position() + D * f + O;
  P[8] = c;
  P[3] = c + U * d;
  P[13] = c - U * d;

  const Point3 tl = P[3] - R * r + D * r;
  const Point3 tr = P[3] + R * r + D * r;
  const Point3 bl = P[13] - R * r + D * r;
  const Point3 br = P[13] + R * r + D * r;
  for (int i = 0; i < 3; ++i) {
    P[i] = P[3] + (tl - P[3]) * (1 - i / 3.0);
    P[4 + i] = P[3] + (tr - P[3]) * ((i + 1) / 3.0);
    P[10 + i] = P[13] + (bl - P[13]) * (1 - i / 3.0);
    P[14 + i] = P[13] + (br - P[13]) * ((i + 1) / 3.0);
  }
  P[7] = c - R * (0.5 * d);
  P[9] = c + R * (0.5 * d);

  // Arms of zero length give no vanishing points: keep the last horizon.
  if (approxEqual(P[3], P[0])) return;

  // The arms recede toward two vanishing points; the line through them is the
  // horizon, and the middle crossbar sits where it crosses the bar.
  Point2 vanishLeft, vanishRight;
  Line2(project(P[3]), project(P[0])).intersect(Line2(project(P[13]), project(P[10])), vanishLeft);
  Line2(project(P[3]), project(P[6])).intersect(Line2(project(P[13]), project(P[16])), vanishRight);
  double tHorizon = 0;
  Segment2(project(P[3]), project(P[13]))
      .intersect(Segment2(vanishLeft, vanishRight), horizonPoint, horizonParam, tHorizon);

  const Point3 hm = lerp(P[3], P[13], horizonParam);
  P[7] = hm - R * (0.5 * d);
  P[9] = hm + R * (0.5 * d);
}

namespace {

// The pick segments: start point, end point, in the order they are tried.
constexpr int kPickSegments[6][2] = {{3, 0}, {3, 6}, {13, 10}, {13, 16}, {7, 9}, {3, 13}};

// The handle at parameter v (in (0, 1)) of pick segment k.
int handleOnSegment(int k, double v, double horizon) {
  const int start = kPickSegments[k][0];
  const int end = kPickSegments[k][1];
  switch (k) {
    case 0:
    case 2:
      return static_cast<int>((1 - v) * start + v * end);
    case 1:
    case 3:
      return static_cast<int>((1 - v) * start + v * end) + 1;
    case 4:
      return 7 - static_cast<int>(-3 * v);
    default:
      // The bar splits at the horizon: top part, a band around the midpoint
      // between top and horizon, the rest down to the horizon, then below it.
      if (v < horizon / 2 - 0.05) return 3;
      if (v < horizon / 2 + 0.05) return 17;
      if (v < horizon) return 8;
      if (v < (horizon + 1) / 2) return 18;
      return 13;
  }
}

}  // namespace

double DUroWidget::pickHandle(const Point2& m) {
  double best = 1e30;
  if (handlePoints.num() != kHandlePoints) return best;
  for (int k = 0; k < 6; ++k) {
    const Point2 b = project(handlePoints[kPickSegments[k][0]]);
    const Point2 a = project(handlePoints[kPickSegments[k][1]]);
    const Vector2 u = a - b;
    const double len2 = u.x * u.x + u.y * u.y;
    double v = 0;
    double dist;
    if (std::fabs(len2) >= 1e-15) {
      v = dot(m - b, u) / len2;
      if (v < -1e-15) {
        v = 0;
        dist = length(m - b);
      } else if (v > 1 + 1e-15) {
        v = 1;
        dist = length(m - a);
      } else {
        dist = length(b + u * v - m);
      }
    } else {
      dist = length(m - b);
    }
    // Keep v strictly inside (0, 1) so the truncations stay on the segment.
    v = std::min(v, 0.9999999999999999);
    v = std::max(v, 1e-16);
    if (dist < best) {
      best = dist;
      selectedHandle = handleOnSegment(k, v, horizonParam);
    }
  }
  return best;
}

Vector2 DUroWidget::handleDirection() const {
  if (handlePoints.num() != kHandlePoints) return Vector2();
  const Array<Point3>& P = handlePoints;
  switch (selectedHandle) {
    case 0: case 1: case 2: return project(P[3]) - project(P[0]);
    case 3: case 13: return project(P[3]) - project(P[13]);
    case 4: case 5: case 6: return project(P[6]) - project(P[3]);
    case 7: case 8: case 9: case 18: return project(P[9]) - project(P[7]);
    case 10: case 11: case 12: return project(P[13]) - project(P[10]);
    case 14: case 15: case 16: return project(P[16]) - project(P[13]);
    case 17: return project(P[3]) - project(P[8]);
    default: return Vector2();
  }
}

Point2 DUroWidget::handleAnchor() const {
  if (handlePoints.num() != kHandlePoints) return Point2();
  const Array<Point3>& P = handlePoints;
  switch (selectedHandle) {
    case 7: case 8: case 9: return project(lerp(P[7], P[9], 0.5));
    case 10: case 11: case 12: case 13: case 14: case 15: case 16: return project(P[13]);
    case 17: case 18: return project(P[8]);
    default: return project(P[3]);
  }
}

std::array<DUroSegment, DUroWidget::kOutlineSegments> DUroWidget::outlineSegments() const {
  const Rgb magenta(1, 0, 1), green(0, 1, 0), red(1, 0, 0), cyan(0, 1, 1), blue(0, 0, 1);
  const Array<Point3>& P = handlePoints;
  // The tick marks the midpoint between the top and the horizon (handle 17).
  const Point3 tick = P[3] + (P[13] - P[3]) * (0.5 * horizonParam);
  const Vector3 w = (P[9] - P[7]) * 0.1;
  return {{
      {magenta, P[0], P[1]}, {magenta, P[10], P[11]},
      {green, P[1], P[2]}, {green, P[4], P[5]},
      {red, P[11], P[12]}, {red, P[14], P[15]},
      {cyan, P[5], P[6]}, {cyan, P[15], P[16]},
      {blue, tick + w, tick - w},
      {blue, P[2], P[3]}, {blue, P[3], P[4]}, {blue, P[12], P[13]}, {blue, P[13], P[14]},
      {blue, P[3], P[13]}, {blue, P[7], P[9]},
  }};
}

std::array<Point2, 10> DUroWidget::crossbarPoints() const {
  const Array<Point3>& P = handlePoints;
  return {{project(P[0]), project(P[3]), project(P[3]), project(P[6]), project(P[7]),
           project(P[9]), project(P[10]), project(P[13]), project(P[13]), project(P[16])}};
}

bool DUroWidget::selectionCircleCentre(Point2& centre) const {
  const int n = selectedHandle;
  if (n < 0 || n > 18 || handlePoints.num() != kHandlePoints) return false;
  const Array<Point3>& P = handlePoints;
  const double s = horizonParam;
  auto onBar = [&](double t) { return project(P[3] + (P[13] - P[3]) * t); };
  switch (n) {
    case 0: case 1: case 2: case 10: case 11: case 12:
      centre = (project(P[n]) + project(P[n + 1])) * 0.5;
      break;
    case 4: case 5: case 6: case 14: case 15: case 16:
      centre = (project(P[n - 1]) + project(P[n])) * 0.5;
      break;
    case 7: case 9: centre = project(P[n]); break;
    case 3: centre = onBar(0.5 * s >= 0.1 ? 0.1 : 0.5 * s); break;
    case 8: centre = onBar(0.9 * s); break;
    case 13: centre = onBar(0.9); break;
    case 17: centre = onBar(0.5 * s); break;
    default: centre = onBar(1.1 * s); break;  // 18
  }
  return true;
}

double DUroWidget::circleStep(double radius) {
  const double fine = M_PI * 1e-4;
  return radius * M_PI / 180 > fine ? fine : M_PI / 4;
}

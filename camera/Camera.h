#pragma once
// The viewing model: an eye position, an orientation and a projection built in
// stages, with the motions the user interface and the DUro apply to it.

#include <iosfwd>

#include "geometry/Geometry.h"

// Camera space is right-handed, looking down -z with +y up; the field of view
// is the horizontal angle. World points reach clip space through four stages,
// each kept with its inverse:
//   T  translation by -eye           (translation, inverseTranslation)
//   R  world-to-camera rotation      (rotation, inverseRotation = transpose)
//   S  scale to the unit frustum     (scale, inverseScale)
//   P  unit frustum to clip space    (projection); near -> depth 0, far -> 1
// with the composites N = S*R*T (normalizing), its inverse (inverseNormalizing)
// and C = P*N (complete). OpenGL gets P*S as projection and R*T as model-view.
// Every operation leaves the matrices consistent with the fields, except
// setPosition, which leaves N, its inverse and C stale until updateComposite.
//
// Two points of interest: lookPoint() lies focusDistance straight ahead;
// focusPoint is a stored point that the sideways moves carry along and that
// reset, frameBox and orbitAboutFocusPoint set.
class Camera {
 public:
  double nearPlane;
  double farPlane;
  double fieldOfView;   // horizontal, radians
  double xScale;        // projection element (0, 0)
  double skew;          // projection element (0, 1): factor of y added to x
  Vector2 shift;        // image-centre shift (cx, cy), projection elements (0, 2), (1, 2)
  double focusDistance;
  int width = 1;        // viewport size in pixels
  int height = 1;
  Point3 focusPoint;
  // Widths of the parallel view in x and y (z is unused). Only setOrthographic
  // sets them; until then they hold 10, the width the reset camera sees at its
  // focus distance, so a record switching to parallel projection stays sane.
  Vector3 orthoExtents{10, 10, 10};
  Quaternion orientation;            // turns camera axes into world axes
  Matrix4 translation;
  Matrix4 rotation;
  Matrix4 scale;
  Matrix4 projection;
  Matrix4 inverseTranslation;
  Matrix4 inverseRotation;
  Matrix4 inverseScale;
  Matrix4 normalizing;
  Matrix4 inverseNormalizing;
  Matrix4 complete;
  bool perspective = true;
  bool objectCentered = false;  // DUro mode flag, only initialised here

  Camera();
  Camera(const Camera&) = default;
  Camera& operator=(const Camera&) = default;

  // T and its inverse only; the composites stay stale.
  virtual void setPosition(const Point3& eye);
  virtual void setRotation(double angle, const Vector3& axis);
  virtual void updateRotation();
  virtual void updateScale();
  virtual void updateProjection();
  virtual void updateComposite();
  // Rotation, scale, projection and composites.
  virtual void updateAll();
  virtual Point3 position() const;
  virtual Point3 lookPoint() const;
  virtual Vector3 up() const;
  virtual Vector3 right() const;
  virtual Vector3 viewDirection() const;
  virtual ~Camera();
  // Diagnostic dump of the record fields to standard output.
  virtual void print() const;
  // The one-line camera record of a scene file. read takes whitespace-separated
  // fields; a field the stream cannot supply keeps its value (the eye as a
  // whole when any of its three numbers is missing), and the matrices are
  // rebuilt from what is there.
  virtual void read(std::istream& is);
  virtual void write(std::ostream& os) const;

  // Back to the eye at (0, 0, 5) looking at the origin, 90 degrees wide;
  // width, height, orthoExtents and objectCentered are kept.
  void reset();
  // near is raised to at least 1e-6 and far to at least 1.
  void setNearFar(double nearDistance, double farDistance);
  // Clamped to [0.01, pi - 0.01].
  void setFieldOfView(double angle);
  void moveTo(const Point3& eye);
  void setSize(int w, int h);
  void setCenterShift(double cx, double cy);
  Vector2 centerShift() const { return shift; }
  // Switches to parallel projection with the given x and y widths.
  void setOrthographic(const Vector3& extents);
  // Places the eye, aims at target with up as near to up as possible, and sets
  // focusDistance to the eye-target distance; focusPoint is kept.
  void lookAt(const Point3& eye, const Point3& target, const Vector3& upHint);
  // The world offset from the look point to what the shifted image centre
  // shows at the focus distance.
  Vector3 centerOffset() const;
  // Everything but objectCentered, then all matrices rebuilt.
  void copyFrom(const Camera& other);
  // Pixel (x, y) to normalized device coordinates, without flipping y;
  // (0, 0) for an empty viewport.
  Point2 toNormalized(const Point2& pixel) const;

  // Motions. Camera axes: 0 = right(), 1 = up(), 2 = -viewDirection(); for
  // turn the same numbers name the world axes. Angles in radians.

  // Looks at a box of the given extents from the front (+z), after a reset,
  // from where its bounding sphere fits both the horizontal and the vertical
  // view, with near and far set around the sphere.
  void frameBox(const Point3& center, const Vector3& size);
  // Turns the camera by -angle about its own axis around the point under the
  // image centre at the focus distance, so the scene turns by +angle on
  // screen. focusPoint is kept. Does nothing while height is 0.
  void orbit(int axis, double angle);
  // The same turn around the stored focusPoint. Does nothing while height is 0.
  void orbitAboutFocusPoint(int axis, double angle);
  // Turns the view in place by +angle about a world axis; the eye stays.
  void turn(int axis, double angle);
  // Sideways slides carry focusPoint along.
  void moveUp(double d);
  void moveDown(double d);
  void moveRight(double d);
  void moveLeft(double d);
  // Slides along the line of sight keep lookPoint() and change focusDistance.
  void moveBack(double d);
  void moveForward(double d);

 private:
  void slide(const Vector3& step);
  void dolly(double d);
  struct OrbitTurn {
    Matrix4 turn;      // world vectors turned by -angle about the camera axis
    Vector3 offset;    // pivot offset along the current axes
    Vector3 newUp;     // up() after the turn
    Vector3 newOffset; // the same offset along the turned axes
  };
  OrbitTurn orbitTurn(int axis, double angle) const;
};

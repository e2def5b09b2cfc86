#pragma once
// The DUro: an I-shaped camera widget drawn at the point the camera looks at.
// Its handles pan, zoom, roll, turn, tilt, shift and dolly the live camera.

#include "camera/Camera.h"
#include "geometry/Geometry.h"
#include "geometry/Rgb.h"
#include "utils/Mesh_Array.h"

#include <array>

// One piece of the world-space outline, with its colour.
struct DUroSegment {
  Rgb colour;
  Point3 from, to;
};

// The widget state for one live camera (any Camera, in the viewer the scene
// view). Handle geometry and drag maths make no GL call; only drawDUro,
// the overlay routines and setupSceneCamera talk to OpenGL.
//
// A drag rebuilds the live camera from savedCamera (taken at the press) and
// the total pointer displacement on every step. While a drag is under way the
// handle points come from savedCamera but are projected with the live camera,
// so the widget stays attached to the old view and is seen from the new one.
// A deferred drag (handles 18, 7, 13) also draws the scene from savedCamera
// and applies the reversed motion at release, so the view ends where the
// widget was dragged.
class DUroWidget {
 public:
  static constexpr int kHandlePoints = 17;
  static constexpr int kOutlineSegments = 15;

  explicit DUroWidget(Camera& liveCamera);
  DUroWidget(const DUroWidget&) = delete;
  DUroWidget& operator=(const DUroWidget&) = delete;

  Camera& camera() { return live; }

  // --- Geometry (no GL) ---
  // Recomputes handlePoints, and the horizon mark unless the arms have zero length.
  void computeHandles();
  // x and y of a world point in normalized device coordinates of the live camera.
  Point2 project(const Point3& p) const;
  // Sets selectedHandle to the handle nearest to the normalized point m and
  // returns its distance (1e30 with no points).
  double pickHandle(const Point2& m);
  // Direction along the selected handle and the point its ratios are taken from.
  Vector2 handleDirection() const;
  Point2 handleAnchor() const;
  // The coloured outline in drawing order.
  std::array<DUroSegment, kOutlineSegments> outlineSegments() const;
  // The five crossbars (arms and middle bar) as ten projected end points.
  std::array<Point2, 10> crossbarPoints() const;
  // Centre of the circle that marks selectedHandle; false when none is selected.
  bool selectionCircleCentre(Point2& centre) const;
  // Angular step of drawCircle for a radius.
  static double circleStep(double radius);

  // --- Drawing (GL) ---
  // Draws the widget for the live camera; restores matrices and attributes.
  void drawDUro(bool highlight);
  // Pushes both matrices as identities (normalized device coordinates) and the
  // lighting attributes, and disables lighting; leaves GL_MODELVIEW selected.
  static void beginOverlay();
  // Pops what beginOverlay pushed; leaves GL_MODELVIEW selected.
  static void endOverlay();
  // A circle as one line loop in the current coordinates.
  static void drawCircle(const Point2& centre, double radius);
  // Loads viewport and matrices for the scene: the saved camera during a
  // deferred drag, the live camera otherwise.
  void setupSceneCamera();

  // --- Interaction (no GL) ---
  // Pointer positions are window pixels, x to the right, y down from the top.
  // hover: highlights the handle under the pointer; true when there is one.
  // changed tells whether it became a different handle.
  bool hover(int x, int y, bool& changed);
  // Grabs the handle under the pointer; true when one was grabbed.
  bool press(int x, int y, bool shift);
  void drag(int x, int y, bool shift);
  // The last drag step, then the end of the drag.
  void release(int x, int y, bool shift);
  // Rebuilds the live camera from savedCamera and the total displacement.
  void applyDrag();
  // The camera the scene is drawn from (what setupSceneCamera loads).
  Camera& sceneCamera();
  // Normalized device position of a window pixel for the live camera.
  Point2 normalizedPointer(int x, int y) const;

  // Framing: re-aim the widget at the look point, or size it around an object.
  void setFocusDistance(double d);
  void frameObject(const Point3& centre, const Vector3& size);

  // --- State ---
  Array<Point3> handlePoints;        // 17 world points once computed; empty before
  Point2 horizonPoint;               // horizon crossing of the projected bar
  double horizonParam = 0;           // its parameter, 0 at point 3, 1 at point 13
  int selectedHandle = -1;           // 0 to 18, -1 for none
  double barScale = 0.5;             // half bar length as a fraction of h
  double armScale = 0.5;             // arm length as a fraction of h
  const double pickTolerance = 0.05; // normalized device units

  Camera savedCamera;    // the live camera at the press
  Point2 grabPoint;      // normalized position of the press
  Point2 dragPoint;      // normalized position of the latest drag or release
  int dragMode = 0;      // 0 idle; 1 pan, 2 field of view, 3 roll, 4/8 turn,
                         // 16/32 tilt, 64 aspect, 128 skew, 256 zoom and dolly
  int axisLock = 0;      // 0 undecided, 1 horizontal, 2 vertical, 3 both
  bool deferred = false; // preview now, apply the reversed motion at release

 private:
  Camera& live;
};

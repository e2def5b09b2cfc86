// The view's event handling with the real widgets: every key command with
// each modifier, the axis views, picking with its markers, clicks against
// drags, the DUro taking presses, moving, turning and scaling a mesh, and the
// hover redraws.

#include <FL/Fl.H>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "SharedUI.h"
#include "app/KeyCommands.h"
#include "camera/CameraDrags.h"

namespace {

struct Steps {
  double a, t, z;
};
using Effect = std::function<void(Camera&, Steps&)>;

void expectSameCamera(const Camera& actual, const Camera& expected) {
  const Point3 p = actual.position(), q = expected.position();
  const Vector3 d = actual.viewDirection(), e = expected.viewDirection();
  const Vector3 u = actual.up(), v = expected.up();
  for (int c = 0; c < 3; ++c) {
    EXPECT_NEAR(p[c], q[c], 1e-9) << "position " << c;
    EXPECT_NEAR(d[c], e[c], 1e-9) << "view direction " << c;
    EXPECT_NEAR(u[c], v[c], 1e-9) << "up " << c;
    EXPECT_NEAR(actual.focusPoint[c], expected.focusPoint[c], 1e-9) << "focus point " << c;
  }
  EXPECT_NEAR(actual.fieldOfView, expected.fieldOfView, 1e-12);
  EXPECT_NEAR(actual.focusDistance, expected.focusDistance, 1e-9);
}

using ViewerKeys = ViewerFixture;

TEST_F(ViewerKeys, EveryKeyOfTheTableWithEachModifier) {
  auto same = Effect();  // Ctrl acts as no modifier
  auto turn = [](int axis, double sign) { return Effect([=](Camera& c, Steps& s) { c.turn(axis, sign * s.a); }); };
  auto orbit = [](int axis, double sign) { return Effect([=](Camera& c, Steps& s) { c.orbit(axis, sign * s.a); }); };
  auto axisView = [](int axis, bool positive) {
    return Effect([=](Camera& c, Steps&) { viewAlongAxis(c, axis, positive); });
  };
  const struct {
    int key;
    Effect plain, shift, ctrl;
  } table[] = {
      {'1', turn(0, 1), turn(0, -1), same},
      {'2', turn(1, 1), turn(1, -1), same},
      {'3', turn(2, 1), turn(2, -1), same},
      {'h', orbit(2, 1), [](Camera& c, Steps& s) { c.moveBack(s.t); }, [](Camera&, Steps& s) { s.t *= 2; }},
      {'i', orbit(0, -1), [](Camera& c, Steps& s) { c.moveDown(s.t); }, [](Camera&, Steps& s) { s.t *= 2; }},
      {'j', orbit(1, -1), [](Camera& c, Steps& s) { c.moveRight(s.t); }, [](Camera&, Steps& s) { s.a /= 2; }},
      {'k', orbit(1, 1), [](Camera& c, Steps& s) { c.moveLeft(s.t); }, [](Camera&, Steps& s) { s.a *= 2; }},
      {'l', orbit(2, -1), [](Camera& c, Steps& s) { c.moveForward(s.t); }, [](Camera&, Steps& s) { s.t *= 2; }},
      {'m', orbit(0, 1), [](Camera& c, Steps& s) { c.moveUp(s.t); }, [](Camera&, Steps& s) { s.t /= 2; }},
      {'n', [](Camera& c, Steps& s) { c.setFieldOfView(c.fieldOfView / s.z); },
       [](Camera& c, Steps& s) { c.moveForward(s.z); }, [](Camera&, Steps& s) { s.z *= 0.9; }},
      {'p', [](Camera& c, Steps& s) { c.setFieldOfView(c.fieldOfView * s.z); },
       [](Camera& c, Steps& s) { c.moveBack(s.t); }, [](Camera&, Steps& s) { s.z *= 1.1; }},
      {'r', orbit(2, -1), orbit(2, 1), same},
      {'x', axisView(0, false), axisView(0, true), same},
      {'y', axisView(1, false), axisView(1, true), same},
      {'z', axisView(2, false), axisView(2, true), same},
  };
  const struct {
    const char* name;
    int state;
  } modifiers[] = {{"none", 0}, {"Shift", FL_SHIFT}, {"Ctrl", FL_CTRL}, {"Shift+Ctrl", FL_SHIFT | FL_CTRL}};
  for (const auto& row : table) {
    for (const auto& modifier : modifiers) {
      SCOPED_TRACE(std::string("key ") + char(row.key) + " with " + modifier.name);
      resetView();
      // An off-axis start, so that every turn and slide shows.
      viewer->scene.orbit(1, 0.3);
      viewer->scene.orbit(0, 0.2);
      Camera expected(viewer->scene);
      Steps steps{keyRotationAngle, keyTranslationStep, keyZoomFactor};
      const Effect& effect = modifier.state & FL_SHIFT ? row.shift
                             : modifier.state & FL_CTRL && row.ctrl ? row.ctrl
                                                                    : row.plain;
      effect(expected, steps);

      EXPECT_EQ(shortcut(row.key, modifier.state), 1);
      expectSameCamera(viewer->scene, expected);
      EXPECT_DOUBLE_EQ(keyRotationAngle, steps.a);
      EXPECT_DOUBLE_EQ(keyTranslationStep, steps.t);
      EXPECT_DOUBLE_EQ(keyZoomFactor, steps.z);
      EXPECT_TRUE(redrawAsked());
    }
  }
}

TEST_F(ViewerKeys, OtherKeysAreLeftToTheOtherWidgets) {
  const Camera before(viewer->scene);
  for (int key : {int('a'), int('q'), int('s'), int('4'), int('0'), int(FL_Left), int(FL_Up), int(FL_Page_Up), FL_F + 2,
                  int(FL_Escape)})
    for (int state : {0, int(FL_SHIFT), int(FL_CTRL)}) EXPECT_EQ(shortcut(key, state), 0) << key << " " << state;
  expectSameCamera(viewer->scene, before);
  // Key presses themselves and the focus are swallowed.
  for (int event : {FL_KEYDOWN, FL_FOCUS, FL_UNFOCUS}) EXPECT_EQ(viewer->handle(event), 1);
}

TEST_F(ViewerKeys, StartingStepsTurnByEighteenDegreesAndZoomByTheFactor) {
  const Vector3 before = viewer->scene.viewDirection();
  shortcut('j');
  EXPECT_NEAR(std::acos(dot(before, viewer->scene.viewDirection())), kPi / 10, 1e-9);

  resetView();
  shortcut('n', FL_SHIFT);  // forward by the zoom factor, not by the translation step
  EXPECT_NEAR(viewer->scene.position().z, 5 - 1.1, 1e-9);

  for (int key : {'h', 'l', 'i'}) shortcut(key, FL_CTRL);
  EXPECT_DOUBLE_EQ(keyTranslationStep, 0.8);
  shortcut('m', FL_CTRL);
  EXPECT_DOUBLE_EQ(keyTranslationStep, 0.4);
}

TEST_F(ViewerKeys, AxisViewsLookAtTheLookPointAlongTheAxis) {
  for (int axis = 0; axis < 3; ++axis) {
    for (bool shift : {false, true}) {
      SCOPED_TRACE(std::to_string(axis) + (shift ? " Shift" : ""));
      resetView();
      viewer->scene.moveRight(1);
      viewer->scene.moveBack(2);
      const Point3 f = viewer->scene.lookPoint();
      const double d = viewer->scene.focusDistance;
      shortcut("xyz"[axis], shift ? FL_SHIFT : 0);
      Vector3 e(0, 0, 0);
      e[axis] = shift ? -1 : 1;  // from the negative side the view runs along +axis
      const Vector3 direction = viewer->scene.viewDirection();
      const Point3 look = viewer->scene.lookPoint();
      for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(direction[c], e[c], 1e-12);
        EXPECT_NEAR(look[c], f[c], 1e-12);
        EXPECT_NEAR(viewer->scene.position()[c], f[c] - d * e[c], 1e-12);
      }
      // The composite matrices are brought up to date: the look point projects to the centre.
      const Point3 ndc = transformPoint(viewer->scene.complete, f);
      EXPECT_NEAR(ndc.x, 0, 1e-9);
      EXPECT_NEAR(ndc.y, 0, 1e-9);
    }
  }
}

// Pixels of the 450 x 495 view with the reset camera and the cube of side 2 at
// the origin: one on the cube away from the DUro, one on the DUro's centre
// handle (also over the cube), one on nothing.
constexpr int kCubeX = 258, kCubeY = 217;
constexpr int kDuroX = 225, kDuroY = 247;
constexpr int kEmptyX = 10, kEmptyY = 10;

class ViewerMouse : public ViewerFixture {
 protected:
  void SetUp() override {
    ViewerFixture::SetUp();
    readCube();
    ASSERT_EQ(viewer->scene.records.num(), 1);
    // Focus nearer than the cube, so that focusing on it shows.
    viewer->scene.duro.setFocusDistance(3);
    drawNow();  // the DUro takes presses only once it has been drawn
  }
  const Matrix4& cubeTransform() { return viewer->scene.records[0].transform; }
};

TEST_F(ViewerMouse, AClickOnAMeshPicksItMarksItAndFocusesOnIt) {
  mouse(FL_PUSH, kCubeX, kCubeY);
  EXPECT_TRUE(ViewerWindow::meshPicked);
  EXPECT_FALSE(ViewerWindow::duroGrabbed);
  EXPECT_EQ(viewer->scene.currentIndex, 0);
  ASSERT_EQ(viewer->markers.num(), 1);
  const Point3 look = viewer->scene.lookPoint() + viewer->scene.centerOffset();
  EXPECT_EQ(viewer->markers[0].position, look);
  EXPECT_EQ(viewer->markers[0].color, Rgb(0, 0, 1));
  EXPECT_EQ(viewer->markers[0].id, 0);

  mouse(FL_RELEASE, kCubeX, kCubeY);
  EXPECT_NEAR(viewer->scene.focusDistance, 5, 1e-9) << "focus on the cube's centre";
  EXPECT_FALSE(viewer->scene.objectCentered);
  ASSERT_EQ(viewer->markers.num(), 2);
  EXPECT_EQ(viewer->markers[1].id, 1);
  EXPECT_FALSE(ViewerWindow::meshPicked);

  // The second marker follows the camera on every draw.
  viewer->scene.moveRight(2);
  viewer->redraw();
  drawNow();
  const Point3 moved = viewer->scene.lookPoint() + viewer->scene.centerOffset();
  EXPECT_EQ(viewer->markers[1].position, moved);
  EXPECT_EQ(viewer->markers[0].position, look);
}

TEST_F(ViewerMouse, WithCenterObjectAClickFramesTheMeshOrWithShiftThePickedPoint) {
  viewer->flags.centerObject = true;
  click(kCubeX, kCubeY);
  EXPECT_TRUE(viewer->scene.objectCentered);
  EXPECT_EQ(viewer->scene.focusPoint, Point3(0, 0, 0)) << "the cube's centre";

  resetView();
  readCube();
  viewer->flags.centerObject = true;
  click(kCubeX, kCubeY, FL_SHIFT);
  EXPECT_TRUE(viewer->scene.objectCentered);
  EXPECT_NEAR(viewer->scene.focusPoint.z, 1, 1e-9) << "the picked point on the front face";
  EXPECT_EQ(viewer->scene.focusPoint, viewer->scene.pickedPoint);
}

TEST_F(ViewerMouse, OnlyAPressAndReleaseCloserThanTheThresholdIsAClick) {
  // One pixel is 2/450 normalised units: two pixels are a click, three a drag.
  for (int dx : {2, 3}) {
    SCOPED_TRACE(dx);
    viewer->scene.duro.setFocusDistance(3);
    mouse(FL_PUSH, kCubeX, kCubeY);
    mouse(FL_DRAG, kCubeX + dx, kCubeY);
    mouse(FL_RELEASE, kCubeX + dx, kCubeY);
    const bool isClick = dx == 2;
    EXPECT_EQ(viewer->markers.num(), isClick ? 2 : 1);
    EXPECT_NEAR(viewer->scene.focusDistance, isClick ? 5 : 3, 1e-9);
  }
  // Without the DUro shown there is no click action at all.
  viewer->flags.showDUro = false;
  viewer->scene.duro.setFocusDistance(3);
  click(kCubeX, kCubeY);
  EXPECT_EQ(viewer->markers.num(), 1);
  EXPECT_NEAR(viewer->scene.focusDistance, 3, 1e-9);
}

TEST_F(ViewerMouse, APressTakenByTheDuroNeitherPicksNorClearsTheMarkers) {
  click(kCubeX, kCubeY);
  ASSERT_EQ(viewer->markers.num(), 2);
  drawNow();
  const Point3 eye = viewer->scene.position();
  mouse(FL_PUSH, kDuroX, kDuroY);
  EXPECT_TRUE(ViewerWindow::duroGrabbed);
  EXPECT_FALSE(ViewerWindow::meshPicked);
  EXPECT_EQ(viewer->markers.num(), 2);
  EXPECT_NE(viewer->scene.duro.dragMode, 0);
  mouse(FL_DRAG, kDuroX + 40, kDuroY);
  mouse(FL_RELEASE, kDuroX + 40, kDuroY);
  EXPECT_NE(viewer->scene.position(), eye) << "the DUro panned the camera";
  EXPECT_EQ(viewer->scene.duro.dragMode, 0);
  EXPECT_FALSE(ViewerWindow::duroGrabbed);
  EXPECT_EQ(viewer->markers.num(), 2);

  // With the DUro hidden the same press picks the cube.
  viewer->flags.showDUro = false;
  mouse(FL_PUSH, kDuroX, kDuroY);
  EXPECT_FALSE(ViewerWindow::duroGrabbed);
  EXPECT_TRUE(ViewerWindow::meshPicked);
  mouse(FL_RELEASE, kDuroX, kDuroY);
}

TEST_F(ViewerMouse, APressOnNothingClearsTheMarkersAndLeavesTheMeshWhereItIs) {
  click(kCubeX, kCubeY);
  viewer->flags.moveMesh = true;
  mouse(FL_PUSH, kEmptyX, kEmptyY);
  EXPECT_EQ(viewer->markers.num(), 0);
  EXPECT_EQ(viewer->scene.currentIndex, -1);
  EXPECT_FALSE(ViewerWindow::meshPicked);
  drawNow();
  mouse(FL_DRAG, kEmptyX + 50, kEmptyY + 50);
  EXPECT_TRUE(redrawAsked());
  mouse(FL_RELEASE, kEmptyX + 50, kEmptyY + 50);
  EXPECT_EQ(cubeTransform(), Matrix4::identity());
}

// Drags that neither the DUro nor "Move mesh" takes move the camera as
// orbitByDrag, panByDrag and zoomByDrag do, from the press on, once the
// pointer is a click distance away; on the cube and on nothing alike.
TEST_F(ViewerMouse, DragsOrbitPanAndZoomByButtonAndModifier) {
  using Motion = void (*)(Camera&, const Vector2&);
  const struct {
    const char* name;
    int button, state;
    Motion motion;
  } cases[] = {
      {"left", FL_LEFT_MOUSE, 0, orbitByDrag},
      {"middle", FL_MIDDLE_MOUSE, 0, panByDrag},
      {"Shift + left", FL_LEFT_MOUSE, FL_SHIFT, panByDrag},
      {"right", FL_RIGHT_MOUSE, 0, zoomByDrag},
      {"Ctrl + left", FL_LEFT_MOUSE, FL_CTRL, zoomByDrag},
  };
  for (const auto& c : cases) {
    for (const bool onCube : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (onCube ? " on the cube" : " on nothing"));
      resetView();
      readCube();
      const int x = onCube ? kCubeX : kEmptyX, y = onCube ? kCubeY : kEmptyY + 100;
      Camera expected(viewer->scene);
      mouse(FL_PUSH, x, y, c.state, c.button);
      // Under the click distance nothing moves yet.
      mouse(FL_DRAG, x + 1, y - 1, c.state, c.button);
      expectSameCamera(viewer->scene, expected);
      mouse(FL_DRAG, x + 30, y - 20, c.state, c.button);
      mouse(FL_DRAG, x + 50, y - 60, c.state, c.button);
      mouse(FL_RELEASE, x + 50, y - 60, c.state, c.button);
      c.motion(expected, viewer->normalizedPosition(x + 30, y - 20) - viewer->normalizedPosition(x, y));
      c.motion(expected, viewer->normalizedPosition(x + 50, y - 60) - viewer->normalizedPosition(x + 30, y - 20));
      expectSameCamera(viewer->scene, expected);
      EXPECT_EQ(viewer->markers.num(), onCube ? 1 : 0) << "a drag is no click";
    }
  }
}

TEST_F(ViewerMouse, ADragThatComesBackToThePressIsNoClick) {
  mouse(FL_PUSH, kCubeX, kCubeY);
  mouse(FL_DRAG, kCubeX + 20, kCubeY);
  mouse(FL_DRAG, kCubeX, kCubeY);
  mouse(FL_RELEASE, kCubeX, kCubeY);
  EXPECT_EQ(viewer->markers.num(), 1) << "only the press's marker";
  EXPECT_NEAR(viewer->scene.focusDistance, 3, 1e-9) << "no focus on the cube";
}

TEST_F(ViewerMouse, MoveMeshDragsMoveWithoutModifiersScaleWithShiftAndTurnWithCtrl) {
  // Without "Move mesh" a drag leaves the mesh where it is.
  mouse(FL_PUSH, kCubeX, kCubeY);
  mouse(FL_DRAG, kCubeX + 20, kCubeY);
  mouse(FL_RELEASE, kCubeX + 20, kCubeY);
  EXPECT_EQ(cubeTransform(), Matrix4::identity());

  viewer->flags.moveMesh = true;
  mouse(FL_PUSH, kCubeX, kCubeY);
  mouse(FL_DRAG, kCubeX + 20, kCubeY);
  mouse(FL_DRAG, kCubeX + 40, kCubeY);
  mouse(FL_RELEASE, kCubeX + 40, kCubeY);
  Matrix4 m = cubeTransform();
  EXPECT_GT(m[12], 0) << "moved right";
  EXPECT_NEAR(m[13], 0, 1e-12);
  EXPECT_NEAR(m[0], 1, 1e-12);
  EXPECT_EQ(ViewerWindow::lastPoint, viewer->normalizedPosition(kCubeX + 40, kCubeY));

  // Shift (also with Ctrl) scales: up and to the right grows the mesh.
  const double x = m[12];
  mouse(FL_PUSH, kCubeX + 40, kCubeY, FL_SHIFT | FL_CTRL);
  mouse(FL_DRAG, kCubeX + 50, kCubeY - 10, FL_SHIFT | FL_CTRL);
  mouse(FL_RELEASE, kCubeX + 50, kCubeY - 10, FL_SHIFT | FL_CTRL);
  m = cubeTransform();
  EXPECT_GT(m[0], 1);
  EXPECT_NEAR(m[0], m[5], 1e-12);
  EXPECT_NEAR(m[1], 0, 1e-12);
  EXPECT_NEAR(m[12], x, 1e-12) << "scaling keeps the place";

  // Ctrl alone turns the mesh about its origin.
  const double scale = m[0];
  mouse(FL_PUSH, kCubeX + 40, kCubeY, FL_CTRL);
  mouse(FL_DRAG, kCubeX + 60, kCubeY, FL_CTRL);
  mouse(FL_RELEASE, kCubeX + 60, kCubeY, FL_CTRL);
  m = cubeTransform();
  EXPECT_LT(m[0], scale - 1e-6) << "turned about the vertical";
  EXPECT_NEAR(m[12], x, 1e-12);
}

TEST_F(ViewerMouse, HoverRedrawsWhenTheHighlightChangesAndOnceMore) {
  // Well inside the stretch of the bar that belongs to the centre handle.
  constexpr int kBarX = 225, kBarY = 202;
  drawNow();
  mouse(FL_MOVE, kBarX, kBarY);
  EXPECT_TRUE(viewer->flags.duroHighlight);
  EXPECT_EQ(viewer->scene.duro.selectedHandle, 8);
  EXPECT_EQ(ViewerWindow::hoverEvents, 0);
  EXPECT_TRUE(redrawAsked());
  drawNow();
  mouse(FL_MOVE, kBarX + 1, kBarY);
  EXPECT_EQ(ViewerWindow::hoverEvents, 1);
  EXPECT_TRUE(redrawAsked()) << "the first move after the change";
  drawNow();
  mouse(FL_MOVE, kBarX, kBarY);
  EXPECT_EQ(ViewerWindow::hoverEvents, 2);
  EXPECT_FALSE(redrawAsked());

  viewer->flags.showDUro = false;
  mouse(FL_MOVE, kBarX, kBarY);
  EXPECT_FALSE(viewer->flags.duroHighlight);
  EXPECT_EQ(ViewerWindow::hoverEvents, 3);
}

}  // namespace

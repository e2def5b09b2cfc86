/*
 * Maps one key and its modifiers to a camera change or a change of the step settings.
 * runKeyCommand picks one of three tables; the Ctrl table falls back on the plain one, while the
 * Shift table does not. The step settings are not part of the camera, so a Ctrl key alters the
 * size of later steps for whichever camera they move. The axis keys go through viewAlongAxis,
 * which sets position and rotation outright instead of adding a step.
 */
#include "app/KeyCommands.h"

#include "scene/CameraSteps.h"
#include "camera/Camera.h"

namespace {

constexpr double kPi = 3.141592653589793;

// The turns and orbits of the plain keys; Shift reverses 1, 2, 3 and r.
bool plainKey(Camera& camera, int key) {
  const double a = keyRotationAngle;
  switch (key) {
    case '1': camera.turn(0, a); return true;
    case '2': camera.turn(1, a); return true;
    case '3': camera.turn(2, a); return true;
    case 'h': camera.orbit(2, a); return true;
    case 'i': camera.orbit(0, -a); return true;
    case 'j': camera.orbit(1, -a); return true;
    case 'k': camera.orbit(1, a); return true;
    case 'l': camera.orbit(2, -a); return true;
    case 'm': camera.orbit(0, a); return true;
    // With a factor of 1.25, a field of view of 50 becomes a request for 40 here and for 62.5 with
    // p; a factor below 1 swaps the two directions.
    case 'n': camera.setFieldOfView(camera.fieldOfView / keyZoomFactor); return true;
    case 'p': camera.setFieldOfView(camera.fieldOfView * keyZoomFactor); return true;
    case 'r': camera.orbit(2, -a); return true;
    case 'x': viewAlongAxis(camera, 0, false); return true;
    case 'y': viewAlongAxis(camera, 1, false); return true;
    case 'z': viewAlongAxis(camera, 2, false); return true;
    default: return false;
  }
}

bool shiftKey(Camera& camera, int key) {
  const double a = keyRotationAngle;
  const double t = keyTranslationStep;
  switch (key) {
    case '1': camera.turn(0, -a); return true;
    case '2': camera.turn(1, -a); return true;
    case '3': camera.turn(2, -a); return true;
    case 'h': camera.moveBack(t); return true;
    case 'i': camera.moveDown(t); return true;
    case 'j': camera.moveRight(t); return true;
    case 'k': camera.moveLeft(t); return true;
    case 'l': camera.moveForward(t); return true;
    case 'm': camera.moveUp(t); return true;
    // The zoom factor, not the translation step, is the distance here.
    case 'n': camera.moveForward(keyZoomFactor); return true;
    case 'p': camera.moveBack(t); return true;
    case 'r': camera.orbit(2, a); return true;
    case 'x': viewAlongAxis(camera, 0, true); return true;
    case 'y': viewAlongAxis(camera, 1, true); return true;
    case 'z': viewAlongAxis(camera, 2, true); return true;
    default: return false;
  }
}

// Ctrl changes the step settings; the keys without a Ctrl meaning act as plain.
bool ctrlKey(Camera& camera, int key) {
  switch (key) {
    case 'h':
    case 'i':
    case 'l': keyTranslationStep *= 2; return true;
    case 'm': keyTranslationStep /= 2; return true;
    case 'j': keyRotationAngle /= 2; return true;
    case 'k': keyRotationAngle *= 2; return true;
    // The two zoom keys are not exact inverses: one press of each leaves the factor at 0.9 * 1.1 =
    // 0.99 of its value.
    case 'n': keyZoomFactor *= 0.9; return true;
    case 'p': keyZoomFactor *= 1.1; return true;
    default: return plainKey(camera, key);
  }
}

}  // namespace

bool runKeyCommand(Camera& camera, int key, bool shift, bool ctrl) {
  // The tables hold digits and lower-case letters and see just the low byte: 0x131 becomes 0x31,
  // the key '1'.
  key &= 0xff;
  if (shift) return shiftKey(camera, key);
  if (ctrl) return ctrlKey(camera, key);
  return plainKey(camera, key);
}

void viewAlongAxis(Camera& camera, int axis, bool positiveSide) {
  Vector3 e(0, 0, 0);
  e[axis] = 1;
  // Look point and distance are read before the camera is changed, so the new position is measured
  // from the old look point. For look point (1, 2, 3), distance 5 and axis 2, the negative side
  // puts the camera at (1, 2, -2).
  const Point3 f = camera.lookPoint();
  const double d = camera.focusDistance;
  camera.setPosition(positiveSide ? f + e * d : f - e * d);
  // Orientations that look along -e (negative side) or +e (positive side) at f.
  static const struct {
    double angle;
    Vector3 axis;
  } kTurns[3][2] = {
      {{-kPi / 2, {0, 1, 0}}, {kPi / 2, {0, 1, 0}}},
      {{kPi / 2, {1, 0, 0}}, {-kPi / 2, {1, 0, 0}}},
      {{-kPi, {0, 1, 0}}, {0, {0, 1, 0}}},
  };
  // The axis indexes the rows directly and so must be 0, 1 or 2; column 0 is the negative side.
  const auto& turn = kTurns[axis][positiveSide ? 1 : 0];
  camera.setRotation(turn.angle, turn.axis);
  camera.updateComposite();
}

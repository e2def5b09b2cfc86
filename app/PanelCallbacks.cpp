/*
 * Turns panel input into camera moves, view flags and dot sizes. A typical callback climbs from
 * its control to the ViewerUI and its view, changes the scene or a flag, then asks for a redraw.
 * Continuous camera moves also call noteMotion, which lets slow scenes draw reduced meshes until
 * the motion pauses. Some controls give absolute settings, others a step that is applied again on
 * each callback.
 */
#include "app/PanelCallbacks.h"

#include <FL/Fl_Adjuster.H>
#include <FL/Fl_Valuator.H>

#include <algorithm>

#include "scene/CameraSteps.h"
#include "app/ViewerUI.h"
#include "app/ViewerWindow.h"
#include "app/ZoomScale.h"

namespace {

constexpr double kPi = 3.141592653589793;

// The control must sit directly in a panel of the main window: the lookup gives null otherwise,
// and the callers dereference the result.
ViewerUI* uiOf(Fl_Widget* control) { return viewerUIOfPanelControl(control); }
ViewerWindow* viewerOf(Fl_Widget* control) { return uiOf(control)->viewer; }
// Holds for sliders, dials, rollers and adjusters, which derive from Fl_Valuator; buttons do not
// and must not come here.
double valueOf(Fl_Widget* control) { return static_cast<Fl_Valuator*>(control)->value(); }

}  // namespace

void zoomChanged(Fl_Widget* slider, void*) {
  ViewerWindow* viewer = viewerOf(slider);
  viewer->scene.setFieldOfView(fieldOfViewOfZoom(valueOf(slider)));
  viewer->noteMotion();
  viewer->redraw();
}

void rotationAmountChanged(Fl_Widget* roller, void*) {
  // pi squared: the roller's whole range spans about twenty radians.
  keyRotationAngle = valueOf(roller) * kPi * kPi * 2;
  viewerOf(roller)->redraw();
}

void spinChanged(Fl_Widget* dial, void*) {
  ViewerWindow* viewer = viewerOf(dial);
  // The view takes an absolute angle and turns by the difference from the last one: a dial at 0.25
  // stands for pi / 2.
  viewer->spin(valueOf(dial) * 2 * kPi);
  viewer->noteMotion();
  viewer->redraw();
}

// The two relative adjusters act as speeds: every callback moves again.
void moveHorizontalChanged(Fl_Widget* adjuster, void*) {
  ViewerWindow* viewer = viewerOf(adjuster);
  viewer->scene.moveRight(valueOf(adjuster));
  viewer->noteMotion();
  viewer->redraw();
}

void moveVerticalChanged(Fl_Widget* adjuster, void*) {
  ViewerWindow* viewer = viewerOf(adjuster);
  const Point3 eye = viewer->scene.position();
  // Here the value is the eye's height itself, not a step, so repeating it leaves the camera in
  // place.
  viewer->scene.moveTo(Point3(eye.x, valueOf(adjuster), eye.z));
  viewer->noteMotion();
  viewer->redraw();
}

void inOutChanged(Fl_Widget* adjuster, void*) {
  ViewerWindow* viewer = viewerOf(adjuster);
  viewer->scene.moveBack(valueOf(adjuster));
  viewer->noteMotion();
  viewer->redraw();
}

void translationAmountChanged(Fl_Widget* roller, void*) {
  keyTranslationStep = valueOf(roller);
  viewerOf(roller)->redraw();
}

void resetPressed(Fl_Widget* button, void*) {
  ViewerWindow* viewer = viewerOf(button);
  viewer->scene.reset();
  viewer->redraw();
}

void upDownChanged(Fl_Widget* roller, void*) {
  ViewerWindow* viewer = viewerOf(roller);
  viewer->rotateUpDown(valueOf(roller));
  viewer->noteMotion();
  viewer->redraw();
}

void rotateLeftRightChanged(Fl_Widget* roller, void*) {
  ViewerWindow* viewer = viewerOf(roller);
  viewer->rotateLeftRight(valueOf(roller));
  viewer->noteMotion();
  viewer->redraw();
}

void centerMeshPressed(Fl_Widget* button, void*) {
  ViewerWindow* viewer = viewerOf(button);
  viewer->centerOnMesh();
  viewer->redraw();
}

void centerDotsPressed(Fl_Widget* button, void*) {
  ViewerUI* ui = uiOf(button);
  const double d = ui->viewer->centerOnDots();
  Fl_Adjuster* adjuster = ui->dotSizeAdjuster;
  // With d = 2 the range becomes 0.000002 to 0.01 and the value 0.02, beyond its end.
  adjuster->minimum(std::max(d * 1e-6, 1e-6));
  adjuster->maximum(std::min(d * 0.1, 0.01));
  // Set unclamped: the value may lie outside the new range.
  adjuster->value(d * 0.01);
  // Setting the value runs no callback, so the view's size is copied by hand.
  ui->viewer->dotSize = adjuster->value();
  ui->viewer->redraw();
}

// Sets the three move adjusters back to 0 without running their callbacks.
void zeroPressed(Fl_Widget* button, void*) {
  ViewerUI* ui = uiOf(button);
  // Running them would send the camera to height 0 through moveVerticalChanged.
  ui->moveHorizAdjuster->value(0);
  ui->moveVertAdjuster->value(0);
  ui->inOutAdjuster->value(0);
}

void duroToggled(Fl_Widget* check, void*) {
  ViewerWindow* viewer = viewerOf(check);
  // The flag is flipped, not read from the box, so the two agree only if they started alike.
  toggle(viewer->flags.showDUro);
  viewer->redraw();
}

void centerObjectToggled(Fl_Widget* check, void*) {
  ViewerWindow* viewer = viewerOf(check);
  toggle(viewer->flags.centerObject);
  toggle(viewer->scene.objectCentered);
  viewer->redraw();
}

// Only the flag: the next event redraws.
void moveMeshToggled(Fl_Widget* check, void*) { toggle(viewerOf(check)->flags.moveMesh); }

void dotSizeChanged(Fl_Widget* adjuster, void*) {
  ViewerWindow* viewer = viewerOf(adjuster);
  viewer->dotSize = valueOf(adjuster);
  viewer->redraw();
}

void showOffsetsToggled(Fl_Widget* check, void*) {
  ViewerWindow* viewer = viewerOf(check);
  toggle(viewer->flags.showOffsets);
  viewer->redraw();
}

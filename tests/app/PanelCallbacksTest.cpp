// The camera-panel and dot-size callbacks through the real controls: each
// control is set and fires its callback as the toolkit does when the user moves
// it; the camera, the step settings, the flags and the redraws are checked.

#include <FL/Fl_Adjuster.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Dial.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Roller.H>
#include <FL/Fl_Slider.H>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SharedUI.h"

namespace {

// Drives panel controls without a pointer and compares the camera, key steps, flags and dot size
// with values worked out by hand. Tests mostly go through set() or press(), which draw first,
// change the control's state and then run its callback, so a later redrawAsked() answers for that
// callback alone. Controls are reached through ui members or by their place and label in the
// window, and the results are read from the viewer or from the key-step globals. Control values
// are saved after the base SetUp and put back in TearDown, because these tests leave them moved.
class PanelCallbacks : public ViewerFixture {
 protected:
  void SetUp() override {
    ViewerFixture::SetUp();
    saved.save(*ui);
  }
  void TearDown() override { saved.restore(); }
  SavedPanelControls saved;

  // Moves a control to v and fires its callback.
  void set(Fl_Valuator* control, double v) {
    // Clears any redraw still pending from earlier steps; without it a stale request would satisfy
    // redrawAsked().
    drawNow();
    // Setting the value neither runs the callback nor clamps to the control's range, so the
    // callback is fired by hand.
    control->value(v);
    control->do_callback();
  }
  // Presses a button; check buttons change their tick first, as a click does.
  void press(Fl_Widget* button) {
    drawNow();
    // Plain push buttons such as Reset skip this. A check button's callback has to find the new
    // tick already in place.
    if (Fl_Button* b = dynamic_cast<Fl_Button*>(button); b && b->type() == FL_TOGGLE_BUTTON)
      b->value(!b->value());
    button->do_callback();
  }
  Fl_Widget* cameraButton(const char* label) {
    Fl_Group* panel = ui->window->child(1)->as_group();
    // The label is tested for null before a std::string is built from it, since a widget may have
    // none.
    for (int i = 0; i < panel->children(); ++i)
      if (panel->child(i)->label() && std::string(panel->child(i)->label()) == label) return panel->child(i);
    ADD_FAILURE() << "no " << label;
    return nullptr;
  }
  // Found purely by position, the second child of the window's third child, so reordering the
  // layout breaks it.
  Fl_Widget* showOffsetsButton() { return ui->window->child(2)->as_group()->child(1); }
  Vector3 eyeOffset(const Point3& from) { return viewer->scene.position() - from; }
};

TEST_F(PanelCallbacks, ZoomSetsTheFieldOfViewWithinTheCameraClamp) {
  const struct {
    // The angle is pi - v * pi, kept within 0.01 and pi - 0.01. 0.25 gives 0.75 pi unclamped,
    // while 0.999 would give about 0.003 and is raised to 0.01.
    double v, fov;
  } cases[] = {{0.5, kPi / 2}, {0.0001, kPi - 0.01}, {0.999, 0.01}, {0.25, 0.75 * kPi}};
  for (const auto& c : cases) {
    set(ui->zoomSlider, c.v);
    EXPECT_NEAR(viewer->scene.fieldOfView, c.fov, 1e-12) << c.v;
    EXPECT_TRUE(redrawAsked());
  }
}

TEST_F(PanelCallbacks, RotAndTransSetTheKeyStepsRotUsingTwoPiSquared) {
  EXPECT_DOUBLE_EQ(keyRotationAngle, kPi / 10);
  set(ui->rotAmountRoller, 0.2);
  EXPECT_NEAR(keyRotationAngle, 2 * kPi * kPi * 0.2, 1e-12);
  EXPECT_NEAR(keyRotationAngle, 3.948, 1e-3);
  set(ui->transAmountRoller, 2.5);
  EXPECT_DOUBLE_EQ(keyTranslationStep, 2.5);
}

TEST_F(PanelCallbacks, SpinUpDownAndLeftRightTurnByTheChangeOfTheirControl) {
  const Camera start(viewer->scene);
  // One unit of a control is a full turn: the dial runs backwards, so 0.25 gives -pi/2, and the
  // rollers forwards, so 0.3 gives 0.6 pi.
  const struct {
    Fl_Valuator* control;
    double v, turn;  // the orbit the first move makes, and its axis
    int axis;
  } cases[] = {
      {ui->spinDial, 0.25, -kPi / 2, 2},
      {ui->upDownRoller, 0.3, 2 * kPi * 0.3, 0},
      {ui->rotLeftRightRoller, -0.2, 2 * kPi * -0.2, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.control->label());
    resetView();
    // A copy of the camera part, so orbiting it gives the expected result without touching the
    // view.
    Camera expected(viewer->scene);
    expected.orbit(c.axis, c.turn);
    set(c.control, c.v);
    EXPECT_TRUE(redrawAsked());
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(viewer->scene.viewDirection()[i], expected.viewDirection()[i], 1e-9);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(viewer->scene.up()[i], expected.up()[i], 1e-9);
    // Back where it started: the camera is where it started too.
    set(c.control, 0);
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(viewer->scene.position()[i], start.position()[i], 1e-9);
      EXPECT_NEAR(viewer->scene.up()[i], start.up()[i], 1e-9);
    }
  }
}

TEST_F(PanelCallbacks, ResetKeepsTheControlsAndTheRollersRememberTheirLastValue) {
  set(ui->upDownRoller, 0.3);
  set(ui->zoomSlider, 0.25);
  viewer->scene.moveRight(3);
  press(cameraButton("Reset"));
  EXPECT_TRUE(redrawAsked());
  EXPECT_EQ(viewer->scene.position(), Point3(0, 0, 5));
  // The slider still stands at 0.25, which would mean 0.75 pi: after a reset the control and the
  // camera disagree until the slider is next used.
  EXPECT_NEAR(viewer->scene.fieldOfView, kPi / 2, 1e-12);
  EXPECT_DOUBLE_EQ(ui->upDownRoller->value(), 0.3);
  EXPECT_DOUBLE_EQ(ui->zoomSlider->value(), 0.25);

  Camera expected(viewer->scene);
  // The roller still remembers 0.3, so going to 0 is a change of -0.3, or -0.6 pi, applied to the
  // reset camera.
  expected.orbit(0, -0.6 * kPi);
  set(ui->upDownRoller, 0);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(viewer->scene.position()[i], expected.position()[i], 1e-9);
}

TEST_F(PanelCallbacks, MoveAdjustersActAsSpeedsExceptVerticalWhichIsAnAbsoluteHeight) {
  Point3 eye = viewer->scene.position();
  set(ui->moveHorizAdjuster, 5);
  ui->moveHorizAdjuster->do_callback();  // held at 5: moves again
  EXPECT_NEAR(eyeOffset(eye).x, 10, 1e-9);
  EXPECT_TRUE(redrawAsked());

  eye = viewer->scene.position();
  const double focus = viewer->scene.focusDistance;
  set(ui->inOutAdjuster, 1.5);
  EXPECT_NEAR(eyeOffset(eye).z, 1.5, 1e-9) << "backwards, away from the scene";
  // The focus distance grows by as much as the eye backs off, which leaves the point looked at in
  // place.
  EXPECT_NEAR(viewer->scene.focusDistance, focus + 1.5, 1e-9);

  // Lifts the eye off height 0; a relative move by 0 would leave it at 4, an absolute one brings
  // it down.
  viewer->scene.moveUp(4);
  eye = viewer->scene.position();
  set(ui->moveVertAdjuster, 0);
  EXPECT_EQ(viewer->scene.position(), Point3(eye.x, 0, eye.z));
  set(ui->moveVertAdjuster, 2);
  set(ui->moveVertAdjuster, 2);
  EXPECT_EQ(viewer->scene.position(), Point3(eye.x, 2, eye.z));
}

TEST_F(PanelCallbacks, ZeroClearsTheMoveAdjustersWithoutCallingThem) {
  set(ui->moveHorizAdjuster, 3);
  set(ui->moveVertAdjuster, 1);
  set(ui->inOutAdjuster, -2);
  const Point3 eye = viewer->scene.position();
  press(cameraButton("Zero"));
  // The vertical adjuster left the eye at height 1, so running its callback with 0 would have
  // dropped the eye and shown up here.
  EXPECT_EQ(viewer->scene.position(), eye);
  EXPECT_FALSE(redrawAsked());
  for (Fl_Valuator* adjuster : {ui->moveHorizAdjuster, ui->moveVertAdjuster, ui->inOutAdjuster})
    EXPECT_EQ(adjuster->value(), 0);
}

TEST_F(PanelCallbacks, CheckButtonsToggleTheirFlagsAndCenterObjTheCameraFlagToo) {
  press(cameraButton("DUro"));
  EXPECT_FALSE(viewer->flags.showDUro);
  EXPECT_TRUE(redrawAsked());
  press(cameraButton("Center obj"));
  EXPECT_TRUE(viewer->flags.centerObject);
  EXPECT_TRUE(viewer->scene.objectCentered);
  press(cameraButton("Center obj"));
  EXPECT_FALSE(viewer->flags.centerObject);
  EXPECT_FALSE(viewer->scene.objectCentered);
  press(cameraButton("Move mesh"));
  EXPECT_TRUE(viewer->flags.moveMesh);
  EXPECT_FALSE(redrawAsked()) << "only the flag changes";
  press(showOffsetsButton());
  EXPECT_TRUE(viewer->flags.showOffsets);
  EXPECT_TRUE(redrawAsked());
  for (const char* label : {"DUro", "Center obj", "Move mesh"}) press(cameraButton(label));
  press(showOffsetsButton());
  EXPECT_TRUE(viewer->flags.showDUro);
  EXPECT_FALSE(viewer->flags.moveMesh);
  EXPECT_FALSE(viewer->flags.showOffsets);
}

TEST_F(PanelCallbacks, CenterMeshFramesTheLargestMeshAndSizesTheDots) {
  readCube();
  // Moves the view off the mesh first, so that a look point at x = 0 proves the button reframed
  // it.
  viewer->scene.moveRight(7);
  press(cameraButton("Center mesh"));
  // The box sides add up to 6, a mean of 2: dots get 5% of that, 0.1, and the key step a tenth,
  // 0.2.
  EXPECT_NEAR(viewer->dotSize, 0.05 * 6 / 3, 1e-12);
  EXPECT_NEAR(keyTranslationStep, 6.0 / 30, 1e-12);
  EXPECT_NEAR(viewer->scene.lookPoint().x, 0, 1e-9);
  EXPECT_TRUE(redrawAsked());
}

TEST_F(PanelCallbacks, CenterDotsSetsTheAdjusterRangeAndAnUnclampedValue) {
  viewer->dots.add(Point3(0, 0, 0), Rgb());
  // The box diagonal is 50 (30, 40, 0), from which the minimum of 50e-6 and the size of 0.5
  // follow. The marker at x = 1000 would enlarge both and shift the centre from (15, 20).
  viewer->dots.add(Point3(30, 40, 0), Rgb());
  viewer->markers.add(Point3(1000, 0, 0), Rgb());  // markers do not count
  press(cameraButton("Center dots"));
  EXPECT_NEAR(ui->dotSizeAdjuster->minimum(), 50e-6, 1e-15);
  EXPECT_NEAR(ui->dotSizeAdjuster->maximum(), 0.01, 1e-15);
  // Fifty times the maximum just set, which works because the valuator stores what it is given.
  EXPECT_NEAR(ui->dotSizeAdjuster->value(), 0.5, 1e-12);
  EXPECT_NEAR(viewer->dotSize, 0.5, 1e-12);
  EXPECT_NEAR(viewer->scene.lookPoint().x, 15, 1e-6);
  EXPECT_NEAR(viewer->scene.lookPoint().y, 20, 1e-6);

  // With no dots the box stays inverted: the camera goes far away.
  viewer->dots.clear();
  press(cameraButton("Center dots"));
  EXPECT_GT(viewer->dotSize, 1e28);
  EXPECT_GT(length(viewer->scene.position() - Point3(0, 0, 0)), 1e29);

  set(ui->dotSizeAdjuster, 0.25);
  EXPECT_DOUBLE_EQ(viewer->dotSize, 0.25);
  EXPECT_TRUE(redrawAsked());
}

}  // namespace

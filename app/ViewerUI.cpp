/*
 * Builds the main window with its menu bar, two control panels and view, and finds the ViewerUI
 * again from a widget. The toolkit adds a new widget to the group that is open, so the order of
 * constructors and end calls sets the parents, and the two lookups depend on that nesting. Initial
 * control values are set without running callbacks, so they do not reach the view or the key
 * steps.
 */
#include "app/ViewerUI.h"

#include <FL/Fl_Adjuster.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Dial.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_Roller.H>
#include <FL/Fl_Slider.H>

#include "app/MainMenu.h"
#include "app/MainWindow.h"
#include "app/PanelCallbacks.h"
#include "app/ViewerWindow.h"
#include "app/ZoomScale.h"
#include "app/WindowClosing.h"

namespace {

// Adds the adjuster to the open group, which then owns it. The label and tip are kept as pointers,
// so pass strings that outlive the widget; x and y count from the window's corner, not the
// panel's.
Fl_Adjuster* newAdjuster(int x, int y, int w, int h, const char* label, const char* tip,
                         double minimum, double maximum, double value, Fl_Callback* callback) {
  Fl_Adjuster* adjuster = new Fl_Adjuster(x, y, w, h, label);
  adjuster->callback(callback);
  adjuster->tooltip(tip);
  adjuster->minimum(minimum);
  adjuster->maximum(maximum);
  adjuster->value(value);
  return adjuster;
}

// Leaves the toolkit's range of 0 to 1 in place; callers that need another set it afterwards.
Fl_Roller* newRoller(int x, int y, int w, int h, const char* label, const char* tip,
                     Fl_Callback* callback) {
  Fl_Roller* roller = new Fl_Roller(x, y, w, h, label);
  roller->callback(callback);
  roller->tooltip(tip);
  return roller;
}

void newButton(int x, int y, int w, int h, const char* label, const char* tip, Fl_Callback* callback) {
  Fl_Button* button = new Fl_Button(x, y, w, h, label);
  button->callback(callback);
  button->tooltip(tip);
}

// The callbacks flip their flags instead of reading the box, so value must match the flag's state
// at start-up.
void newCheckButton(int x, int y, int w, int h, const char* label, int value, Fl_Callback* callback) {
  Fl_Check_Button* check = new Fl_Check_Button(x, y, w, h, label);
  check->callback(callback);
  check->down_box(FL_DOWN_BOX);
  check->value(value);
}

}  // namespace

ViewerUI::ViewerUI() {
  window = new MainWindow(MainWindow::kWidth, MainWindow::kHeight, "Mesh viewer");
  // Both lookups below read this pointer back as a ViewerUI, so nothing else may be stored here.
  window->user_data(this);
  window->callback(closeMainWindow);

  Fl_Menu_Bar* menuBar = new Fl_Menu_Bar(0, 0, 115, 30);
  menuBar->labeltype(FL_NO_LABEL);
  menuBar->menu(mainMenu);

  Fl_Group* cameraPanel = new Fl_Group(0, 49, 125, 506, "Camera controls");
  cameraPanel->box(FL_ENGRAVED_BOX);

  zoomSlider = new Fl_Slider(16, 56, 95, 25, "Zoom");
  zoomSlider->tooltip("Zoom camera in and out");
  zoomSlider->type(FL_HOR_SLIDER);
  zoomSlider->minimum(kZoomMinimum);
  zoomSlider->maximum(kZoomMaximum);
  zoomSlider->step(kZoomStep);
  // Only a starting position: drawing the view sets the slider from the camera's field of view.
  zoomSlider->value(0.5);
  zoomSlider->slider_size(0.040404);
  zoomSlider->callback(zoomChanged);

  rotAmountRoller = newRoller(45, 360, 75, 20, "Rot. ", "Set rotation amount for key (j,k,i,m,r,R)",
                              rotationAmountChanged);
  rotAmountRoller->type(FL_HORIZONTAL);
  rotAmountRoller->value(0.2);
  rotAmountRoller->align(FL_ALIGN_LEFT);

  spinDial = new Fl_Dial(74, 118, 31, 30, "Spin");
  spinDial->tooltip("Spin camera");
  // One step is a twentieth of a turn, 18 degrees.
  spinDial->step(0.05);
  spinDial->value(0);
  spinDial->callback(spinChanged);

  // Move horiz and In/Out are centred on 0 because their value is a step repeated on each
  // callback; Move vertical gives the eye's height.
  moveHorizAdjuster = newAdjuster(5, 250, 105, 17, "Move horiz", "Pan left/right", -5, 5, 0,
                                  moveHorizontalChanged);
  moveVertAdjuster = newAdjuster(5, 284, 105, 17, "Move vertical", "Camera up/down", -5, 5, 0,
                                 moveVerticalChanged);
  inOutAdjuster = newAdjuster(5, 323, 105, 17, "In/Out", "Move camera in and out", -5, 5, 0,
                              inOutChanged);

  transAmountRoller = newRoller(45, 385, 75, 15, "Trans.", "Change translation amount",
                                translationAmountChanged);
  transAmountRoller->type(FL_HORIZONTAL);
  transAmountRoller->minimum(0);
  transAmountRoller->maximum(10);
  transAmountRoller->value(0.1);
  transAmountRoller->align(FL_ALIGN_LEFT);

  newButton(24, 405, 65, 25, "Reset", "Reset camera", resetPressed);

  upDownRoller = newRoller(15, 95, 20, 70, "Up/down", "Rotate the camera up/down", upDownChanged);
  // The value counts whole turns, so the range allows one either way and a step of 0.01 is 3.6
  // degrees.
  upDownRoller->minimum(-1);
  upDownRoller->maximum(1);
  upDownRoller->step(0.01);
  upDownRoller->value(0);

  rotLeftRightRoller = newRoller(16, 185, 85, 20, "Rot left/rignt", "Rotate left to right",
                                 rotateLeftRightChanged);
  rotLeftRightRoller->type(FL_HORIZONTAL);
  rotLeftRightRoller->minimum(-1);
  rotLeftRightRoller->maximum(1);
  rotLeftRightRoller->step(0.01);
  rotLeftRightRoller->value(0);

  newButton(10, 435, 95, 25, "Center mesh", "Center camera on mesh", centerMeshPressed);
  newButton(10, 464, 95, 25, "Center dots", "Center camera on dots", centerDotsPressed);
  newButton(5, 221, 35, 25, "Zero", "Zero trans sliders", zeroPressed);
  newCheckButton(0, 489, 20, 25, "DUro", 1, duroToggled);
  newCheckButton(0, 510, 25, 20, "Center obj", 0, centerObjectToggled);
  newCheckButton(1, 530, 25, 20, "Move mesh", 0, moveMeshToggled);
  // Closed before the next panel opens: nested in this one, the dot controls would find a panel
  // instead of the window two parents up.
  cameraPanel->end();

  Fl_Group* dotSizePanel = new Fl_Group(130, 0, 450, 45, "Dot size");
  dotSizePanel->tooltip("Change dot size");
  dotSizePanel->box(FL_ENGRAVED_BOX);
  dotSizePanel->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
  dotSizeAdjuster = newAdjuster(195, 7, 85, 20, nullptr, "Change dot size", 1e-05, 100, 0.1,
                                dotSizeChanged);
  dotSizeAdjuster->step(0.001);
  newCheckButton(284, 6, 25, 25, "Show offsets", 0, showOffsetsToggled);
  // The counts of what the view draws, in the panel's free right end.
  Fl_Box* countsBox = new Fl_Box(400, 4, 176, 38);
  countsBox->align(FL_ALIGN_RIGHT | FL_ALIGN_INSIDE);
  countsBox->labelsize(11);
  dotSizePanel->end();

  // Built after both panels are closed, so that its parent is the window.
  viewer = new ViewerWindow(130, 55, 450, 495);
  viewer->zoomSlider = zoomSlider;
  viewer->countsBox = countsBox;
  window->end();
  window->setGrowingChild(viewer);
}

ViewerUI* viewerUIOfPanelControl(const Fl_Widget* control) {
  // A widget placed straight in the window has no grandparent and gives null, as does a null
  // control.
  const Fl_Widget* panel = control ? control->parent() : nullptr;
  const Fl_Widget* window = panel ? panel->parent() : nullptr;
  return window ? static_cast<ViewerUI*>(window->user_data()) : nullptr;
}

ViewerUI* viewerUIOfMenuBar(const Fl_Widget* menuBar) {
  // One parent up is enough, as the bar sits outside the panels; a panel control passed here would
  // yield the panel's user data instead.
  const Fl_Widget* window = menuBar ? menuBar->parent() : nullptr;
  return window ? static_cast<ViewerUI*>(window->user_data()) : nullptr;
}

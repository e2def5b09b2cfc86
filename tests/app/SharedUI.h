#pragma once
// The one ViewerUI of a test process, built on first use and never destroyed,
// as the program does with its own, and a fixture that shows it and drives its
// view with events carrying the state a real toolkit event has.

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Valuator.H>
#include <FL/x.H>
#include <gtest/gtest.h>

#include <vector>

#include "scene/CameraSteps.h"
#include "app/MainMenu.h"
#include "app/ViewerUI.h"
#include "app/ViewerWindow.h"
#include "app/XDisplay.h"

struct SharedUI {
  ViewerUI* ui;
  bool shownWhenBuilt;  // whether building the UI showed anything
};

inline SharedUI& sharedUIState() {
  static SharedUI shared = [] {
    ViewerUI* ui = new ViewerUI;
    return SharedUI{ui, ui->window->shown() || ui->viewer->shown()};
  }();
  return shared;
}

inline ViewerUI* sharedUI() { return sharedUIState().ui; }

// The values, ranges and ticks of the two panels' controls, taken by save()
// and put back by restore(): the controls are shared by every test of the
// process, so a test that moves them leaves them as it found them.
class SavedPanelControls {
 public:
  void save(const ViewerUI& ui) {
    for (int p = 1; p <= 2; ++p) {
      Fl_Group* panel = ui.window->child(p)->as_group();
      for (int i = 0; i < panel->children(); ++i) {
        Fl_Widget* w = panel->child(i);
        if (auto* v = dynamic_cast<Fl_Valuator*>(w)) saved_.push_back({w, v->minimum(), v->maximum(), v->value()});
        if (auto* b = dynamic_cast<Fl_Button*>(w)) saved_.push_back({w, 0, 0, double(b->value())});
      }
    }
  }
  void restore() const {
    for (const Saved& s : saved_) {
      if (auto* v = dynamic_cast<Fl_Valuator*>(s.control)) {
        v->minimum(s.minimum);
        v->maximum(s.maximum);
        v->value(s.value);
      } else {
        static_cast<Fl_Button*>(s.control)->value(int(s.value));
      }
    }
  }
  // The saved controls in panel order.
  std::vector<Fl_Widget*> controls() const {
    std::vector<Fl_Widget*> all;
    for (const Saved& s : saved_) all.push_back(s.control);
    return all;
  }

 private:
  struct Saved {
    Fl_Widget* control;
    double minimum, maximum, value;
  };
  std::vector<Saved> saved_;
};

// Shows the main window (once per process) until the view's first draw, then
// gives every test a reset view: reset camera, default flags (and the menu's
// ticks showing them) and steps, no meshes, dots, markers or curves.
class ViewerFixture : public ::testing::Test {
 protected:
  static constexpr double kPi = 3.141592653589793;

  void SetUp() override {
    ASSERT_TRUE(openXDisplay())
        << "cannot open the X display: run the GUI tests under a virtual display (xvfb-run -a ctest)";
    ui = sharedUI();
    viewer = ui->viewer;
    showUntilDrawn();
    ASSERT_TRUE(ViewerWindow::firstDrawDone) << "the view was never drawn";
    resetView();
  }

  // Tests of other processes may share the display: this window keeps to the
  // bottom right, away from the program's own, and raises itself until it has
  // been exposed, since a window mapped under another one is never drawn.
  void showUntilDrawn() {
    if (!ui->window->shown()) ui->window->position(680, 460);
    ui->window->show();
    for (int i = 0; i < 400 && !ViewerWindow::firstDrawDone; ++i) {
      Fl::wait(0.05);
      if (ViewerWindow::firstDrawDone || !ui->window->shown()) continue;
      XRaiseWindow(fl_display, fl_xid(ui->window));
      XFlush(fl_display);
    }
  }

  void resetView() {
    SceneView& scene = viewer->scene;
    scene.clear();
    scene.currentIndex = -1;
    scene.reset();
    scene.duro.setFocusDistance(scene.focusDistance);
    scene.duro.selectedHandle = -1;
    ViewerWindow::hoverEvents = 0;
    viewer->flags = RenderFlags();
    showFlagsInMenu(viewer->flags);
    viewer->dots.clear();
    viewer->markers.clear();
    for (BSplineCurve* c : viewer->curves) delete c;
    viewer->curves.clear();
    viewer->spinAngle = viewer->upDownValue = viewer->rotLeftRightValue = 0;
    viewer->dotSize = 1.0;
    viewer->clearReadFailure();
    ViewerWindow::duroGrabbed = ViewerWindow::meshPicked = false;
    keyRotationAngle = kPi / 10;
    keyTranslationStep = 0.1;
    keyZoomFactor = 1.1;
    drawNow();
  }

  // Lets the toolkit draw what is damaged, so the next check sees whether an
  // action asked for a redraw.
  void drawNow() { Fl::flush(); }
  bool redrawAsked() const { return viewer->damage() != 0; }

  // A mouse event at view pixel (x, y) with the modifier state; button events
  // carry the button (the left one unless named) as a real one does.
  int mouse(int event, int x, int y, int state = 0, int button = FL_LEFT_MOUSE) {
    Fl::e_x = x;
    Fl::e_y = y;
    Fl::e_x_root = x + viewer->x_root();
    Fl::e_y_root = y + viewer->y_root();
    const bool buttonEvent = event == FL_PUSH || event == FL_DRAG || event == FL_RELEASE;
    Fl::e_state = state | (event == FL_PUSH || event == FL_DRAG ? FL_BUTTON(button) : 0);
    if (buttonEvent) Fl::e_keysym = FL_Button + button;
    return viewer->handle(event);
  }
  // A click: press and release at the same pixel.
  void click(int x, int y, int state = 0) {
    mouse(FL_PUSH, x, y, state);
    mouse(FL_RELEASE, x, y, state);
  }

  // The event state of a typed key: the lower-case key symbol with the
  // modifier state, and the text the key types.
  static void setKeyEvent(int keysym, int state) {
    static char typed[2];
    const bool letter = keysym >= 'a' && keysym <= 'z';
    typed[0] = char(state & FL_CTRL && letter ? keysym - 'a' + 1
                    : state & FL_SHIFT && letter ? keysym - 'a' + 'A'
                    : keysym < 0x80 ? keysym : 0);
    Fl::e_keysym = keysym;
    Fl::e_state = state;
    Fl::e_text = typed;
    Fl::e_length = typed[0] ? 1 : 0;
  }
  // A key as the toolkit offers it to the view.
  int shortcut(int keysym, int state = 0) {
    setKeyEvent(keysym, state);
    return viewer->handle(FL_SHORTCUT);
  }

  void readCube() { viewer->readMesh(MESHVIEW_TESTDATA "/meshes/cube_quad.m", false); }

  ViewerUI* ui = nullptr;
  ViewerWindow* viewer = nullptr;
};

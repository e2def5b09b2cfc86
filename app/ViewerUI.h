#pragma once
// The main window and the controls that the callbacks read, built once at
// start-up and kept for the whole run. The window's user data is this object,
// so every callback can find it from the widget it receives.

#include "app/MainWindow.h"

class Fl_Adjuster;
class Fl_Dial;
class Fl_Roller;
class Fl_Slider;
class Fl_Widget;
class ViewerWindow;

class ViewerUI {
 public:
  // Builds the whole widget tree, the view last, and ends the window's group.
  // Nothing is shown.
  ViewerUI();

  MainWindow* window;
  Fl_Slider* zoomSlider;
  Fl_Roller* rotAmountRoller;
  Fl_Dial* spinDial;
  Fl_Adjuster* moveHorizAdjuster;
  Fl_Adjuster* moveVertAdjuster;
  Fl_Adjuster* inOutAdjuster;
  Fl_Roller* transAmountRoller;
  Fl_Roller* upDownRoller;
  Fl_Roller* rotLeftRightRoller;
  Fl_Adjuster* dotSizeAdjuster;
  ViewerWindow* viewer;
};

// The ViewerUI of a control inside one of the two panels: control, panel,
// window, whose user data it is. Null if the control is not in such a panel.
ViewerUI* viewerUIOfPanelControl(const Fl_Widget* control);

// The ViewerUI of the menu bar, whose parent is the main window.
ViewerUI* viewerUIOfMenuBar(const Fl_Widget* menuBar);

// The viewer's entry point: builds the main window, shows it and runs the
// toolkit's event loop until the window is closed. Arguments are not used.

#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>

#include <cstdio>

#include "app/ViewerUI.h"
#include "app/XDisplay.h"

int main(int, char**) {
  if (!openXDisplay()) {
    std::fputs("meshviewer: cannot open the X display; set DISPLAY or run under a virtual display\n",
               stderr);
    return 1;
  }
  ViewerUI* ui = new ViewerUI;  // lives until the process ends
  ui->window->show();
  return Fl::run();
}

/*
 * Does nothing if the toolkit already has a display; otherwise opens one through Xlib.
 */
#include "app/XDisplay.h"

#include <FL/Fl.H>
#include <FL/x.H>

bool openXDisplay() {
  if (fl_display) return true;
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  fl_open_display(display);
  return true;
}

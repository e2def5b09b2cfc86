/*
 * Keeps the help text and the one window that displays it. The window is built on the first
 * request and kept for the life of the program, so later requests only show it again.
 */
#include "app/HelpWindow.h"

#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Display.H>

const char* helpText() {
  return "Mouse (on the view, away from the DUro's handles)\n"
         "  left drag             orbit about the image centre\n"
         "  middle or Shift+left  pan\n"
         "  right or Ctrl+left    zoom in (up) and out (down)\n"
         "  wheel                 zoom, as the Zoom slider\n"
         "  click on a mesh       pick it, mark it, focus on it\n"
         "  \"Move mesh\" ticked    drags on a mesh move it,\n"
         "                        Shift scales, Ctrl turns\n"
         "\n"
         "The DUro (the blue camera picture in the view)\n"
         "  crossbar centre pans, its ends zoom; the vertical bar's\n"
         "  ends roll; the arms' outer thirds turn, middle thirds\n"
         "  tilt, inner thirds zoom and dolly\n"
         "\n"
         "Keys (pointer over the view)\n"
         "  j k i m     orbit          Shift: slide\n"
         "  h l r       orbit sideways Shift+h/l: back/forward\n"
         "  1 2 3       turn in place  Shift: the other way\n"
         "  n p         zoom in, out\n"
         "  x y z       look along an axis\n"
         "  Ctrl        with j k h i l m n p: change the steps\n"
         "  Home        center mesh\n"
         "  Ctrl+O      read mesh\n"
         "  Ctrl+S      write scene\n"
         "  Ctrl+Shift+S  save picture\n"
         "  F1 or ?     this help\n";
}

Fl_Window* showHelpWindow() {
  // Closing the window by default only hides it, so this pointer stays valid and the next call
  // shows the same window.
  static Fl_Double_Window* window = nullptr;
  if (!window) {
    window = new Fl_Double_Window(480, 520, "Mesh viewer help");
    Fl_Text_Display* display = new Fl_Text_Display(0, 0, 480, 520);
    // The display does not take ownership of its buffer, which therefore has to live as long as
    // the window does.
    Fl_Text_Buffer* buffer = new Fl_Text_Buffer;
    buffer->text(helpText());
    display->buffer(buffer);
    // The text lines its columns up with spaces, which needs a fixed-width font.
    display->textfont(FL_COURIER);
    display->textsize(13);
    window->resizable(display);
    // The window's constructor made it the current group, which is how the display became its
    // child; end() stops widgets created later from being added too.
    window->end();
  }
  window->show();
  return window;
}

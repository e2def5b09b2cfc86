/*
 * Flags the view as closing, which ends main's event loop, and stops a running read.
 */
#include "app/WindowClosing.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>

#include "app/ViewerUI.h"
#include "app/ViewerWindow.h"
#include "utils/Mesh_ReadStop.h"

void quitSession(Fl_Widget* window) {
  if (ViewerUI* ui = static_cast<ViewerUI*>(window->user_data())) ui->viewer->closing = true;
  requestReadStop();
  window->hide();
}

void closeMainWindow(Fl_Widget* window, void*) {
  // Both tests matter: the key alone could still be an earlier Escape when the close button is
  // used.
  if (Fl::event() == FL_SHORTCUT && Fl::event_key() == FL_Escape) return;
  quitSession(window);
}

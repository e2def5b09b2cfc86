#include "app/WindowClosing.h"

#include <FL/Fl_Window.H>

#include "app/ViewerUI.h"
#include "app/ViewerWindow.h"
#include "utils/Mesh_ReadStop.h"

void closeMainWindow(Fl_Widget* window, void*) {
  if (ViewerUI* ui = static_cast<ViewerUI*>(window->user_data())) ui->viewer->closing = true;
  requestReadStop();
  window->hide();
}

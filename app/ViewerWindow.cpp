#include "app/ViewerWindow.h"

#include <FL/gl.h>

ViewerWindow::ViewerWindow(int x, int y, int w, int h, const char* label)
    : Fl_Gl_Window(x, y, w, h, label) {
  mode(kGlMode);
}

void ViewerWindow::draw() {
  // valid() is false on the first draw and after a resize or context change.
  if (!valid()) glViewport(0, 0, w(), h());
  glClearColor(1, 1, 1, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

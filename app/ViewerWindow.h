#pragma once
// The OpenGL view that fills most of the main window. For now it only clears
// itself to white; the scene, the overlays and the event handling join it later.

#include <FL/Fl_Gl_Window.H>

class ViewerWindow : public Fl_Gl_Window {
 public:
  // RGB, double-buffered, with alpha and depth buffers (mode value 26).
  static constexpr int kGlMode = FL_RGB | FL_DOUBLE | FL_ALPHA | FL_DEPTH;

  ViewerWindow(int x, int y, int w, int h, const char* label = nullptr);

 protected:
  void draw() override;
};

#pragma once
// The top-level window of the viewer: it opens at its design size and can
// grow (or be maximised); the view takes all the growth while the menu bar
// and the two panels keep their size and place.

#include <FL/Fl_Double_Window.H>

class MainWindow : public Fl_Double_Window {
 public:
  // The size the window opens at, and the smallest it can be made.
  static constexpr int kWidth = 586;
  static constexpr int kHeight = 552;

  MainWindow(int w, int h, const char* title);

  // The widget that takes the growth; set once the children are built.
  void setGrowingChild(Fl_Widget* child);
  void resize(int x, int y, int w, int h) override;

 private:
  Fl_Widget* growing_ = nullptr;
  int rightMargin_ = 0;   // from the growing child's right edge to the window's
  int bottomMargin_ = 0;  // from its bottom edge to the window's
};

#include "app/MainWindow.h"

#include <algorithm>

MainWindow::MainWindow(int w, int h, const char* title) : Fl_Double_Window(w, h, title) {}

void MainWindow::setGrowingChild(Fl_Widget* child) {
  growing_ = child;
  rightMargin_ = w() - (child->x() + child->w());
  bottomMargin_ = h() - (child->y() + child->h());
  // The toolkit's own rule would also stretch the panels beside and above
  // the view (they overlap its rows and columns), so no child is resizable
  // and resize() places the view itself; the size range tells the window
  // manager that the window may grow.
  resizable(nullptr);
  size_range(kWidth, kHeight);
}

void MainWindow::resize(int x, int y, int w, int h) {
  Fl_Double_Window::resize(x, y, w, h);
  if (!growing_) return;
  const int width = std::max(1, w - rightMargin_ - growing_->x());
  const int height = std::max(1, h - bottomMargin_ - growing_->y());
  if (width != growing_->w() || height != growing_->h())
    growing_->resize(growing_->x(), growing_->y(), width, height);
}

#pragma once
// The pixels of a shown window as the X server has them, for comparing what
// the view shows with the pictures it saves.

#include <FL/Fl_Window.H>
#include <FL/x.H>

#include <vector>

// The pixels the X server shows for the view, RGB rows top first.
inline std::vector<unsigned char> shownPixels(Fl_Window* view) {
  std::vector<unsigned char> rgb;
  XImage* image = XGetImage(fl_display, fl_xid(view), 0, 0, unsigned(view->w()), unsigned(view->h()), AllPlanes,
                            ZPixmap);
  if (!image) return rgb;
  for (int y = 0; y < view->h(); ++y)
    for (int x = 0; x < view->w(); ++x) {
      unsigned long p = XGetPixel(image, x, y);
      rgb.insert(rgb.end(), {(unsigned char)(p >> 16), (unsigned char)(p >> 8), (unsigned char)p});
    }
  XDestroyImage(image);
  return rgb;
}

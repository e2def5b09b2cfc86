/*
 * Colours as text; once one component fails to read, the failed stream leaves the later ones
 * unchanged too.
 */
#include "geometry/Rgb.h"

#include <ostream>

#include "geometry/StreamExtract.h"

std::ostream& operator<<(std::ostream& os, const Rgb& c) {
  return os << c.r << ' ' << c.g << ' ' << c.b << "  ";
}

std::istream& operator>>(std::istream& is, Rgb& c) {
  extractInto(is, c.r);
  extractInto(is, c.g);
  extractInto(is, c.b);
  return is;
}

#pragma once
// A colour of three doubles in 0 ... 1, grey by default. As text it is
// written "r g b" followed by two blanks (no line feed) and read as three
// whitespace-separated numbers.

#include <iosfwd>

struct Rgb {
  double r = 0.5, g = 0.5, b = 0.5;

  constexpr Rgb() = default;
  constexpr Rgb(double r_, double g_, double b_) : r(r_), g(g_), b(b_) {}
};

inline bool operator==(const Rgb& a, const Rgb& b) { return a.r == b.r && a.g == b.g && a.b == b.b; }
inline bool operator!=(const Rgb& a, const Rgb& b) { return !(a == b); }

std::ostream& operator<<(std::ostream& os, const Rgb& c);
// Reads r, g and b in turn; a component that cannot be read keeps its value.
std::istream& operator>>(std::istream& is, Rgb& c);

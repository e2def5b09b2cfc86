#pragma once
// Whitespace-separated extraction that leaves the target untouched when the
// stream cannot supply a value (plain >> would store 0 on a parse failure).

#include <istream>

template <class T>
bool extractInto(std::istream& is, T& target) {
  T value;
  if (!(is >> value)) return false;
  target = value;
  return true;
}

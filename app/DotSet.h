#pragma once
// The dots of a dots file or the markers of mouse clicks, in the order added.

#include <iosfwd>
#include <utility>

#include "app/Dot.h"
#include "utils/Mesh_Array.h"

class DotSet {
 public:
  int num() const { return dots_.num(); }
  Dot& operator[](int i) { return dots_[i]; }
  const Dot& operator[](int i) const { return dots_[i]; }
  const Dot* begin() const { return dots_.begin(); }
  const Dot* end() const { return dots_.end(); }

  // Drops all dots and gives their storage back.
  void clear();

  // Appends a dot with offset (0, 0, 0) and group -1. Its id is `id`, or its
  // index in the set when `id` is -1.
  Dot& add(const Point3& position, const Rgb& color, int id = -1);

  // Replaces the content by the dots of a dots file: a count n, then n dots in
  // the full form (id, r g b, group, x y z, a closing word, or "OFFSET" with
  // dx dy dz and another word) or, for negative n, -n dots in the short form
  // (id, x y z; grey, group 0). Reading stops at the first dot that the stream
  // cannot supply whole, so the set keeps exactly the dots read completely;
  // storage grows with the dots read, never with the count alone. An unreadable
  // count leaves the set empty. True when every dot the count names was read.
  bool read(std::istream& is);
  // The number of dots the last read's count named (0 when it had none).
  long long countRead() const { return countRead_; }
  void swap(DotSet& other) {
    std::swap(dots_, other.dots_);
    std::swap(countRead_, other.countRead_);
  }

 private:
  Array<Dot> dots_;
  long long countRead_ = 0;
};

#include "app/DotSet.h"

#include <cctype>
#include <cstring>
#include <iomanip>
#include <istream>

namespace {

// Words of a dots file are at most this long; longer ones are cut and the rest
// of the word is skipped, so it cannot pass for the next token.
constexpr int kMaxWord = 255;

bool readWord(std::istream& is, char (&word)[kMaxWord + 1]) {
  if (!(is >> std::setw(kMaxWord + 1) >> word)) return false;
  for (int c = is.peek(); c != EOF && !std::isspace(c); c = is.peek()) is.get();
  return true;
}

bool readPoint(std::istream& is, Point3& p) { return bool(is >> p.x >> p.y >> p.z); }

bool readFullDot(std::istream& is, Dot& dot) {
  char word[kMaxWord + 1];
  if (!(is >> dot.id >> dot.color.r >> dot.color.g >> dot.color.b >> dot.group)) return false;
  if (!readPoint(is, dot.position) || !readWord(is, word)) return false;
  if (std::strcmp(word, "OFFSET") != 0) return true;
  return is >> dot.offset.x >> dot.offset.y >> dot.offset.z && readWord(is, word);
}

bool readShortDot(std::istream& is, Dot& dot) {
  dot.group = 0;
  return is >> dot.id && readPoint(is, dot.position);
}

}  // namespace

void DotSet::clear() { dots_.releaseAll(); }

Dot& DotSet::add(const Point3& position, const Rgb& color, int id) {
  Dot dot;
  dot.id = id == -1 ? num() : id;
  dot.color = color;
  dot.position = position;
  dots_.push(dot);
  return dots_.last();
}

bool DotSet::read(std::istream& is) {
  clear();
  countRead_ = 0;
  int n;
  if (!(is >> n)) return false;
  const bool fullForm = n >= 0;
  // Widened, so the most negative count has a magnitude too.
  countRead_ = fullForm ? n : -static_cast<long long>(n);
  for (long long i = 0; i < countRead_; ++i) {
    Dot dot;
    if (!(fullForm ? readFullDot(is, dot) : readShortDot(is, dot))) return false;
    dots_.push(dot);
  }
  return true;
}

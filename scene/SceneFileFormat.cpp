/*
 * Turns the per-record parts of a scene file into text and back: transforms as rows of four
 * numbers, and names read as bounded tokens. The matrix writer and reader share one index mapping,
 * so what one lays out the other restores. The name check tells a caller beforehand why a name
 * would not survive the trip.
 */
#include "scene/SceneFileFormat.h"

#include <cctype>
#include <cstring>
#include <istream>
#include <ostream>

#include "geometry/StreamExtract.h"

namespace {

// Memory index of the k-th number in row-by-row order.
int rowMajorIndex(int k) { return (k % 4) * 4 + k / 4; }

bool isBlank(int c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

}  // namespace

void writeTransformRows(std::ostream& os, const Matrix4& m) {
  for (int k = 0; k < 16; ++k) {
    os << m[rowMajorIndex(k)] << ' ';
    if (k % 4 == 3) os << "  ";
  }
  os << '\n';
}

bool readTransformRows(std::istream& is, Matrix4& m) {
  bool all = true;
  // The extraction stands before "&& all", so one failed number does not keep the later ones from
  // being tried.
  for (int k = 0; k < 16; ++k) all = extractInto(is, m[rowMajorIndex(k)]) && all;
  return all;
}

TokenRead readBoundedToken(std::istream& is, char* buf, int size) {
  buf[0] = '\0';
  is >> std::ws;
  int len = 0;
  if (is.peek() == '"') {  // a quoted name, up to the next unescaped quote
    is.get();
    for (int c = is.get(); c != '"'; c = is.get()) {
      // The byte after a backslash is stored as it is, so an escaped quote does not end the name;
      // a stream that ends here is caught by the next test.
      if (c == '\\') c = is.get();
      if (c == std::char_traits<char>::eof()) {
        buf[0] = '\0';
        is.setstate(std::ios::failbit);
        return TokenRead::kEnd;
      }
      if (len == size - 1) {
        buf[0] = '\0';
        return TokenRead::kTooLong;
      }
      buf[len++] = static_cast<char>(c);
    }
    buf[len] = '\0';
    return TokenRead::kOk;
  }
  for (int c = is.peek(); c != std::char_traits<char>::eof() && !isBlank(c); c = is.peek()) {
    if (len == size - 1) {
      buf[0] = '\0';
      return TokenRead::kTooLong;
    }
    buf[len++] = static_cast<char>(is.get());
  }
  buf[len] = '\0';
  if (len == 0) {
    is.setstate(std::ios::failbit);
    return TokenRead::kEnd;
  }
  return TokenRead::kOk;
}

const char* unreadableNameReason(const char* name) {
  if (!name[0]) return "is empty";
  for (const char* p = name; *p; ++p)
    if (*p == '\n' || *p == '\r') return "contains a line end";
  // The number in the text repeats kMaxRecordNameLength and has to change with it.
  if (std::strlen(name) > size_t(kMaxRecordNameLength)) return "is longer than 1018 characters";
  return nullptr;
}

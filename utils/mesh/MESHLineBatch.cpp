// Taking the reader's lines from a stream buffer in batches, and parsing the
// plain records among them.

#include "utils/mesh/MeshLineBatch.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

#include "utils/Mesh_Scan.h"

namespace {

constexpr int eof = std::char_traits<char>::eof();
constexpr int kLineSkip = 9999;  // of a longer line, at most this much more is skipped

// The stream buffer's get area, read and consumed in place. Naming the
// protected members through this class gives pointers to them that apply
// to any stream buffer.
class GetArea : public std::streambuf {
 public:
  static const char* next(std::streambuf* sb) { return (sb->*&GetArea::gptr)(); }
  static const char* end(std::streambuf* sb) { return (sb->*&GetArea::egptr)(); }
  static void take(std::streambuf* sb, int n) { (sb->*&GetArea::gbump)(n); }
};

// Compared in place: a library call per line costs more than the line.
template <std::size_t N>
bool startsWith(const char* s, const char (&keyword)[N]) {
  for (std::size_t i = 0; i + 1 < N; i++)
    if (s[i] != keyword[i]) return false;
  return true;
}

// The face-id tokens after the keyword, as GMesh::readFaceRecord scans them;
// false when one of them is not a plain id (the reader reports it).
bool scanFaceIds(char* s, bool slashes, int* ids, std::uint32_t& n) {
  n = 0;
  for (;;) {
    int id;
    TokenStatus status;
    s = scanFaceToken(s, slashes, id, status);
    if (status == TokenStatus::end) return true;
    if (status != TokenStatus::ok) return false;
    ids[n++] = id;
  }
}

// A face line whose tokens are all plain ids: stored from corners on. The
// blanking of an f line's texture and normal indices is kept only then, so
// that the reader reads any other line as it was.
bool parseFace(char* line, std::size_t keyword, bool slashes, int* corners, std::uint32_t& n) {
  if (!slashes) return scanFaceIds(line + keyword, false, corners, n);
  char copy[LineBatch::kLineSize];
  const std::size_t length = std::strlen(line);
  std::memcpy(copy, line, length + 1);
  if (!scanFaceIds(copy + keyword, true, corners, n)) return false;
  std::memcpy(line, copy, length);
  return true;
}

void parseLine(char* line, TakenLine& taken, int* corners) {
  taken.kind = ParsedKind::other;
  if (line[0] == '#' || std::strchr(line, '{')) return;
  int id;
  double* p = taken.point;
  if (startsWith(line, "Vertex ")) {
    if (scanRecord(line, "Vertex", "dfff", &id, p) != 4) return;
    taken.id = id;
    taken.kind = ParsedKind::vertex;
  } else if (startsWith(line, "Face ")) {
    if (parseFace(line, 5, false, corners, taken.numCorners) && taken.numCorners) taken.kind = ParsedKind::face;
  } else if (startsWith(line, "v ")) {
    if (scanRecord(line, "v", "fff", nullptr, p) == 3) taken.kind = ParsedKind::objVertex;
  } else if (startsWith(line, "f ")) {
    if (parseFace(line, 2, true, corners, taken.numCorners)) taken.kind = ParsedKind::objFace;
  }
}

}  // namespace

// Left uninitialised: only what is filled is read.
LineBatch::LineBatch() : text(new char[kTextSize + kLineSize]), corners(new int[(kTextSize + kLineSize) / 2]) {
  lines.reserve(kMostLines);
}

void LineBatch::clear() {
  textUsed = 0;
  lines.clear();
  endMesh = false;
  streamEnd = false;
}

StreamLines::StreamLines(std::streambuf* sb, const char* start, int startLength)
    : sb_(sb), start_(start), startLength_(std::clamp(startLength, 0, LineBatch::kLineSize - 1)) {}

int StreamLines::takeUpToLineEnd(char* line, int n) {
  int taken = 0;
  while (taken < n) {
    const char* next = GetArea::next(sb_);
    const char* end = GetArea::end(sb_);
    if (next == end) {
      const int c = sb_->sgetc();
      if (c == eof || c == '\n') break;
      next = GetArea::next(sb_);
      end = GetArea::end(sb_);
      if (next == end) {  // a stream buffer without a get area
        line[taken++] = char(sb_->sbumpc());
        consumed_++;
        continue;
      }
    }
    const int want = int(std::min<std::ptrdiff_t>(end - next, n - taken));
    const char* lineEnd = static_cast<const char*>(std::memchr(next, '\n', std::size_t(want)));
    const int run = lineEnd ? int(lineEnd - next) : want;
    std::memcpy(line + taken, next, std::size_t(run));
    GetArea::take(sb_, run);
    taken += run;
    consumed_ += run;
    if (lineEnd) break;
  }
  return taken;
}

int StreamLines::skipLineRest(int n) {
  int c = eof;
  while (n > 0) {
    const char* next = GetArea::next(sb_);
    const char* end = GetArea::end(sb_);
    if (next == end) {
      c = sb_->sbumpc();
      if (c == eof) return eof;
      consumed_++;
      n--;
      if (c == '\n') {
        lineNumber_++;
        return c;
      }
      continue;
    }
    const int want = int(std::min<std::ptrdiff_t>(end - next, n));
    const char* lineEnd = static_cast<const char*>(std::memchr(next, '\n', std::size_t(want)));
    const int run = lineEnd ? int(lineEnd - next) + 1 : want;
    c = static_cast<unsigned char>(next[run - 1]);
    GetArea::take(sb_, run);
    consumed_ += run;
    n -= run;
    if (lineEnd) {
      lineNumber_++;
      return c;
    }
  }
  return c;
}

void StreamLines::fill(LineBatch& batch) {
  constexpr int kKept = LineBatch::kLineSize - 1;
  while (batch.lines.size() < LineBatch::kMostLines && batch.textUsed <= LineBatch::kTextSize) {
    char* line = batch.text.get() + batch.textUsed;
    int n = 0;
    if (startLength_) {
      std::memcpy(line, start_, std::size_t(startLength_));
      n = startLength_;
      startLength_ = 0;
    } else {
      int c;
      while ((c = sb_->sgetc()) != eof && std::isspace(c)) {
        if (c == '\n') ++lineNumber_;
        sb_->sbumpc();
        consumed_++;
      }
      if (c == eof) {
        batch.streamEnd = true;
        return;
      }
    }
    const long number = lineNumber_;
    n += takeUpToLineEnd(line + n, kKept - n);
    line[n] = '\0';
    if (startsWith(line, "EndMesh")) {
      batch.endMesh = true;
      return;
    }
    const int next = sb_->sgetc();
    const bool cutToBuffer = n == kKept && next != eof && next != '\n';
    const bool open = skipLineRest(kLineSkip) == eof;
    TakenLine taken;
    taken.offset = std::uint32_t(batch.textUsed);
    taken.number = number;
    taken.consumed = consumed_;
    taken.cutToBuffer = cutToBuffer;
    taken.open = open;
    batch.lines.push_back(taken);
    batch.textUsed += std::size_t(n) + 1;
    if (open) {
      batch.streamEnd = true;
      return;
    }
  }
}

std::uint32_t parseRecords(LineBatch& batch, std::size_t begin, std::size_t end, std::uint32_t firstCorner) {
  std::uint32_t corner = firstCorner;
  for (std::size_t i = begin; i < end; i++) {
    TakenLine& taken = batch.lines[i];
    taken.firstCorner = corner;
    taken.numCorners = 0;
    const int before = errno;  // the reader's own, when it parses on its thread
    errno = 0;
    parseLine(batch.text.get() + taken.offset, taken, batch.corners.get() + corner);
    taken.error = errno;
    errno = before;
    if (taken.kind == ParsedKind::face || taken.kind == ParsedKind::objFace) corner += taken.numCorners;
  }
  return corner - firstCorner;
}

#pragma once
// The lines of a .m or OBJ stream taken in batches, each line exactly as the
// line-by-line reader takes it (leading white space skipped, at most 1999
// characters kept, the rest of a longer line skipped), and the plain records
// among them parsed ahead of building the mesh, so that the parse can run on
// another thread while the mesh is built from the batch before.

#include <cstdint>
#include <memory>
#include <streambuf>
#include <vector>

// What the parse found on a line. Anything but a plain record (attributes,
// comments, operations, numbers that do not scan) is left to GMesh::read.
enum class ParsedKind : std::uint8_t { other, vertex, objVertex, face, objFace };

struct TakenLine {
  std::uint32_t offset;    // of the line's text in LineBatch::text, NUL-terminated
  long number;             // 1 for the stream's first line
  long long consumed;      // bytes taken from the stream buffer once the line was taken
  bool cutToBuffer;        // longer than the 1999 characters kept
  bool open;               // the stream ends in it, without a line end
  ParsedKind kind = ParsedKind::other;
  // vertex and objVertex: the id (vertex only) and the point; face and
  // objFace: ids of LineBatch::corners from firstCorner on (a face's own id
  // first), all scanned without fault.
  int id = 0;
  double point[3] = {0, 0, 0};
  std::uint32_t firstCorner = 0;
  std::uint32_t numCorners = 0;
  // errno as the parse left it (0: untouched): a number out of range sets
  // it, and the reader's later fatal reports show it, as they did when the
  // reader's own thread parsed.
  int error = 0;
};

struct LineBatch {
  static constexpr int kLineSize = 2000;  // a kept line and its NUL
  static constexpr std::size_t kMostLines = 1024;
  static constexpr std::size_t kTextSize = std::size_t(64) << 10;

  // The capacities are taken at once, so that filling and parsing allocate
  // nothing (they may run on another thread while the mesh is built).
  LineBatch();
  void clear();

  std::unique_ptr<char[]> text;  // kTextSize + kLineSize bytes
  std::size_t textUsed = 0;
  std::vector<TakenLine> lines;
  std::unique_ptr<int[]> corners;  // every id token takes at least two characters of text
  bool endMesh = false;      // an "EndMesh" line ended the mesh after these lines
  bool streamEnd = false;    // the stream ended after these lines
  bool last() const { return endMesh || streamEnd; }
};

// Takes the lines from a stream buffer, reading its buffer in place; it
// takes no character beyond a line's end, so the stream stops exactly where
// the line-by-line reader stops it.
class StreamLines {
 public:
  // The first line begins with the startLength characters at start, already
  // taken from the stream.
  StreamLines(std::streambuf* sb, const char* start, int startLength);
  // Appends lines until the batch is full, the stream ends or an "EndMesh"
  // line comes (taken up to its line end, not kept).
  void fill(LineBatch& batch);

 private:
  // Copies characters up to a line end (not taken) or at most n of them to
  // line; returns how many.
  int takeUpToLineEnd(char* line, int n);
  // Takes at most n characters up to and with a line end; returns the last
  // character taken, or eof when the stream ended first.
  int skipLineRest(int n);

  std::streambuf* sb_;
  const char* start_;
  int startLength_;
  long lineNumber_ = 1;
  long long consumed_ = 0;
};

// Parses the plain Vertex, Face, v and f records of batch.lines[begin, end),
// blanking the texture and normal indices of f lines in place as the reader
// does; corners from firstCorner on are this range's to fill. Returns the
// corners used.
std::uint32_t parseRecords(LineBatch& batch, std::size_t begin, std::size_t end, std::uint32_t firstCorner);

// The stream reader's batches: lines taken as the line-by-line reader takes
// them, from buffered and unbuffered streams; plain records parsed ahead, and
// everything else left for the reader; and a read of many batches, parsed on
// other threads, that reports and builds what the same lines fed one by one
// to GMesh::read(char*) do.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "mesh/ChildProcess.h"
#include "utils/Mesh_GMesh.h"
#include "utils/mesh/MeshLineBatch.h"

namespace {

// A stream buffer without a get area: every character comes through
// underflow and uflow, as from an unbuffered device.
class UnbufferedText : public std::streambuf {
 public:
  explicit UnbufferedText(std::string text) : text_(std::move(text)) {}
  std::string rest() const { return text_.substr(pos_); }

 protected:
  int_type underflow() override { return pos_ < text_.size() ? traits_type::to_int_type(text_[pos_]) : traits_type::eof(); }
  int_type uflow() override { return pos_ < text_.size() ? traits_type::to_int_type(text_[pos_++]) : traits_type::eof(); }

 private:
  std::string text_;
  std::size_t pos_ = 0;
};

struct Taken {
  std::string text;
  long number;
  bool cut;
  bool open;
  bool operator==(const Taken& o) const {
    return text == o.text && number == o.number && cut == o.cut && open == o.open;
  }
};

std::ostream& operator<<(std::ostream& os, const Taken& t) {
  return os << '"' << t.text.substr(0, 20) << "\"(" << t.text.size() << ") line " << t.number << (t.cut ? " cut" : "")
            << (t.open ? " open" : "");
}

std::vector<Taken> takeAll(std::streambuf* sb, const std::string& start, bool& endMesh) {
  StreamLines lines(sb, start.data(), int(start.size()));
  LineBatch batch;
  std::vector<Taken> taken;
  do {
    batch.clear();
    lines.fill(batch);
    for (const TakenLine& t : batch.lines) taken.push_back({batch.text.get() + t.offset, t.number, t.cutToBuffer, t.open});
  } while (!batch.last());
  endMesh = batch.endMesh;
  return taken;
}

TEST(MeshLineBatch, linesAreTakenAsTheReaderTakesThem) {
  const std::string a2500(2500, 'a'), b12000(12000, 'b');
  struct Case {
    const char* what;
    std::string start, text;
    std::vector<Taken> lines;
    bool endMesh;
    std::string rest;  // left in the stream
  } cases[] = {
      {"blank lines and white space", "", "\n \t\nVertex 1 0 0 0\r\n\n  Face 1 1 2 3\n",
       {{"Vertex 1 0 0 0\r", 3, false, false}, {"Face 1 1 2 3", 5, false, false}}, false, ""},
      {"last line without its end", "", "a\nb", {{"a", 1, false, false}, {"b", 2, false, true}}, false, ""},
      {"a long line keeps 1999 characters", "", a2500 + "\nc\n",
       {{a2500.substr(0, 1999), 1, true, false}, {"c", 2, false, false}}, false, ""},
      {"a line of exactly 1999 characters is whole", "", a2500.substr(0, 1999) + "\nc",
       {{a2500.substr(0, 1999), 1, false, false}, {"c", 2, false, true}}, false, ""},
      {"beyond 1999 + 9999 characters a line goes on", "", b12000 + "\n",
       {{b12000.substr(0, 1999), 1, true, false}, {b12000.substr(11998), 1, false, false}}, false, ""},
      {"EndMesh leaves its line end", "", "a\nEndMesh here\nb\n", {{"a", 1, false, false}}, true, "\nb\n"},
      {"the first line begins with the start", "Ver", "tex 1 0 0 0\nx\n",
       {{"Vertex 1 0 0 0", 1, false, false}, {"x", 2, false, false}}, false, ""},
      {"a zero byte stays in the line", "", std::string("ab\0cd\n", 6), {{"ab", 1, false, false}}, false, ""},
  };
  for (const Case& c : cases) {
    for (bool buffered : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (buffered ? ", buffered" : ", unbuffered"));
      std::stringbuf stringBuffer(c.text);
      UnbufferedText unbuffered(c.text);
      std::streambuf* sb = buffered ? static_cast<std::streambuf*>(&stringBuffer) : &unbuffered;
      bool endMesh = false;
      EXPECT_EQ(c.lines, takeAll(sb, c.start, endMesh));
      EXPECT_EQ(c.endMesh, endMesh);
      EXPECT_EQ(c.rest, buffered ? stringBuffer.str().substr(std::size_t(stringBuffer.pubseekoff(0, std::ios::cur, std::ios::in))) : unbuffered.rest());
    }
  }
}

TEST(MeshLineBatch, onlyPlainRecordsAreParsed) {
  struct Case {
    const char* line;
    ParsedKind kind;
    std::vector<int> ids;  // the vertex id, or the face's tokens
    const char* after;     // the line once parsed
  } cases[] = {
      {"Vertex 7  0.5 -2 1e3", ParsedKind::vertex, {7}, "Vertex 7  0.5 -2 1e3"},
      {"Vertex 7 0.5 -2", ParsedKind::other, {}, "Vertex 7 0.5 -2"},
      {"Vertex 7 1 2 3 {rgb=(1 0 0)}", ParsedKind::other, {}, "Vertex 7 1 2 3 {rgb=(1 0 0)}"},
      {"v 1 2 3", ParsedKind::objVertex, {}, "v 1 2 3"},
      {"Face 4 1 2 3", ParsedKind::face, {4, 1, 2, 3}, "Face 4 1 2 3"},
      {"Face 4 1 2x 3", ParsedKind::other, {}, "Face 4 1 2x 3"},
      {"Face 4 1 2 99999999999", ParsedKind::other, {}, "Face 4 1 2 99999999999"},
      {"Face", ParsedKind::other, {}, "Face"},
      {"f 1/4/2 2//5 -1", ParsedKind::objFace, {1, 2, -1}, "f 1     2    -1"},
      // A token that does not scan leaves the whole line to the reader as it was.
      {"f 1/4/2 2/x 3", ParsedKind::other, {}, "f 1/4/2 2/x 3"},
      {"# Vertex 1 0 0 0", ParsedKind::other, {}, "# Vertex 1 0 0 0"},
      {"Corner 1 2 {uv=(0 0)}", ParsedKind::other, {}, "Corner 1 2 {uv=(0 0)}"},
  };
  LineBatch batch;
  for (const Case& c : cases) {
    TakenLine line{};
    line.offset = std::uint32_t(batch.textUsed);
    std::strcpy(batch.text.get() + batch.textUsed, c.line);
    batch.textUsed += std::strlen(c.line) + 1;
    batch.lines.push_back(line);
  }
  parseRecords(batch, 0, batch.lines.size(), 0);
  for (std::size_t i = 0; i < batch.lines.size(); i++) {
    const Case& c = cases[i];
    const TakenLine& t = batch.lines[i];
    SCOPED_TRACE(c.line);
    EXPECT_EQ(c.kind, t.kind);
    EXPECT_STREQ(c.after, batch.text.get() + t.offset);
    if (c.kind == ParsedKind::vertex) {
      EXPECT_EQ(c.ids[0], t.id);
    }
    if (c.kind == ParsedKind::face || c.kind == ParsedKind::objFace) {
      EXPECT_EQ(c.ids, std::vector<int>(batch.corners.get() + t.firstCorner, batch.corners.get() + t.firstCorner + t.numCorners));
    }
  }
  EXPECT_EQ(-2.0, batch.lines[0].point[1]);
  EXPECT_EQ(1e3, batch.lines[0].point[2]);
}

// The parse on another thread still leaves errno as the reader's own parse
// would: a later fatal report shows it.
TEST(MeshLineBatch, aNumberOutOfRangeLeavesErrnoForTheReader) {
  LineBatch batch;
  std::strcpy(batch.text.get(), "Vertex 1 1e400 0 0");
  batch.lines.push_back(TakenLine{});
  errno = EINTR;
  parseRecords(batch, 0, 1, 0);
  EXPECT_EQ(EINTR, errno);
  EXPECT_EQ(ParsedKind::vertex, batch.lines[0].kind);
  EXPECT_EQ(ERANGE, batch.lines[0].error);
  EXPECT_TRUE(std::isinf(batch.lines[0].point[0]));
}

// Many batches of records with faults of every kind spread among them; each
// line is whole and starts a record, so the line-by-line reader takes the same
// lines.
std::string manyBatchesText(bool obj) {
  std::string text;
  char line[200];
  const int n = 30000;
  for (int i = 1; i <= n; i++) {
    const double x = std::cos(i * 0.37) * 1e-3 * i, y = std::sin(i * 1.7) / 3, z = i * 0.1 + 1.0 / 7;
    if (obj)
      std::snprintf(line, sizeof(line), "v %.17g %.9g %g\n", x, y, z);
    else
      std::snprintf(line, sizeof(line), "Vertex %d  %.17g %.9g %g\n", i, x, y, z);
    text += line;
    if (i % 4099 == 0) text += obj ? "v 1 2\n" : "Vertex 5 1 2 3\n";   // short; id in use
    if (i % 5003 == 0) text += obj ? "v 1e400 0 0\nvn 0 0 1\n" : "Vertex 0 1e400 0 0\nVertex 8 x\n# note\n";
  }
  // A strip of triangles, every other one turned so that they share no side
  // in the same direction.
  for (int i = 1; i + 2 <= n; i++) {
    const int a = i % 2 ? i : i + 2, c = i % 2 ? i + 2 : i;
    if (!obj)
      std::snprintf(line, sizeof(line), "Face %d  %d %d %d\n", i, a, i + 1, c);
    else if (i % 3)
      std::snprintf(line, sizeof(line), "f %d %d/%d %d//1\n", a, i + 1, i, c);
    else
      std::snprintf(line, sizeof(line), "f %d -%d %d\n", a, n - i, c);  // -k: the k-th last v line
    text += line;
    if (i % 3001 == 0) text += obj ? "f 1 2x 3\n" : "Face 1 1 2 3\n";  // malformed; side taken
    if (i % 4001 == 0) text += obj ? "f 1 2 99999\n" : "Face 99999 1 2 40000\n";
    if (i % 7001 == 0) text += "Bogus 1 2\n";
    if (i % 6007 == 0) text += obj ? "f 5 5 6\n" : "Face 70000 5 5 6 {c=1}\n";
  }
  return text;
}

// Child side: reads the text of MESHIO_FORMAT through the stream reader
// (MESHIO_HOW=stream) or line by line, and prints the mesh.
TEST(MeshLineBatch, DISABLED_readManyBatches) {
  dup2(2, 1);  // the "illegal line" reports of f lines, in order among the rest
  const bool obj = std::string(std::getenv("MESHIO_FORMAT")) == "obj";
  const std::string text = manyBatchesText(obj);
  GMesh mesh;
  if (std::string(std::getenv("MESHIO_HOW")) == "stream") {
    std::istringstream is(text + "EndMesh\nrest");
    mesh.read(is);
    std::string rest((std::istreambuf_iterator<char>(is)), std::istreambuf_iterator<char>());
    std::fprintf(stderr, "lost %d: %s; rest '%s'\n", mesh.lostLines.count, mesh.lostLines.reason.c_str(), rest.c_str());
  } else {
    std::istringstream is(text);
    std::string line;
    while (std::getline(is, line)) mesh.read(line.data());
  }
  std::fprintf(stderr, "refused %d %d\n", mesh.refusedFaces.total, mesh.refusedFaces.sideTaken);
  for (Vertex* v : mesh.vertices()) std::fprintf(stderr, "v %d %a %a %a\n", int(v->id), v->point.x, v->point.y, v->point.z);
  for (Face* f : mesh.faces()) {
    std::fprintf(stderr, "f %d %s:", int(f->id), f->string.get() ? f->string.get() : "");
    for (Vertex* v : mesh.vertices(f)) std::fprintf(stderr, " %d", int(v->id));
    std::fprintf(stderr, "\n");
  }
}

// The exit summary of warnings comes in the order of the texts' addresses,
// which differ from run to run: its lines are sorted.
std::string withSortedSummary(const std::string& err) {
  const std::size_t at = err.find("Summary of warnings:\n");
  if (at == std::string::npos) return err;
  std::vector<std::string> lines;
  std::istringstream is(err.substr(at));
  for (std::string line; std::getline(is, line);) lines.push_back(line);
  std::sort(lines.begin(), lines.end());
  std::string sorted = err.substr(0, at);
  for (const std::string& line : lines) sorted += line + "\n";
  return sorted;
}

TEST(MeshLineBatch, manyBatchesReadAsTheLinesOneByOne) {
  for (const char* format : {"m", "obj"}) {
    SCOPED_TRACE(format);
    ChildResult stream = runChildTest("MeshLineBatch.DISABLED_readManyBatches",
                                      {{"MESHIO_FORMAT", format}, {"MESHIO_HOW", "stream"}, {"GTEST_PRINT_TIME", "0"}});
    ChildResult lines = runChildTest("MeshLineBatch.DISABLED_readManyBatches",
                                     {{"MESHIO_FORMAT", format}, {"MESHIO_HOW", "lines"}, {"GTEST_PRINT_TIME", "0"}});
    ASSERT_TRUE(stream.exited && lines.exited) << stream.err << lines.err;
    const std::string lost = std::string(format) == "m" ? "lost 16: line 5006 cannot be read (16 lines lost); rest '\nrest'\n"
                                                        : "lost 48: line 4100 cannot be read (48 lines lost); rest '\nrest'\n";
    const std::size_t at = stream.err.find(lost);
    ASSERT_NE(std::string::npos, at) << stream.err.substr(0, 3000);
    // Compared by hand: the texts are megabytes, too long for a diff.
    const std::string same = withSortedSummary(stream.err.substr(0, at) + stream.err.substr(at + lost.size()));
    const std::string expected = withSortedSummary(lines.err);
    const auto differ = std::mismatch(same.begin(), same.end(), expected.begin(), expected.end());
    const std::size_t from = std::size_t(differ.first - same.begin());
    EXPECT_TRUE(same == expected) << "first difference at " << from << ":\n"
                                  << same.substr(from > 200 ? from - 200 : 0, 400) << "\n----\n"
                                  << expected.substr(from > 200 ? from - 200 : 0, 400);
    EXPECT_NE(std::string::npos, stream.err.find("possible error: Numerical result out of range"));
  }
}

}  // namespace

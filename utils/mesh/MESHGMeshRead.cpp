// The .m reader: one line at a time into the mesh, and whole streams.
// Records that would corrupt the mesh (unknown ids, ids in use, numbers that
// do not parse, operations that are not legal here) are reported and skipped,
// so the mesh stays valid whatever the input.

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <istream>

#include "utils/Mesh_GMesh.h"
#include "utils/Mesh_Hh.h"
#include "utils/Mesh_ReadStop.h"
#include "utils/Mesh_Scan.h"
#include "utils/mesh/MeshLinePipeline.h"

namespace {

bool startsWith(const char* s, const char* keyword) {
  return !std::strncmp(s, keyword, std::strlen(keyword));
}

// Ids of new records must leave a next id (the mesh counts on id + 1), so
// the largest int is refused like ids that do not fit.
bool idLeavesANextId(int id) {
  if (id < INT_MAX) return true;
  warnOnce("GMesh::read: id out of range");
  return false;
}

// Ids of new records: 0 asks for the next free id (nextId) where the record
// allows it.
bool usableVertexId(const Mesh& mesh, int id, int nextId, bool zeroAllowed) {
  if (id == 0 && zeroAllowed) return idLeavesANextId(nextId);
  if (!idLeavesANextId(id)) return false;
  if (id < 1) {
    warnOnce("GMesh::read: id below 1");
    return false;
  }
  if (mesh.idvertex(id)) {
    warnOnce("GMesh::read: vertex id in use");
    return false;
  }
  return true;
}

bool allExist(Vertex* const* vs, int n) {
  for (int i = 0; i < n; i++)
    if (!vs[i]) {
      warnOnce("GMesh::read: no such vertex");
      return false;
    }
  return true;
}

// OBJ statements the reader has no use for; they are skipped with a warning
// but lose nothing the mesh needs.
bool isUnusedObjStatement(const char* str) {
  static const char* const kUnused[] = {"vn", "vp", "g", "o", "s", "l", "p", "usemtl", "mtllib"};
  const size_t n = std::strcspn(str, " \t\r");
  for (const char* word : kUnused)
    if (std::strlen(word) == n && !std::strncmp(str, word, n)) return true;
  return false;
}

// Digits after the decimal point of the number token at s (of length n); -1
// without a point, -2 when the token is no plain decimal number.
int decimals(const char* s, size_t n) {
  int digits = -1;
  for (size_t i = 0; i < n; i++) {
    if (s[i] == '.' && digits < 0)
      digits = 0;
    else if (std::isdigit(static_cast<unsigned char>(s[i])))
      digits += digits >= 0;
    else if (!(i == 0 && s[i] == '-'))
      return -2;
  }
  return digits;
}

// A file written with a fixed number of decimals and cut inside the last
// number of its last line: the line before, of the same record kind, gives all
// its numbers with one count of decimals, and the last number has fewer.
bool lastNumberCut(const char* last, const char* before) {
  const size_t keyword = std::strcspn(last, " \t");
  if (std::strncmp(last, before, keyword) || (before[keyword] != ' ' && before[keyword] != '\t')) return false;
  int common = -3;
  for (const char* s = before + keyword; *s;) {
    s += std::strspn(s, " \t\r");
    const size_t n = std::strcspn(s, " \t\r");
    if (!n) break;
    const int d = decimals(s, n);
    if (d >= 0 && common == -3) common = d;
    if (d >= 0 && d != common) return false;
    s += n;
  }
  if (common < 1) return false;
  const char* end = last + std::strlen(last);
  while (end > last && std::isspace(static_cast<unsigned char>(end[-1]))) end--;
  const char* token = end;
  while (token > last && !std::isspace(static_cast<unsigned char>(token[-1]))) token--;
  const int d = decimals(token, size_t(end - token));
  return token > last + keyword && d >= -1 && d < common;
}

// The progress reports of the stream reader (see GMesh::readProgress). The
// lines are taken ahead of the records being read, so the position of a
// record is where the stream stood at the start plus the bytes taken up to
// its line.
class ProgressReport {
 public:
  ProgressReport(const std::function<void(double)>& report, std::streambuf* sb) : report_(report) {
    if (!report_) return;
    // The size of a stream that can seek; a pipe answers -1 and is not moved.
    std::streampos pos = sb->pubseekoff(0, std::ios::cur, std::ios::in);
    if (pos == std::streampos(-1)) return;
    std::streampos end = sb->pubseekoff(0, std::ios::end, std::ios::in);
    if (sb->pubseekpos(pos, std::ios::in) == pos && end != std::streampos(-1)) {
      size_ = double(end);
      start_ = double(pos);
    }
  }
  void line(long long consumed) {
    if (report_ && ++lines_ % kLines == 0) checkpoint(consumed);
  }
  void finish() {
    if (report_) report_(1.0);
  }

 private:
  static constexpr long kLines = 65536;
  void checkpoint(long long consumed) {
    if (size_ > 0) {
      double fraction = std::min(1.0, (start_ + double(consumed)) / size_);
      if (fraction < last_ + 0.05) return;
      last_ = fraction;
      report_(fraction);
    } else if (lines_ % (16 * kLines) == 0) {
      report_(-1.0);
    }
  }
  const std::function<void(double)>& report_;
  double size_ = 0;  // 0 when unknown
  double start_ = 0;
  double last_ = 0;
  long lines_ = 0;
};

}  // namespace

void GMesh::read(char* line) {
  if (line[0] == '#') return;
  const char* attributes = nullptr;
  if (char* brace = std::strchr(line, '{')) {
    *brace = '\0';
    char* s = std::strchr(brace + 1, '}');
    assertw1(s);
    if (s) {
      *s = '\0';
      attributes = brace + 1;
    }
  }
  const char* str = line;
  int ints[4];
  double p[3];
  if (startsWith(str, "Vertex ")) {
    if (scanRecord(str, "Vertex", "dfff", ints, p) != 4) {
      reportAssertion(-1, "assertx(sscanf(str,\"Vertex %d %lf %lf %lf\",&vi,&p[0],&p[1],&p[2])==4)",
                      __FILE__, __LINE__);
      return;
    }
    readVertexRecord(ints[0], p, attributes);
  } else if (startsWith(str, "Face ")) {
    if (!readFaceRecord(line + 5, false, str, attributes)) refusedFaces.total++;
  } else if (startsWith(str, "Corner ")) {
    readCorner(str, attributes);
  } else if (startsWith(str, "Edge ")) {
    readEdge(str, attributes);
  } else if (startsWith(str, "v ")) {
    int id = nextObjVertexId++;
    if (scanRecord(str, "v", "fff", nullptr, p) != 3) {
      reportAssertion(-1, "assertx(sscanf(str,\"v %lf %lf %lf\",&p[0],&p[1],&p[2])==3)", __FILE__,
                      __LINE__);
      return;
    }
    readVertexRecord(id, p, attributes);
  } else if (startsWith(str, "f ")) {
    if (!readFaceRecord(line + 2, true, str, attributes)) refusedFaces.total++;
  } else if (startsWith(str, "vt ")) {
    // texture coordinates are not kept
  } else if (startsWith(str, "MVertex ")) {
    if (scanRecord(str, "MVertex", "dfff", ints, p) != 4) {
      reportAssertion(-1, "assertx(sscanf(str,\"MVertex %d %g %g %g\",&vi,&p[0],&p[1],&p[2])==4)",
                      __FILE__, __LINE__);
      return;
    }
    Vertex* v = idvertex(ints[0]);
    if (!allExist(&v, 1)) return;
    setPoint(v, Point3(p[0], p[1], p[2]));
    if (attributes) v->setString(attributes);
  } else if (!readMeshChange(str)) {
    readOperation(str);
  }
}

void GMesh::readTakenLine(const TakenLine& taken, char* line, const int* corners) {
  const int* ids = corners + taken.firstCorner;
  const int n = int(taken.numCorners);
  if (taken.kind != ParsedKind::other && taken.error) errno = taken.error;
  switch (taken.kind) {
    case ParsedKind::vertex:
      readVertexRecord(taken.id, taken.point, nullptr);
      break;
    case ParsedKind::objVertex:
      readVertexRecord(nextObjVertexId++, taken.point, nullptr);
      break;
    case ParsedKind::face:
      if (!readParsedFace(ids, n, false, line)) refusedFaces.total++;
      break;
    case ParsedKind::objFace:
      if (!readParsedFace(ids, n, true, line)) refusedFaces.total++;
      break;
    case ParsedKind::other:
      read(line);
      break;
  }
}

void GMesh::readVertexRecord(int id, const double p[3], const char* attributes) {
  if (!usableVertexId(*this, id, nextVertexId, false)) return;
  Vertex* v = createVertex(id);
  setPoint(v, Point3(p[0], p[1], p[2]));
  if (attributes) {
    v->setString(attributes);
    if (attributeValue(attributes, "cusp")) v->flags |= cuspFlag;
  }
}

namespace {

// An f line's id -k is the k-th last "v" vertex; one before the first names
// no vertex.
int objVertexId(int id, int nextObjVertexId) { return id < 0 ? std::max(0, nextObjVertexId + id) : id; }

}  // namespace

// "Face fi v1 v2 ..." (obj false) or "f v1 v2 ..." (obj true, s after the
// keyword, where an id -k counts back from the last "v" line). A malformed
// vertex token is dropped; a malformed face id drops the record. False when
// no face was made.
bool GMesh::readFaceRecord(char* s, bool obj, const char* str, const char* attributes) {
  int fi = obj ? nextObjFaceId++ : -1;
  va_.clear();
  bool missing = false;
  for (;;) {
    int id;
    TokenStatus status;
    s = scanFaceToken(s, obj, id, status);
    if (status == TokenStatus::end) break;
    if (status == TokenStatus::badEnd) warnOnce("assertw1(!*s || isspace(*s))");
    if (status == TokenStatus::outOfRange) idLeavesANextId(INT_MAX);
    if (status != TokenStatus::ok) loseLine("is cut or malformed");
    if (fi < 0) {
      if (status != TokenStatus::ok) return false;
      fi = id;
      continue;
    }
    if (status != TokenStatus::ok) continue;
    Vertex* v = idvertex(objVertexId(id, nextObjVertexId));
    missing = missing || !v;
    va_.push(v);
  }
  return makeFace(fi, missing, obj, str, attributes);
}

bool GMesh::readParsedFace(const int* ids, int n, bool obj, const char* str) {
  int fi = obj ? nextObjFaceId++ : ids[0];
  va_.clear();
  bool missing = false;
  for (int k = obj ? 0 : 1; k < n; k++) {
    Vertex* v = idvertex(objVertexId(ids[k], nextObjVertexId));
    missing = missing || !v;
    va_.push(v);
  }
  return makeFace(fi, missing, obj, str, nullptr);
}

bool GMesh::makeFace(int fi, bool missing, bool obj, const char* str, const char* attributes) {
  Array<Vertex*>& va = va_;
  if (va.num() < 3) {
    assertw1(va.num()>=3);
    // Cut short at the file's end, rather than a degenerate face in the file.
    if (lastLineOpen_) loseLine("is cut or malformed");
    return false;
  }
  if (missing) {
    allExist(va.begin(), va.num());
    loseLine("names a vertex the file does not hold");
    return false;
  }
  // Two kinds of illegal ring: a vertex listed twice, or a directed side
  // that another face already uses.
  bool repeats = ringRepeatsVertex(va);
  if (repeats || !ringSidesFree(va)) {
    if (repeats) {
      warnOnce("GMesh::read: face lists a vertex twice");
    } else {
      warnOnce("assertw1(legalCreateFace(va))");
      refusedFaces.sideTaken++;
    }
    if (obj) {
      std::printf("illegal line: %s\n", str);
      std::fflush(stdout);
    }
    return false;
  }
  if (fi == 0) fi = nextFaceId;
  if (!idLeavesANextId(fi)) return false;
  if (idface(fi)) {
    warnOnce("GMesh::read: face id in use");
    return false;
  }
  Face* f = createFace(fi, va);
  if (attributes) f->setString(attributes);
  return true;
}

void GMesh::readCorner(const char* str, const char* attributes) {
  int ids[2];
  if (scanRecord(str, "Corner", "dd", ids, nullptr) != 2) {
    reportAssertion(-1, "assertx(sscanf(str,\"Corner %d %d\",&vi,&fi)==2)", __FILE__, __LINE__);
    return;
  }
  Face* f = idface(ids[1]);
  Vertex* v = idvertex(ids[0]);
  if (!f || (attributes && !v)) {
    warnOnce("Corner does not exist");
    return;
  }
  if (!attributes) return;
  HEdge* c = corner(v, f);  // reports a vertex that is not on the face
  if (c) c->setString(attributes);
}

void GMesh::readEdge(const char* str, const char* attributes) {
  int ids[2];
  if (scanRecord(str, "Edge", "dd", ids, nullptr) != 2) {
    reportAssertion(-1, "assertx(sscanf(str,\"Edge %d %d\",&vi1,&vi2)==2)", __FILE__, __LINE__);
    return;
  }
  Vertex* v1 = idvertex(ids[0]);
  Vertex* v2 = idvertex(ids[1]);
  Edge* e = v1 && v2 ? queryEdge(v1, v2) : nullptr;
  if (!e) {
    warnOnce("GMesh::read(): Did not find edge in mesh");
    return;
  }
  if (!attributes) return;
  e->setString(attributes);
  if (attributeValue(attributes, "sharp"))
    e->flags |= sharpFlag;
  else
    e->flags &= ~sharpFlag;
}

// "CVertex", "DVertex" and "DFace" records; false for any other line.
bool GMesh::readMeshChange(const char* str) {
  const char* keyword = startsWith(str, "CVertex ")   ? "CVertex"
                        : startsWith(str, "DVertex ") ? "DVertex"
                        : startsWith(str, "DFace ")   ? "DFace"
                                                      : nullptr;
  if (!keyword) return false;
  int id;
  if (scanRecord(str, keyword, "d", &id, nullptr) != 1) {
    cannotParse(str);
    return true;
  }
  if (keyword[0] == 'C') {
    if (usableVertexId(*this, id, nextVertexId, false)) createVertex(id);
  } else if (keyword[1] == 'V') {
    Vertex* v = idvertex(id);
    if (!allExist(&v, 1)) return true;
    if (herep(v)) {
      warnOnce("GMesh::read: vertex still has faces");
      return true;
    }
    destroyVertex(v);
  } else if (Face* f = idface(id)) {
    destroyFace(f);
  } else {
    warnOnce("GMesh::read: no such face");
  }
  return true;
}

// The replayed edits "Ecol", "Eswa", "Espl" and "Vspl"; anything else is a
// line that cannot be parsed.
void GMesh::readOperation(const char* str) {
  int ids[4];
  Vertex* vs[4] = {};
  if (startsWith(str, "Ecol ")) {
    if (scanRecord(str, "Ecol", "dd", ids, nullptr) != 2) {
      reportAssertion(-1, "assertx(sscanf(str,\"Ecol %d %d\",&vi1,&vi2)==2)", __FILE__, __LINE__);
      return;
    }
    vs[0] = idvertex(ids[0]);
    vs[1] = idvertex(ids[1]);
    if (!allExist(vs, 2)) return;
    // A collapse that is not legal here gets the reports of the edge query
    // and of the collapse itself, and is skipped.
    Edge* e = queryEdge(vs[0], vs[1]);
    if (!e) {
      reportAssertion(-1, "assertv(queryEdge(v,w))", __FILE__, __LINE__);
      return;
    }
    if (!replayableCollapse(e)) {
      reportAssertion(-1, "assertx(legalEdgeCollapse(e))", __FILE__, __LINE__);
      return;
    }
    collapseEdge(e, vs[0]);
  } else if (startsWith(str, "Eswa ")) {
    if (scanRecord(str, "Eswa", "dd", ids, nullptr) != 2) {
      reportAssertion(-1, "assertx(sscanf(str,\"Eswa %d %d\",&vi1,&vi2)==2)", __FILE__, __LINE__);
      return;
    }
    vs[0] = idvertex(ids[0]);
    vs[1] = idvertex(ids[1]);
    if (!allExist(vs, 2)) return;
    Edge* e = representativeEdge(vs[0], vs[1]);
    if (!e) return;
    if (!replayableSplitOrSwap(e, true)) {
      // As the swap would: refused, so its null result is reported too.
      reportAssertion(-1, "assertx(legalEdgeSwap(e))", __FILE__, __LINE__);
      reportAssertion(-1, "assertx(swapEdge(orderedEdge(idvertex(vi1),idvertex(vi2))))", __FILE__,
                      __LINE__);
      return;
    }
    if (!swapEdge(e))
      reportAssertion(-1, "assertx(swapEdge(orderedEdge(idvertex(vi1),idvertex(vi2))))", __FILE__,
                      __LINE__);
  } else if (startsWith(str, "Espl ")) {
    if (scanRecord(str, "Espl", "ddd", ids, nullptr) != 3) {
      reportAssertion(-1, "assertx(sscanf(str,\"Espl %d %d %d\",&vi1,&vi2,&vi3)==3)", __FILE__,
                      __LINE__);
      return;
    }
    vs[0] = idvertex(ids[0]);
    vs[1] = idvertex(ids[1]);
    if (!allExist(vs, 2) || !usableVertexId(*this, ids[2], nextVertexId, true)) return;
    // The split's two new faces take the next face ids, which must leave a next id too.
    if (!idLeavesANextId(nextFaceId) || !idLeavesANextId(nextFaceId + 1)) return;
    Edge* e = representativeEdge(vs[0], vs[1]);
    if (!e) return;
    if (!replayableSplitOrSwap(e, false)) {
      warnOnce("GMesh::read: illegal Espl");
      return;
    }
    splitEdge(e, ids[2]);
  } else if (startsWith(str, "Vspl ")) {
    if (scanRecord(str, "Vspl", "dddd", ids, nullptr) != 4) {
      reportAssertion(-1, "assertx(sscanf(str,\"Vspl %d %d %d %d\",&vi,&vs1i,&vs2i,&vni)==4)",
                      __FILE__, __LINE__);
      return;
    }
    for (int i = 0; i < 3; i++) vs[i] = idvertex(ids[i]);
    if (!allExist(vs, ids[2] ? 3 : 2) || !usableVertexId(*this, ids[3], nextVertexId, true)) return;
    if (!replayableVertexSplit(vs[0], vs[1], vs[2])) {
      warnOnce("GMesh::read: illegal Vspl");
      return;
    }
    splitVertex(vs[0], vs[1], vs[2], ids[3]);
  } else {
    cannotParse(str);
  }
}

void GMesh::loseLine(const char* why) {
  if (!lineLost_) lineLost_ = why;
}

void GMesh::cannotParse(const char* str) {
  if (!isUnusedObjStatement(str)) loseLine("cannot be parsed");
  if (reportAssertion(1, "GMesh::read: cannot parse line", __FILE__, __LINE__))
    std::fprintf(stderr, "str = %s\n", str);
}

// The faces of e are triangles and the Mesh test holds.
bool GMesh::replayableCollapse(Edge* e) const {
  for (Face* f : faces(e))
    if (!isTriangle(f)) return false;
  return legalEdgeCollapse(e);
}

// The Eswa and Espl records name their edge by its representative side
// v1 -> v2, as orderedEdge takes it; otherwise orderedEdge's report is made
// and there is no edge.
Edge* GMesh::representativeEdge(Vertex* v1, Vertex* v2) const {
  HEdge* he = queryHEdge(v1, v2);
  if (!he) {
    reportAssertion(-1, "assertv(queryHEdge(v1,v2))", __FILE__, __LINE__);
    return nullptr;
  }
  if (he->edge->herep != he) {
    reportAssertion(-1, "assertx(e->herep==he)", __FILE__, __LINE__);
    return nullptr;
  }
  return he->edge;
}

// The faces of e are triangles with distinct opposite vertices; a swap also
// needs an interior edge and a free diagonal.
bool GMesh::replayableSplitOrSwap(Edge* e, bool swap) const {
  for (Face* f : faces(e))
    if (!isTriangle(f)) return false;
  if (face2(e) && sideVertex1(e) == sideVertex2(e)) return false;
  return !swap || legalEdgeSwap(e);
}

// Walks the corners that splitVertex would move, with a bound on the
// steps, so that a walk that would never end or would meet vs1 again is
// refused before the mesh is touched.
bool GMesh::replayableVertexSplit(Vertex* v, Vertex* vs1, Vertex* vs2) const {
  if (vs1 == v || vs2 == v || vs1 == vs2) return false;
  Edge* e1 = queryEdge(v, vs1);
  Edge* e2 = vs2 ? queryEdge(v, vs2) : nullptr;
  if (!e1 || (vs2 && !e2)) return false;
  int bound = v->hedges.num() + 1;
  int steps = 0;
  HEdge* c = hefromev2(e1, v);
  bool reached = false;
  while (c) {
    if (++steps > bound) return false;
    if (vs2 && c->next->vert == vs2) {
      reached = true;
      break;
    }
    c = c->next->sym;
  }
  if (!vs2 || reached) return true;
  HEdge* out = hefromev1(e2, v);
  c = out ? out->prev.get() : nullptr;
  while (c) {
    if (++steps > bound) return false;
    if (c->prev->vert == vs1) return false;
    c = c->sym ? c->sym->prev.get() : nullptr;
  }
  return true;
}

void GMesh::read(std::istream& is) { read(is, "", 0); }

void GMesh::read(std::istream& is, const char* start, int startLength) {
  nextObjVertexId = 1;
  nextObjFaceId = 1;
  refusedFaces = RefusedFaces();
  lostLines = LostLines();
  if (!nedges) nextEdgeId = 1;  // keep edge ids unique when adding to a mesh
  is.clear();
  std::streambuf* sb = is.rdbuf();
  // The lines are taken from the buffer directly, where a failing read (a
  // directory opened as a file) would throw; peek turns it into the bad state.
  is.peek();
  if (!sb || is.bad()) {
    if (meshDebugLevel >= 1) validate();
    return;
  }
  ProgressReport progress(readProgress, sb);
  char previous[LineBatch::kLineSize] = "";  // the line before, for lastNumberCut
  const char* before = previous;
  long firstLostLine = 0;
  const char* firstLoss = nullptr;
  bool stopped = false;
  {
    LinePipeline pipeline(sb, start, startLength);
    while (LineBatch* batch = stopped ? nullptr : pipeline.next()) {
      for (const TakenLine& taken : batch->lines) {
        char* line = batch->text.get() + taken.offset;
        lineLost_ = nullptr;
        lastLineOpen_ = taken.open;
        const bool cutInNumber = lastLineOpen_ && lastNumberCut(line, before);
        const long fatalBefore = fatalAssertionCount();
        readTakenLine(taken, line, batch->corners.get());
        if (cutInNumber) loseLine("is cut short");
        if (taken.cutToBuffer) loseLine("is longer than 1999 characters");
        if (!lineLost_ && fatalAssertionCount() != fatalBefore) lineLost_ = "cannot be read";
        if (lineLost_ && lostLines.count++ == 0) {
          firstLostLine = taken.number;
          firstLoss = lineLost_;
        }
        progress.line(taken.consumed);
        keepReserveFor(long(numVertices()) + long(numFaces()));
        if (readStop() != ReadStop::none) {  // the caller frees the mesh
          stopped = true;
          break;
        }
        before = line;
      }
      // The batch is taken again: the line before the next one is kept.
      if (before != previous) {
        std::strcpy(previous, before);
        before = previous;
      }
    }
  }
  lastLineOpen_ = false;
  if (lostLines.count) {
    lostLines.reason = "line " + std::to_string(firstLostLine) + " " + firstLoss;
    if (lostLines.count > 1) lostLines.reason += " (" + std::to_string(lostLines.count) + " lines lost)";
  }
  if (sb->sgetc() == std::char_traits<char>::eof()) is.setstate(std::ios::eofbit);
  if (meshDebugLevel >= 1) validate();
  progress.finish();
}

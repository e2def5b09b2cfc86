// GMesh: attribute-carrying editing operations, flags and the record stream.

#include "utils/Mesh_GMesh.h"

#include <cstdio>
#include <cstring>
#include <ostream>

#include "utils/Mesh_Hh.h"

namespace {

// Vertex and edge flags are counted separately, so a vertex mask and an edge mask can be the same
// bit; a mask only has meaning on the kind of element it was allocated for.
int vertexFlagsUsed = 0;
int edgeFlagsUsed = 0;

// Returns the lowest bit not yet handed out and advances the counter: with sflag at 3 it returns 8
// and leaves 4. Masks are never given back, so one int holds at most 32.
int allocateFlag(int& sflag) {
  assertx(sflag<32);
  return 1 << sflag++;
}

Point3 midpoint(const Point3& a, const Point3& b) { return a + (b - a) * 0.5; }

// Detaches the record stream while a Mesh operation runs, so that the
// operation is recorded by its own single line.
class DetachedStream {
 public:
  // Holds a reference to the caller's pointer, saves its value and nulls it; recording methods
  // such as setPoint then write nothing until the destructor puts it back, also when the scope is
  // left early.
  explicit DetachedStream(std::ostream*& stream) : stream_(stream), saved_(stream) {
    stream = nullptr;
  }
  ~DetachedStream() { stream_ = saved_; }
  DetachedStream(const DetachedStream&) = delete;
  DetachedStream& operator=(const DetachedStream&) = delete;

 private:
  std::ostream*& stream_;
  std::ostream* saved_;
};

// A heap copy of a record string that outlives the record.
class StringCopy {
 public:
  explicit StringCopy(const char* s) : s_(newString(s)) {}
  ~StringCopy() { delete[] s_; }
  StringCopy(const StringCopy&) = delete;
  StringCopy& operator=(const StringCopy&) = delete;
  const char* get() const { return s_; }

 private:
  char* s_;
};

// Two null strings do not count as equal, so faces without attributes yield no shared string.
bool sameString(const char* a, const char* b) { return a && b && !std::strcmp(a, b); }

void setFlag(int& flags, int bit, bool on) { flags = on ? flags | bit : flags & ~bit; }

}  // namespace

const int GMesh::cuspFlag = GMesh::allocateVertexFlag();
const int GMesh::sharpFlag = GMesh::allocateEdgeFlag();

int GMesh::allocateVertexFlag() { return allocateFlag(vertexFlagsUsed); }
int GMesh::allocateEdgeFlag() { return allocateFlag(edgeFlagsUsed); }

// The corner's own value wins over its vertex's; null when neither has the key.
const char* GMesh::cornerAttribute(const HEdge* corner, const char* key) const {
  const char* c = attributeValue(corner->string, key);
  const char* v = attributeValue(corner->vert->string, key);
  if (c && v) warnOnce("Have both vertex and corner info");
  return c ? c : v;
}

void GMesh::setVertexAttribute(Vertex* v, const char* key, const char* value) {
  v->setString(updateAttribute(v->string, key, value));
}

void GMesh::setPoint(Vertex* v, const Point3& p) {
  v->point = p;
  // %g keeps six significant digits, so a replayed position can differ slightly from the one in
  // memory: 0.12345678 is written as 0.123457.
  if (recordStream) {
    *recordStream << formatString("MVertex %d  %g %g %g\n", int(v->id), p.x, p.y, p.z);
  }
}

Vertex* GMesh::createVertex(int id) {
  Vertex* v = Mesh::createVertex(id);
  if (recordStream) *recordStream << "CVertex " << id << '\n';
  return v;
}

void GMesh::destroyVertex(Vertex* v) {
  // Recorded before the base call, because v must not be read once it is destroyed.
  if (recordStream) *recordStream << "DVertex " << v->id << '\n';
  Mesh::destroyVertex(v);
}

Face* GMesh::createFace(int id, const Array<Vertex*>& va) {
  Face* f = Mesh::createFace(id, va);
  if (recordStream) {
    *recordStream << "Face " << id << ' ';
    for (Vertex* v : va) *recordStream << ' ' << v->id;
    *recordStream << '\n';
  }
  return f;
}

void GMesh::destroyFace(Face* f) {
  if (recordStream) *recordStream << "DFace " << f->id << '\n';
  Mesh::destroyFace(f);
}

// vs survives and vt goes, so vt's id, position and sharp edges are all read before the base
// collapse.
void GMesh::collapseEdge(Edge* e, Vertex* vs) {
  if (!legalEdgeCollapse(e)) {
    Mesh::collapseEdge(e, vs);  // reports and refuses: nothing to carry over
    return;
  }
  Vertex* vt = oppVertex(vs, e);
  int vtId = vt->id;
  int a = boundaryCount(vs), b = boundaryCount(vt);
  // Counts 0 and 0, or any pair adding up to 2, give the midpoint; 0 and 1 take vt's point, 1 and
  // 0 keep vs's.
  Point3 p = (a == 0 && b == 0) || a + b == 2 ? midpoint(vs->point, vt->point)
             : a == 0                         ? vt->point
                                              : vs->point;
  // Far vertices are kept rather than edges, since the edges at vt do not outlast it; they are
  // looked up again from vs afterwards.
  Array<Vertex*> sharpEnds;  // far ends of the sharp edges at vt
  for (Edge* ed : edges(vt))
    if (ed != e && (ed->flags & sharpFlag)) sharpEnds.push(oppVertex(vt, ed));
  {
    DetachedStream detached(recordStream);
    Mesh::collapseEdge(e, vs);
    // Not recorded, as the stream is detached: replaying the Ecol line runs this method again and
    // computes the same choice of point.
    setPoint(vs, p);
    for (Vertex* w : sharpEnds) {
      Edge* ed = queryEdge(vs, w);
      if (ed && !isBoundary(ed)) ed->flags |= sharpFlag;
    }
    for (Edge* ed : edges(vs))
      if (isBoundary(ed)) ed->flags &= ~sharpFlag;
  }
  // The survivor comes first; the reader passes the first id as vs.
  if (recordStream) *recordStream << "Ecol " << vs->id << ' ' << vtId << '\n';
}

Vertex* GMesh::splitEdge(Edge* e, int id) {
  Vertex* v1 = vertex1(e);
  Vertex* v2 = vertex2(e);
  Vertex* o1 = sideVertex1(e);
  Vertex* o2 = sideVertex2(e);
  // Strings, side vertices and the sharp flag are taken now, because the split replaces e and the
  // faces beside it.
  StringCopy s1(face1(e)->string);
  StringCopy s2(face2(e) ? face2(e)->string.get() : nullptr);
  bool sharp = e->flags & sharpFlag;
  Vertex* vn;
  {
    DetachedStream detached(recordStream);
    vn = Mesh::splitEdge(e, id);
    setFlag(edgeBetween(v1, vn)->flags, sharpFlag, sharp);
    setFlag(edgeBetween(vn, v2)->flags, sharpFlag, sharp);
    // The faces at the edge from vn to o1 are the two halves of the old first face, so both get
    // its string; o2 does the same for the second face, if there is one.
    if (s1.get())
      for (Face* f : faces(edgeBetween(vn, o1))) f->setString(s1.get());
    if (o2 && s2.get())
      for (Face* f : faces(edgeBetween(vn, o2))) f->setString(s2.get());
    setPoint(vn, midpoint(v1->point, v2->point));
  }
  // Writes the id vn really got, so a split asked for with id 0 (next free) replays to the same
  // vertex.
  if (recordStream) *recordStream << "Espl " << v1->id << ' ' << v2->id << ' ' << vn->id << '\n';
  return vn;
}

Edge* GMesh::swapEdge(Edge* e) {
  int v1 = vertex1(e)->id, v2 = vertex2(e)->id;
  const char* s1 = face1(e)->string;
  const char* s2 = face2(e) ? face2(e)->string.get() : nullptr;
  // The new faces get a string only when both old ones carried the same; otherwise neither side's
  // attributes would fit.
  StringCopy shared(sameString(s1, s2) ? s1 : nullptr);
  Edge* en;
  {
    DetachedStream detached(recordStream);
    en = Mesh::swapEdge(e);
    if (en && shared.get())
      for (Face* f : faces(en)) f->setString(shared.get());
  }
  if (recordStream) *recordStream << "Eswa " << v1 << ' ' << v2 << '\n';
  return en;
}

Vertex* GMesh::splitVertex(Vertex* v, Vertex* vs1, Vertex* vs2, int id) {
  Vertex* vn;
  {
    DetachedStream detached(recordStream);
    vn = Mesh::splitVertex(v, vs1, vs2, id);
    // The edges from v to vs1 and vs2 start again without string or flags, so a sharp mark there
    // is dropped. vs2 may be null, and is then recorded as 0, which the reader takes as no second
    // vertex.
    for (Vertex* w : {vs1, vs2}) {
      Edge* e = w ? queryEdge(v, w) : nullptr;
      if (!e) continue;
      e->setString(nullptr);
      e->flags = 0;
    }
  }
  if (recordStream) {
    *recordStream << "Vspl " << v->id << ' ' << vs1->id << ' ' << (vs2 ? vs2->id : 0) << ' '
                  << id << '\n';
  }
  return vn;
}

namespace {

// The sum of a key's parenthesised values over the corners of a face; a
// corner without the key, or with a value that does not parse, cancels it.
struct CornerSum {
  const char* key;
  int n;  // 3 or 2 numbers
  double sum[3] = {0, 0, 0};
  // Once false it stays false, and the key is then left off the new vertex.
  bool valid = true;

  void add(const char* s) {
    double v[3] = {0, 0, 0};
    if (!s) {
      valid = false;
    } else if (n == 3) {
      if (std::sscanf(s, "( %lf %lf %lf )", &v[0], &v[1], &v[2]) != 3) {
        reportAssertion(0, "assertw(sscanf(s,\"( %g %g %g )\",&n[0],&n[1],&n[2])==3)", __FILE__,
                        __LINE__);
        valid = false;
      }
    } else if (std::sscanf(s, "( %lf %lf )", &v[0], &v[1]) != 2) {
      reportAssertion(0, "assertw(sscanf(s,\"( %g %g )\",&n[0],&n[1])==2)", __FILE__, __LINE__);
      valid = false;
    }
    // Also runs after a failed parse; the sum is not used then.
    for (int i = 0; i < 3; i++) sum[i] += v[i];
  }
};

}  // namespace

Vertex* GMesh::centerSplitFace(Face* f) {
  StringCopy faceString(f->string);
  Array<Vertex*> ring;
  faceVertices(f, ring);
  // Filled in hedges(f) order but indexed by position in ring, so both walks must visit the
  // corners in the same order.
  Array<char*> cornerStrings;  // by ring position
  CornerSum sums[] = {{"rgb", 3}, {"normal", 3}, {"uv", 2}};
  Point3 mean(0, 0, 0);
  for (HEdge* h : hedges(f)) {
    cornerStrings.push(newString(h->string));
    for (CornerSum& s : sums)
      if (s.valid) s.add(cornerAttribute(h, s.key));
    mean += Vector3(h->vert->point);
  }
  int n = ring.num();
  Vertex* vn = Mesh::centerSplitFace(f);
  // No stream is detached here, and the reader knows no record for a centre split, so the new
  // position goes out as an MVertex line.
  setPoint(vn, mean / n);
  // A plain average over the n corners: uv values (0 0), (1 0) and (0 1) give (0.333333 0.333333).
  // Normals are averaged the same way and not brought back to unit length.
  for (CornerSum& s : sums) {
    if (!s.valid) continue;
    const double* m = s.sum;
    const char* value = s.n == 3 ? formatString("(%f %f %f)", m[0] / n, m[1] / n, m[2] / n)
                                 : formatString("(%f %f)", m[0] / n, m[1] / n);
    setVertexAttribute(vn, s.key, value);
  }
  for (Face* fn : faces(vn)) {
    fn->setString(faceString.get());
    for (HEdge* h : hedges(fn)) {
      // Each old corner vertex lies on two of the new faces, and both corners get its old string;
      // the corner at vn has none to restore.
      int i = h->vert == vn ? -1 : ring.find(h->vert);
      if (i >= 0) h->setString(cornerStrings[i]);
    }
  }
  for (char* s : cornerStrings) delete[] s;
  return vn;
}

Edge* GMesh::splitFace(Face* f, Vertex* v1, Vertex* v2) {
  StringCopy s(f->string);
  Edge* e = Mesh::splitFace(f, v1, v2);
  if (s.get())
    for (Face* fn : faces(e)) fn->setString(s.get());
  return e;
}

Face* GMesh::coalesceFaces(Edge* e) {
  const char* s1 = face1(e)->string;
  const char* s2 = face2(e) ? face2(e)->string.get() : nullptr;
  // Differing strings leave null here, and unlike in swapEdge that null is set too, so the merged
  // face does not keep one side's attributes.
  StringCopy shared(sameString(s1, s2) ? s1 : nullptr);
  Face* f = Mesh::coalesceFaces(e);
  if (f) f->setString(shared.get());
  return f;
}

Vertex* GMesh::insertEdgeVertex(Edge* e) {
  // Computed first, while e still joins the two old end vertices.
  Point3 p = midpoint(vertex1(e)->point, vertex2(e)->point);
  Vertex* vn = Mesh::insertEdgeVertex(e);
  setPoint(vn, p);
  return vn;
}

Edge* GMesh::removeEdgeVertex(Vertex* v) { return Mesh::removeEdgeVertex(v); }

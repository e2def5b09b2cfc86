// The local editing operations of Mesh. Each records the rings it needs,
// destroys the affected faces and vertices and creates new ones through the
// virtual slots, and keeps the Edge records of surviving edges (ids, strings,
// flags) alive across the change with preserveEdges / restoreEdges.

#include <initializer_list>

#include "utils/Mesh_Mesh.h"

namespace {

Array<Vertex*> ringOf(std::initializer_list<Vertex*> vs) {
  Array<Vertex*> va;
  for (Vertex* v : vs) va.push(v);
  return va;
}

// The heads of the ring's half-edges, starting with h's.
void ringFrom(HEdge* h0, Array<Vertex*>& ring) {
  HEdge* h = h0;
  do {
    ring.push(h->vert);
    h = h->next;
  } while (h != h0);
}

}  // namespace

// ---- edge preservation

void Mesh::appendHEdges(const Face* f, Array<HEdge*>& hes) const {
  for (HEdge* h : hedges(f)) hes.push(h);
}

// A boundary side h gets a temporary half-edge from its head back to its
// tail; the temporary becomes h's sym and so holds on to h's Edge. A face
// created later on the same side finds it as its sym and reuses the Edge.
void Mesh::preserveEdges(const Array<HEdge*>& hes, Array<KeptSide>& kept) {
  editDepth_++;
  for (HEdge* h : hes) {
    if (h->sym) continue;
    HEdge* t = new HEdge;
    t->vert = h->prev->vert;
    enterHEdge(t, h->vert);
    kept.push(KeptSide{t, h->vert});
  }
}

void Mesh::preserveAndDestroy(Face* f1, Face* f2, Array<KeptSide>& kept) {
  Array<HEdge*> sides;
  appendHEdges(f1, sides);
  if (f2) appendHEdges(f2, sides);
  preserveEdges(sides, kept);
  destroyFace(f1);
  if (f2) destroyFace(f2);
}

void Mesh::restoreEdges(Array<KeptSide>& kept) {
  for (const KeptSide& k : kept) {
    removeHEdge(k.temp, k.at);
    delete k.temp;
  }
  kept.clear();
  editDepth_--;
  if (meshDebugLevel >= 3 && !editDepth_) validate();
}

// The corner c of vertex from (c->vert == from) becomes a corner of to: c
// and the half-edge after it are re-registered at their new ends.
void Mesh::moveCorner(HEdge* c, Vertex* from, Vertex* to) {
  Vertex* tail = c->prev->vert;
  removeHEdge(c, tail);
  removeHEdge(c->next, from);
  c->vert = to;
  enterHEdge(c, tail);
  enterHEdge(c->next, to);
}

// ---- legality

// Besides the link condition (no common neighbour but the side vertices),
// no face other than e's own may hold both ends: the collapse would give it
// the kept vertex twice (a polygon on which the ends are not adjacent).
bool Mesh::legalEdgeCollapse(Edge* e) const {
  Vertex* v1 = vertex1(e);
  Vertex* v2 = vertex2(e);
  Vertex* o1 = sideVertex1(e);
  Vertex* o2 = sideVertex2(e);
  for (Vertex* w : neighbours(v2)) {
    if (w == v1 || w == o1 || w == o2) continue;
    if (queryEdge(w, v1)) return false;
  }
  for (Face* f : faces(v2)) {
    if (f == face1(e) || f == face2(e)) continue;
    for (Vertex* w : vertices(f))
      if (w == v1) return false;
  }
  return true;
}

bool Mesh::legalEdgeSwap(Edge* e) const {
  if (isBoundary(e)) return false;
  return !queryEdge(sideVertex1(e), sideVertex2(e));
}

void Mesh::coalescedRing(Edge* e, Array<Vertex*>& ring) const {
  Array<Vertex*> r1, r2;
  faceVertices(face1(e), r1);
  faceVertices(face2(e), r2);
  int nv1 = r1.num(), nv2 = r2.num();
  Vertex* a = vertex1(e);
  int i1 = r1.find(a), i2 = r2.find(a);
  if (i1 < 0) i1 = nv1;
  if (i2 < 0) i2 = nv2;
  assertx(i1<nv1 && i2<nv2);
  ring.clear();
  if (i1 >= nv1 || i2 >= nv2) return;
  auto at1 = [&](int i) { return r1[((i % nv1) + nv1) % nv1]; };
  auto at2 = [&](int i) { return r2[((i % nv2) + nv2) % nv2]; };
  // Back to the start of the shared chain (bounded: the faces may share all sides).
  for (int steps = 0; steps < nv1 && at1(i1 - 1) == at2(i2 + 1); steps++) {
    i1--;
    i2++;
  }
  int k = 1;
  while (k < nv1 && k < nv2 && at1(i1 + k) == at2(i2 - k)) k++;
  for (int j = 0; j <= nv1 - k; j++) ring.push(at1(i1 + k - 1 + j));
  for (int j = 0; j <= nv2 - k; j++) ring.push(at2(i2 + j));
}

bool Mesh::legalCoalesceFaces(Edge* e) const {
  if (isBoundary(e)) {
    assertw(!isBoundary(e));
    return false;
  }
  Array<Vertex*> ring;
  coalescedRing(e, ring);
  if (ring.num() < 3) return false;
  BMap<Vertex*, int> set;
  for (Vertex* v : ring)
    if (!set.add(v)) return false;
  Face* f1 = face1(e);
  Face* f2 = face2(e);
  Face* s = nullptr;
  bool counted = false;
  for (Face* f : {f1, f2}) {
    for (HEdge* h : hedges(f)) {
      if (!h->sym) {
        s = nullptr;
        break;
      }
      Face* across = h->sym->face;
      if (across == f1 || across == f2) continue;  // a side shared by the two faces
      if (!counted) {
        counted = true;
        s = across;
      } else if (across != s) {
        s = nullptr;
        break;
      }
    }
  }
  if (s) {
    warnOnce("coalesce -> non-nice face");
    return false;
  }
  return true;
}

// ---- operations

void Mesh::collapseEdge(Edge* e) { collapseEdge(e, vertex1(e)); }

void Mesh::collapseEdge(Edge* e, Vertex* vs) {
  if (!legalEdgeCollapse(e)) {
    // Collapsing would join two edges into one: report and leave the mesh valid.
    reportAssertion(-1, "assertx(legalEdgeCollapse(e))", __FILE__, __LINE__);
    return;
  }
  HEdge* he1 = hefromev1(e, vs);
  HEdge* he2 = hefromev2(e, vs);
  Vertex* vt = he1 ? he1->vert : he2->prev->vert;
  assertx(vt==oppVertex(vs,e));
  Array<HEdge*> sides;
  if (he1) sides.push(he1->prev);
  if (he2) sides.push(he2->next);
  Array<KeptSide> kept;
  preserveEdges(sides, kept);
  Face* f1 = he1 ? he1->face : nullptr;
  Face* f2 = he2 ? he2->face : nullptr;
  if (f1) {
    assertx(isTriangle(he1->face));
    destroyFace(f1);
  }
  if (f2) {
    assertx(isTriangle(he2->face));
    destroyFace(f2);
  }
  Array<Face*> around;
  for (Face* f : faces(vt)) around.push(f);
  for (Face* f : around) moveCorner(corner(vt, f), vt, vs);
  destroyVertex(vt);
  restoreEdges(kept);
}

Vertex* Mesh::splitEdge(Edge* e, int id) {
  Vertex* v1 = vertex1(e);
  Vertex* v2 = vertex2(e);
  Face* f1 = face1(e);
  Face* f2 = face2(e);
  Vertex* o1 = sideVertex1(e);
  Vertex* o2 = f2 ? sideVertex2(e) : nullptr;
  Array<HEdge*> sides;
  for (Face* f : {f1, f2}) {
    if (!f) continue;
    for (HEdge* h : hedges(f))
      if (h->edge != e) sides.push(h);
  }
  Array<KeptSide> kept;
  preserveEdges(sides, kept);
  Vertex* vn = createVertex(id ? id : nextVertexId);
  int fid1 = f1->id;
  destroyFace(f1);
  createFace(fid1, ringOf({vn, v2, o1}));
  createFace(nextFaceId, ringOf({vn, o1, v1}));
  if (f2) {
    int fid2 = f2->id;
    destroyFace(f2);
    createFace(fid2, ringOf({vn, v1, o2}));
    createFace(nextFaceId, ringOf({vn, o2, v2}));
  }
  restoreEdges(kept);
  return vn;
}

Edge* Mesh::swapEdge(Edge* e) {
  if (!legalEdgeSwap(e)) {
    reportAssertion(-1, "assertx(legalEdgeSwap(e))", __FILE__, __LINE__);
    return nullptr;
  }
  Vertex* v1 = vertex1(e);
  Vertex* v2 = vertex2(e);
  Face* f1 = face1(e);
  Face* f2 = face2(e);
  Vertex* o1 = sideVertex1(e);
  Vertex* o2 = sideVertex2(e);
  Array<KeptSide> kept;
  preserveAndDestroy(f1, f2, kept);
  createFace(nextFaceId, ringOf({v1, o2, o1}));
  createFace(nextFaceId, ringOf({v2, o1, o2}));
  restoreEdges(kept);
  return edgeBetween(o1, o2);
}

Vertex* Mesh::splitVertex(Vertex* v, Vertex* vs1, Vertex* vs2, int id) {
  Vertex* vn = createVertex(id ? id : nextVertexId);
  Edge* e1 = edgeBetween(v, vs1);
  if (!e1) return vn;
  int limit = v->hedges.num();  // a walk never collects more corners than v has
  BStack<HEdge*> stack;
  bool reachedVs2 = false;
  HEdge* first = hefromev2(e1, v);
  for (HEdge* c = first; c && limit > 0; limit--) {
    stack.push(c);
    if (vs2 && c->next->vert == vs2) {
      reachedVs2 = true;
      break;
    }
    c = c->next->sym;
    if (c == first) break;  // all the way round an interior vertex
  }
  if (vs2 && !reachedVs2) {
    Edge* e2 = edgeBetween(v, vs2);
    HEdge* h2 = e2 ? hefromev1(e2, v) : nullptr;
    for (HEdge* c = h2 ? h2->prev.get() : nullptr; c && limit > 0; limit--) {
      stack.push(c);
      if (c->prev->vert == vs1) {
        reportAssertion(-1, "assertx(corner_vertex(clwFaceCorner(c))!=vs1)", __FILE__, __LINE__);
        break;
      }
      c = c->sym ? c->sym->prev.get() : nullptr;
    }
  }
  while (!stack.empty()) moveCorner(stack.pop(), v, vn);
  return vn;
}

Vertex* Mesh::centerSplitFace(Face* f) {
  Array<Vertex*> ring;
  faceVertices(f, ring);
  Array<KeptSide> kept;
  preserveAndDestroy(f, nullptr, kept);
  Vertex* vn = createVertex(nextVertexId);
  int n = ring.num();
  for (int i = 0; i < n; i++) createFace(nextFaceId, ringOf({ring[i], ring[(i + 1) % n], vn}));
  restoreEdges(kept);
  return vn;
}

Edge* Mesh::splitFace(Face* f, Vertex* v1, Vertex* v2) {
  if (queryEdge(v1, v2)) {
    reportAssertion(-1, "assertx(!queryEdge(v1,v2))", __FILE__, __LINE__);
    return nullptr;
  }
  Array<Vertex*> ring;
  faceVertices(f, ring);
  int n = ring.num(), i1 = ring.find(v1), i2 = ring.find(v2);
  if (i1 < 0 || i2 < 0) {
    assertnever(Vertex not on Face);
    return nullptr;
  }
  Array<Vertex*> va1, va2;
  for (int i = i1;; i = (i + 1) % n) {
    va1.push(ring[i]);
    if (i == i2) break;
  }
  for (int i = i2;; i = (i + 1) % n) {
    va2.push(ring[i]);
    if (i == i1) break;
  }
  int fid = f->id;
  Array<KeptSide> kept;
  preserveAndDestroy(f, nullptr, kept);
  if (meshDebugLevel >= 1) assertx(legalCreateFace(va1) && legalCreateFace(va2));
  createFace(fid, va1);
  createFace(nextFaceId, va2);
  restoreEdges(kept);
  return edgeBetween(v1, v2);
}

Face* Mesh::coalesceFaces(Edge* e) {
  if (meshDebugLevel >= 1) {
    bool legal = legalCoalesceFaces(e);
    if (!legal) reportAssertion(-1, "assertx(legal_coalesce_faces(e))", __FILE__, __LINE__);
  }
  Face* f1 = face1(e);
  Face* f2 = face2(e);
  Array<Vertex*> va;
  coalescedRing(e, va);
  if (!f2 || va.num() < 3) return nullptr;
  Array<Vertex*> inner;  // vertices of the two faces, later checked against the ring
  for (Face* f : {f1, f2})
    for (Vertex* v : vertices(f))
      if (!va.contains(v) && !inner.contains(v)) inner.push(v);
  Array<KeptSide> kept;
  preserveAndDestroy(f1, f2, kept);
  if (meshDebugLevel >= 1) assertx(legalCreateFace(va));
  Face* fn = createFace(nextFaceId, va);
  restoreEdges(kept);
  for (Vertex* v : inner) destroyVertex(v);
  if (meshDebugLevel >= 3) validate();
  return fn;
}

Vertex* Mesh::insertEdgeVertex(Edge* e) {
  Face* f1 = face1(e);
  Face* f2 = face2(e);
  // e's half-edge in f1 runs vertex1 -> vertex2, so f1's ring from vertex2
  // ends at vertex1; f2's runs the other way.
  Array<Vertex*> ring1, ring2;
  ringFrom(hefromef(e, f1), ring1);
  if (f2) ringFrom(hefromef(e, f2), ring2);
  Array<KeptSide> kept;
  preserveAndDestroy(f1, f2, kept);
  Vertex* vn = createVertex(nextVertexId);
  ring1.push(vn);
  createFace(nextFaceId, ring1);
  if (f2) {
    ring2.push(vn);
    createFace(nextFaceId, ring2);
  }
  restoreEdges(kept);
  return vn;
}

Edge* Mesh::removeEdgeVertex(Vertex* v) {
  assertx(isNice(v));
  HEdge* start = herep(v);
  if (!start) return nullptr;
  HEdge* c0 = start;
  for (HEdge* c = start->next->sym; c && c != start; c = c->next->sym) c0 = c;
  Array<HEdge*> corners;  // corners of v, one per face, at most two
  for (HEdge* c = c0; c; c = c->sym ? c->sym->prev.get() : nullptr) {
    if (corners.contains(c)) break;
    corners.push(c);
  }
  int nfaces = corners.num();
  assertx(nfaces<=2);
  if (nfaces > 2) return nullptr;
  // Each face's ring without v, from the vertex after v.
  Array<Vertex*> rings[2];
  for (int i = 0; i < nfaces; i++) {
    for (HEdge* h = corners[i]->next; h != corners[i]; h = h->next) rings[i].push(h->vert);
    assertx(rings[i].num()>=3);
    if (rings[i].num() < 3) return nullptr;
  }
  // The sides at v die with it (v1-v and v-v2 become v1-v2), so only the other
  // sides are kept; a kept side at v would leave a temporary half-edge in the
  // list of a destroyed vertex when v lies on the boundary.
  Array<HEdge*> sides;
  for (int i = 0; i < nfaces; i++)
    for (HEdge* h : hedges(corners[i]->face))
      if (h->vert != v && h->prev->vert != v) sides.push(h);
  Array<KeptSide> kept;
  preserveEdges(sides, kept);
  for (int i = 0; i < nfaces; i++) destroyFace(corners[i]->face);
  destroyVertex(v);
  for (int i = 0; i < nfaces; i++) createFace(nextFaceId, rings[i]);
  restoreEdges(kept);
  return edgeBetween(rings[0][0], rings[0].last());
}

#include "utils/Mesh_Mesh.h"

#include <algorithm>
#include <climits>

#include "utils/mesh/MeshLongLists.h"

int meshDebugLevel = getenvInt("DEBUG");

// ---- the vertices' half-edge lists

int HEdgeList::num() const {
  int n = 0;
  for (const HEdge* h = top_; h; h = h->nextOut) n++;
  return n;
}

HEdge* HEdgeList::pop() {
  HEdge* h = top_;
  top_ = h->nextOut;
  h->nextOut = nullptr;
  BStackBase::nodePool.noteFree();
  return h;
}

bool HEdgeList::contains(const HEdge* h) const {
  for (const HEdge* n = top_; n; n = n->nextOut)
    if (n == h) return true;
  return false;
}

bool HEdgeList::remove(const HEdge* h) {
  const HEdge* pred = nullptr;
  for (const HEdge* n = top_; n; pred = n, n = n->nextOut) {
    if (n == h) {
      removeAfter(pred);
      return true;
    }
  }
  return false;
}

void HEdgeList::removeAfter(const HEdge* pred) {
  Ref<HEdge>& link = pred ? const_cast<HEdge*>(pred)->nextOut : top_;
  HEdge* n = link;
  link = n->nextOut;
  n->nextOut = nullptr;
  BStackBase::nodePool.noteFree();
}

Mesh::Mesh() = default;

// Here the slots are Mesh's own, so the records are released directly.
Mesh::~Mesh() {
  if (meshDebugLevel >= 1) validate();
  releaseRecords();
}

// ---- creation and destruction

HEdge* HEdge::prevAfter(HEdge* x) const {
  // Brent's cycle check: a broken ring that loops without coming back here
  // ends the walk instead of running forever.
  HEdge* mark = x;
  long steps = 0, power = 1;
  while (x) {
    if (x->next == this) return x;
    x = x->next;
    if (x == mark) return nullptr;
    if (++steps == power) {
      mark = x;
      power *= 2;
      steps = 0;
    }
  }
  return nullptr;
}

Vertex* Mesh::createVertex(int id) {
  assertx(id>=1);
  Vertex* v = new Vertex;
  v->id = id;
  if (meshDebugLevel >= 1) assertx(!id2vertex.contains(id));
  id2vertex.enter(v);
  if (id + 1 > nextVertexId) nextVertexId = id + 1;
  return v;
}

Face* Mesh::createFace(int id, const Array<Vertex*>& va) {
  assertx(id>=1);
  assertx(va.num()>=3);
  if (meshDebugLevel >= 1) assertx(legalCreateFace(va));
  Face* f = new Face;
  f->id = id;
  if (meshDebugLevel >= 1) assertx(!id2face.contains(id));
  id2face.enter(f);
  int n = va.num();
  HEdge* first = nullptr;
  HEdge* prev = nullptr;
  for (int i = 1; i <= n; i++) {
    HEdge* h = new HEdge;
    h->vert = va[i % n];
    enterHEdge(h, va[i - 1]);
    h->face = f;
    if (prev) prev->next = h;
    if (!first) first = h;
    prev = h;
  }
  prev->next = first;
  f->herep = prev;  // the half-edge pointing to va[0]
  if (id + 1 > nextFaceId) nextFaceId = id + 1;
  if (meshDebugLevel >= 3 && !editDepth_) validate();
  return f;
}

void Mesh::destroyFace(Face* f) {
  HEdge* start = assertv(herep(f));
  if (start) {
    // The tail of each half-edge is the head of the one before it, which is
    // already released by then, so it is carried along.
    HEdge* h = start;
    Vertex* tail = start->prev->vert;
    do {
      HEdge* next = h->next;
      Vertex* head = h->vert;
      removeHEdge(h, tail);
      delete h;
      tail = head;
      h = next;
    } while (h != start);
  }
  assertx(id2face.remove(f->id));
  if (nextFaceId == f->id + 1) nextFaceId--;
  delete f;
  if (meshDebugLevel >= 3 && !editDepth_) validate();
}

void Mesh::destroyVertex(Vertex* v) {
  // The list may also hold temporary half-edges of an edit (they have no
  // prev, so herep(v) misses them); either way the vertex must stay.
  if (!v->hedges.empty()) {
    reportAssertion(-1, "assertx(!herep(v))", __FILE__, __LINE__);
    return;
  }
  assertx(id2vertex.remove(v->id));
  if (nextVertexId - 1 == v->id) nextVertexId--;
  if (longLists_) longLists_->forget(v);
  delete v;
}

namespace {

// A record that refuses to go (a fatal report, and it stays) must not keep
// the loop running: each pass tries every record, and a pass that removes
// none ends it with what is left reported.
template <typename Record, typename Destroy>
void removeEveryRecord(IdMap<Record>& map, Destroy destroy, const char* what) {
  while (!map.empty()) {
    Array<Record*> left;
    for (Record* r : meshiter::MapRange<Record>(map)) left.push(r);
    for (Record* r : left) destroy(r);
    if (map.num() == left.num()) {
      writeToError("Mesh::clear: %d %s could not be removed\n", map.num(), what);
      return;
    }
  }
}

}  // namespace

void Mesh::clear() {
  if (meshDebugLevel >= 1) validate();
  removeEveryRecord(id2face, [this](Face* f) { destroyFace(f); }, "faces");
  removeEveryRecord(id2vertex, [this](Vertex* v) { destroyVertex(v); }, "vertices");
  nextVertexId = 1;
  nextFaceId = 1;
  nextEdgeId = 1;
  nedges = 0;
}

// ---- half-edge registration

void Mesh::enterHEdge(HEdge* he, Vertex* v1) {
  Vertex* v2 = he->vert;
  HEdgeList& stack = v1->hedges;
  // he's head is v2, so a list holding he answers the query: the query alone
  // decides the check.
  if (meshDebugLevel >= 1 && queryHEdge(v1, v2))
    reportAssertion(-1, "assertx(!queryHEdge(v1,v2) && !stack.contains(he))", __FILE__, __LINE__);
  stack.push(he);
  nhedges_++;
  if (longLists_) longLists_->pushed(v1);
  HEdge* hes = queryHEdge(v2, v1);
  he->sym = hes;
  if (hes) {
    assertx(!hes->sym);
    hes->sym = he;
    he->edge = hes->edge;
    if (v1->id < v2->id) he->edge->herep = he;
  } else {
    Edge* e = new Edge;
    nedges++;
    e->id = nextEdgeId++;
    id2edge.enter(e);
    e->herep = he;
    he->edge = e;
  }
}

void Mesh::removeHEdge(HEdge* he, Vertex* v1) {
  Vertex* v2 = he->vert;
  if (meshDebugLevel >= 1) {
    assertx(he==queryHEdge(v1,v2));
    assertx(he->sym==queryHEdge(v2,v1));
  }
  Edge* e = he->edge;
  if (he->sym) {
    he->sym->sym = nullptr;
    if (e->herep == he) e->herep = he->sym;
  } else {
    nedges--;
    assertx(id2edge.remove(e->id));
    delete e;
  }
  if (!unlinkHEdge(v1, he)) reportAssertion(-1, "assertx(stack.remove(he))", __FILE__, __LINE__);
  nhedges_--;
}

LongLists& Mesh::longLists() const {
  if (!longLists_) longLists_ = new LongLists;
  return *longLists_;
}

HEdge* Mesh::queryLongList(Vertex* v1, Vertex* v2) const { return longLists().find(v1, v2); }

bool Mesh::unlinkHEdge(Vertex* v, HEdge* h) {
  if (longLists_ && longLists_->indexes(v)) return longLists_->remove(v, h);
  int steps = 0;
  const HEdge* pred = nullptr;
  for (const HEdge* n = v->hedges.topNode(); n; pred = n, n = n->nextOut) {
    if (n == h) {
      v->hedges.removeAfter(pred);
      return true;
    }
    if (++steps == kShortList && n->nextOut) return longLists().remove(v, h);
  }
  return false;
}

// ---- queries

Edge* Mesh::queryEdge(Vertex* v, Vertex* w) const {
  if (HEdge* h = queryHEdge(v, w)) return h->edge;
  if (HEdge* h = queryHEdge(w, v)) return h->edge;
  return nullptr;
}

Edge* Mesh::edgeBetween(Vertex* v, Vertex* w) const { return assertv(queryEdge(v,w)); }

Edge* Mesh::orderedEdge(Vertex* v1, Vertex* v2) const {
  HEdge* he = assertv(queryHEdge(v1,v2));
  if (!he) return nullptr;
  Edge* e = he->edge;
  assertx(e->herep==he);
  return e;
}

Vertex* Mesh::oppVertex(Vertex* v, Edge* e) const {
  Vertex* v1 = vertex1(e);
  Vertex* v2 = vertex2(e);
  if (v == v1) return v2;
  if (v == v2) return v1;
  assertnever(Vertex not on Edge);
  return nullptr;
}

HEdge* Mesh::hefromev1(Edge* e, Vertex* v) const {
  if (v == vertex1(e)) return e->herep;
  if (v == vertex2(e)) return e->herep->sym;
  assertnever(Vertex not on Edge);
  return nullptr;
}

HEdge* Mesh::hefromev2(Edge* e, Vertex* v) const {
  if (v == vertex1(e)) return e->herep->sym;
  if (v == vertex2(e)) return e->herep;
  assertnever(Vertex not on Edge);
  return nullptr;
}

HEdge* Mesh::hefromef(Edge* e, Face* f) const {
  HEdge* h = e->herep;
  if (h->face == f) return h;
  if (h->sym && h->sym->face == f) return h->sym;
  assertnever(Face not adjacent to edge);
  return nullptr;
}

Face* Mesh::oppFace(Face* f, Edge* e) const {
  HEdge* h = e->herep;
  if (h->face == f) return h->sym ? h->sym->face : nullptr;
  if (h->sym && h->sym->face == f) return h->face;
  assertnever(Face not adjacent to Edge);
  return nullptr;
}

// Through v's list; past a short list, through f's ring, which holds v once.
HEdge* Mesh::corner(Vertex* v, Face* f) const {
  int steps = 0;
  for (const HEdge* h = v->hedges.topNode(); h; h = h->nextOut) {
    if (h->prev->face == f) return h->prev;
    if (++steps == kShortList && h->nextOut) {
      for (HEdge* c : hedges(f))
        if (c->vert == v) return c;
      break;
    }
  }
  assertnever(Face not adjacent to Vertex);
  return nullptr;
}

Vertex* Mesh::nextFaceVertex(Face* f, Vertex* v) const {
  HEdge* c = corner(v, f);
  return c ? c->next->vert : nullptr;
}

Vertex* Mesh::oppVertex(Edge* e, Face* f) const {
  HEdge* he = hefromef(e, f);
  if (!he) return nullptr;
  assertx(he->next->next->next==he);
  return he->next->vert;
}

Vertex* Mesh::sideVertex1(Edge* e) const { return oppVertex(e, face1(e)); }

Vertex* Mesh::sideVertex2(Edge* e) const {
  Face* f2 = face2(e);
  return f2 ? oppVertex(e, f2) : nullptr;
}

int Mesh::boundaryCount(Vertex* v) const {
  assertx(herep(v));
  int n = 0;
  for (HEdge* h : v->hedges)
    if (!h->sym) n++;
  return n;
}

bool Mesh::isNice(Vertex* v) const {
  if (v->hedges.empty()) return true;
  int listLength = v->hedges.num();
  HEdge* start = herep(v);
  int corners = 0;
  HEdge* c = start;
  for (;;) {
    corners++;
    c = c->next->sym;
    if (c == start) return corners == listLength;
    if (!c) break;
    if (corners > listLength) return false;  // a cycle that misses start
  }
  for (c = start->sym ? start->sym->prev.get() : nullptr; c; c = c->sym ? c->sym->prev.get() : nullptr) {
    corners++;
    if (corners > listLength) return false;
  }
  return corners == listLength;
}

int Mesh::numVertices(const Face* f) const {
  int n = 0;
  for (HEdge* h : hedges(f)) {
    (void)h;
    n++;
  }
  return n;
}

void Mesh::faceVertices(const Face* f, Array<Vertex*>& va) const {
  va.releaseAll();
  for (Vertex* v : vertices(f)) va.push(v);
}

bool Mesh::legalCreateFace(const Array<Vertex*>& va) const {
  assertx(va.num()>=3);
  if (va.num() < 3) return false;
  return !ringRepeatsVertex(va) && ringSidesFree(va);
}

bool Mesh::ringRepeatsVertex(const Array<Vertex*>& va) const {
  if (va.num() == 3) return va[0] == va[1] || va[1] == va[2] || va[0] == va[2];
  BMap<Vertex*, int> set;
  for (Vertex* v : va)
    if (!set.add(v)) return true;
  return false;
}

bool Mesh::ringSidesFree(const Array<Vertex*>& va) const {
  int n = va.num();
  for (int i = 0; i < n; i++)
    if (queryHEdge(va[(i + n - 1) % n], va[i])) return false;
  return true;
}

// ---- iteration

namespace meshiter {

EdgesByVertices::Iterator::Iterator(const IdMap<Vertex>* vertices, bool atEnd)
    : map_(vertices), v_(atEnd ? nullptr : vertices->first(bucket_)) {
  if (v_) he_ = v_->hedges.topNode();
  settle();
}

void EdgesByVertices::Iterator::settle() {
  while (v_) {
    for (; he_; he_ = he_->nextOut)
      if (he_->edge->herep == he_) return;
    v_ = map_->next(v_, bucket_);
    if (v_) he_ = v_->hedges.topNode();
  }
}

Edge* EdgesByVertices::Iterator::operator*() const { return he_->edge; }

EdgesByVertices::Iterator& EdgesByVertices::Iterator::operator++() {
  he_ = he_->nextOut;
  settle();
  return *this;
}

}  // namespace meshiter

// Every record of the range in increasing id order. Ids from 2^23 on (beyond
// what a single-precision number holds exactly) are flagged once; they are
// still ordered. Ids are unique, so any ordering by id gives the same walk:
// dense ids are placed by index in linear time, others are sorted.
enum class IdWarning { vertices, others, none };
template <typename T, typename Range>
static meshiter::OrderedWalk<T> orderById(const Range& range, int n, IdWarning warning) {
  int minId = INT_MAX, maxId = INT_MIN, count = 0;
  for (T* x : range) {
    int vi = x->id, fi = x->id;
    if (warning == IdWarning::vertices)
      assertw1(vi<(1<<23));
    else if (warning == IdWarning::others)
      assertw1(fi<(1<<23));
    minId = std::min(minId, int(x->id));
    maxId = std::max(maxId, int(x->id));
    count++;
  }
  // Dense ids go straight into their slots, which then close up: one array,
  // however large the mesh (the range is walked a second time for it).
  Array<T*> items;
  if (count > 1 && (long(maxId) - minId) < 4L * count) {
    items.setSizeExact(maxId - minId + 1);
    std::fill(items.begin(), items.end(), nullptr);
    bool placed = true;
    for (T* x : range) {
      T*& slot = items[x->id - minId];
      if (slot) placed = false;  // a repeated id: sorted below instead
      slot = x;
    }
    if (placed) {
      int k = 0;
      for (T* x : items)
        if (x) items[k++] = x;
      items.setSize(k);
      return meshiter::OrderedWalk<T>(std::move(items));
    }
  }
  items.setSizeExact(n > count ? n : count);
  items.clear();
  for (T* x : range) items.push(x);
  std::stable_sort(items.begin(), items.end(), [](const T* a, const T* b) { return a->id < b->id; });
  return meshiter::OrderedWalk<T>(std::move(items));
}

meshiter::OrderedWalk<Vertex> Mesh::orderedVertices() const {
  return orderById<Vertex>(vertices(), numVertices(), IdWarning::vertices);
}

meshiter::OrderedWalk<Face> Mesh::orderedFaces() const { return orderById<Face>(faces(), numFaces(), IdWarning::others); }

meshiter::OrderedWalk<Edge> Mesh::orderedEdges() const {
  return orderById<Edge>(edgesByVertices(), numEdges(), IdWarning::others);
}

// New ids never exceed old ones and go out in increasing order, so no entry
// is overwritten.
void Mesh::renumber() {
  int i = 0;
  for (Vertex* v : orderedVertices()) {
    assertx(id2vertex.remove(v->id)==v);
    v->id.setUnentered(++i);
    id2vertex.enter(v);
  }
  nextVertexId = i + 1;
  i = 0;
  for (Face* f : orderedFaces()) {
    assertx(id2face.remove(f->id)==f);
    f->id.setUnentered(++i);
    id2face.enter(f);
  }
  nextFaceId = i + 1;
  i = 0;
  for (Edge* e : orderedEdges()) {
    assertx(id2edge.remove(e->id)==e);
    e->id.setUnentered(++i);
    id2edge.enter(e);
  }
  nextEdgeId = i + 1;
}

// The stores reuse freed records last-in first-out. Each record of a mesh
// read from a file came from its store in the order of the ids, so releasing
// the records in decreasing id order, each ring backwards with its edges,
// gives them back in the reverse of the order they came: the next mesh read
// gets the same memory in the same order, even while other meshes keep the
// stores from being wholly free. The vertices' lists are counted out first,
// as their half-edges go in any order.
// Calls release(r) for every record of the map in decreasing id order. With
// dense ids that needs no array: each id is looked up, from the largest down
// (a mesh being freed may be most of the memory there is).
template <typename T, typename Release>
static void releaseByDecreasingId(const IdMap<T>& map, Release release) {
  int minId = INT_MAX, maxId = INT_MIN;
  for (T* x : meshiter::MapRange<T>(map)) {
    minId = std::min(minId, int(x->id.enteredKey()));
    maxId = std::max(maxId, int(x->id.enteredKey()));
  }
  if (map.num() > 0 && long(maxId) - minId < 4L * map.num()) {
    for (long id = maxId; id >= minId; id--)
      if (T* x = map.get(int(id))) release(x);
    return;
  }
  meshiter::OrderedWalk<T> walk = orderById<T>(meshiter::MapRange<T>(map), map.num(), IdWarning::none);
  for (int i = walk.num() - 1; i >= 0; i--) release(walk.array()[i]);
}

bool Mesh::holdsEveryRecord() const {
  return Vertex::store.numInUse() == std::uint64_t(numVertices()) &&
         Face::store.numInUse() == std::uint64_t(numFaces()) && Edge::store.numInUse() == std::uint64_t(nedges) &&
         HEdge::store.numInUse() == std::uint64_t(nhedges_);
}

void Mesh::releaseRecords() {
  delete longLists_;
  longLists_ = nullptr;
  if (holdsEveryRecord()) {
    // Counted out as the records would be one by one; the stores start over
    // from their first slab, as they do when their last record is freed.
    Vertex::pool.noteFree(numVertices());
    Face::pool.noteFree(numFaces());
    Edge::pool.noteFree(nedges);
    HEdge::pool.noteFree(nhedges_);
    BStackBase::nodePool.noteFree(nhedges_);
    id2vertex.forgetAll();
    id2face.forgetAll();
    id2edge.forgetAll();
    for (RecordStrings* s : {&Vertex::strings, &Face::strings, &Edge::strings, &HEdge::strings}) s->clear();
    RecordId::forgetAllKeys();
    Vertex::store.releaseAll();
    Face::store.releaseAll();
    Edge::store.releaseAll();
    HEdge::store.releaseAll();
    nextVertexId = nextFaceId = nextEdgeId = 1;
    nedges = nhedges_ = 0;
    return;
  }
  // Every half-edge is in one vertex's list; the lists go with their vertices.
  BStackBase::nodePool.noteFree(nhedges_);
  Array<HEdge*> ring;
  releaseByDecreasingId(id2face, [this, &ring](Face* f) {
    // The ring in the order its half-edges were made, released backwards.
    HEdge* last = f->herep;  // the last half-edge made for the ring
    ring.clear();
    HEdge* h = last;
    do {
      h = h->next;
      ring.push(h);
    } while (h != last);
    for (int i = ring.num() - 1; i >= 0; i--) {
      h = ring[i];
      if (h->sym) {
        h->sym->sym = nullptr;  // the edge goes with the other side
      } else {
        id2edge.removeWithoutShrinking(h->edge->id.enteredKey());
        delete h->edge.get();
      }
      delete h;
    }
    id2face.removeWithoutShrinking(f->id.enteredKey());
    delete f;
  });
  releaseByDecreasingId(id2vertex, [this](Vertex* v) {
    id2vertex.removeWithoutShrinking(v->id.enteredKey());
    delete v;
  });
  id2face.clear();
  id2edge.clear();
  id2vertex.clear();
  nextVertexId = 1;
  nextFaceId = 1;
  nextEdgeId = 1;
  nedges = 0;
  nhedges_ = 0;
}

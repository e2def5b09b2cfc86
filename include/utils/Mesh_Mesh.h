#pragma once
// Mesh: the half-edge polygon mesh. Vertices, faces (3 or more sides), edges
// and half-edges live in record stores (counted in pools) and carry positive
// integer ids; the mesh keeps its topology consistent under creation,
// destruction and the local edits.

#include <utility>

#include "geometry/Rgb.h"
#include "geometry/Vectors.h"
#include "utils/Mesh_Array.h"
#include "utils/Mesh_IdMap.h"
#include "utils/Mesh_Map.h"
#include "utils/Mesh_RecordId.h"
#include "utils/Mesh_RecordStore.h"
#include "utils/Mesh_RecordStrings.h"
#include "utils/Mesh_Stack.h"

struct Vertex;
struct Face;
class LongLists;
struct Edge;
struct HEdge;

// The half-edges leaving a vertex, newest on top: a list threaded through
// the half-edges themselves (HEdge::nextOut). Each entry is counted in the
// pool "BStack::Node", as the node of a BStack would be. A list's nodes are
// its half-edges: topNode() and nextNode(n) walk it.
class HEdgeList {
 public:
  bool empty() const { return !top_; }
  int num() const;
  HEdge* top() const;  // the list must not be empty
  const HEdge* topNode() const { return top(); }
  static const HEdge* nextNode(const HEdge* n);
  void push(HEdge* h);
  HEdge* pop();  // the list must not be empty
  bool contains(const HEdge* h) const;
  // Unlinks h (it is in the list at most once): true, or false when absent.
  bool remove(const HEdge* h);
  // Unlinks the node after pred, or the top node when pred is null; it must
  // exist.
  void removeAfter(const HEdge* pred);

  class Iterator {
   public:
    explicit Iterator(const HEdge* n) : n_(n) {}
    HEdge* operator*() const { return const_cast<HEdge*>(n_); }
    Iterator& operator++() {
      n_ = nextNode(n_);
      return *this;
    }
    bool operator!=(const Iterator& o) const { return n_ != o.n_; }

   private:
    const HEdge* n_;
  };
  Iterator begin() const { return Iterator(topNode()); }
  Iterator end() const { return Iterator(nullptr); }

 private:
  Ref<HEdge> top_;
};

// Mesh records. They live in record stores and refer to each other by
// 32-bit handles (Ref); their attribute strings are kept beside them. The
// pools count them at their reported sizes: each record's fields at pointer
// width with its string inline, as the exit report has always shown them.

struct Vertex {
  HEdgeList hedges;  // every half-edge leaving this vertex, newest on top
  RecordId id;
  int flags = 0;
  Ref<Vertex> hashNext;  // the next record in its id-map chain
  Point3 point;
  Vector3 normal;
  Rgb color;  // grey (0.5, 0.5, 0.5) at creation
  MESH_RECORD_STRING(Vertex)
  static void dropAside(const Vertex* r) {
    dropString(r);
    r->id.forgetKey();
  }
  MESH_RECORD_ALLOCATION(Vertex, 2 * sizeof(void*) + 2 * sizeof(int) + sizeof(Point3) + sizeof(Vector3) + sizeof(Rgb))
};

struct Face {
  Ref<HEdge> herep;  // the face's ring starts here
  RecordId id;
  int flags = 0;
  Ref<Face> hashNext;
  Vector3 normal;
  MESH_RECORD_STRING(Face)
  static void dropAside(const Face* r) {
    dropString(r);
    r->id.forgetKey();
  }
  MESH_RECORD_ALLOCATION(Face, 2 * sizeof(void*) + 2 * sizeof(int) + sizeof(Vector3))
};

struct Edge {
  Ref<HEdge> herep;  // runs from the smaller to the larger id when entered second
  int flags = 0;
  RecordId id;
  Ref<Edge> hashNext;
  MESH_RECORD_STRING(Edge)
  static void dropAside(const Edge* r) {
    dropString(r);
    r->id.forgetKey();
  }
  MESH_RECORD_ALLOCATION(Edge, 2 * sizeof(void*) + 2 * sizeof(int))
};

// Half-edge: its head is vert, its tail prev->vert; its string belongs to the
// corner (vert, face).
struct HEdge;
// A half-edge's prev, read as a link (h->prev) though it is not stored: a
// ring never changes once made, so the half-edge before h is found by
// walking the ring from h->next, two steps in a triangle. An empty member
// that finds its half-edge from its own address. Null outside a ring (a
// half-edge kept aside by an edit) or in a broken one.
class PrevLink {
 public:
  operator HEdge*() const { return get(); }
  HEdge* operator->() const { return get(); }
  HEdge* get() const;  // for where a conversion is not enough (c ? h->prev.get() : nullptr)
  PrevLink(const PrevLink&) = delete;  // a copy would have no half-edge
  PrevLink& operator=(const PrevLink&) = delete;
  constexpr PrevLink() = default;

 private:
  const HEdge* owner() const;
};

struct HEdge {
  [[no_unique_address]] PrevLink prev;
  Ref<HEdge> next;
  Ref<HEdge> sym;  // null on the boundary
  Ref<Vertex> vert;
  Ref<Face> face;
  Ref<Edge> edge;
  Ref<HEdge> nextOut;  // the next half-edge in its tail's list
  MESH_RECORD_STRING(HEdge)
  static void dropAside(const HEdge* h) { dropString(h); }
  MESH_RECORD_ALLOCATION(HEdge, 7 * sizeof(void*))
  HEdge* prevAfter(HEdge* x) const;  // the walk of prev on from x
};

MESH_RECORD_STRING_LINK(Vertex)
MESH_RECORD_STRING_LINK(Face)
MESH_RECORD_STRING_LINK(Edge)
MESH_RECORD_STRING_LINK(HEdge)

inline const HEdge* PrevLink::owner() const {
  return reinterpret_cast<const HEdge*>(reinterpret_cast<const char*>(this) - offsetof(HEdge, prev));
}
inline HEdge* PrevLink::get() const {
  const HEdge* h = owner();
  HEdge* a = h->next;
  if (!a) return nullptr;
  HEdge* b = a->next;
  return b && b->next == h ? b : h->prevAfter(b);
}

inline HEdge* HEdgeList::top() const { return top_; }
inline const HEdge* HEdgeList::nextNode(const HEdge* n) { return n->nextOut; }
inline void HEdgeList::push(HEdge* h) {
  h->nextOut = top_;
  top_ = h;
  BStackBase::nodePool.noteAlloc();
}

namespace meshiter {

// The records of an id map, in map order.
template <typename T>
class MapRange {
 public:
  class Iterator {
   public:
    Iterator(const IdMap<T>* map, bool atEnd) : map_(map), r_(atEnd ? nullptr : map->first(bucket_)) {}
    T* operator*() const { return r_; }
    Iterator& operator++() {
      r_ = map_->next(r_, bucket_);
      return *this;
    }
    bool operator!=(const Iterator& o) const { return r_ != o.r_; }

   private:
    const IdMap<T>* map_;
    int bucket_ = 0;
    T* r_;
  };
  explicit MapRange(const IdMap<T>& map) : map_(&map) {}
  Iterator begin() const { return Iterator(map_, false); }
  Iterator end() const { return Iterator(map_, true); }

 private:
  const IdMap<T>* map_;
};

// Every edge once: for each vertex in map order, each half-edge of its list
// (top first) that is its edge's herep.
class EdgesByVertices {
 public:
  class Iterator {
   public:
    Iterator(const IdMap<Vertex>* vertices, bool atEnd);
    Edge* operator*() const;
    Iterator& operator++();
    bool operator!=(const Iterator& o) const { return v_ != o.v_ || he_ != o.he_; }

   private:
    void settle();  // moves to the first half-edge that is its edge's herep
    const IdMap<Vertex>* map_;
    int bucket_ = 0;
    const Vertex* v_;
    const HEdge* he_ = nullptr;
  };
  explicit EdgesByVertices(const IdMap<Vertex>& vertices) : map_(&vertices) {}
  Iterator begin() const { return Iterator(map_, false); }
  Iterator end() const { return Iterator(map_, true); }

 private:
  const IdMap<Vertex>* map_;
};

// The half-edges of a face ring from herep following next, or their vertices.
template <bool kVertices>
class FaceRing {
 public:
  class Iterator {
   public:
    Iterator(HEdge* start, HEdge* cur) : start_(start), cur_(cur) {}
    auto operator*() const {
      if constexpr (kVertices)
        return cur_->vert.get();
      else
        return cur_;
    }
    Iterator& operator++() {
      cur_ = cur_->next;
      if (cur_ == start_) cur_ = nullptr;
      return *this;
    }
    bool operator!=(const Iterator& o) const { return cur_ != o.cur_; }

   private:
    HEdge* start_;
    HEdge* cur_;
  };
  explicit FaceRing(const Face* f) : start_(f->herep) {}
  Iterator begin() const { return Iterator(start_, start_); }
  Iterator end() const { return Iterator(start_, nullptr); }

 private:
  HEdge* start_;
};

// Walks a vertex's half-edge list (top first). Faces: the face of each
// half-edge. Neighbours and edges: from each half-edge h, the tail of h->prev
// (or h->prev's edge), then, when h has no sym, h->vert (or h's edge).
enum class Star { faces, neighbours, edges };
template <Star kStar>
class VertexStar {
 public:
  class Iterator {
   public:
    explicit Iterator(const HEdge* n) : n_(n) {}
    auto operator*() const {
      HEdge* h = const_cast<HEdge*>(n_);
      if constexpr (kStar == Star::faces)
        return h->face.get();
      else if constexpr (kStar == Star::neighbours)
        return second_ ? h->vert.get() : h->prev->prev->vert.get();
      else
        return second_ ? h->edge.get() : h->prev->edge.get();
    }
    Iterator& operator++() {
      if constexpr (kStar != Star::faces) {
        if (!second_ && !n_->sym) {
          second_ = true;
          return *this;
        }
      }
      second_ = false;
      n_ = n_->nextOut;
      return *this;
    }
    bool operator!=(const Iterator& o) const { return n_ != o.n_ || second_ != o.second_; }

   private:
    const HEdge* n_;
    bool second_ = false;
  };
  explicit VertexStar(const Vertex* v) : top_(v->hedges.topNode()) {}
  Iterator begin() const { return Iterator(top_); }
  Iterator end() const { return Iterator(nullptr); }

 private:
  const HEdge* top_;
};

// The one or two faces of an edge: herep's face, then its sym's.
class EdgeFaces {
 public:
  class Iterator {
   public:
    Iterator(HEdge* h) : h_(h) {}
    Face* operator*() const { return h_->face; }
    Iterator& operator++() {
      h_ = second_ ? nullptr : h_->sym;
      second_ = true;
      return *this;
    }
    bool operator!=(const Iterator& o) const { return h_ != o.h_; }

   private:
    HEdge* h_;
    bool second_ = false;
  };
  explicit EdgeFaces(const Edge* e) : herep_(e->herep) {}
  Iterator begin() const { return Iterator(herep_); }
  Iterator end() const { return Iterator(nullptr); }

 private:
  HEdge* herep_;
};

// Records in increasing id order.
template <typename T>
class OrderedWalk {
 public:
  explicit OrderedWalk(Array<T*>&& sorted) : items_(std::move(sorted)) {}
  T* const* begin() const { return items_.begin(); }
  T* const* end() const { return items_.end(); }
  int num() const { return items_.num(); }
  const Array<T*>& array() const { return items_; }

 private:
  Array<T*> items_;
};

}  // namespace meshiter

class Mesh {
 public:
  Mesh();
  Mesh(const Mesh&) = delete;
  Mesh& operator=(const Mesh&) = delete;

  // Virtual slots, in table order; GMesh overrides most of them.
  virtual ~Mesh();                                                         // 0
  virtual void destroyVertex(Vertex* v);                                   // 1: v has no faces
  virtual void destroyFace(Face* f);                                       // 2
  virtual void collapseEdge(Edge* e, Vertex* vs);                         // 3: vs survives
  virtual void collapseEdge(Edge* e);                                      // 4: keeps vertex1(e)
  virtual Vertex* splitEdge(Edge* e, int id);                              // 5: id 0 = next id
  virtual Edge* swapEdge(Edge* e);                                         // 6
  virtual Vertex* splitVertex(Vertex* v, Vertex* vs1, Vertex* vs2, int id);  // 7: vs2 may be null
  virtual Vertex* centerSplitFace(Face* f);                                // 8
  virtual Edge* splitFace(Face* f, Vertex* v1, Vertex* v2);                // 9
  virtual Face* coalesceFaces(Edge* e);                                    // 10
  virtual Vertex* insertEdgeVertex(Edge* e);                               // 11
  virtual Edge* removeEdgeVertex(Vertex* v);                               // 12
  virtual Vertex* createVertex(int id);                                    // 13
  virtual Face* createFace(int id, const Array<Vertex*>& va);              // 14

  // Slots 13 and 14 with the next free id. (A class overriding them should
  // add `using Mesh::createVertex; using Mesh::createFace;`.)
  Vertex* createVertex() { return createVertex(nextVertexId); }
  Face* createFace(const Array<Vertex*>& va) { return createFace(nextFaceId, va); }

  // Destroys every face, then every vertex (slots 2 and 1); ids restart at 1.
  void clear();
  // The state clear() leaves, reached by releasing every record at once,
  // without the per-record unlinking of slots 1 and 2: for a class whose
  // slots 1 and 2 do no more than Mesh's (and no validation first).
  void releaseRecords();
  // Checks every invariant with fatal reports; true when all hold.
  bool validate() const;
  // Ids become 1..n in increasing id order, for vertices, faces and edges.
  void renumber();

  // Legality. A new ring is legal when it lists no vertex twice and none of
  // its directed sides is taken by another face.
  bool legalCreateFace(const Array<Vertex*>& va) const;
  bool ringRepeatsVertex(const Array<Vertex*>& va) const;
  bool ringSidesFree(const Array<Vertex*>& va) const;
  bool legalEdgeCollapse(Edge* e) const;
  bool legalEdgeSwap(Edge* e) const;
  bool legalCoalesceFaces(Edge* e) const;

  // Records by id (null when absent) and counts.
  Vertex* idvertex(int id) const { return id2vertex.get(id); }
  Face* idface(int id) const { return id2face.get(id); }
  Edge* idedge(int id) const { return id2edge.get(id); }
  int numVertices() const { return id2vertex.num(); }
  int numFaces() const { return id2face.num(); }
  int numEdges() const { return nedges; }

  // Adjacency queries (null means none).
  // Walks a short list; a long one is looked up in an index (see longLists_).
  HEdge* queryHEdge(Vertex* v1, Vertex* v2) const {
    // Heads are compared by handle, which saves decoding each one.
    const std::uint32_t head = Vertex::store.handle(v2);
    int steps = 0;
    for (const HEdge* h = v1->hedges.topNode(); h; h = h->nextOut) {
      if (h->vert.handle() == head) return const_cast<HEdge*>(h);
      if (++steps == kShortList && h->nextOut) return queryLongList(v1, v2);
    }
    return nullptr;
  }
  Edge* queryEdge(Vertex* v, Vertex* w) const;
  Edge* edgeBetween(Vertex* v, Vertex* w) const;  // must exist
  Edge* orderedEdge(Vertex* v1, Vertex* v2) const;  // must exist, from v1 to v2
  HEdge* herep(const Vertex* v) const { return v->hedges.empty() ? nullptr : v->hedges.top()->prev.get(); }
  HEdge* herep(const Face* f) const { return f->herep; }
  Vertex* vertex1(const Edge* e) const { return e->herep->prev->vert; }
  Vertex* vertex2(const Edge* e) const { return e->herep->vert; }
  Face* face1(const Edge* e) const { return e->herep->face; }
  Face* face2(const Edge* e) const { return e->herep->sym ? e->herep->sym->face : nullptr; }
  Vertex* oppVertex(Vertex* v, Edge* e) const;
  HEdge* hefromev1(Edge* e, Vertex* v) const;  // half-edge of e leaving v
  HEdge* hefromev2(Edge* e, Vertex* v) const;  // half-edge of e pointing to v
  HEdge* hefromef(Edge* e, Face* f) const;
  Face* oppFace(Face* f, Edge* e) const;
  HEdge* corner(Vertex* v, Face* f) const;  // the half-edge of f pointing to v
  Vertex* nextFaceVertex(Face* f, Vertex* v) const;
  Vertex* oppVertex(Edge* e, Face* f) const;  // f a triangle
  Vertex* sideVertex1(Edge* e) const;
  Vertex* sideVertex2(Edge* e) const;  // null on the boundary
  bool isTriangle(const Face* f) const { return f->herep->next->next->next == f->herep; }
  bool isBoundary(const Edge* e) const { return !e->herep->sym; }
  int boundaryCount(Vertex* v) const;
  bool isNice(Vertex* v) const;
  int numVertices(const Face* f) const;
  void faceVertices(const Face* f, Array<Vertex*>& va) const;

  // Iterations; none may run across a change of what it walks.
  meshiter::MapRange<Vertex> vertices() const { return meshiter::MapRange<Vertex>(id2vertex); }
  meshiter::MapRange<Face> faces() const { return meshiter::MapRange<Face>(id2face); }
  meshiter::MapRange<Edge> edges() const { return meshiter::MapRange<Edge>(id2edge); }
  meshiter::EdgesByVertices edgesByVertices() const { return meshiter::EdgesByVertices(id2vertex); }
  meshiter::FaceRing<true> vertices(const Face* f) const { return meshiter::FaceRing<true>(f); }
  meshiter::FaceRing<false> hedges(const Face* f) const { return meshiter::FaceRing<false>(f); }
  meshiter::VertexStar<meshiter::Star::faces> faces(const Vertex* v) const {
    return meshiter::VertexStar<meshiter::Star::faces>(v);
  }
  meshiter::VertexStar<meshiter::Star::neighbours> neighbours(const Vertex* v) const {
    return meshiter::VertexStar<meshiter::Star::neighbours>(v);
  }
  meshiter::VertexStar<meshiter::Star::edges> edges(const Vertex* v) const {
    return meshiter::VertexStar<meshiter::Star::edges>(v);
  }
  meshiter::EdgeFaces faces(const Edge* e) const { return meshiter::EdgeFaces(e); }
  // Increasing id order (ids above 2^23 - 1 give a warn-once report).
  meshiter::OrderedWalk<Vertex> orderedVertices() const;
  meshiter::OrderedWalk<Face> orderedFaces() const;
  meshiter::OrderedWalk<Edge> orderedEdges() const;

 protected:
  // Registers h (head h->vert) in v1's list, pairing it with the opposite
  // half-edge or making a new Edge.
  void enterHEdge(HEdge* h, Vertex* v1);
  // The inverse: h leaves v1's list; its edge dies when h had no sym.
  void removeHEdge(HEdge* h, Vertex* v1);

  // A temporary half-edge that keeps the Edge of a boundary side alive while
  // the faces around it are destroyed and re-created.
  struct KeptSide {
    HEdge* temp;
    Vertex* at;  // the vertex whose list holds temp
  };
  void preserveEdges(const Array<HEdge*>& hes, Array<KeptSide>& kept);
  void restoreEdges(Array<KeptSide>& kept);
  // Preserves the sides of f1 and f2 (f2 may be null), then destroys them.
  void preserveAndDestroy(Face* f1, Face* f2, Array<KeptSide>& kept);
  // Re-registers corner c of vertex from (and the side after it) at vertex to.
  void moveCorner(HEdge* c, Vertex* from, Vertex* to);
  // Half-edges of f's ring, appended to hes.
  void appendHEdges(const Face* f, Array<HEdge*>& hes) const;
  // The merged ring of the two faces of e, as coalesceFaces builds it.
  void coalescedRing(Edge* e, Array<Vertex*>& ring) const;

  int nextEdgeId = 1;
  int nextVertexId = 1;
  int nextFaceId = 1;
  IdMap<Vertex> id2vertex;
  IdMap<Face> id2face;
  IdMap<Edge> id2edge;
  int nedges = 0;
  int nhedges_ = 0;  // half-edges entered, each in one vertex's list

 private:
  bool validateHEdge(const HEdge* he) const;
  // True when every record of the stores is this mesh's: then it can give
  // them all back at once.
  bool holdsEveryRecord() const;
  bool validateEdge(const Edge* e) const;
  int editDepth_ = 0;  // > 0 while kept sides exist; defers full validation

  // Lists of vertices of high valence are indexed by head vertex, so that
  // building, querying and editing around such a vertex costs the same at
  // any valence; a search that walks past kShortList nodes of a list has it
  // indexed. Created on first need; the lists themselves are unchanged.
  static constexpr int kShortList = 16;
  HEdge* queryLongList(Vertex* v1, Vertex* v2) const;
  LongLists& longLists() const;
  // Unlinks h from v's list; false when it is not there.
  bool unlinkHEdge(Vertex* v, HEdge* h);
  mutable LongLists* longLists_ = nullptr;
};

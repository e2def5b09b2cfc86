#pragma once
// Allocator of fixed-size elements carved from 8176-byte chunks. Freed elements
// are reused last-in first-out; chunks are kept until the pool is destroyed at
// exit, when it reports its use (DEBUG >= 1) and checks nothing is outstanding.
//
// A pool keeps two things apart: its accounting (how many elements are in use
// and how many chunks' worth have been carved, which is what the exit report
// and the chunk lines show) and the memory of the elements it hands out
// itself. Some owners keep their elements elsewhere in a more compact form
// (the mesh records in their record stores, the vertices' half-edge lists
// inside the half-edges, the mesh's id maps inside the records) and only
// account for them here, through noteAlloc and noteFree, so the report reads
// the same however the elements are stored.
//
// Elements that were never handed out are taken from the chunks in the order
// the chunks were carved, each chunk in address order. When the last element
// in use comes back the pool starts over that way: a mesh read after another
// was freed lies in memory as compactly as the first one did, instead of
// following the order in which the old records happened to be freed.

#include <cstddef>

#include "utils/Mesh_Hh.h"

class Pool {
 public:
  // Element size rounded up to a multiple of the link (pointer) width.
  // Constant-initialised, so pools work even during other static set-up.
  constexpr Pool(std::size_t size, const char* name)
      : esize((size + sizeof(Link) - 1) / sizeof(Link) * sizeof(Link)), name(name) {
    assertx(esize>=sizeof(Link) && (esize%sizeof(Link))==0);
  }
  ~Pool();
  Pool(const Pool&) = delete;
  Pool& operator=(const Pool&) = delete;

  void* alloc() {
    Link* r = h;
    if (r) {
      h = r->next;
    } else {
      r = static_cast<Link*>(allocFresh());
      if (!r) return nullptr;
    }
    heldHere++;
    noteAlloc();
    return r;
  }
  void free(void* p) {
    Link* l = static_cast<Link*>(p);
    l->next = h;
    h = l;
    noteFree();
    if (--heldHere == 0) startOver();
  }
  // Accounting of an element its owner stores elsewhere: counted as in use,
  // with a chunk's worth carved whenever every carved element is in use, as
  // alloc does.
  void noteAlloc() {
    if (inUse == nalloc) countChunk();
    inUse++;
  }
  void noteFree(int n = 1) { inUse -= n; }
  // Counts chunks until n elements are free: the chunks that allocating n
  // elements one by one would carve, without taking the elements.
  void reserve(int n) {
    while (nalloc - inUse < n) countChunk();
  }
  // For a pooled class whose object size differs from the element size.
  // reportedSize is the size the diagnostics give.
  void* allocOdd(std::size_t size, std::size_t reportedSize);
  void freeOdd(void* p);
  // Heap (re)allocation that reports "assertv(r)" when it fails.
  static void* reallocChecked(void* p, long size);

  static constexpr int kChunkSize = 8176;
  int elementSize() const { return int(esize); }
  int elementsPerChunk() const { return esize ? kLinkOffset / int(esize) : 0; }
  int numAllocated() const { return nalloc; }
  int numFree() const { return nalloc - inUse; }  // carved and not in use
  const char* poolName() const { return name; }

 private:
  struct Link {
    Link* next;
  };
  static constexpr int kLinkOffset = kChunkSize - int(sizeof(Link));
  static char* chunkOf(Link* link) { return reinterpret_cast<char*>(link) - kLinkOffset; }
  // Adds a chunk's worth of elements to the accounting.
  void countChunk();
  // The free list is empty: the next element not yet handed out, from the
  // current chunk or the next one, carving a new chunk after the last.
  void* allocFresh();
  // Appends a new chunk of memory after the newest; false when out of memory.
  bool carveChunk();
  // Every element of this pool's own memory is free: forget the free list
  // and hand the chunks out again from the oldest.
  void startOver() {
    h = nullptr;
    freshLink = nullptr;
    fresh = freshEnd = nullptr;
  }

  std::size_t esize;
  const char* name;
  // Accounting, for every element whether stored here or by its owner.
  int nalloc = 0;  // elements in the chunks counted so far
  int inUse = 0;
  // This pool's own memory.
  Link* h = nullptr;  // free list
  // Chunks are linked through their link words from the oldest to the newest.
  Link* oldest = nullptr;
  Link* newest = nullptr;
  // Elements [fresh, freshEnd) of the chunk with link word freshLink have not
  // been handed out since the pool last started over; nor have those of the
  // chunks after it. freshLink is null before the oldest chunk.
  Link* freshLink = nullptr;
  char* fresh = nullptr;
  char* freshEnd = nullptr;
  int heldHere = 0;  // elements of this pool's own memory in use
};

// Gives a class pooled operator new/delete; objects of a derived class of
// another size go to the heap through allocOdd.
#define MESH_POOL_ALLOCATION(Class)                                                        \
  static Pool pool;                                                                        \
  static void* operator new(std::size_t size) {                                            \
    return size == sizeof(Class) ? pool.alloc() : pool.allocOdd(size, size);               \
  }                                                                                        \
  static void operator delete(void* p, std::size_t size) {                                 \
    if (!p) return;                                                                        \
    if (size == sizeof(Class)) pool.free(p); else pool.freeOdd(p);                         \
  }

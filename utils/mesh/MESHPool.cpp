#include "utils/Mesh_Pool.h"

#include <cstdlib>

#include "utils/Mesh_ReadStop.h"

int poolDebugLevel = getenvInt("DEBUG");

bool Pool::carveChunk() {
  int nelem = elementsPerChunk();
  assertx(nelem>0);
  if (nelem <= 0) return false;
  if (poolDebugLevel >= 3) writeToError("Pool %-20s: allocating new chunk\n", name);
  char* chunk = static_cast<char*>(reallocChecked(nullptr, kChunkSize));
  if (!chunk) return false;
  Link* link = reinterpret_cast<Link*>(chunk + kLinkOffset);
  link->next = nullptr;
  if (newest)
    newest->next = link;
  else
    oldest = link;
  newest = link;
  nalloc += nelem;
  nfree += nelem;
  return true;
}

void* Pool::allocFresh() {
  assertx(!h);
  if (fresh == freshEnd) {
    Link* next = freshLink ? freshLink->next : oldest;
    if (!next) {
      if (!carveChunk()) return nullptr;
      next = newest;
    }
    freshLink = next;
    fresh = chunkOf(next);
    freshEnd = fresh + elementsPerChunk() * esize;
  }
  void* r = fresh;
  fresh += esize;
  nfree--;
  return r;
}

void Pool::reserve(int n) {
  // Reserving is only ahead of need: short of memory it stops.
  while (nfree < n && readStop() != ReadStop::outOfMemory)
    if (!carveChunk()) return;
}

int Pool::numFree() const {
  int n = 0;
  for (Link* l = h; l; l = l->next) n++;
  n += int((freshEnd - fresh) / std::ptrdiff_t(esize));
  for (Link* link = freshLink ? freshLink->next : oldest; link; link = link->next) n += elementsPerChunk();
  return n;
}

Pool::~Pool() {
  int nfree = numFree();
  if (poolDebugLevel >= 2 || (poolDebugLevel >= 1 && nalloc > 0))
    writeToError("Pool %-20s: %6d/%-6d elements outstanding%s\n", name, nalloc - nfree, nalloc,
                 nfree != nalloc ? " **" : "");
  if (nfree != nalloc) return;  // elements in use stay valid until the process ends
  for (Link* link = oldest; link;) {
    Link* newer = link->next;
    std::free(chunkOf(link));
    link = newer;
  }
  startOver();
  oldest = newest = nullptr;
}

void* Pool::allocOdd(std::size_t size) {
  if (poolDebugLevel >= 2) writeToError("Pool %-20s: alloc size %d\n", name, int(size));
  return reallocChecked(nullptr, long(size));
}

void Pool::freeOdd(void* p) { std::free(p); }

void* Pool::reallocChecked(void* p, long size) {
  assertx(size>=0);
  if (size < 0) return nullptr;
  void* r = p ? std::realloc(p, size_t(size)) : std::malloc(size_t(size));
  // Short of memory during a read: the reserve makes room, and the read
  // stops at its next record.
  if (!r && size > 0 && releaseMemoryReserve()) r = p ? std::realloc(p, size_t(size)) : std::malloc(size_t(size));
  if (!r && readStop() == ReadStop::outOfMemory) return nullptr;  // the read reports it
  assertv(r);
  return r;
}

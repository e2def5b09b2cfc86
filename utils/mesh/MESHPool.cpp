/*
 * Carves fixed-size elements out of chunks that are linked from oldest to newest. allocFresh moves
 * a pointer through one chunk, goes on to the next in the list and has carveChunk add another only
 * when the list is used up. allocOdd bypasses the chunks; both get memory through reallocChecked,
 * which can return null when a read runs short.
 */
#include "utils/Mesh_Pool.h"

#include <cstdlib>

#include "utils/Mesh_ReadStop.h"

int poolDebugLevel = getenvInt("DEBUG");

void Pool::countChunk() {
  int nelem = elementsPerChunk();
  assertx(nelem>0);
  if (poolDebugLevel >= 3) writeToError("Pool %-20s: allocating new chunk\n", name);
  nalloc += nelem;
}

bool Pool::carveChunk() {
  int nelem = elementsPerChunk();
  if (nelem <= 0) return false;
  char* chunk = static_cast<char*>(reallocChecked(nullptr, kChunkSize));
  if (!chunk) return false;
  Link* link = reinterpret_cast<Link*>(chunk + kLinkOffset);
  link->next = nullptr;
  if (newest)
    newest->next = link;
  else
    oldest = link;
  newest = link;
  return true;
}

void* Pool::allocFresh() {
  assertx(!h);
  if (fresh == freshEnd) {
    // A null freshLink means that no chunk has been entered yet, so the walk starts at the oldest.
    Link* next = freshLink ? freshLink->next : oldest;
    if (!next) {
      if (!carveChunk()) return nullptr;
      next = newest;
    }
    freshLink = next;
    fresh = chunkOf(next);
    // Whole elements only, so fresh lands exactly on freshEnd and the equality test above holds.
    freshEnd = fresh + elementsPerChunk() * esize;
  }
  void* r = fresh;
  fresh += esize;
  return r;
}

Pool::~Pool() {
  int nfree = numFree();
  if (poolDebugLevel >= 2 || (poolDebugLevel >= 1 && nalloc > 0))
    writeToError("Pool %-20s: %6d/%-6d elements outstanding%s\n", name, nalloc - nfree, nalloc,
                 nfree != nalloc ? " **" : "");
  if (heldHere) return;  // elements in use stay valid until the process ends
  for (Link* link = oldest; link;) {
    // Read first, since the link lies inside the chunk about to be freed.
    Link* newer = link->next;
    std::free(chunkOf(link));
    link = newer;
  }
  startOver();
  oldest = newest = nullptr;
}

void* Pool::allocOdd(std::size_t size, std::size_t reportedSize) {
  if (poolDebugLevel >= 2) writeToError("Pool %-20s: alloc size %d\n", name, int(reportedSize));
  return reallocChecked(nullptr, long(size));
}

void Pool::freeOdd(void* p) { std::free(p); }

void* Pool::reallocChecked(void* p, long size) {
  assertx(size>=0);
  if (size < 0) return nullptr;
  // A failed realloc leaves p intact, so the retry below can pass it again.
  void* r = p ? std::realloc(p, size_t(size)) : std::malloc(size_t(size));
  // Short of memory during a read: the reserve makes room, and the read
  // stops at its next record.
  if (!r && size > 0 && releaseMemoryReserve()) r = p ? std::realloc(p, size_t(size)) : std::malloc(size_t(size));
  if (!r && readStop() == ReadStop::outOfMemory) return nullptr;  // the read reports it
  assertv(r);
  return r;
}

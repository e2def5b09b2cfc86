#include "utils/Mesh_Pool.h"

#include <cstdlib>

int poolDebugLevel = getenvInt("DEBUG");

void Pool::allocChunk() {
  assertx(!h);
  carveChunk(nullptr);
}

bool Pool::carveChunk(Link* rest) {
  int nelem = elementsPerChunk();
  assertx(nelem>0);
  if (nelem <= 0) return false;
  if (poolDebugLevel >= 3) writeToError("Pool %-20s: allocating new chunk\n", name);
  char* chunk = static_cast<char*>(reallocChecked(nullptr, kChunkSize));
  if (!chunk) return false;
  Link* link = reinterpret_cast<Link*>(chunk + kLinkOffset);
  link->next = chunkh;
  chunkh = link;
  char* last = chunk + (nelem - 1) * esize;
  for (char* p = chunk; p < last; p += esize) reinterpret_cast<Link*>(p)->next = reinterpret_cast<Link*>(p + esize);
  reinterpret_cast<Link*>(last)->next = rest;
  h = reinterpret_cast<Link*>(chunk);
  nalloc += nelem;
  nfree += nelem;
  return true;
}

void Pool::reserve(int n) {
  while (nfree < n)
    if (!carveChunk(h)) return;
}

int Pool::numFree() const {
  int n = 0;
  for (Link* l = h; l; l = l->next) n++;
  return n;
}

Pool::~Pool() {
  int nfree = numFree();
  if (poolDebugLevel >= 2 || (poolDebugLevel >= 1 && nalloc > 0))
    writeToError("Pool %-20s: %6d/%-6d elements outstanding%s\n", name, nalloc - nfree, nalloc,
                 nfree != nalloc ? " **" : "");
  if (nfree != nalloc) return;  // elements in use stay valid until the process ends
  for (Link* link = chunkh; link;) {
    Link* older = link->next;
    std::free(reinterpret_cast<char*>(link) - kLinkOffset);
    link = older;
  }
  h = nullptr;
  chunkh = nullptr;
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
  assertv(r);
  return r;
}

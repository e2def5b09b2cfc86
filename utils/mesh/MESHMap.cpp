#include <cstdlib>

#include "utils/Mesh_Map.h"
#include "utils/Mesh_ReadStop.h"

void BMapBase::clear() {
  for (int i = 0; i < isize; i++) {
    for (Node* n = b[i]; n;) {
      Node* next = n->next;
      nodePool.free(n);
      n = next;
    }
  }
  std::free(b);
  b = nullptr;
  isize = 0;
  inum = 0;
  fbuckn = 0;
}

BMapBase::Node* BMapBase::firstNode(int& bucket) const {
  const int first = fbuckn.load(std::memory_order_relaxed);
  for (int i = first; i < isize; i++) {
    if (b[i]) {
      if (i > first) fbuckn.store(i, std::memory_order_relaxed);
      bucket = i;
      return b[i];
    }
  }
  bucket = isize;
  return nullptr;
}

BMapBase::Node* BMapBase::nextNode(const Node* n, int& bucket) const {
  if (n->next) return n->next;
  for (int i = bucket + 1; i < isize; i++) {
    if (b[i]) {
      bucket = i;
      return b[i];
    }
  }
  bucket = isize;
  return nullptr;
}

void BMapBase::linkFront(std::uintptr_t key, std::uintptr_t value) {
  Node* n = static_cast<Node*>(nodePool.alloc());
  Node*& head = b[bucketOf(key, isize)];
  n->key = key;
  n->value = value;
  n->next = head;
  head = n;
  inum++;
  fbuckn = 0;
}

// Grows when the entries (counting the new one) exceed three per bucket.
void BMapBase::growIfNeeded() {
  if (!b)
    rebuild(5);
  else if (inum + 1 > 3 * isize)
    rebuild(5 * isize - 2);
}

void BMapBase::enterRaw(std::uintptr_t key, std::uintptr_t value) {
  growIfNeeded();
  linkFront(key, value);
}

bool BMapBase::addRaw(std::uintptr_t key, std::uintptr_t value) {
  if (findNode(key)) return false;
  if (!b) rebuild(5);
  linkFront(key, value);
  if (inum > 3 * isize) rebuild(5 * isize - 2);
  return true;
}

bool BMapBase::removeRaw(std::uintptr_t key, std::uintptr_t* value, bool shrink) {
  if (!b) return false;
  Node** link = &b[bucketOf(key, isize)];
  for (; *link; link = &(*link)->next)
    if ((*link)->key == key) break;
  Node* n = *link;
  if (!n) return false;
  *link = n->next;
  *value = n->value;
  nodePool.free(n);
  inum--;
  if (shrink && inum <= isize / 2 && isize > 5) rebuild((isize - 3) / 5 + 1);
  if (inum == 0) clear();
  return true;
}

// Moves every node, in iteration order, to the front of its chain in a new
// bucket array. This gives the chains that entering each entry as a new node
// and releasing the old nodes would give; the node pool first carves the
// chunks that those new nodes would have needed, so its accounting is the
// same, without copying a million nodes at every growth step.
void BMapBase::rebuild(int newsize) {
  // Short of memory, growing waits: longer chains find the same entries.
  if (b && newsize > isize && readStop() == ReadStop::outOfMemory) return;
  nodePool.reserve(inum);
  Node** nb = static_cast<Node**>(std::calloc(size_t(newsize), sizeof(Node*)));
  if (!nb && releaseMemoryReserve()) nb = static_cast<Node**>(std::calloc(size_t(newsize), sizeof(Node*)));
  if (!nb) {
    // Short of memory: a map that has buckets keeps them, with longer
    // chains; the read that grew it stops at its next record.
    if (b) return;
    std::abort();
  }
  for (int i = 0; i < isize; i++) {
    for (Node* n = b[i]; n;) {
      Node* next = n->next;
      Node*& head = nb[bucketOf(n->key, newsize)];
      n->next = head;
      head = n;
      n = next;
    }
  }
  std::free(b);
  b = nb;
  isize = newsize;
  fbuckn = 0;
}

void BMapBase::validate() const {
  BMap<std::uintptr_t, int> set;
  for (BMapIter<std::uintptr_t, std::uintptr_t> mi(*this); mi; mi.next()) assertx(set.add(mi.key()));
  validateMapCounts(set, b != nullptr, isize, inum, fbuckn, firstFullBucket(b, isize));
}

void validateMapCounts(const BMapBase& set, bool b, int isize, int inum, int fbuckn, int i) {
  assertx(set.num()==inum);
  assertx((b?1:0)==(isize?1:0));
  assertx((b?1:0)==(inum?1:0));
  assertx(fbuckn>=0 && fbuckn<=i);
}

/*
 * Keeps entries in an array as a binary heap with the smallest priority at index 0, the children
 * of i being 2i+1 and 2i+2. pushUnsortedRaw only appends, so heapify has to run after a batch of
 * pushes before popMinRaw can return the minimum. popMinRaw and heapify both restore the order
 * through adjust, and a full array grows by doubling.
 */
#include "utils/Mesh_Pqueue.h"

#include <cstdlib>
#include <cstring>
#include <utility>

#include "utils/Mesh_Pool.h"

PqueueBase::PqueueBase(int sizeHint) : size(sizeHint > 0 ? sizeHint : 1) {
  items = static_cast<Entry*>(Pool::reallocChecked(nullptr, long(sizeof(Entry)) * size));
}

PqueueBase::~PqueueBase() { std::free(items); }

PqueueBase::PqueueBase(PqueueBase&& other) noexcept : size(other.size), inum(other.inum), items(other.items) {
  other.size = 0;
  other.inum = 0;
  other.items = nullptr;
}

void PqueueBase::resize(int newsize) {
  assertx(newsize>=inum);
  if (newsize < inum || newsize < 1) return;
  Entry* n = static_cast<Entry*>(Pool::reallocChecked(nullptr, long(sizeof(Entry)) * newsize));
  if (!n) return;
  if (inum) std::memcpy(n, items, sizeof(Entry) * size_t(inum));
  std::free(items);
  items = n;
  size = newsize;
}

void PqueueBase::pushUnsortedRaw(void* e, double pri) {
  assertx(pri>=0);
  // A moved-from queue has size 0, which doubling could not grow, so it restarts at 1.
  if (size == inum) resize(size ? size * 2 : 1);
  if (size == inum) return;  // out of memory, already reported
  items[inum].e = e;
  items[inum].pri = pri;
  inum++;
}

void PqueueBase::heapify() {
  // Starts at the last entry with a child and works back to the root, so both subtrees are heaps
  // when adjust sinks an entry. With 6 entries it starts at 2, whose child is 5.
  for (int i = (inum - 2) / 2; i >= 0; i--) adjust(i, false, true);
}

void* PqueueBase::popMinRaw() {
  assertx(inum);
  if (!inum) return nullptr;
  void* e = items[0].e;
  if (inum > 1) std::swap(items[0], items[inum - 1]);
  inum--;
  if (inum > 1) adjust(0, false, true);
  return e;
}

// Sifts entry i up and/or down. Equal children both smaller than the entry
// send it to the right.
void PqueueBase::adjust(int i, bool up, bool down) {
  double p = items[i].pri;
  if (up && i > 0 && p < items[(i - 1) / 2].pri) {
    while (i > 0 && p < items[(i - 1) / 2].pri) {
      int parent = (i - 1) / 2;
      std::swap(items[i], items[parent]);
      i = parent;
    }
    return;
  }
  if (!down) return;
  for (;;) {
    int l = 2 * i + 1, r = 2 * i + 2, c;
    if (l >= inum) return;
    if (r >= inum) {
      if (!(items[l].pri < p)) return;
      c = l;
    } else if (items[l].pri < p && items[l].pri < items[r].pri) {
      c = l;
    } else if (items[r].pri < p) {
      c = r;
    } else {
      return;
    }
    std::swap(items[i], items[c]);
    i = c;
  }
}

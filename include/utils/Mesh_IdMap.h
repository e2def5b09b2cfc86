#pragma once
// IdMap: the mesh's map from id to record. It is a BMap in all but storage:
// the same buckets (id mod the bucket count), growth and shrinking steps,
// front insertion, rebuilds and iteration order, and its entries are counted
// in the pool "BMap::Node" exactly as BMap nodes are. But the chains run
// through the records themselves (their hashNext handles) and the buckets
// hold 32-bit handles, so an entry costs a handle instead of a 24-byte node.
// A record's key is its id (see RecordId for an id changed while entered).

#include <atomic>
#include <cstdint>
#include <cstdlib>

#include "utils/Mesh_Map.h"
#include "utils/Mesh_ReadStop.h"
#include "utils/Mesh_RecordId.h"

template <typename T>
class IdMap {
 public:
  constexpr IdMap() = default;
  ~IdMap() { clear(); }
  IdMap(const IdMap&) = delete;
  IdMap& operator=(const IdMap&) = delete;

  int num() const { return inum; }
  bool empty() const { return inum == 0; }
  int numBuckets() const { return isize; }

  T* get(int id) const {
    if (!b) return nullptr;
    for (T* r = at(b[bucketOf(id, isize)]); r; r = r->hashNext)
      if (r->id.enteredKey() == id) return r;
    return nullptr;
  }
  bool contains(int id) const { return get(id) != nullptr; }
  // Inserts a record whose id the caller knows to be absent.
  void enter(T* r) {
    r->id.forgetKey();
    if (!b)
      rebuild(5);
    else if (inum + 1 > 3 * isize)
      rebuild(5 * isize - 2);
    std::uint32_t& head = b[bucketOf(r->id, isize)];
    r->hashNext = at(head);
    head = T::store.handle(r);
    BMapBase::nodePool.noteAlloc();
    inum++;
    fbuckn = 0;
  }
  // Unlinks the record of id; the removed record, or null when absent.
  // Without shrink the bucket array keeps its size until the map is empty.
  T* remove(int id, bool shrink = true) {
    if (!b) return nullptr;
    std::uint32_t* link = &b[bucketOf(id, isize)];
    T* r = at(*link);
    while (r && r->id.enteredKey() != id) {
      link = linkOf(r);
      r = at(*link);
    }
    if (!r) return nullptr;
    *link = r->hashNext.handle();
    r->hashNext = nullptr;
    r->id.forgetKey();
    BMapBase::nodePool.noteFree();
    inum--;
    if (shrink && inum <= isize / 2 && isize > 5) rebuild((isize - 3) / 5 + 1);
    if (inum == 0) clear();
    return r;
  }
  T* removeWithoutShrinking(int id) { return remove(id, false); }
  // Every entry out (the records stay), buckets released.
  void clear() {
    for (int i = 0; i < isize; i++) {
      for (T* r = at(b[i]); r;) {
        T* next = r->hashNext;
        r->hashNext = nullptr;
        r->id.forgetKey();
        BMapBase::nodePool.noteFree();
        r = next;
      }
    }
    std::free(b);
    b = nullptr;
    isize = 0;
    inum = 0;
    fbuckn = 0;
  }

  // Every entry out, for records that are all being released at once: the
  // chains are not walked (nor the records touched).
  void forgetAll() {
    BMapBase::nodePool.noteFree(inum);
    std::free(b);
    b = nullptr;
    isize = 0;
    inum = 0;
    fbuckn = 0;
  }

  // Iteration in ascending bucket order, newest entry first in a bucket.
  T* first(int& bucket) const {
    const int start = fbuckn.load(std::memory_order_relaxed);
    for (int i = start; i < isize; i++) {
      if (b[i]) {
        if (i > start) fbuckn.store(i, std::memory_order_relaxed);
        bucket = i;
        return at(b[i]);
      }
    }
    bucket = isize;
    return nullptr;
  }
  T* next(const T* r, int& bucket) const {
    if (r->hashNext) return r->hashNext;
    for (int i = bucket + 1; i < isize; i++) {
      if (b[i]) {
        bucket = i;
        return at(b[i]);
      }
    }
    bucket = isize;
    return nullptr;
  }

  // The invariants of a BMap, with its checks.
  void validate() const {
    BMap<std::uintptr_t, int> set;
    int bucket = 0;
    for (const T* r = first(bucket); r; r = next(r, bucket)) {
      const Entry mi{r};
      assertx(set.add(mi.key()));
    }
    validateMapCounts(set, b != nullptr, isize, inum, fbuckn, firstFullBucket(b, isize));
  }

 private:
  static T* at(std::uint32_t h) { return T::store.address(h); }
  static std::uint32_t* linkOf(T* r) { return reinterpret_cast<std::uint32_t*>(&r->hashNext); }
  struct Entry {
    const T* r;
    std::uintptr_t key() const { return meshmap::toRaw(r->id.enteredKey()); }
  };
  static int bucketOf(int id, int n) { return int(std::uint32_t(id) % std::uint32_t(n)); }

  // Moves every entry, in iteration order, to the front of its chain in a new
  // bucket array: the chains that entering each entry anew would give. The
  // node pool counts the nodes a BMap would take for that before giving the
  // old ones back.
  void rebuild(int newsize) {
    // Short of memory, growing waits: longer chains find the same entries.
    if (b && newsize > isize && readStop() == ReadStop::outOfMemory) return;
    BMapBase::nodePool.reserve(inum);
    auto* nb = static_cast<std::uint32_t*>(std::calloc(std::size_t(newsize), sizeof(std::uint32_t)));
    if (!nb && releaseMemoryReserve()) nb = static_cast<std::uint32_t*>(std::calloc(std::size_t(newsize), sizeof(std::uint32_t)));
    if (!nb) {
      // Short of memory: a map that has buckets keeps them, with longer
      // chains; the read that grew it stops at its next record.
      if (b) return;
      std::abort();
    }
    for (int i = 0; i < isize; i++) {
      for (T* r = at(b[i]); r;) {
        T* next = r->hashNext;
        std::uint32_t& head = nb[bucketOf(r->id.enteredKey(), newsize)];
        r->hashNext = at(head);
        head = T::store.handle(r);
        r = next;
      }
    }
    std::free(b);
    b = nb;
    isize = newsize;
    fbuckn = 0;
  }

  std::uint32_t* b = nullptr;
  int isize = 0;
  int inum = 0;
  // The first bucket that may hold an entry; iteration only moves it forward
  // (and may run on a worker thread while the GUI thread draws, so atomic).
  mutable std::atomic<int> fbuckn{0};
};

#pragma once
// BMap: chained hash map from an integer or pointer key to an integer or
// pointer value, also used as a set. Nodes come from the pool "BMap::Node".
// Iteration runs in ascending bucket order, newest entry first in a bucket.

#include <atomic>
#include <cstdint>
#include <type_traits>

#include "utils/Mesh_Pool.h"

class BMapBase {
 public:
  struct Node {
    std::uintptr_t key;
    std::uintptr_t value;
    Node* next;
  };

  constexpr BMapBase() = default;
  ~BMapBase() { clear(); }
  BMapBase(const BMapBase&) = delete;
  BMapBase& operator=(const BMapBase&) = delete;
  MESH_POOL_ALLOCATION(BMapBase)  // heap-allocated maps come from the pool "BMap"
  static Pool nodePool;

  int num() const { return inum; }
  bool empty() const { return inum == 0; }
  int numBuckets() const { return isize; }
  // All nodes back to the pool, buckets released.
  void clear();
  // Asserts the invariants (unique keys, counts, bucket array, fbuckn).
  void validate() const;

  // Raw iteration: the first node (updating fbuckn) and the node after n.
  Node* firstNode(int& bucket) const;
  Node* nextNode(const Node* n, int& bucket) const;

 protected:
  // key mod n, with the cheaper 32-bit division where the key allows it.
  static int bucketOf(std::uintptr_t key, int n) {
    return key <= 0xffffffffu ? int(std::uint32_t(key) % std::uint32_t(n)) : int(key % std::uintptr_t(n));
  }
  Node* findNode(std::uintptr_t key) const {
    if (!b) return nullptr;
    for (Node* n = b[bucketOf(key, isize)]; n; n = n->next)
      if (n->key == key) return n;
    return nullptr;
  }
  void enterRaw(std::uintptr_t key, std::uintptr_t value);
  bool addRaw(std::uintptr_t key, std::uintptr_t value);
  // Unlinks the node of key; false when absent. Without shrink the bucket
  // array keeps its size until the map is empty.
  bool removeRaw(std::uintptr_t key, std::uintptr_t* value, bool shrink = true);

 private:
  void linkFront(std::uintptr_t key, std::uintptr_t value);
  void growIfNeeded();
  void rebuild(int newsize);

  Node** b = nullptr;
  int isize = 0;
  int inum = 0;
  // The first bucket that may hold a node. Iteration only moves it forward,
  // and a mesh is iterated by a worker thread (its reduced copy) while the
  // GUI thread draws it: both may store the same value, so it is atomic.
  mutable std::atomic<int> fbuckn{0};
};

// The checks of validate after its key set is built: the set holds inum
// keys; buckets (b) are present exactly when isize and inum are non-zero;
// fbuckn is at most i, the first non-empty bucket (isize when none, 0
// without buckets).
void validateMapCounts(const BMapBase& set, bool b, int isize, int inum, int fbuckn, int i);
template <typename Bucket>
int firstFullBucket(const Bucket* b, int isize) {
  int i = 0;
  if (b) {
    for (i = 0; i < isize; i++)
      if (b[i]) break;
  }
  return i;
}

namespace meshmap {
template <typename T>
inline std::uintptr_t toRaw(T x) {
  if constexpr (std::is_pointer<T>::value)
    return reinterpret_cast<std::uintptr_t>(x);
  else
    return std::uintptr_t(typename std::make_unsigned<T>::type(x));
}
template <typename T>
inline T fromRaw(std::uintptr_t r) {
  if constexpr (std::is_pointer<T>::value)
    return reinterpret_cast<T>(r);
  else
    return T(r);
}
}  // namespace meshmap

template <typename K, typename V>
class BMap : public BMapBase {
  static_assert(sizeof(K) <= sizeof(std::uintptr_t) && sizeof(V) <= sizeof(std::uintptr_t),
                "keys and values are integers or pointers");

 public:
  // Inserts a key the caller knows to be absent.
  void enter(K key, V value) { enterRaw(meshmap::toRaw(key), meshmap::toRaw(value)); }
  // Inserts when absent: true; false (map unchanged) when present.
  bool add(K key, V value = meshmap::fromRaw<V>(1)) { return addRaw(meshmap::toRaw(key), meshmap::toRaw(value)); }
  bool contains(K key) const { return findNode(meshmap::toRaw(key)) != nullptr; }
  // The value, or 0/null when absent.
  V get(K key) const {
    Node* n = findNode(meshmap::toRaw(key));
    return n ? meshmap::fromRaw<V>(n->value) : V(0);
  }
  // The removed value, or 0/null when absent.
  V remove(K key) {
    std::uintptr_t v = 0;
    return removeRaw(meshmap::toRaw(key), &v) ? meshmap::fromRaw<V>(v) : V(0);
  }
  // As remove, but the bucket array keeps its size until the last entry goes:
  // for taking a whole map apart in a chosen order, so that its nodes go back
  // to their pool in that order, without the rebuilds of shrinking.
  V removeWithoutShrinking(K key) {
    std::uintptr_t v = 0;
    return removeRaw(meshmap::toRaw(key), &v, false) ? meshmap::fromRaw<V>(v) : V(0);
  }
  // Changes the value of a present key; returns the old value (0/null if absent).
  V replace(K key, V value) {
    Node* n = findNode(meshmap::toRaw(key));
    if (!n) return V(0);
    V old = meshmap::fromRaw<V>(n->value);
    n->value = meshmap::toRaw(value);
    return old;
  }
};

// Walks a BMap: for (BMapIter<K, V> mi(map); mi; mi.next()) ... mi.key(), mi.value().
// It must not outlive a change of the map.
template <typename K, typename V>
class BMapIter {
 public:
  explicit BMapIter(const BMapBase& map) : map_(&map), node_(map.firstNode(bucket_)) {}
  explicit operator bool() const { return node_ != nullptr; }
  void next() { node_ = map_->nextNode(node_, bucket_); }
  K key() const { return meshmap::fromRaw<K>(node_->key); }
  V value() const { return meshmap::fromRaw<V>(node_->value); }

 private:
  const BMapBase* map_;
  int bucket_ = 0;
  const BMapBase::Node* node_;
};

/*
 * Enqueues at the rear and dequeues at the front in constant time; the typed template only casts
 * pointers around the untyped base, which frees its nodes but never the objects they point to.
 */
#pragma once
// BQueue: singly linked FIFO list of pointers with nodes from the pool
// "BQueue::Node".

#include <type_traits>

#include "utils/Mesh_Pool.h"

class BQueueBase {
 public:
  struct Node {
    void* data;
    Node* next;  // towards the rear
  };

  constexpr BQueueBase() = default;
  ~BQueueBase() { clear(); }
  BQueueBase(const BQueueBase&) = delete;
  BQueueBase& operator=(const BQueueBase&) = delete;
  static Pool nodePool;

  bool empty() const { return !front_; }
  // Walks the whole list, so empty() is the cheaper test.
  int num() const {
    int n = 0;
    for (Node* p = front_; p; p = p->next) n++;
    return n;
  }
  void clear() {
    while (front_) {
      Node* n = front_;
      front_ = n->next;
      nodePool.free(n);
    }
    rear_ = nullptr;
  }

 protected:
  void enqueueRaw(void* x) {
    Node* n = static_cast<Node*>(nodePool.alloc());
    n->data = x;
    n->next = nullptr;
    if (rear_)
      rear_->next = n;
    else
      front_ = n;
    rear_ = n;
  }
  void* dequeueRaw() {
    Node* n = front_;
    front_ = n->next;
    // Otherwise rear_ would keep pointing at the freed node and the next enqueueRaw would link
    // behind it, leaving front_ null.
    if (!front_) rear_ = nullptr;
    // Read before the free, since Pool::free writes its link over the node's first bytes, where
    // data lies.
    void* x = n->data;
    nodePool.free(n);
    return x;
  }

 private:
  Node* front_ = nullptr;
  Node* rear_ = nullptr;
};

template <typename T>
class BQueue : public BQueueBase {
  static_assert(std::is_pointer<T>::value, "BQueue holds pointers");

 public:
  void enqueue(T x) { enqueueRaw(const_cast<void*>(static_cast<const void*>(x))); }
  T dequeue() { return static_cast<T>(dequeueRaw()); }  // the queue must not be empty
};

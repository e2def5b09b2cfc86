#pragma once
// BStack: singly linked LIFO list of pointers with nodes from the pool
// "BStack::Node". Iteration runs from the top, most recently pushed first.

#include <type_traits>

#include "utils/Mesh_Pool.h"

class BStackBase {
 public:
  struct Node {
    void* data;
    Node* next;  // towards the bottom
  };

  constexpr BStackBase() = default;
  ~BStackBase() { clear(); }
  BStackBase(const BStackBase&) = delete;
  BStackBase& operator=(const BStackBase&) = delete;
  MESH_POOL_ALLOCATION(BStackBase)  // heap-allocated stacks come from the pool "BStack"
  static Pool nodePool;

  bool empty() const { return !top_; }
  int num() const {
    int n = 0;
    for (Node* p = top_; p; p = p->next) n++;
    return n;
  }
  void clear() {
    while (top_) {
      Node* n = top_;
      top_ = n->next;
      nodePool.free(n);
    }
  }
  const Node* topNode() const { return top_; }
  // Unlinks the node after pred, or the top node when pred is null; it must
  // exist.
  void removeAfter(const Node* pred) {
    Node** link = pred ? &const_cast<Node*>(pred)->next : &top_;
    Node* n = *link;
    *link = n->next;
    nodePool.free(n);
  }

 protected:
  void pushRaw(void* x) {
    Node* n = static_cast<Node*>(nodePool.alloc());
    n->data = x;
    n->next = top_;
    top_ = n;
  }
  void* popRaw() {
    Node* n = top_;
    top_ = n->next;
    void* x = n->data;
    nodePool.free(n);
    return x;
  }
  bool containsRaw(const void* x) const {
    for (Node* p = top_; p; p = p->next)
      if (p->data == x) return true;
    return false;
  }
  // Unlinks the topmost node holding x.
  bool removeRaw(const void* x) {
    for (Node** link = &top_; *link; link = &(*link)->next) {
      if ((*link)->data == x) {
        Node* n = *link;
        *link = n->next;
        nodePool.free(n);
        return true;
      }
    }
    return false;
  }

 private:
  Node* top_ = nullptr;
};

template <typename T>
class BStack : public BStackBase {
  static_assert(std::is_pointer<T>::value, "BStack holds pointers");

 public:
  void push(T x) { pushRaw(const_cast<void*>(static_cast<const void*>(x))); }
  T pop() { return static_cast<T>(popRaw()); }  // the stack must not be empty
  T top() const { return static_cast<T>(topNode()->data); }
  bool contains(T x) const { return containsRaw(x); }
  // Removes the topmost copy of x: true, or false when absent.
  bool remove(T x) { return removeRaw(x); }

  class Iterator {
   public:
    explicit Iterator(const Node* n) : n_(n) {}
    T operator*() const { return static_cast<T>(n_->data); }
    Iterator& operator++() {
      n_ = n_->next;
      return *this;
    }
    bool operator!=(const Iterator& o) const { return n_ != o.n_; }

   private:
    const Node* n_;
  };
  Iterator begin() const { return Iterator(topNode()); }
  Iterator end() const { return Iterator(nullptr); }
};

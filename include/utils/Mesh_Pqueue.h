#pragma once
// Pqueue: binary min-heap of (element pointer, priority) entries. The mesh
// fills it in bulk (pushUnsorted, then heapify) and drains it with popMin.

#include <type_traits>

class PqueueBase {
 public:
  struct Entry {
    void* e;
    double pri;
  };

  explicit PqueueBase(int size = 0);
  ~PqueueBase();
  PqueueBase(PqueueBase&& other) noexcept;
  PqueueBase(const PqueueBase&) = delete;
  PqueueBase& operator=(const PqueueBase&) = delete;
  PqueueBase& operator=(PqueueBase&&) = delete;

  int num() const { return inum; }
  bool empty() const { return inum == 0; }
  int capacity() const { return size; }
  double minPriority() const { return items[0].pri; }
  void heapify();
  void resize(int newsize);

 protected:
  void pushUnsortedRaw(void* e, double pri);
  void* popMinRaw();

 private:
  void adjust(int i, bool up, bool down);

  int size;
  int inum = 0;
  Entry* items;
};

template <typename T>
class Pqueue : public PqueueBase {
  static_assert(std::is_pointer<T>::value, "Pqueue holds pointers");

 public:
  explicit Pqueue(int size = 0) : PqueueBase(size) {}
  // Priority >= 0; heap order is restored only by heapify.
  void pushUnsorted(T e, double pri) { pushUnsortedRaw(const_cast<void*>(static_cast<const void*>(e)), pri); }
  T popMin() { return static_cast<T>(popMinRaw()); }
};

#pragma once
// Growable contiguous array of plain values, growing by a factor of 1.5.
// Elements move bitwise; indexing is unchecked.

#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "utils/Mesh_ReadStop.h"

template <typename T>
class Array {
  static_assert(std::is_trivially_copyable<T>::value, "Array holds plain values only");

 public:
  Array() = default;
  explicit Array(int n) { setSizeExact(n); }
  Array(const Array& other) { copyFrom(other); }
  Array(Array&& other) noexcept : capacity_(other.capacity_), items_(other.items_), num_(other.num_) {
    other.capacity_ = 0;
    other.items_ = nullptr;
    other.num_ = 0;
  }
  Array& operator=(const Array& other) {
    if (this != &other) {
      num_ = 0;
      copyFrom(other);
    }
    return *this;
  }
  ~Array() { std::free(items_); }

  int num() const { return num_; }
  int capacity() const { return capacity_; }
  bool empty() const { return num_ == 0; }
  T& operator[](int i) { return items_[i]; }
  const T& operator[](int i) const { return items_[i]; }
  T& last() { return items_[num_ - 1]; }
  const T& last() const { return items_[num_ - 1]; }
  T* begin() { return items_; }
  T* end() { return items_ + num_; }
  const T* begin() const { return items_; }
  const T* end() const { return items_ + num_; }

  // Capacity becomes exactly n when it is smaller; then num = n.
  void setSizeExact(int n) {
    if (capacity_ < n) reallocate(n);
    num_ = n;
  }
  // Capacity grows to trunc(num * 1.5) + 3, kept within [n, 2n]; then num = n.
  void setSize(int n) {
    if (capacity_ < n) {
      int c = int(num_ * kGrowth) + 3;
      if (c > 2 * n) c = 2 * n;
      if (c < n) c = n;
      reallocate(c);
    }
    num_ = n;
  }
  void push(const T& x) {
    if (num_ < capacity_) {
      items_[num_++] = x;
      return;
    }
    T copy = x;  // x may live in the storage that moves
    setSize(num_ + 1);
    items_[num_ - 1] = copy;
  }
  T pop() { return items_[--num_]; }
  // Keeps the storage; num = 0.
  void clear() { num_ = 0; }
  // Gives the storage back; num = 0.
  void releaseAll() {
    if (capacity_ > 0) {
      std::free(items_);
      items_ = nullptr;
      capacity_ = 0;
    }
    num_ = 0;
  }
  // Index of the first element equal to x, or -1.
  int find(const T& x) const {
    for (int i = 0; i < num_; i++)
      if (items_[i] == x) return i;
    return -1;
  }
  bool contains(const T& x) const { return find(x) >= 0; }

 private:
  static constexpr double kGrowth = 1.5;

  void reallocate(int newCapacity) {
    T* items = static_cast<T*>(std::malloc(sizeof(T) * size_t(newCapacity)));
    // Short of memory during a read, the reserve makes room; otherwise
    // nothing sensible can go on.
    if (!items && releaseMemoryReserve()) items = static_cast<T*>(std::malloc(sizeof(T) * size_t(newCapacity)));
    if (!items) std::abort();
    if (num_) std::memcpy(static_cast<void*>(items), static_cast<const void*>(items_), sizeof(T) * size_t(num_));
    std::free(items_);
    items_ = items;
    capacity_ = newCapacity;
  }
  void copyFrom(const Array& other) {
    if (other.num_ > 0 && other.num_ != capacity_) {
      std::free(items_);
      items_ = nullptr;
      capacity_ = 0;
      reallocate(other.num_);
    }
    if (other.num_)
      std::memcpy(static_cast<void*>(items_), static_cast<const void*>(other.items_), sizeof(T) * size_t(other.num_));
    num_ = other.num_;
  }

  int capacity_ = 0;
  T* items_ = nullptr;
  int num_ = 0;
};

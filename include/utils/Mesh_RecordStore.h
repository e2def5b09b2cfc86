#pragma once
// RecordStore: the memory of one kind of mesh record, in 2 MB slabs, with
// 32-bit handles. Records refer to each other by handle (see Ref), half the
// size of a pointer, which is most of what a half-edge mesh is made of.
// A handle is one more than the record's index over all slabs; 0 is null.
//
// Slabs are aligned to their size and start with their own number, so a
// record's address gives its handle; the slab table has room for every
// 32-bit handle and never moves, so threads that read a mesh while another
// mesh is being built see stable entries. Slabs are never given back while
// the program runs, except when every record of the store is free: then it
// keeps its first slab (and the one mapped ahead) and starts over from it,
// so a mesh read after another was freed lies in memory as compactly as the
// first one did. Freed records are reused last in, first out.

#include <cstddef>
#include <cstdint>

#include "utils/Mesh_Pool.h"

class RecordSlabs {
 public:
  static constexpr std::size_t kSlabBytes = std::size_t(1) << 21;
  static constexpr std::size_t kFirstRecord = 64;  // after the slab's number
  // A new zeroed slab, aligned to kSlabBytes, numbered; null when out of
  // memory (after the read's memory reserve was released and tried again).
  static char* newSlab(std::uint32_t number);
  static void deleteSlab(char* slab);
  static void renumber(char* slab, std::uint32_t number);
  // Has another thread fault in the pages of a slab mapped ahead, so that
  // the kernel's zeroing of fresh memory is done beside the read.
  static void prefault(char* slab);
  // No spare slab could be had: the running read stops at its next record.
  static void runningShort();
  // No slab at all: "out of memory for mesh records" and the program ends.
  [[noreturn]] static void exhausted();
  static std::uint32_t numberOf(const void* record) {
    const auto base = reinterpret_cast<std::uintptr_t>(record) & ~std::uintptr_t(kSlabBytes - 1);
    return *reinterpret_cast<const std::uint32_t*>(base);
  }
  static std::size_t offsetOf(const void* record) {
    return (reinterpret_cast<std::uintptr_t>(record) & (kSlabBytes - 1)) - kFirstRecord;
  }
};

template <typename T>
class RecordStore {
 public:
  static constexpr std::uint32_t kPerSlab = std::uint32_t((RecordSlabs::kSlabBytes - RecordSlabs::kFirstRecord) / sizeof(T));
  static constexpr std::size_t kMaxSlabs = std::size_t((std::uint64_t(1) << 32) - 1) / kPerSlab;

  constexpr RecordStore() = default;
  ~RecordStore() {
    if (inUse_) return;  // records in use stay valid until the process ends
    for (std::size_t i = 0; i < numSlabs_; i++) RecordSlabs::deleteSlab(slabs_[i]);
    if (spare_) RecordSlabs::deleteSlab(spare_);
  }
  RecordStore(const RecordStore&) = delete;
  RecordStore& operator=(const RecordStore&) = delete;

  T* address(std::uint32_t h) const {
    if (!h) return nullptr;
    h--;
    return reinterpret_cast<T*>(slabs_[h / kPerSlab] + RecordSlabs::kFirstRecord + std::size_t(h % kPerSlab) * sizeof(T));
  }
  std::uint32_t handle(const T* p) const {
    if (!p) return 0;
    return RecordSlabs::numberOf(p) * kPerSlab + std::uint32_t(RecordSlabs::offsetOf(p) / sizeof(T)) + 1;
  }

  // Memory for one record (uninitialised). Memory or handles running out
  // while a slab is still spare stop the running read (see addSlab); with
  // none left at all the program ends with a message.
  void* alloc() {
    std::uint32_t h = freeHead_;
    if (h) {
      freeHead_ = *reinterpret_cast<std::uint32_t*>(address(h));
    } else {
      if (fresh_ == std::uint64_t(numSlabs_) * kPerSlab && !addSlab()) RecordSlabs::exhausted();
      h = std::uint32_t(++fresh_);
    }
    inUse_++;
    return address(h);
  }
  void free(void* p) {
    *static_cast<std::uint32_t*>(p) = freeHead_;
    freeHead_ = handle(static_cast<T*>(p));
    if (--inUse_ == 0) releaseAll();
  }
  // Maps the next slab ahead if none is: done before a read, so that the
  // read's first record of each kind never needs memory mapped for it
  // (short of memory, the read then stops instead of ending the program).
  void prepare() {
    if (!spare_ && numSlabs_ < kMaxSlabs) spare_ = RecordSlabs::newSlab(std::uint32_t(numSlabs_));
  }
  std::size_t numSlabs() const { return numSlabs_; }
  std::uint64_t numInUse() const { return inUse_; }
  // Every record is free at once (their owner knows it holds them all). The
  // store starts over from its first slab and gives the others back, so that
  // the memory of a large mesh that is closed (or could not be read) goes
  // back to the system.
  void releaseAll() {
    inUse_ = 0;
    freeHead_ = 0;
    fresh_ = 0;
    while (numSlabs_ > 1) RecordSlabs::deleteSlab(slabs_[--numSlabs_]);
    if (spare_) RecordSlabs::renumber(spare_, std::uint32_t(numSlabs_));
  }

 private:
  // Takes the spare slab into use and maps the next spare. A slab is always
  // mapped one ahead of need, so that when memory runs short during a read
  // (the spare cannot be mapped, even after the read's memory reserve is
  // released, which marks the read to stop) the record being made still has
  // room to be finished.
  bool addSlab() {
    if (numSlabs_ == kMaxSlabs) return false;
    if (!spare_) spare_ = RecordSlabs::newSlab(std::uint32_t(numSlabs_));
    if (!spare_) return false;
    slabs_[numSlabs_++] = spare_;
    spare_ = numSlabs_ < kMaxSlabs ? RecordSlabs::newSlab(std::uint32_t(numSlabs_)) : nullptr;
    // A small mesh never touches its spare: only a store past its first slab
    // has it faulted in.
    if (!spare_)
      RecordSlabs::runningShort();
    else if (numSlabs_ > 1)
      RecordSlabs::prefault(spare_);
    return true;
  }

  char* slabs_[kMaxSlabs] = {};
  std::size_t numSlabs_ = 0;
  std::uint64_t fresh_ = 0;  // records [1, fresh_] have been handed out since the last start-over
  std::uint32_t freeHead_ = 0;
  std::uint64_t inUse_ = 0;
  char* spare_ = nullptr;  // the next slab, numbered numSlabs_, mapped ahead
};

// A record's reference to another record: its handle, used as a pointer.
// Only records that came from their store have one (an object of a class
// derived from a record is allocated on the heap and cannot be referred to).
template <typename T>
class Ref {
 public:
  constexpr Ref() = default;
  constexpr Ref(std::nullptr_t) {}
  Ref(T* p) : h_(T::store.handle(p)) {}
  Ref& operator=(T* p) {
    h_ = T::store.handle(p);
    return *this;
  }
  Ref& operator=(std::nullptr_t) {
    h_ = 0;
    return *this;
  }
  operator T*() const { return T::store.address(h_); }
  T* operator->() const { return T::store.address(h_); }
  T* get() const { return T::store.address(h_); }
  explicit operator bool() const { return h_ != 0; }
  std::uint32_t handle() const { return h_; }

 private:
  std::uint32_t h_ = 0;
};

// Gives a mesh record class its allocation: memory from its store, counted in
// its pool (whose element size is the record's reported size). What the class
// keeps aside for a record (Class::dropAside) goes with it.
#define MESH_RECORD_ALLOCATION(Class, reportedSize)                                         \
  static Pool pool;                                                                         \
  static RecordStore<Class> store;                                                          \
  static constexpr std::size_t kReportedSize = reportedSize;                                \
  static void* operator new(std::size_t size) {                                             \
    if (size != sizeof(Class)) return pool.allocOdd(size, size - sizeof(Class) + kReportedSize); \
    void* p = store.alloc();                                                                \
    pool.noteAlloc();                                                                       \
    return p;                                                                               \
  }                                                                                         \
  static void operator delete(void* p, std::size_t size) {                                  \
    if (!p) return;                                                                         \
    if (size != sizeof(Class)) return pool.freeOdd(p);                                      \
    dropAside(static_cast<Class*>(p));                                                     \
    store.free(p);                                                                          \
    pool.noteFree();                                                                        \
  }

#include "utils/Mesh_RecordStore.h"

#include <pthread.h>
#include <sys/mman.h>

#include <cstdlib>
#include <cstring>

#include "utils/Mesh_Hh.h"

#include "utils/Mesh_ReadStop.h"

namespace {

// kSlabBytes of fresh zero pages aligned to their size: twice as much is
// mapped and the ends cut off.
char* mapAligned() {
  const std::size_t size = RecordSlabs::kSlabBytes;
  void* p = mmap(nullptr, 2 * size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return nullptr;
  char* start = static_cast<char*>(p);
  const auto misalign = reinterpret_cast<std::uintptr_t>(start) & (size - 1);
  char* slab = misalign ? start + (size - misalign) : start;
  if (slab > start) munmap(start, std::size_t(slab - start));
  if (slab + size < start + 2 * size) munmap(slab + size, std::size_t(start + 2 * size - (slab + size)));
  return slab;
}

}  // namespace

char* RecordSlabs::newSlab(std::uint32_t number) {
  char* slab = mapAligned();
  if (!slab && releaseMemoryReserve()) slab = mapAligned();
  if (!slab) return nullptr;
  // No huge-page advice: where the kernel compacts memory for huge pages on
  // fault, a first read stalled on it now and then (0.25 s or 0.5 s for the
  // same file), while small pages faulted in ahead (prefault) cost no more.
  std::memcpy(slab, &number, sizeof(number));
  return slab;
}

void RecordSlabs::deleteSlab(char* slab) { munmap(slab, kSlabBytes); }

void RecordSlabs::renumber(char* slab, std::uint32_t number) { std::memcpy(slab, &number, sizeof(number)); }

void RecordSlabs::prefault(char* slab) {
  // Best effort: without the thread (or the advice) the pages fault in when
  // first written, as any fresh memory does. The thread's stack is small:
  // the stacks of finished threads are kept for reuse and would otherwise
  // hold megabytes of address space each.
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) return;
  pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  pthread_attr_setstacksize(&attr, std::size_t(64) << 10);
  pthread_t thread;
  pthread_create(
      &thread, &attr,
      [](void* s) -> void* {
        madvise(s, kSlabBytes, MADV_POPULATE_WRITE);
        return nullptr;
      },
      slab);
  pthread_attr_destroy(&attr);
}

void RecordSlabs::runningShort() { releaseMemoryReserve(); }

void RecordSlabs::exhausted() {
  writeToError("out of memory for mesh records\n");
  std::abort();
}

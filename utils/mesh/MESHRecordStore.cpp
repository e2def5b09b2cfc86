#include "utils/Mesh_RecordStore.h"

#include <sys/mman.h>

#include <cstring>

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
  // A large mesh touches every page: one fault per huge page, not per page.
  madvise(slab, size, MADV_HUGEPAGE);
  return slab;
}

}  // namespace

char* RecordSlabs::newSlab(std::uint32_t number) {
  char* slab = mapAligned();
  if (!slab && releaseMemoryReserve()) slab = mapAligned();
  if (!slab) return nullptr;
  std::memcpy(slab, &number, sizeof(number));
  return slab;
}

void RecordSlabs::deleteSlab(char* slab) { munmap(slab, kSlabBytes); }

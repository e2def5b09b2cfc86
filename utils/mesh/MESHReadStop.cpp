#include "utils/Mesh_ReadStop.h"

#include <cstdlib>
#include <new>

namespace {

ReadStop stopReason = ReadStop::none;
void* reserve = nullptr;
std::size_t reserveSize = 0;
int guards = 0;
std::new_handler previousHandler = nullptr;

// The most that the rest of a record may need once the reserve is freed
// (a face, its half-edges and edges, their map nodes and pool chunks).
constexpr std::size_t kReserveBytes = std::size_t(16) << 20;
// And per vertex and face, what the mesh needs once read: its walks in id
// order: an array of pointers and, while it is ordered, one of slots.
constexpr std::size_t kReservePerElement = 16;
constexpr std::size_t kSmallestReserve = std::size_t(1) << 20;

// Takes the largest reserve up to kReserveBytes that the memory allows.
void holdReserve() {
  for (std::size_t size = kReserveBytes; !reserve && size >= kSmallestReserve; size /= 2)
    if ((reserve = std::malloc(size))) reserveSize = size;
}

// operator new that failed: with a reserve it frees it and returns, so the
// allocation is tried again; without one it hands over to the handler there
// was before (none: std::bad_alloc, which ends the program).
void onFailedNew() {
  if (releaseMemoryReserve()) return;
  std::set_new_handler(previousHandler);
  if (previousHandler) previousHandler();
}

}  // namespace

ReadStop readStop() { return stopReason; }

void requestReadStop() {
  if (guards > 0 && stopReason == ReadStop::none) stopReason = ReadStop::requested;
}

bool releaseMemoryReserve() {
  stopReason = ReadStop::outOfMemory;
  if (!reserve) return false;
  std::free(reserve);
  reserve = nullptr;
  reserveSize = 0;
  return true;
}

bool keepReserveFor(long elements) {
  if (guards == 0 || stopReason == ReadStop::outOfMemory) return guards == 0;
  const std::size_t want = kReserveBytes + kReservePerElement * std::size_t(elements > 0 ? elements : 0);
  if (reserveSize >= want) return true;
  // The block is never touched, so growing it costs address space only.
  const std::size_t size = want + want / 4;
  void* bigger = std::realloc(reserve, size);
  if (!bigger) {
    stopReason = ReadStop::outOfMemory;
    return false;
  }
  reserve = bigger;
  reserveSize = size;
  return true;
}

GuardedRead::GuardedRead() {
  if (guards++ > 0) return;
  stopReason = ReadStop::none;
  prepareRecordStores();
  holdReserve();
  previousHandler = std::set_new_handler(onFailedNew);
}

GuardedRead::~GuardedRead() {
  if (--guards > 0) return;
  std::set_new_handler(previousHandler);
  stopReason = ReadStop::none;
  std::free(reserve);
  reserve = nullptr;
  reserveSize = 0;
}

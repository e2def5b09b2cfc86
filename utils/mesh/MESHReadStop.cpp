#include "utils/Mesh_ReadStop.h"

#include <cstdlib>
#include <new>

namespace {

ReadStop stopReason = ReadStop::none;
void* reserve = nullptr;
int guards = 0;
std::new_handler previousHandler = nullptr;

// The most that the rest of a record may need once the reserve is freed
// (a face, its half-edges and edges, their map nodes and pool chunks).
constexpr std::size_t kReserveBytes = std::size_t(16) << 20;
constexpr std::size_t kSmallestReserve = std::size_t(1) << 20;

// Takes the largest reserve up to kReserveBytes that the memory allows.
void holdReserve() {
  for (std::size_t size = kReserveBytes; !reserve && size >= kSmallestReserve; size /= 2)
    reserve = std::malloc(size);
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
  return true;
}

GuardedRead::GuardedRead() {
  if (guards++ > 0) return;
  stopReason = ReadStop::none;
  holdReserve();
  previousHandler = std::set_new_handler(onFailedNew);
}

GuardedRead::~GuardedRead() {
  if (--guards > 0) return;
  std::set_new_handler(previousHandler);
  stopReason = ReadStop::none;
  std::free(reserve);
  reserve = nullptr;
}

/*
 * Keeps the slot count a power of two, so that hash & mask picks a slot.
 */
#include "io/CornerJoining.h"

CornerJoiner::CornerJoiner(std::size_t corners) {
  // Most formats that repeat corners repeat each about six times.
  std::size_t size = 1024;
  while (size < corners / 2) size *= 2;
  slots_.assign(size, -1);
  keys_.reserve(size / 2);
}

void CornerJoiner::grow() {
  std::vector<int> bigger(slots_.size() * 2, -1);
  std::size_t mask = bigger.size() - 1;
  // The keys are distinct, so reinserting needs a free slot, not a comparison.
  for (std::size_t k = 0; k < keys_.size(); ++k) {
    std::size_t i = hash(keys_[k]) & mask;
    while (bigger[i] >= 0) i = (i + 1) & mask;
    bigger[i] = int(k);
  }
  slots_.swap(bigger);
}

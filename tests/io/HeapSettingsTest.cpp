#include "io/HeapSettings.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Bytes the heap keeps free after 64 MB of blocks below the mmap threshold
// are allocated, touched and freed, newest first, so that they end at the
// heap's top.
double freeBytesKeptAfterChurn() {
  std::vector<void*> blocks;
  blocks.reserve(1024);  // allocated before the blocks, so that none sits above it
  for (int i = 0; i < 1024; ++i) {
    blocks.push_back(std::malloc(64 << 10));
    std::memset(blocks.back(), 1, 64 << 10);
  }
  for (auto it = blocks.rbegin(); it != blocks.rend(); ++it) std::free(*it);
  return double(mallinfo2().fordblks);
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kOwnHeap = false;  // the sanitizer's allocator ignores these settings
#else
constexpr bool kOwnHeap = true;
#endif

TEST(HeapSettings, freedMemoryStaysInTheHeapForTheNextFrame) {
  if (!kOwnHeap) GTEST_SKIP() << "the sanitizer's allocator has no trim threshold";
  ASSERT_EQ(1, mallopt(M_TRIM_THRESHOLD, 128 << 10));  // the C library's default
  EXPECT_LT(freeBytesKeptAfterChurn(), 16.0 * (1 << 20)) << "by default the top is handed back";
  ASSERT_TRUE(keepFreedHeapForReuse());
  EXPECT_GT(freeBytesKeptAfterChurn(), 60.0 * (1 << 20)) << "kept for reuse";
}

}  // namespace

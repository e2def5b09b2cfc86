// Chunks of a count: every item once, the chunks consecutive and in order,
// and the chunk count bounded by the items and the threads allowed.
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "utils/Mesh_ParallelChunks.h"

namespace {

TEST(ParallelChunks, everyItemOnceInConsecutiveChunks) {
  struct Case {
    std::size_t count, chunks;
  };
  // Five items in seven chunks leave the last two empty, and ten in three split as 4, 3, 3.
  for (const Case c : {Case{0, 1}, Case{1, 1}, Case{5, 7}, Case{10, 3}, Case{1000, 8}, Case{1001, 8}}) {
    std::vector<std::atomic<int>> visits(c.count);
    // Slots start at the largest value, so a chunk that is never run fails the checks below, even
    // the single empty chunk of zero items.
    std::vector<std::size_t> begins(c.chunks, ~std::size_t(0)), ends(c.chunks, ~std::size_t(0));
    runChunks(c.count, c.chunks, [&](std::size_t chunk, std::size_t begin, std::size_t end) {
      // Chunks may run at the same time; each writes only its own slots, while the shared visit
      // counts are atomic.
      begins[chunk] = begin, ends[chunk] = end;
      for (std::size_t i = begin; i < end; ++i) ++visits[i];
    });
    for (std::size_t i = 0; i < c.count; ++i) EXPECT_EQ(1, visits[i]) << c.count << " in " << c.chunks << ", item " << i;
    EXPECT_EQ(0u, begins[0]) << c.count << " in " << c.chunks;
    EXPECT_EQ(c.count, ends[c.chunks - 1]) << c.count << " in " << c.chunks;
    for (std::size_t k = 1; k < c.chunks; ++k) {
      EXPECT_EQ(ends[k - 1], begins[k]) << c.count << " in " << c.chunks << ", chunk " << k;
      EXPECT_LE(ends[k] - begins[k], ends[k - 1] - begins[k - 1]) << "sizes differ by one at most, larger first";
      EXPECT_LE(ends[0] - begins[0], ends[k] - begins[k] + 1) << c.count << " in " << c.chunks;
    }
  }
}

TEST(ParallelChunks, chunkCountFollowsItemsAndThreads) {
  struct Case {
    std::size_t count, least, most, expected;
  };
  // 250 items at 100 a chunk round down to 2; 99 would give 0 but yield 1; 10000 would give 100
  // but stop at 8. A zero minimum or zero maximum still yields a usable count.
  const Case cases[] = {{0, 100, 8, 1}, {99, 100, 8, 1}, {250, 100, 8, 2}, {10000, 100, 8, 8}, {10000, 0, 3, 3},
                        {10000, 100, 0, 1}};
  for (const Case& c : cases)
    EXPECT_EQ(c.expected, chunksFor(c.count, c.least, c.most)) << c.count << " items, " << c.least << " a chunk";
  EXPECT_GE(fillingThreads(), 1u);
}

}  // namespace

/*
 * Checks the containers and the pool allocator one at a time, through contents as well as the
 * capacities, bucket counts and chunk counts that show when storage grows, shrinks or goes back.
 * The tests share no objects, so each can run alone. The expected numbers are the exact growth
 * rules worked out by hand, so a change of growth policy fails here even if the contents stay
 * right.
 */
#include <gtest/gtest.h>

#include <vector>

#include "utils/Mesh_Array.h"
#include "utils/Mesh_Map.h"
#include "utils/Mesh_Pool.h"
#include "utils/Mesh_Pqueue.h"
#include "utils/Mesh_Queue.h"
#include "utils/Mesh_Stack.h"

TEST(Array, PushGrowsByHalfPlusThree) {
  Array<int> a;
  std::vector<int> capacities;
  for (int i = 0; i < 197; i++) {
    int before = a.capacity();
    a.push(i);
    if (a.capacity() != before) capacities.push_back(a.capacity());
  }
  // After the first capacity of 2, each is old + old/2 + 3 with the half rounded down: 21 + 10 + 3
  // = 34. The 197th push overflows 196 and brings the last step, 297.
  EXPECT_EQ(capacities, (std::vector<int>{2, 6, 12, 21, 34, 54, 84, 129, 196, 297}));
  for (int i = 0; i < 197; i++) ASSERT_EQ(a[i], i);
}

TEST(Array, SizeExactCopyAndRelease) {
  Array<double> a;
  a.setSizeExact(17);
  EXPECT_EQ(a.capacity(), 17);
  EXPECT_EQ(a.num(), 17);
  for (int i = 0; i < 17; i++) a[i] = i * 0.5;
  a.setSize(5);
  Array<double> b(a);
  // The copy is sized by the 5 elements in use, not by the 17 that a still has room for.
  EXPECT_EQ(b.capacity(), 5);
  EXPECT_EQ(b.num(), 5);
  EXPECT_EQ(b[4], 2.0);
  b = b;  // self-assignment changes nothing
  EXPECT_EQ(b.num(), 5);
  EXPECT_EQ(b[4], 2.0);
  a.releaseAll();
  EXPECT_EQ(a.capacity(), 0);
  EXPECT_EQ(a.num(), 0);
  a.push(1.5);  // an element of the array itself may be pushed across a move
  // The argument refers into the storage that push may replace, so the value must survive the
  // move. Growing to 41 elements passes several capacities.
  for (int i = 0; i < 40; i++) a.push(a[0]);
  EXPECT_EQ(a.last(), 1.5);
}

TEST(BMap, GrowsShrinksAndReleasesBuckets) {
  BMap<int, int> m;
  EXPECT_EQ(m.numBuckets(), 0);
  m.enter(1, 10);
  EXPECT_EQ(m.numBuckets(), 5);
  for (int i = 2; i <= 15; i++) m.enter(i, 10 * i);
  EXPECT_EQ(m.numBuckets(), 5);
  // Growth comes when entries exceed three per bucket: 15 still fit 5 buckets, the 16th does not.
  m.enter(16, 160);
  EXPECT_EQ(m.numBuckets(), 23);
  for (int i = 17; i <= 70; i++) ASSERT_TRUE(m.add(i, 10 * i));
  EXPECT_EQ(m.numBuckets(), 113);  // 70 > 3 * 23
  m.validate();
  // Shrinking waits until entries fall below half the buckets (56 of 113, 11 of 23). The gap to
  // the growth limit keeps a map near one size from rebuilding back and forth.
  for (int i = 70; i > 11; i--) EXPECT_EQ(m.remove(i), 10 * i);
  EXPECT_EQ(m.numBuckets(), 5);  // 113 -> 23 at 56 entries, 23 -> 5 at 11
  m.validate();
  for (int i = 1; i <= 11; i++) EXPECT_EQ(m.get(i), 10 * i);
  for (int i = 1; i <= 11; i++) m.remove(i);
  EXPECT_TRUE(m.empty());
  EXPECT_EQ(m.numBuckets(), 0);
  m.validate();
}

TEST(BMap, AddGetRemoveAndReplace) {
  BMap<int, const char*> m;
  const char* a = "a";
  const char* b = "b";
  EXPECT_TRUE(m.add(7, a));
  EXPECT_FALSE(m.add(7, b));
  EXPECT_EQ(m.get(7), a);
  // An absent key yields a null value from get and remove, and the failed add above left the first
  // value in place.
  EXPECT_EQ(m.get(8), nullptr);
  EXPECT_EQ(m.remove(8), nullptr);
  EXPECT_EQ(m.num(), 1);
  EXPECT_EQ(m.replace(7, b), a);
  EXPECT_EQ(m.remove(7), b);
  EXPECT_FALSE(m.contains(7));
}

// Ascending bucket index (key mod 5), newest first within a bucket.
TEST(BMap, IteratesByBucketNewestFirst) {
  BMap<int, int> m;
  // Bucket 0 gets 5, bucket 1 gets 1, 6 and 11, bucket 2 gets 2. Five entries are too few to grow
  // the table, which would change the order.
  for (int k : {1, 6, 2, 11, 5}) m.enter(k, k);
  std::vector<int> keys;
  for (BMapIter<int, int> mi(m); mi; mi.next()) keys.push_back(mi.key());
  EXPECT_EQ(keys, (std::vector<int>{5, 11, 6, 1, 2}));
}

TEST(BMap, PointerKeysAsSet) {
  int xs[100];
  BMap<int*, int> set;
  for (int& x : xs) EXPECT_TRUE(set.add(&x));
  for (int& x : xs) EXPECT_FALSE(set.add(&x));
  EXPECT_EQ(set.num(), 100);
  // Adding a key without a value stores 1, so get can serve as a membership test.
  EXPECT_EQ(set.get(&xs[3]), 1);
  set.validate();
  set.clear();
  EXPECT_EQ(set.num(), 0);
  EXPECT_EQ(set.numBuckets(), 0);
}

TEST(Pqueue, PopsInPriorityOrderAndDoubles) {
  int e[5];
  Pqueue<int*> pq(0);
  EXPECT_EQ(pq.capacity(), 1);
  const double pri[] = {5, 1, 4, 1, 3};
  std::vector<int> caps;
  for (int i = 0; i < 5; i++) {
    pq.pushUnsorted(&e[i], pri[i]);
    caps.push_back(pq.capacity());
  }
  EXPECT_EQ(caps, (std::vector<int>{1, 2, 4, 4, 8}));
  // pushUnsorted leaves the heap order unset, so heapify has to run before the first minPriority
  // or popMin.
  pq.heapify();
  std::vector<double> out;
  while (!pq.empty()) {
    double p = pq.minPriority();
    int* x = pq.popMin();
    // x - e recovers the index of the element. The two entries of priority 1 may come out in
    // either order.
    EXPECT_EQ(pri[x - e], p);
    out.push_back(p);
  }
  EXPECT_EQ(out, (std::vector<double>{1, 1, 3, 4, 5}));
}

TEST(Pqueue, DrainsManyIdsInOrder) {
  Pqueue<int*> pq(3);
  std::vector<int> ids(1000);
  // 7919 shares no factor with 1000, so the products modulo 1000 hit 0 to 999 once each, giving
  // the ids 1 to 1000 shuffled.
  for (int i = 0; i < 1000; i++) ids[i] = (i * 7919) % 1000 + 1;
  for (int& id : ids) pq.pushUnsorted(&id, id);
  pq.heapify();
  for (int want = 1; want <= 1000; want++) ASSERT_EQ(*pq.popMin(), want);
}

TEST(BStack, LifoCountAndRemoveTopmostCopy) {
  int a, b;
  BStack<int*> s;
  s.push(&a);
  s.push(&b);
  s.push(&a);
  EXPECT_EQ(s.num(), 3);
  std::vector<int*> order;
  for (int* x : s) order.push_back(x);
  EXPECT_EQ(order, (std::vector<int*>{&a, &b, &a}));
  EXPECT_TRUE(s.remove(&a));
  EXPECT_EQ(s.top(), &b);  // the most recently pushed copy went
  EXPECT_TRUE(s.contains(&a));
  EXPECT_FALSE(s.remove(nullptr));
  EXPECT_EQ(s.pop(), &b);
  EXPECT_EQ(s.pop(), &a);
  EXPECT_TRUE(s.empty());
}

TEST(BQueue, Fifo) {
  int a, b, c;
  BQueue<int*> q;
  q.enqueue(&a);
  q.enqueue(&b);
  EXPECT_EQ(q.dequeue(), &a);
  q.enqueue(&c);
  EXPECT_EQ(q.num(), 2);
  EXPECT_EQ(q.dequeue(), &b);
  EXPECT_EQ(q.dequeue(), &c);
  EXPECT_TRUE(q.empty());
  q.enqueue(&a);
  q.clear();
  EXPECT_TRUE(q.empty());
}

TEST(Pool, ChunkCountsFollowPointerWidth) {
  static_assert(sizeof(void*) == 8, "these counts are for 8-byte links");
  struct Case {
    std::size_t size;
    int esize, perChunk;
  } cases[] = {{88, 88, 92}, {12, 16, 510}, {1, 8, 1021}, {24, 24, 340}};
  // Sizes round up to a multiple of 8, so 12 becomes 16 and 1 becomes 8. The counts match 8168
  // usable bytes per chunk: 8168 / 88 gives 92, 8168 / 16 gives 510.
  for (const Case& c : cases) {
    Pool pool(c.size, "test");
    EXPECT_EQ(pool.elementSize(), c.esize) << c.size;
    EXPECT_EQ(pool.elementsPerChunk(), c.perChunk) << c.size;
  }
}

TEST(Pool, ReusesLastFreedFirstAndCarvesChunksInOrder) {
  Pool pool(40, "test");
  // This element stays out until the end. Without it, freeing the other two would empty the pool
  // and restart it in carve order, instead of returning the last one freed.
  char* kept = static_cast<char*>(pool.alloc());
  char* first = static_cast<char*>(pool.alloc());
  char* second = static_cast<char*>(pool.alloc());
  EXPECT_EQ(first - kept, 40);
  EXPECT_EQ(second - first, 40);
  EXPECT_EQ(pool.numAllocated(), 204);
  pool.free(first);
  pool.free(second);
  EXPECT_EQ(pool.alloc(), second);
  EXPECT_EQ(pool.alloc(), first);
  std::vector<void*> more;
  // 303 elements are now out, more than the 204 of one chunk, so a second chunk brings the total
  // to 408.
  for (int i = 0; i < 300; i++) more.push_back(pool.alloc());
  EXPECT_EQ(pool.numAllocated(), 408);
  EXPECT_EQ(pool.numFree(), 408 - 303);
  for (void* p : more) pool.free(p);
  pool.free(first);
  pool.free(second);
  EXPECT_EQ(pool.numFree(), 407);
  pool.free(kept);
  EXPECT_EQ(pool.numFree(), 408);
}

// Once every element is back, the pool hands its chunks out again from the
// oldest, each in address order, whatever order the elements came back in.
TEST(Pool, FullyFreedPoolStartsOverInCarveOrder) {
  Pool pool(40, "test");
  std::vector<char*> carved;
  for (int i = 0; i < 500; i++) carved.push_back(static_cast<char*>(pool.alloc()));
  // Stepping by 7 frees each element once but out of order, so the carve order seen next cannot
  // come from the order of the frees.
  for (int i = 0; i < 500; i++) pool.free(carved[(i * 7) % 500]);  // 7 and 500 are coprime
  EXPECT_EQ(pool.numFree(), 612);
  for (int i = 0; i < 500; i++) ASSERT_EQ(pool.alloc(), carved[i]) << i;
  EXPECT_EQ(pool.numAllocated(), 612);
  pool.free(carved[3]);  // not fully freed: last in, first out
  EXPECT_EQ(pool.alloc(), carved[3]);
  for (char* p : carved) pool.free(p);
  EXPECT_EQ(pool.numFree(), 612);
}

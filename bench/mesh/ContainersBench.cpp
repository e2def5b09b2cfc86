// BMap with one million integer keys, and Pool allocation.

#include <benchmark/benchmark.h>

#include <vector>

#include "utils/Mesh_Map.h"
#include "utils/Mesh_Pool.h"

static const int kKeys = 1000000;

static void BM_BMapInsert(benchmark::State& state) {
  for (auto _ : state) {
    BMap<int, int> map;
    for (int i = 1; i <= kKeys; i++) map.enter(i, i);
    // Using the count keeps the compiler from dropping the inserts as unused work.
    benchmark::DoNotOptimize(map.num());
  }
  state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(BM_BMapInsert)->Unit(benchmark::kMillisecond);

static void BM_BMapLookup(benchmark::State& state) {
  BMap<int, int> map;
  for (int i = 1; i <= kKeys; i++) map.enter(i, i);
  for (auto _ : state) {
    long sum = 0;
    // 7919 shares no factor with 1000000, so the product modulo kKeys takes each value from 0 to
    // 999999 once and every key is looked up once, in scattered order: i = 1 asks for 7920, i = 2
    // for 15839. The LL matters, as 7919 * 1000000 does not fit a 32-bit int.
    for (int i = 1; i <= kKeys; i++) sum += map.get(int((i * 7919LL) % kKeys) + 1);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(BM_BMapLookup)->Unit(benchmark::kMillisecond);

static void BM_BMapRemove(benchmark::State& state) {
  for (auto _ : state) {
    // Filling the map is kept off the clock, so only the removals, in ascending key order, are
    // measured.
    state.PauseTiming();
    BMap<int, int> map;
    for (int i = 1; i <= kKeys; i++) map.enter(i, i);
    state.ResumeTiming();
    for (int i = 1; i <= kKeys; i++) map.remove(i);
    benchmark::DoNotOptimize(map.num());
  }
  state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(BM_BMapRemove)->Unit(benchmark::kMillisecond);

static Pool benchPool(56, "bench");

static void BM_PoolAllocFree(benchmark::State& state) {
  std::vector<void*> ptrs(kKeys);
  for (auto _ : state) {
    // All blocks are live together before the first is freed, so the pool has to hold a million at
    // once.
    for (void*& p : ptrs) p = benchPool.alloc();
    for (void* p : ptrs) benchPool.free(p);
  }
  state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(BM_PoolAllocFree)->Unit(benchmark::kMillisecond);

/*
 * Splits a range of indices into contiguous chunks and runs one callback on them in parallel.
 * runChunks lays out every chunk first, starts a thread for each but chunk 0, runs what is left on
 * the calling thread and joins the others before it returns. The callback is shared by the
 * threads, so it must bear concurrent calls.
 */
#include "utils/Mesh_ParallelChunks.h"

#include <pthread.h>

#include <algorithm>
#include <thread>
#include <vector>

namespace {

constexpr std::size_t kMostThreads = 8;
constexpr std::size_t kStackBytes = std::size_t(256) << 10;

struct ChunkTask {
  const std::function<void(std::size_t, std::size_t, std::size_t)>* work;
  std::size_t chunk, begin, end;
  void run() const { (*work)(chunk, begin, end); }
};

void* runTask(void* task) {
  static_cast<const ChunkTask*>(task)->run();
  return nullptr;
}

}  // namespace

std::size_t fillingThreads() { return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, kMostThreads); }

// 120000 elements at 50000 per chunk and at most 8 chunks give 2; a small or zero count still
// gives 1.
std::size_t chunksFor(std::size_t count, std::size_t minPerChunk, std::size_t mostChunks) {
  return std::clamp<std::size_t>(count / std::max<std::size_t>(minPerChunk, 1), 1, std::max<std::size_t>(mostChunks, 1));
}

void runChunks(std::size_t count, std::size_t chunks,
               const std::function<void(std::size_t chunk, std::size_t begin, std::size_t end)>& work) {
  chunks = std::max<std::size_t>(chunks, 1);
  // The first count % chunks chunks get one element more: 10 elements in 3 chunks give the bounds
  // 0, 4, 7, 10.
  auto bound = [&](std::size_t i) { return count / chunks * i + std::min(i, count % chunks); };
  std::vector<ChunkTask> tasks;
  tasks.reserve(chunks);
  for (std::size_t i = 0; i < chunks; ++i) tasks.push_back(ChunkTask{&work, i, bound(i), bound(i + 1)});
  // A thread that cannot be started leaves its chunk to this one.
  std::vector<pthread_t> started(chunks);
  std::vector<bool> running(chunks, false);
  // Small stacks: the stacks of ended threads stay mapped for reuse, address
  // space that a read short of memory would miss.
  pthread_attr_t attributes;
  const bool small = pthread_attr_init(&attributes) == 0;
  if (small) pthread_attr_setstacksize(&attributes, kStackBytes);
  for (std::size_t i = 1; i < chunks; ++i)
    running[i] = pthread_create(&started[i], small ? &attributes : nullptr, runTask, &tasks[i]) == 0;
  if (small) pthread_attr_destroy(&attributes);
  for (std::size_t i = 0; i < chunks; ++i)
    if (!running[i]) tasks[i].run();
  // The threads point into tasks and work, so both must outlive them.
  for (std::size_t i = 1; i < chunks; ++i)
    if (running[i]) pthread_join(started[i], nullptr);
}

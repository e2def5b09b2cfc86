#pragma once
// The batches of a stream's lines for the reader, taken on one thread of
// their own and parsed on another while the reader builds the mesh from the
// batches before. The stream buffer is the taking thread's until the
// pipeline is gone.

#include <condition_variable>
#include <mutex>
#include <pthread.h>

#include "utils/mesh/MeshLineBatch.h"

class LinePipeline {
 public:
  LinePipeline(std::streambuf* sb, const char* start, int startLength);
  ~LinePipeline();  // stops the thread where it is and waits for it
  LinePipeline(const LinePipeline&) = delete;
  LinePipeline& operator=(const LinePipeline&) = delete;

  // The next batch in the stream's order, or null after the last one; the
  // batch returned before goes back to be filled again.
  LineBatch* next();

 private:
  static constexpr int kBatches = 4;
  // A queue of batches in the stream's order. Fixed, so that the threads
  // allocate nothing: an allocation there could meet a read short of memory,
  // whose reserve only the reader's thread may free.
  class Queue {
   public:
    bool empty() const { return count_ == 0; }
    void push(LineBatch* batch) { batches_[(first_ + count_++) % kBatches] = batch; }
    LineBatch* pop() {
      LineBatch* batch = batches_[first_];
      first_ = (first_ + 1) % kBatches;
      count_--;
      return batch;
    }

   private:
    LineBatch* batches_[kBatches] = {};
    int first_ = 0;
    int count_ = 0;
  };
  static constexpr std::size_t kStackBytes = std::size_t(256) << 10;
  static void* runTaking(void* pipeline);
  static void* runParsing(void* pipeline);
  // Moves batches from one queue to the other, doing work on each, until
  // the last batch or a stop; busy (when given) is set while a batch is
  // being worked on.
  void pass(Queue& from, Queue& to, void (LinePipeline::*work)(LineBatch&), bool* busy);
  void take(LineBatch& batch);
  void parse(LineBatch& batch);
  void stopThreads();

  StreamLines lines_;
  std::unique_ptr<LineBatch> batches_[kBatches];
  LineBatch* current_ = nullptr;  // the reader's
  bool finished_ = false;         // the last batch was handed out
  int threads_ = 0;  // started: 0, 1 (taking) or 2 (and parsing)
  pthread_t taking_;
  pthread_t parsing_;
  std::mutex mutex_;
  std::condition_variable changed_;
  // The batches to fill, filled, and parsed, each in the stream's order.
  Queue free_, taken_, parsed_;
  bool stop_ = false;
  bool parserBusy_ = false;  // the parsing thread holds a batch
};

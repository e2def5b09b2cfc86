// The reader's batches of lines: the first taken and parsed on the reader's
// thread, the rest taken on one thread and parsed on another, at most
// kBatches ahead. Without the threads the reader's thread does it all.

#include "utils/mesh/MeshLinePipeline.h"

LinePipeline::LinePipeline(std::streambuf* sb, const char* start, int startLength) : lines_(sb, start, startLength) {}

LinePipeline::~LinePipeline() { stopThreads(); }

void LinePipeline::stopThreads() {
  if (!threads_) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  pthread_join(taking_, nullptr);
  if (threads_ > 1) pthread_join(parsing_, nullptr);
  threads_ = 0;
}

void LinePipeline::take(LineBatch& batch) {
  batch.clear();
  lines_.fill(batch);
}

void LinePipeline::parse(LineBatch& batch) { parseRecords(batch, 0, batch.lines.size(), 0); }

LineBatch* LinePipeline::next() {
  if (finished_) return nullptr;
  if (!current_) {
    // Small streams need one batch and no thread.
    batches_[0] = std::make_unique<LineBatch>();
    current_ = batches_[0].get();
    take(*current_);
    parse(*current_);
    finished_ = current_->last();
    if (finished_) return current_;
    for (int i = 1; i < kBatches; i++) {
      batches_[i] = std::make_unique<LineBatch>();
      free_.push_back(batches_[i].get());
    }
    // A thread that cannot be started leaves its work to this one.
    if (pthread_create(&taking_, nullptr, runTaking, this) == 0) {
      threads_ = 1;
      if (pthread_create(&parsing_, nullptr, runParsing, this) == 0) threads_ = 2;
    }
    return current_;
  }
  if (!threads_) {
    take(*current_);
    parse(*current_);
    finished_ = current_->last();
    return current_;
  }
  std::unique_lock<std::mutex> lock(mutex_);
  free_.push_back(current_);
  changed_.notify_all();
  std::deque<LineBatch*>& ready = threads_ > 1 ? parsed_ : taken_;
  changed_.wait(lock, [&ready] { return !ready.empty(); });
  current_ = ready.front();
  ready.pop_front();
  lock.unlock();
  if (threads_ == 1) parse(*current_);
  finished_ = current_->last();
  return current_;
}

void* LinePipeline::runTaking(void* pipeline) {
  LinePipeline* p = static_cast<LinePipeline*>(pipeline);
  p->pass(p->free_, p->taken_, &LinePipeline::take);
  return nullptr;
}

void* LinePipeline::runParsing(void* pipeline) {
  LinePipeline* p = static_cast<LinePipeline*>(pipeline);
  p->pass(p->taken_, p->parsed_, &LinePipeline::parse);
  return nullptr;
}

void LinePipeline::pass(std::deque<LineBatch*>& from, std::deque<LineBatch*>& to,
                        void (LinePipeline::*work)(LineBatch&)) {
  for (;;) {
    LineBatch* batch;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [&] { return stop_ || !from.empty(); });
      if (stop_) return;
      batch = from.front();
      from.pop_front();
    }
    (this->*work)(*batch);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      to.push_back(batch);
    }
    changed_.notify_all();
    if (batch->last()) return;
  }
}

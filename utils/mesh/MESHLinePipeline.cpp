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
      free_.push(batches_[i].get());
    }
    // A thread that cannot be started leaves its work to this one. Their
    // stacks are small: the threads need little, and the stacks of ended
    // threads stay mapped for reuse, address space that a read short of
    // memory would otherwise miss.
    pthread_attr_t attributes;
    const bool small = pthread_attr_init(&attributes) == 0;
    if (small) pthread_attr_setstacksize(&attributes, kStackBytes);
    if (pthread_create(&taking_, small ? &attributes : nullptr, runTaking, this) == 0) {
      threads_ = 1;
      if (pthread_create(&parsing_, small ? &attributes : nullptr, runParsing, this) == 0) threads_ = 2;
    }
    if (small) pthread_attr_destroy(&attributes);
    return current_;
  }
  if (!threads_) {
    take(*current_);
    parse(*current_);
    finished_ = current_->last();
    return current_;
  }
  std::unique_lock<std::mutex> lock(mutex_);
  free_.push(current_);
  changed_.notify_all();
  // A taken batch that the parsing thread has not begun is the next one when
  // none is parsed and that thread is idle (or was never started): this
  // thread parses it rather than wait for the other to wake.
  changed_.wait(lock, [&] { return !parsed_.empty() || (!parserBusy_ && !taken_.empty()); });
  const bool parsed = !parsed_.empty();
  current_ = parsed ? parsed_.pop() : taken_.pop();
  lock.unlock();
  if (!parsed) parse(*current_);
  finished_ = current_->last();
  return current_;
}

void* LinePipeline::runTaking(void* pipeline) {
  LinePipeline* p = static_cast<LinePipeline*>(pipeline);
  p->pass(p->free_, p->taken_, &LinePipeline::take, nullptr);
  return nullptr;
}

void* LinePipeline::runParsing(void* pipeline) {
  LinePipeline* p = static_cast<LinePipeline*>(pipeline);
  p->pass(p->taken_, p->parsed_, &LinePipeline::parse, &p->parserBusy_);
  return nullptr;
}

void LinePipeline::pass(Queue& from, Queue& to, void (LinePipeline::*work)(LineBatch&), bool* busy) {
  for (;;) {
    LineBatch* batch;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [&] { return stop_ || !from.empty(); });
      if (stop_) return;
      batch = from.pop();
      if (busy) *busy = true;
    }
    (this->*work)(*batch);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      to.push(batch);
      if (busy) *busy = false;
    }
    changed_.notify_all();
    if (batch->last()) return;
  }
}

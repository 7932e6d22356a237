// The workers take jobs in the order given, one at a time each.
#include "app/parse_pool.h"

// Workers sleep on one condition variable over a queue guarded by a mutex; Run queues a job and
// wakes one of them.
ParsePool::ParsePool(int threads) {
  for (int i = 0; i < threads; ++i) workers_.emplace_back([this] { Work(); });
}

ParsePool::~ParsePool() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    // Dropping a queued task breaks its promise, so a caller waiting on its future gets
    // std::future_error and does not hang.
    jobs_.clear();
  }
  wake_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

std::future<void> ParsePool::Run(std::function<void()> job) {
  std::packaged_task<void()> task(std::move(job));
  std::future<void> done = task.get_future();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    jobs_.push_back(std::move(task));
  }
  wake_.notify_one();
  return done;
}

void ParsePool::Work() {
  for (;;) {
    std::packaged_task<void()> task;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      if (stopping_) return;
      task = std::move(jobs_.front());
      jobs_.pop_front();
    }
    // The mutex is released by now, so other workers can take jobs meanwhile.
    task();
  }
}

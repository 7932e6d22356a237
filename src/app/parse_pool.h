// A few worker threads for the application reading: each job reads one program file's bytes
// into facts while the caller lists the files read before it. The jobs share nothing: the
// bytes are the job's own and the language reader is a pure function.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

class ParsePool {
 public:
  explicit ParsePool(int threads);
  // Waits for the jobs running; those not yet begun are dropped.
  ~ParsePool();
  ParsePool(const ParsePool&) = delete;
  ParsePool& operator=(const ParsePool&) = delete;

  // The job's end, or what it threw, when the future is waited on.
  std::future<void> Run(std::function<void()> job);

 private:
  void Work();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::packaged_task<void()>> jobs_;
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};

// At most two blocks wait in each queue: a thread that runs ahead is held back, so the memory
// stays a few blocks.
#include "html/page_queue.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/io_error.h"

namespace {

constexpr size_t kMostWaiting = 2;

// Thrown by Put in the second thread and caught in Start, so it unwinds the work from wherever it
// stands. It has no base class: a handler for std::exception inside the work does not stop it.
struct Abandoned {};  // ends the work when nothing more is wanted

bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    // A write that takes nothing counts as a failure too, otherwise the loop could spin for good.
    if (n <= 0) return false;
    data += n;
    size -= size_t(n);
  }
  return true;
}

}  // namespace

uint64_t BlocksMoved::Count() {
  std::lock_guard<std::mutex> lock(mutex_);
  return count_;
}

void BlocksMoved::Notify() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ++count_;
  }
  changed_.notify_all();
}

// The caller takes the count before it looks at the queues and passes it as `seen`: a Notify in
// between has already changed the count, so the wait ends at once.
uint64_t BlocksMoved::WaitPast(uint64_t seen, std::chrono::microseconds most) {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait_for(lock, most, [this, seen] { return count_ != seen; });
  return count_;
}

BlocksMoved& PageBlocksMoved() {
  static BlocksMoved moved;
  return moved;
}

std::thread StartWithoutSignals(std::function<void()> run) {
  sigset_t all, old;
  sigfillset(&all);
  // A thread inherits the mask of the one that creates it, so the signals are blocked before the
  // creation and the caller's own mask is put back after it.
  pthread_sigmask(SIG_BLOCK, &all, &old);  // the thread starts with every signal blocked
  std::thread thread(std::move(run));
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  return thread;
}

void AppendInPieces(HtmlOut& block, std::string_view bytes, size_t pieceBytes,
                    const std::function<void()>& handOn) {
  while (!bytes.empty()) {
    // Met only when the block comes in full already. With pieces of 10 bytes, a block holding 4
    // and 25 to add, 6 and then 10 are handed on and 9 stay. Should `handOn` leave the block full,
    // this loop would not end.
    if (block.size() >= pieceBytes) {
      handOn();
      continue;
    }
    const size_t n = std::min(bytes.size(), pieceBytes - block.size());
    block += bytes.substr(0, n);
    bytes.remove_prefix(n);
    if (block.size() >= pieceBytes) handOn();
  }
}

// ---- the writer ----

PageWriter::PageWriter() {
  thread_ = StartWithoutSignals([this] { Run(); });
}

PageWriter::~PageWriter() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Stopping drops nothing: Run returns only when it finds the queue empty, so the join lasts
    // until every block is written.
    stop_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void PageWriter::Write(int fd, const std::string& path, HtmlOut& bytes, bool last) {
  std::unique_ptr<Block> block;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return queue_.size() < kMostWaiting; });
    if (!failed_.empty()) {
      // RaiseFailure locks the mutex itself, and a std::mutex must not be locked twice by one
      // thread.
      lock.unlock();
      RaiseFailure();
    }
    if (!spare_.empty()) {
      block = std::move(spare_.back());
      spare_.pop_back();
    }
  }
  if (!block) block = std::make_unique<Block>();
  block->fd = fd;
  block->path = path;
  // Swapping hands the caller the spare block's memory in return, so the same few buffers go round
  // instead of being allocated for each block.
  block->bytes.swap(bytes);
  bytes.clear();
  block->last = last;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back(std::move(block));
  }
  changed_.notify_all();
}

// Does not wait for room in the queue, as Write does. The block has no bytes, so Run writes
// nothing for it and goes straight to the close.
void PageWriter::CloseLater(int fd) noexcept {
  try {
    auto block = std::make_unique<Block>();
    block->fd = fd;
    block->last = true;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      queue_.push_back(std::move(block));
    }
    changed_.notify_all();
  } catch (...) {  // no memory for it: closed once the writer is through
    std::unique_lock<std::mutex> lock(mutex_);
    // An empty queue is not enough: the block taken from it last may still be on its way to the
    // file, which `writing_` tells.
    changed_.wait(lock, [this] { return queue_.empty() && !writing_; });
    ::close(fd);
  }
}

bool PageWriter::HasRoom() {
  std::lock_guard<std::mutex> lock(mutex_);
  return queue_.size() < kMostWaiting;
}

void PageWriter::Finish() {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return queue_.empty() && !writing_; });
  // `failed_` is not reset, so a later Write or Finish raises the same failure again.
  if (!failed_.empty()) {
    lock.unlock();
    RaiseFailure();
  }
}

void PageWriter::RaiseFailure() {
  std::string path;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    path = failed_;
  }
  RaiseRuntimeError(101, "cannot write the page", path);
}

void PageWriter::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return stop_ || !queue_.empty(); });
    if (queue_.empty()) return;  // stopped, everything written
    std::unique_ptr<Block> block = std::move(queue_.front());
    queue_.pop_front();
    writing_ = true;
    const bool failedBefore = !failed_.empty();
    // The file is written without the lock, so that other threads can queue blocks meanwhile; the
    // notice after it tells a waiting Write that a place is free.
    lock.unlock();
    changed_.notify_all();
    // Once a page has failed, nothing more is written; the files are still closed.
    bool ok = failedBefore || WriteAll(block->fd, block->bytes.data(), block->bytes.size());
    // A failed close counts as a failed write, as some errors are reported only then.
    if (block->last && ::close(block->fd) != 0) ok = false;
    block->bytes.clear();
    lock.lock();
    if (!ok && failed_.empty()) failed_ = block->path;
    spare_.push_back(std::move(block));
    writing_ = false;
    changed_.notify_all();
    // Runs with `mutex_` held, so the two locks are taken in this order; taking them the other way
    // round elsewhere could deadlock.
    PageBlocksMoved().Notify();
  }
}

// ---- the second thread's pages ----

PageQueue::~PageQueue() {
  if (thread_.joinable()) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      abandoned_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }
  // A page whose last block did not come through is still open here. Its earlier blocks may be
  // waiting in the writer, so the writer has to close it after them.
  if (fd_ >= 0) writer_.CloseLater(fd_);
}

void PageQueue::Start(std::function<void()> work) {
  thread_ = StartWithoutSignals([this, work = std::move(work)] {
    std::exception_ptr failure;
    // An exception leaving a thread's function ends the process, so it is kept for Finish to raise
    // in the starting thread. Abandoned leaves `failure` empty: giving up is no error.
    try {
      work();
    } catch (const Abandoned&) {
    } catch (...) {
      failure = std::current_exception();
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      failure_ = failure;
      done_ = true;
    }
    changed_.notify_all();
    PageBlocksMoved().Notify();
  });
}

void PageQueue::Put(const std::string& path, HtmlOut& bytes, bool first, bool last) {
  std::unique_ptr<Block> block;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return abandoned_ || queue_.size() < kMostWaiting; });
    // Looked at before the room, so the work ends at its next Put even if the queue could take the
    // block.
    if (abandoned_) throw Abandoned{};
    if (!spare_.empty()) {
      block = std::move(spare_.back());
      spare_.pop_back();
    }
  }
  if (!block) block = std::make_unique<Block>();
  block->path = path;
  block->bytes.swap(bytes);
  bytes.clear();
  block->first = first;
  block->last = last;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back(std::move(block));
    // Changed under the lock together with the queue, so the two agree; WriteReady reads it
    // without the lock to pass over an empty queue cheaply.
    waiting_.fetch_add(1, std::memory_order_release);
  }
  changed_.notify_all();
  PageBlocksMoved().Notify();
}

void PageQueue::WriteWaiting(bool wait) {
  for (;;) {
    // Asked before a block is taken out, so that a full writer leaves it in its place in the
    // queue.
    if (!wait && !writer_.HasRoom()) return;
    std::unique_ptr<Block> block;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (queue_.empty()) return;
      block = std::move(queue_.front());
      queue_.pop_front();
      waiting_.fetch_sub(1, std::memory_order_release);
    }
    changed_.notify_all();
    WriteBlock(*block);
    std::lock_guard<std::mutex> lock(mutex_);
    spare_.push_back(std::move(block));
  }
}

// Relies on a page's blocks coming one after the other: the first opens the file, and those after
// it go to the same `fd_` until the last. A page of one block is both first and last.
void PageQueue::WriteBlock(Block& b) {
  if (b.first) {
    path_ = b.path;
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd_ < 0) RaiseRuntimeError(5, "cannot create the page", path_);
  }
  writer_.Write(fd_, path_, b.bytes, b.last);
  if (b.last) fd_ = -1;  // the writer closes it
}

bool PageQueue::Ended() {
  std::lock_guard<std::mutex> lock(mutex_);
  // Also true for a queue never started. `done_` alone would not do, as the work can end with
  // blocks still queued.
  return !thread_.joinable() || (done_ && queue_.empty());
}

void PageQueue::Finish() {
  if (!thread_.joinable()) return;
  for (;;) {
    WriteWaiting(true);
    std::unique_lock<std::mutex> lock(mutex_);
    // WriteWaiting returns as soon as the queue is empty, which may only mean that the work is
    // slower than the writer; the loop ends when the work is done as well.
    changed_.wait(lock, [this] { return done_ || !queue_.empty(); });
    if (done_ && queue_.empty()) break;
  }
  thread_.join();
  // Raised only after the blocks made before the failure were passed on and the thread was joined,
  // so the destructor finds no thread left to wait for.
  if (failure_) std::rethrow_exception(failure_);
}

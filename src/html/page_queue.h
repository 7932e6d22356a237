// Pages written and made in threads of their own. The bytes of every page are copied into its
// file by a writer thread, so that copying overlaps the making of the next block; and the cross
// reference and the call pages, which do not depend on the listing pages, are made meanwhile in
// a second thread, their blocks coming back to the thread that started the work.
//
// That thread makes every file: a signal's cleanup, which runs in it (the others take no
// signals), never races a file being made. The other threads only write and close files.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "html/html_text.h"

// Appends `bytes` to `block` in pieces: each time the block reaches `pieceBytes` it is handed on
// by `handOn` (which leaves it empty), so that however long `bytes` is, the block never holds
// more than `pieceBytes` of it. What is left at the end stays in the block, to be handed on later.
void AppendInPieces(HtmlOut& block, std::string_view bytes, size_t pieceBytes,
                    const std::function<void()>& handOn);

// What wakes the thread that passes the blocks on: a block put in a queue, a block written (a
// writer has room again), a queue's work ended. Counted, so that what happens between a look
// at the queues and the wait is not missed.
class BlocksMoved {
 public:
  // The count now.
  uint64_t Count();
  void Notify();
  // Waits until the count is past `seen`, or `most` has passed; returns the count.
  uint64_t WaitPast(uint64_t seen, std::chrono::microseconds most);

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  uint64_t count_ = 0;
};
// The one the queues and writers of the process notify.
BlocksMoved& PageBlocksMoved();

// Starts `run` in a thread that takes no signals (the thread that started it takes them).
std::thread StartWithoutSignals(std::function<void()> run);

// Writes blocks to files opened by the caller, in the order they are handed over.
class PageWriter {
 public:
  PageWriter();
  ~PageWriter();  // waits for the blocks handed over; closes their files; raises nothing
  PageWriter(const PageWriter&) = delete;
  PageWriter& operator=(const PageWriter&) = delete;

  // Hands over `bytes` to be written to `fd` (the page `path`), closing it afterwards when
  // `last`; `bytes` comes back empty. Raises the failure of an earlier write.
  void Write(int fd, const std::string& path, HtmlOut& bytes, bool last);
  // Closes `fd` once the blocks handed over before are written (a page given up).
  void CloseLater(int fd) noexcept;
  // Write would not wait.
  bool HasRoom();
  // Waits until everything handed over is written and closed; raises the first failure.
  void Finish();

 private:
  struct Block {
    int fd = -1;
    std::string path;
    HtmlOut bytes;
    bool last = false;
  };
  void Run();
  void RaiseFailure();

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::unique_ptr<Block>> queue_;
  std::vector<std::unique_ptr<Block>> spare_;
  bool writing_ = false;  // the thread holds a block
  bool stop_ = false;
  std::string failed_;  // the first page that could not be written
  std::thread thread_;
};

// Work done in a second thread whose pages come back in blocks to be written here.
class PageQueue {
 public:
  explicit PageQueue(PageWriter& writer) : writer_(writer) {}
  ~PageQueue();  // gives up the work: waits for the thread, closes what is open
  PageQueue(const PageQueue&) = delete;
  PageQueue& operator=(const PageQueue&) = delete;

  // Starts `work` in the second thread.
  void Start(std::function<void()> work);

  // In the second thread: hands over the bytes of the page `path`, the first block of it when
  // `first`, the last when `last`; `bytes` comes back empty. Waits while two blocks are waiting.
  void Put(const std::string& path, HtmlOut& bytes, bool first, bool last);

  // In the starting thread: passes the blocks that are waiting, if any, to the writer, as far
  // as it takes them without waiting (so that one slow writer holds up no other queue).
  void WriteReady() {
    if (waiting_.load(std::memory_order_acquire) > 0) WriteWaiting(false);
  }
  // True once the work is done and every block of it was passed on.
  bool Ended();
  // Passes everything on until the work is done; raises what the work raised.
  void Finish();

 private:
  struct Block {
    std::string path;
    HtmlOut bytes;
    bool first = false, last = false;
  };
  void WriteWaiting(bool wait);
  void WriteBlock(Block& b);

  PageWriter& writer_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::unique_ptr<Block>> queue_;  // in the order the pages' bytes were made
  std::vector<std::unique_ptr<Block>> spare_;
  std::atomic<int> waiting_{0};
  bool done_ = false;       // the work has ended
  bool abandoned_ = false;  // nothing more is wanted
  std::exception_ptr failure_;
  std::thread thread_;
  // The page of the second thread that is open here.
  int fd_ = -1;
  std::string path_;
};

// The listing records of an HTML run, kept in a file that no name leads to until the pages are
// written from them: a line's links lead to cross-reference entries and definitions that the
// run finds later. A record costs its bytes and a few fields; the file is read back in large
// blocks, by as many readers as there are threads making pages, each from its own place.
// The blocks are written by a thread of their own while the run fills the next one.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "listing/listing_record.h"

class ListingSpill final : public ListingSink {
 public:
  // The file is made in `folder` (the folder of the pages being written, on their disk).
  explicit ListingSpill(const std::string& folder);
  ~ListingSpill();  // waits for the block being written
  ListingSpill(const ListingSpill&) = delete;
  ListingSpill& operator=(const ListingSpill&) = delete;

  void Take(const ListingRecord& record) override;
  // Writes what is still held and waits until it is written; before the records are read.
  // Raises the failure of any write.
  void Finish();

  // Where the first record numbered `number` or more begins; End() when there is none.
  uint64_t Find(long number) const;
  uint64_t End() const { return written_; }
  // The number of the first record; 0 when there is none.
  long FirstNumber() const { return marks_.empty() ? 0 : marks_.front().number; }

  int fd() const { return fd_; }
  const std::string& folder() const { return folder_; }

 private:
  // Hands the block filled to the writing thread, once it is through with the one before.
  void Flush();
  void WriteBlocks();
  void RaiseFailure();

  // Every kRecordsPerMark-th record's number and place, for Find.
  struct Mark {
    long number;
    uint64_t at;
  };
  std::string folder_;
  int fd_ = -1;
  std::vector<char> buffer_;  // the block being filled: its first used_ bytes
  size_t used_ = 0;
  uint64_t written_ = 0;  // bytes of the file, held ones included
  // The block handed to the writing thread, and what it found.
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<char> handed_;
  size_t handedSize_ = 0;
  bool writing_ = false;  // handed_ holds a block not yet written
  bool stop_ = false;
  int failure_ = 0;  // errno of the write that failed
  std::thread writer_;
  std::vector<Mark> marks_;
  size_t records_ = 0;
};

// Reads the records of a spill in turn from a place Find gave.
class SpillReader {
 public:
  SpillReader(const ListingSpill& spill, uint64_t from);
  // The next record, its views good until the next call; false at the end.
  bool Next(ListingRecord& record);
  // Where the record that Next gives next begins.
  uint64_t Position() const { return at_; }

 private:
  // At least `n` bytes of the file from at_ in the block (fewer only at the end of the file).
  bool Have(size_t n);

  const ListingSpill& spill_;
  std::vector<char> block_;
  uint64_t blockAt_ = 0;  // the file's place of block_[0]
  size_t blockSize_ = 0;  // the bytes of the block read
  uint64_t at_ = 0;
  std::vector<ListingRow> rows_;
  std::vector<ListingSpan> spans_;
  std::vector<size_t> firstSpan_;  // of each row, in spans_
};

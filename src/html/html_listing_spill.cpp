// The spill of listing records: each record as a length, its fields and its rows' bytes and
// spans, end to end, written in blocks of 1 MiB and read back in blocks as large.
#include "html/html_listing_spill.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "html/page_queue.h"
#include "platform/dos_file.h"
#include "platform/io_error.h"

namespace {

constexpr size_t kBlockBytes = 1 << 20;
constexpr size_t kRecordsPerMark = 64;
// Zero bytes after what a block holds, so that a row's text can be read 16 bytes at a time
// past its end.
constexpr size_t kBlockSlack = 32;

// The fixed fields of a record, as the file holds them after its length.
struct RecordHead {
  int64_t number;
  int64_t sourceLine;
  int32_t file;
  int32_t depth;
  uint16_t rowCount;
  uint16_t numberLength;
  uint8_t kind;
  uint8_t flags;  // bit 0 inCalledFile, bit 1 marksTokens
};

// The fixed fields of a row; its front, bars and text follow, then its spans.
struct RowHead {
  uint16_t front, bars, text, spans;
};

struct SpanBytes {
  uint16_t begin, length;
  uint8_t kind, emphasis;  // bit 0 bold, bit 1 underline
};

template <typename T>
char* PutField(char* p, const T& value) {
  std::memcpy(p, &value, sizeof value);
  return p + sizeof value;
}

char* PutBytes(char* p, std::string_view bytes) {
  if (!bytes.empty()) std::memcpy(p, bytes.data(), bytes.size());
  return p + bytes.size();
}

size_t RecordBytes(const ListingRecord& r) {
  size_t n = sizeof(uint32_t) + sizeof(RecordHead) + r.numberText.size();
  for (const ListingRow& row : r.rows)
    n += sizeof(RowHead) + row.front.size() + row.bars.size() + row.text.size() +
         row.spans.size() * sizeof(SpanBytes);
  return n;
}

}  // namespace

ListingSpill::ListingSpill(const std::string& folder) : folder_(folder) {
  fd_ = CreateNamelessFile(folder);
  if (fd_ < 0) RaiseIoError(errno, folder, true);
  buffer_.resize(kBlockBytes);
  handed_.resize(kBlockBytes);
  writer_ = StartWithoutSignals([this] { WriteBlocks(); });
}

ListingSpill::~ListingSpill() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  writer_.join();
  if (fd_ >= 0) ::close(fd_);
}

void ListingSpill::Take(const ListingRecord& r) {
  const size_t size = RecordBytes(r);
  if (used_ + size > kBlockBytes && used_ > 0) Flush();
  if (used_ + size > buffer_.size()) buffer_.resize(used_ + size);  // a record past a block
  if (records_++ % kRecordsPerMark == 0) marks_.push_back(Mark{r.number, written_});
  char* p = buffer_.data() + used_;
  used_ += size;
  p = PutField(p, uint32_t(size));
  RecordHead head{r.number,
                  r.sourceLine,
                  r.file,
                  r.depth,
                  uint16_t(r.rows.size()),
                  uint16_t(r.numberText.size()),
                  uint8_t(r.kind),
                  uint8_t((r.inCalledFile ? 1 : 0) | (r.marksTokens ? 2 : 0))};
  p = PutBytes(PutField(p, head), r.numberText);
  for (const ListingRow& row : r.rows) {
    RowHead rowHead{uint16_t(row.front.size()), uint16_t(row.bars.size()),
                    uint16_t(row.text.size()), uint16_t(row.spans.size())};
    p = PutBytes(PutBytes(PutBytes(PutField(p, rowHead), row.front), row.bars), row.text);
    for (const ListingSpan& span : row.spans)
      p = PutField(p, SpanBytes{span.begin, span.length, uint8_t(span.kind),
                                uint8_t((span.bold ? 1 : 0) | (span.underline ? 2 : 0))});
  }
  written_ += size;
}

void ListingSpill::Flush() {
  {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return !writing_; });
    if (failure_ != 0) {
      lock.unlock();
      RaiseFailure();
    }
    buffer_.swap(handed_);
    handedSize_ = used_;
    writing_ = used_ > 0;
  }
  changed_.notify_all();
  used_ = 0;
  if (buffer_.size() < kBlockBytes) buffer_.resize(kBlockBytes);
}

// In the writing thread: each block handed over, in turn, to the end of the file.
void ListingSpill::WriteBlocks() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return writing_ || stop_; });
    if (!writing_) return;
    lock.unlock();
    const char* p = handed_.data();
    size_t left = handedSize_;
    int failure = 0;
    while (left > 0) {
      const ssize_t n = ::write(fd_, p, left);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        failure = n < 0 ? errno : ENOSPC;
        break;
      }
      p += n;
      left -= size_t(n);
    }
    lock.lock();
    if (failure != 0 && failure_ == 0) failure_ = failure;
    writing_ = false;
    changed_.notify_all();
  }
}

void ListingSpill::RaiseFailure() {
  RaiseIoError(failure_, folder_, true);
}

void ListingSpill::Finish() {
  Flush();
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return !writing_; });
  if (failure_ != 0) {
    lock.unlock();
    RaiseFailure();
  }
}

uint64_t ListingSpill::Find(long number) const {
  // The last mark before the number, then the records from it.
  auto after = std::lower_bound(marks_.begin(), marks_.end(), number,
                                [](const Mark& m, long n) { return m.number < n; });
  if (after == marks_.begin()) return marks_.empty() ? written_ : marks_.front().at;
  SpillReader reader(*this, (after - 1)->at);
  ListingRecord record;
  for (uint64_t at = reader.Position(); reader.Next(record); at = reader.Position())
    if (record.number >= number) return at;
  return written_;
}

SpillReader::SpillReader(const ListingSpill& spill, uint64_t from)
    : spill_(spill), blockAt_(from), at_(from) {}

bool SpillReader::Have(size_t n) {
  if (at_ + n <= blockAt_ + blockSize_) return true;
  // The bytes not yet taken move to the front, and the block is filled from the file after them.
  const size_t kept = size_t(blockAt_ + blockSize_ - at_);
  const size_t room = std::max(kBlockBytes, n);
  if (block_.size() < room + kBlockSlack) block_.resize(room + kBlockSlack);
  if (kept > 0) std::memmove(block_.data(), block_.data() + (at_ - blockAt_), kept);
  blockAt_ = at_;
  blockSize_ = kept;
  const size_t capacity = block_.size() - kBlockSlack;
  while (blockSize_ < capacity && blockAt_ + blockSize_ < spill_.End()) {
    const ssize_t got = ::pread(spill_.fd(), block_.data() + blockSize_, capacity - blockSize_,
                                off_t(blockAt_ + blockSize_));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) RaiseIoError(got < 0 ? errno : EIO, spill_.folder());
    blockSize_ += size_t(got);
  }
  std::memset(block_.data() + blockSize_, 0, kBlockSlack);
  return at_ + n <= blockAt_ + blockSize_;
}

bool SpillReader::Next(ListingRecord& record) {
  if (at_ >= spill_.End() || !Have(sizeof(uint32_t))) return false;
  uint32_t size;
  std::memcpy(&size, block_.data() + (at_ - blockAt_), sizeof size);
  if (!Have(size)) return false;
  const char* p = block_.data() + (at_ - blockAt_) + sizeof size;
  RecordHead head;
  std::memcpy(&head, p, sizeof head);
  p += sizeof head;
  record.kind = ListingLineKind(head.kind);
  record.number = long(head.number);
  record.numberText = std::string_view(p, head.numberLength);
  p += head.numberLength;
  record.file = head.file;
  record.sourceLine = long(head.sourceLine);
  record.depth = head.depth;
  record.inCalledFile = (head.flags & 1) != 0;
  record.marksTokens = (head.flags & 2) != 0;
  rows_.resize(head.rowCount);
  spans_.clear();
  std::vector<size_t>& firstSpan = firstSpan_;
  firstSpan.resize(head.rowCount);
  for (ListingRow& row : rows_) {
    RowHead rowHead;
    std::memcpy(&rowHead, p, sizeof rowHead);
    p += sizeof rowHead;
    row.front = std::string_view(p, rowHead.front);
    p += rowHead.front;
    row.bars = std::string_view(p, rowHead.bars);
    p += rowHead.bars;
    row.text = std::string_view(p, rowHead.text);
    p += rowHead.text;
    firstSpan[size_t(&row - rows_.data())] = spans_.size();
    for (uint16_t s = 0; s < rowHead.spans; ++s) {
      SpanBytes bytes;
      std::memcpy(&bytes, p, sizeof bytes);
      p += sizeof bytes;
      spans_.push_back(ListingSpan{bytes.begin, bytes.length, ListingSpanKind(bytes.kind),
                                   (bytes.emphasis & 1) != 0, (bytes.emphasis & 2) != 0});
    }
  }
  // The spans' views once they all are in place.
  for (size_t r = 0; r < rows_.size(); ++r) {
    const size_t end = r + 1 < rows_.size() ? firstSpan[r + 1] : spans_.size();
    rows_[r].spans = std::span<const ListingSpan>(spans_.data() + firstSpan[r], end - firstSpan[r]);
  }
  record.rows = rows_;
  at_ += size;
  return true;
}

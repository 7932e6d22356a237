// References written out in blocks to a nameless file of the temporary folder, read back in
// order.
#include "map/ref_spill.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/dos_file.h"
#include "platform/io_error.h"
#include "platform/publish.h"

// fd_ stays at -1 until WriteOut has a block to write, so a spill that never reached one has
// nothing to close.
RefSpill::~RefSpill() {
  if (fd_ >= 0) ::close(fd_);
}

void RefSpill::Add(Ref ref) {
  if (pending_.capacity() < kBlock) pending_.reserve(kBlock);
  pending_.push_back(ref);
  if (pending_.size() == kBlock) WriteOut();
}

void RefSpill::WriteOut() {
  if (pending_.empty()) return;
  if (fd_ < 0) {
    fd_ = CreateNamelessFile(TemporaryFolder());
    if (fd_ < 0) RaiseIoError(errno, TemporaryFolder(), true);
  }
  // Any references pending go out at the place that written_ gives, so the file stays one unbroken
  // array indexed by reference number.
  const char* data = reinterpret_cast<const char*>(pending_.data());
  size_t left = pending_.size() * sizeof(Ref);
  off_t at = off_t(written_ * sizeof(Ref));
  while (left > 0) {
    const ssize_t n = ::pwrite(fd_, data, left, at);
    if (n < 0 && errno == EINTR) continue;
    // A write that moves no bytes sets no errno, so it is raised as a full disk instead of looping
    // for ever.
    if (n <= 0) RaiseIoError(n < 0 ? errno : ENOSPC, TemporaryFolder(), true);
    data += n;
    at += n;
    left -= size_t(n);
  }
  // Both halves of size() change only here, after the last byte is down.
  written_ += pending_.size();
  pending_.clear();
}

void RefSpill::Rewind() {
  // Next reads from the file alone, so what still waits in pending_ has to go there first.
  WriteOut();
  block_.clear();
  inBlock_ = 0;
  read_ = 0;
}

void RefSpill::Read(size_t from, size_t count, Ref* out) const {
  // Those still waiting to be written out are read where they wait.
  while (count > 0 && from + count > written_) {
    // With 32768 written, a run of 10 from 32760 takes pending_[1], then pending_[0], and leaves 8
    // for the file.
    const size_t last = from + count - 1;
    out[count - 1] = pending_[last - written_];
    --count;
  }
  char* data = reinterpret_cast<char*>(out);
  size_t left = count * sizeof(Ref);
  off_t at = off_t(from * sizeof(Ref));
  while (left > 0) {
    const ssize_t n = ::pread(fd_, data, left, at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) RaiseIoError(n < 0 ? errno : EIO, TemporaryFolder());
    data += n;
    at += n;
    left -= size_t(n);
  }
}

RefSpill::Ref RefSpill::Next() {
  if (inBlock_ == block_.size()) {
    // At the end this gives 0, and the inner min keeps the subtraction from wrapping round.
    const size_t count = std::min(kBlock, written_ - std::min(read_, written_));
    block_.assign(count, 0);
    char* data = reinterpret_cast<char*>(block_.data());
    size_t left = count * sizeof(Ref);
    off_t at = off_t(read_ * sizeof(Ref));
    while (left > 0) {
      const ssize_t n = ::pread(fd_, data, left, at);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) RaiseIoError(n < 0 ? errno : EIO, TemporaryFolder());
      data += n;
      at += n;
      left -= size_t(n);
    }
    read_ += count;
    inBlock_ = 0;
    if (count == 0) return 0;  // past the end: asked for more than were added
  }
  return block_[inBlock_++];
}

// The references of the cross reference kept in a file of the run's own, when the one output
// that reads them all reads each once, in the order they were written (the JSON document of the
// dos reading): the record itself then keeps only each name's first, so that its memory does
// not grow with the references (four bytes each, tens of millions in a large application).
// Any run of them can also be read at its place, as the pages that show a name's references
// read them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class RefSpill {
 public:
  using Ref = int32_t;  // as MapRef

  RefSpill() = default;
  RefSpill(const RefSpill&) = delete;
  RefSpill& operator=(const RefSpill&) = delete;
  ~RefSpill();

  // Appends a reference; written out in blocks. A file that cannot be made or written raises
  // the run-time error, naming the temporary folder.
  void Add(Ref ref);
  // The references from the first, in order, each once: Rewind, then Next for each.
  void Rewind();
  Ref Next();
  // The `count` references from the `from`-th on, into `out`: any part, in any order, from
  // any number of threads at once, once no more are added.
  void Read(size_t from, size_t count, Ref* out) const;
  size_t size() const { return written_ + pending_.size(); }

 private:
  void WriteOut();

  static constexpr size_t kBlock = 16384;  // references a read or write moves
  int fd_ = -1;
  std::vector<Ref> pending_;  // added, not yet in the file
  size_t written_ = 0;        // references in the file
  std::vector<Ref> block_;    // being read
  size_t inBlock_ = 0;
  size_t read_ = 0;  // references read from the file
};

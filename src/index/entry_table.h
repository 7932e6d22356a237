// A procedure or include table with an index of its names, so that a called name is looked up
// in it without a scan of its entries.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "index/proc_entry.h"

// Entries 0 to size() - 1; entry 0 is a work record and the run's counters say how many of
// the entries from 1 on are in use. Any entry can be read and written as in a plain array. The
// index of the names answers for the entries in use at the moment it is asked: it is built
// again whenever an entry was reached for writing since it was built, or it is asked about
// another number of entries. A reference to an entry is for the change at hand: one kept past
// the next FindName could change a name unseen.
class EntryTable {
 public:
  explicit EntryTable(int limit) : entries_(size_t(limit) + 1) {}

  const ProcEntry& operator[](size_t i) const { return entries_[i]; }
  ProcEntry& operator[](size_t i) {
    ++changes_;
    return entries_[i];
  }
  size_t size() const { return entries_.size(); }
  // New entries are empty.
  void resize(size_t n) {
    ++changes_;
    entries_.resize(n);
  }

  // The first of entries 1 to `count` whose name, blanks trimmed and letters a-z in capitals,
  // is `form`; 0 when there is none.
  int FindName(std::string_view form, int count);

 private:
  void IndexNames(int count);

  std::vector<ProcEntry> entries_;
  uint64_t changes_ = 0;  // entries reached for writing, and resizes
  // Open addressing: each used slot holds an entry's number and the hash of its name; 0 is a
  // free slot.
  struct Slot {
    uint32_t hash = 0;
    int32_t entry = 0;
  };
  std::vector<Slot> slots_;
  int indexedCount_ = -1;
  uint64_t indexedChanges_ = 0;
};

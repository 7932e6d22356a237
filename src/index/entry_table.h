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
  explicit EntryTable(int limit) { resize(size_t(limit) + 1); }

  const ProcEntry& operator[](size_t i) const { return entries_[i]; }
  ProcEntry& operator[](size_t i) {
    if (i != 0 && i <= indexedUpTo_ && !written_[i]) {
      written_[i] = true;
      writtenSince_.push_back(uint32_t(i));
    }
    return entries_[i];
  }
  size_t size() const { return entries_.size(); }
  // New entries are empty.
  void resize(size_t n);

  // The first of entries 1 to `count` whose name, blanks trimmed and letters a-z in capitals,
  // is `form`; 0 when there is none.
  int FindName(std::string_view form, int count);

 private:
  void CatchUp(size_t count);
  void Index(size_t entry);
  void Rebuild(size_t upTo);

  std::vector<ProcEntry> entries_;
  // Open addressing: each used slot holds an entry's number and the hash of its name when it
  // was indexed; 0 is a free slot. A slot whose entry has since changed its name is left in
  // place (a look-up compares the entry's name of now) until the next rebuild clears it.
  struct Slot {
    uint32_t hash = 0;
    int32_t entry = 0;
  };
  std::vector<Slot> slots_;
  size_t usedSlots_ = 0;
  size_t indexedUpTo_ = 0;             // entries 1 to this are in the index
  std::vector<uint32_t> indexedHash_;  // per entry, the hash it was last indexed under
  std::vector<bool> written_;          // per entry, reached for writing since indexed
  std::vector<uint32_t> writtenSince_;
};

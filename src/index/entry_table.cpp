// The index of a procedure or include table's names: a hash of each entry's trimmed name in
// capitals, kept up to date entry by entry as entries are written and added.
#include "index/entry_table.h"

#include <algorithm>

#include "listing/trim.h"

namespace {

// FNV-1a over the letters of `text` in capitals, so that a name and its form in capitals hash
// alike, then mixed: names such as PROC101 and PROC102 must not crowd the same slots.
uint32_t NameHash(std::string_view text) {
  uint32_t h = 2166136261u;
  for (char c : text) h = (h ^ UpcaseAscii(uint8_t(c))) * 16777619u;
  h ^= h >> 16;
  h *= 0x85ebca6bu;
  h ^= h >> 13;
  h *= 0xc2b2ae35u;
  return h ^ (h >> 16);
}

// True when `name` with its letters a-z in capitals is `form`.
bool EqualsInCapitals(std::string_view name, std::string_view form) {
  if (name.size() != form.size()) return false;
  for (size_t i = 0; i < name.size(); ++i)
    if (UpcaseAscii(uint8_t(name[i])) != uint8_t(form[i])) return false;
  return true;
}

std::string_view IndexedName(const ProcEntry& entry) {
  return TrimBlanksView(entry.name.view());
}

}  // namespace

void EntryTable::resize(size_t n) {
  entries_.resize(n);
  indexedHash_.resize(n);
  written_.resize(n);
  // Entries cut off and made again are new: the index starts over below the cut.
  if (indexedUpTo_ >= n) Rebuild(0);
}

// Puts entry `i` in the index under its name of now, unless it is there under that name.
void EntryTable::Index(size_t i) {
  const uint32_t hash = NameHash(IndexedName(entries_[i]));
  if (i <= indexedUpTo_ && indexedHash_[i] == hash) return;
  if (2 * (usedSlots_ + 1) > slots_.size()) {
    Rebuild(std::max(indexedUpTo_, i));
    return;
  }
  const size_t mask = slots_.size() - 1;
  size_t s = hash & mask;
  while (slots_[s].entry != 0) s = (s + 1) & mask;
  slots_[s] = Slot{hash, int32_t(i)};
  ++usedSlots_;
  indexedHash_[i] = hash;
}

// A fresh index of entries 1 to `upTo`, a quarter full at most, so that the entries added
// afterwards pay for the next rebuild.
void EntryTable::Rebuild(size_t upTo) {
  size_t room = 16;
  while (room < 4 * upTo) room *= 2;
  slots_.assign(room, Slot{});
  usedSlots_ = 0;
  for (uint32_t i : writtenSince_) written_[i] = false;
  writtenSince_.clear();
  indexedUpTo_ = 0;
  for (size_t i = 1; i <= upTo; ++i) {
    Index(i);
    indexedUpTo_ = i;
  }
}

// Indexes again the entries written since the last look-up, then those up to `count` not yet
// indexed.
void EntryTable::CatchUp(size_t count) {
  if (slots_.empty()) Rebuild(0);
  while (!writtenSince_.empty()) {
    const uint32_t i = writtenSince_.back();
    writtenSince_.pop_back();
    written_[i] = false;
    Index(i);
  }
  for (size_t i = indexedUpTo_ + 1; i <= count; ++i) {
    Index(i);
    indexedUpTo_ = std::max(indexedUpTo_, i);
  }
}

int EntryTable::FindName(std::string_view form, int count) {
  if (count > int(entries_.size()) - 1) count = int(entries_.size()) - 1;
  if (count <= 0) return 0;
  CatchUp(size_t(count));
  const size_t mask = slots_.size() - 1;
  const uint32_t hash = NameHash(form);
  // Of two entries of the name the first wins, whatever order they were indexed in.
  int found = 0;
  for (size_t s = hash & mask; slots_[s].entry != 0; s = (s + 1) & mask) {
    const Slot& slot = slots_[s];
    if (slot.hash == hash && slot.entry <= count && (found == 0 || slot.entry < found) &&
        EqualsInCapitals(IndexedName(entries_[size_t(slot.entry)]), form))
      found = slot.entry;
  }
  return found;
}

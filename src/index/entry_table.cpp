// The index of a procedure or include table's names: a hash of each entry's trimmed name in
// capitals, built again when the entries or their number may have changed.
#include "index/entry_table.h"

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

void EntryTable::IndexNames(int count) {
  size_t room = 16;
  while (room < 4 * size_t(count)) room *= 2;
  slots_.assign(room, Slot{});
  const size_t mask = room - 1;
  // Entries go in in their order, so that of two equal names the first is met first.
  for (int i = 1; i <= count; ++i) {
    uint32_t hash = NameHash(IndexedName(entries_[size_t(i)]));
    size_t s = hash & mask;
    while (slots_[s].entry != 0) s = (s + 1) & mask;
    slots_[s] = Slot{hash, i};
  }
  indexedCount_ = count;
  indexedChanges_ = changes_;
}

int EntryTable::FindName(std::string_view form, int count) {
  if (count > int(entries_.size()) - 1) count = int(entries_.size()) - 1;
  if (count <= 0) return 0;
  if (count != indexedCount_ || changes_ != indexedChanges_) IndexNames(count);
  const size_t mask = slots_.size() - 1;
  const uint32_t hash = NameHash(form);
  for (size_t s = hash & mask; slots_[s].entry != 0; s = (s + 1) & mask) {
    const Slot& slot = slots_[s];
    if (slot.hash == hash && EqualsInCapitals(IndexedName(entries_[size_t(slot.entry)]), form))
      return slot.entry;
  }
  return 0;
}

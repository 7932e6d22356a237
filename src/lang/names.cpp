// Interning of names: an open-addressing table of ids over one byte buffer.
#include "lang/names.h"

#include "lang/token.h"

namespace lang {

namespace {

uint64_t HashOf(std::string_view text) {
  uint64_t hash = 14695981039346656037ull;  // FNV-1a
  for (unsigned char c : text) hash = (hash ^ c) * 1099511628211ull;
  return hash;
}

}  // namespace

// Probes linearly from the hash's home slot to the name's slot or the first empty one. The mask
// needs a power-of-two table, and the loop ends for an absent name because Intern keeps at least
// half the slots empty.
size_t Names::SlotOf(std::string_view upper, uint64_t hash) const {
  size_t mask = slots_.size() - 1;
  for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
    uint32_t entry = slots_[slot];
    if (entry == 0 || Text(entry - 1) == upper) return slot;
  }
}

void Names::Grow() {
  std::vector<uint32_t> old;
  old.swap(slots_);
  // Doubling from 256 keeps the size a power of two; ids stay the same, only their slots move.
  slots_.assign(old.empty() ? 256 : old.size() * 2, 0);
  for (uint32_t entry : old)
    if (entry != 0) slots_[SlotOf(Text(entry - 1), HashOf(Text(entry - 1)))] = entry;
}

NameId Names::Intern(std::string_view text) {
  char buffer[64];  // most names: upper-cased on the stack
  std::string_view upper;
  if (text.size() <= sizeof buffer) {
    for (size_t i = 0; i < text.size(); ++i) buffer[i] = UpperByte(text[i]);
    upper = std::string_view(buffer, text.size());
  } else {
    scratch_.assign(text);
    for (char& c : scratch_) c = UpperByte(c);
    upper = scratch_;
  }
  // Must precede SlotOf, since growing moves entries. With 128 names in 256 slots, 129 * 2 = 258
  // forces a doubling.
  if ((size() + 1) * 2 > slots_.size()) Grow();
  uint64_t hash = HashOf(upper);
  size_t slot = SlotOf(upper, hash);
  if (slots_[slot] != 0) return slots_[slot] - 1;
  // Taken before begins_ grows, because size() is derived from it.
  NameId id = NameId(size());
  bytes_ += upper;
  begins_.push_back(uint32_t(bytes_.size()));
  slots_[slot] = id + 1;
  return id;
}

NameId Names::Find(std::string_view text) const {
  // Without slots, SlotOf's mask would wrap and its first probe read out of bounds.
  if (slots_.empty()) return kNoName;
  std::string upper(text);
  for (char& c : upper) c = UpperByte(c);
  uint32_t entry = slots_[SlotOf(upper, HashOf(upper))];
  return entry == 0 ? kNoName : entry - 1;
}

}  // namespace lang

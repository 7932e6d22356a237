// A perfect hash over a fixed set of words: every word of the set has a slot of its own, so a
// lookup is one hash, one displacement and one comparison. Any word table can have its own
// (the dBASE keywords, the keywords of another dialect).
#pragma once

#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

class KeywordHash {
 public:
  // Word i of `words` is found as number `first + i`. The words must be distinct and not
  // empty.
  KeywordHash(std::span<const std::string_view> words, int first);

  // The number of `word`, or 0 when it is not one of the set.
  int Find(std::string_view word) const {
    char padded[16] = {};
    std::memcpy(padded, word.data(), word.size() < 16 ? word.size() : 16);
    return Find(padded, word);
  }
  // The same for a word whose buffer holds at least sixteen bytes from its start, whatever
  // stands after its end: no copy is needed.
  int FindInBuffer(std::string_view word) const { return Find(word.data(), word); }
  // The same for a word of 1 to 16 bytes given as its bytes 1-8 and 9-16, zeros after its end
  // (the way a scanner that collects the word in a register has it at hand).
  int FindKey(uint64_t head, uint64_t tail, uint32_t length) const {
    return FindKey(Key{head, tail, length});
  }

 private:
  // Up to sixteen bytes of a word in two numbers, the last eight bytes overlapping the first
  // eight when it is shorter; with the length they tell words of up to sixteen bytes apart.
  struct Key {
    uint64_t head = 0;
    uint64_t tail = 0;
    uint32_t length = 0;
  };
  struct Slot {
    uint64_t head = 0;
    uint64_t tail = 0;
    uint32_t length = 0;  // 0: a free slot
    int32_t number = 0;
  };

  // `bytes` holds the word's first sixteen bytes (or all of it, and more after it).
  int Find(const char* bytes, std::string_view word) const {
    if (word.empty() || word.size() > longest_) return 0;
    Key key = KeyOf(bytes, word.size());
    const Slot& slot = SlotOf(key);
    if (slot.head != key.head || slot.tail != key.tail || slot.length != key.length) return 0;
    if (key.length > 16 && words_[size_t(slot.number - first_)] != word) return 0;
    return slot.number;
  }
  // A key of at most sixteen bytes is the whole word: a slot that holds it is the word's.
  int FindKey(const Key& key) const {
    const Slot& slot = SlotOf(key);
    if (slot.head != key.head || slot.tail != key.tail || slot.length != key.length) return 0;
    return slot.number;
  }
  // The one slot a key can be in.
  const Slot& SlotOf(const Key& key) const {
    uint64_t h = Hash(key);
    return slots_[(h ^ displacement_[(h >> 32) & bucketMask_]) & slotMask_];
  }

  static uint64_t Load8(const char* p) {
    uint64_t v = 0;
    std::memcpy(&v, p, 8);
    return v;
  }
  // The mask of the first n bytes of a loaded number, n from 0 to 8.
  static uint64_t LowBytes(size_t n) {
    return n >= 8 ? ~uint64_t(0) : (uint64_t(1) << (8 * n)) - 1;
  }
  // Bytes 1-8 and 9-16 of the word, zeros after its end: two loads and two masks.
  static Key KeyOf(const char* p, size_t n) {
    Key key;
    key.length = uint32_t(n);
    key.head = Load8(p) & LowBytes(n);
    key.tail = Load8(p + 8) & LowBytes(n < 8 ? 0 : n - 8);
    return key;
  }
  static Key KeyOf(std::string_view w) {
    char padded[16] = {};
    std::memcpy(padded, w.data(), w.size() < 16 ? w.size() : 16);
    return KeyOf(padded, w.size());
  }
  // One 64 x 64 -> 128 bit product of the two halves, folded: every bit of the key reaches
  // the middle bits, where the bucket and the slot are taken.
  uint64_t Hash(const Key& key) const {
    unsigned __int128 product =
        (unsigned __int128)(key.head ^ headMix_) * (key.tail ^ (0xD6E8FEB86659FD93u + key.length));
    return uint64_t(product) ^ uint64_t(product >> 64);
  }
  bool Build(std::span<const std::string_view> words);

  std::vector<std::string_view> words_;
  std::vector<uint32_t> displacement_;  // one for each bucket
  std::vector<Slot> slots_;
  uint64_t seed_ = 0;
  uint64_t headMix_ = 0;  // what the first half of a key is mixed with: the seed's own number
  uint64_t bucketMask_ = 0;
  uint64_t slotMask_ = 0;
  size_t longest_ = 0;
  int first_ = 0;
};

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
    if (word.empty() || word.size() > longest_) return 0;
    Key key = KeyOf(word);
    uint64_t h = Hash(key);
    const Slot& slot = slots_[(h ^ displacement_[(h >> 32) & bucketMask_]) & slotMask_];
    if (slot.head != key.head || slot.tail != key.tail || slot.length != key.length) return 0;
    if (key.length > 16 && words_[size_t(slot.number - first_)] != word) return 0;
    return slot.number;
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

  static uint64_t Load(const char* p, size_t n) {
    uint64_t v = 0;
    std::memcpy(&v, p, n);
    return v;
  }
  static Key KeyOf(std::string_view w) {
    const char* p = w.data();
    size_t n = w.size();
    Key key;
    key.length = uint32_t(n);
    if (n >= 8) {
      key.head = Load(p, 8);
      key.tail = Load(p + (n < 16 ? n - 8 : 8), 8);
    } else if (n >= 4) {
      key.head = Load(p, 4) | Load(p + n - 4, 4) << 32;
    } else {
      key.head = uint64_t(uint8_t(p[0])) | uint64_t(uint8_t(p[n / 2])) << 8 |
                 uint64_t(uint8_t(p[n - 1])) << 16;
    }
    return key;
  }
  uint64_t Hash(const Key& key) const {
    uint64_t x = key.head * 0x9E3779B97F4A7C15u ^ (key.tail + key.length) ^ seed_;
    x = (x ^ (x >> 32)) * 0xD6E8FEB86659FD93u;
    x = (x ^ (x >> 32)) * 0xD6E8FEB86659FD93u;
    return x ^ (x >> 32);
  }
  bool Build(std::span<const std::string_view> words);

  std::vector<std::string_view> words_;
  std::vector<uint32_t> displacement_;  // one for each bucket
  std::vector<Slot> slots_;
  uint64_t seed_ = 0;
  uint64_t bucketMask_ = 0;
  uint64_t slotMask_ = 0;
  size_t longest_ = 0;
  int first_ = 0;
};
